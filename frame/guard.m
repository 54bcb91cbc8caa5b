// The guard's handler for platform exceptions. They are named here, in plain
// Objective-C, because the unwinder of this toolchain cannot catch them in
// Objective-C++ frames; C++ frames catch them only as foreign exceptions.
#import <Foundation/Foundation.h>

#include "frame/guard_call.h"

// The C++ runtime's exception state of the thread, as the C++ ABI lays it out.
struct CxxExceptionGlobals {
  void *caughtExceptions;
  unsigned int uncaughtExceptions;
};
extern struct CxxExceptionGlobals *__cxa_get_globals(void);

void rbReportRethrownPlatformException(void (*rethrow)(void), void (*report)(void *exception)) {
  const unsigned int uncaught = __cxa_get_globals()->uncaughtExceptions;
  @try {
    rethrow();
  } @catch (NSException *exception) {
    // The rethrow counted the exception as uncaught again; a handler of the
    // C++ runtime would count it back, this one does not.
    __cxa_get_globals()->uncaughtExceptions = uncaught;
    report(exception);
  }
}
