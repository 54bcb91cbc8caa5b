// The per-call guard. Platform exceptions are caught here, in plain
// Objective-C, because the unwinder of this toolchain cannot catch them in
// Objective-C++ frames. C++ exceptions pass through this frame.
#import <Foundation/Foundation.h>

#include "frame/guard_call.h"

void RaiseNSExceptionZRV(NSException *exception);

GuardAnswer rbGuardCall(GuardAnswer (*fn)(void *), void *context) {
  @try {
    return fn(context);
  } @catch (NSException *exception) {
    RaiseNSExceptionZRV(exception);
    return (GuardAnswer){0, 1};
  }
}
