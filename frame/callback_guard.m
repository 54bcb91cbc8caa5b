// The guard of platform callbacks. Platform exceptions are caught here, in
// plain Objective-C, because the unwinder of this toolchain cannot catch them
// in Objective-C++ frames. A callback has no host call to raise into, so what
// it catches goes to the system log.
#import <Foundation/Foundation.h>

void rbCallbackGuardCall(void (*fn)(void *), void *context) {
  @try {
    fn(context);
  } @catch (NSException *exception) {
    NSLog(@"%@", exception);
  }
}

void LogCallbackFailure(const char *description) {
  NSLog(@"%s", description ? description : "");
}
