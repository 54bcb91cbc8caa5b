// The per-call guard. Platform exceptions are caught here, in plain
// Objective-C, because the unwinder of this toolchain cannot catch them in
// Objective-C++ frames. C++ exceptions pass through this frame.
#import <Foundation/Foundation.h>

void RaiseNSExceptionZRV(NSException *exception);

int rbGuardCall(int (*fn)(void *), void *context) {
  @try {
    return fn(context);
  } @catch (NSException *exception) {
    RaiseNSExceptionZRV(exception);
    return 1;
  }
}
