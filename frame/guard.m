// The per-call guard. Platform exceptions are caught here, in plain
// Objective-C, because the unwinder of this toolchain cannot catch them in
// Objective-C++ frames. C++ exceptions pass through this frame.
#import <Foundation/Foundation.h>

void RaiseNSExceptionZRV(NSException *exception);

int rbGuardCall(void (*fn)(void *), void *context) {
  @try {
    fn(context);
    return 0;
  } @catch (NSException *exception) {
    RaiseNSExceptionZRV(exception);
    return 1;
  }
}
