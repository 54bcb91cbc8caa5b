/* The guard's plain Objective-C handler, shared by the member guard
   (guard.h) and the callback guard (events.h). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Calls rethrow(), which rethrows the exception being handled, inside the
   platform's exception handler, and hands a platform exception to report;
   any other exception leaves the call. The C++ runtime's count of uncaught
   exceptions then reads as it did before the rethrow. */
void rbReportRethrownPlatformException(void (*rethrow)(void), void (*report)(void *exception));

#ifdef __cplusplus
}
#endif
