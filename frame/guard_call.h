/* The guard's entry into the platform's exception handler, shared by the
   plain Objective-C handler (guard.m) and the C++ guard (guard.h). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a guarded body answers: its result when that fits in a word, and
   whether a failure was raised. Two words, so they come back in registers. */
typedef struct GuardAnswer {
  intptr_t value;
  intptr_t failed;
} GuardAnswer;

/* Answers fn(context), run inside the platform's exception handler; after a
   platform exception, raised on the host, answers {0, 1}. */
GuardAnswer rbGuardCall(GuardAnswer (*fn)(void *), void *context);

#ifdef __cplusplus
}
#endif
