// The per-call guard: runs a member's platform work so that a platform
// exception becomes a host exception (RaiseNSExceptionZRV) and the member
// returns its neutral value. C++ exceptions pass through untouched.
#pragma once

#include <type_traits>
#include <utility>

extern "C" {
// Runs fn(context) inside the platform's exception handler; answers 0 when fn
// returned, non-zero when a platform exception was caught and raised.
int rbGuardCall(void (*fn)(void *), void *context);
}

// Runs body(); answers false when a platform exception was turned into a host exception.
template <class F>
bool guardedVoid(F &&body) {
  using Body = std::remove_reference_t<F>;
  return rbGuardCall([](void *context) { (*static_cast<Body *>(context))(); },
                     static_cast<void *>(&body)) == 0;
}

// Answers body()'s result, or neutral when a platform exception was raised.
template <class R, class F>
R guarded(R neutral, F &&body) {
  R result = neutral;
  if (!guardedVoid([&] { result = body(); })) return neutral;
  return result;
}
