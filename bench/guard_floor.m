// The floor of a guarded call, for charset_bench: a plain Objective-C frame
// with the platform's exception handler around one call through a pointer,
// the least any guard whose handler must live in a plain .m file can do.
#import <Foundation/Foundation.h>

int benchFloorGuardCall(int (*fn)(void *), void *context) {
  @try {
    return fn(context);
  } @catch (NSException *exception) {
    return 1;
  }
}
