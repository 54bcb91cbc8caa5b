// The per-call guard: runs a member's work so that any failure inside it, a
// platform exception or a C++ exception of a conversion, becomes a host
// exception, and the member returns its neutral value. One path for both.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

extern "C" {
// Runs fn(context) inside the platform's exception handler; answers 0 when fn
// returned, non-zero when a platform exception was caught and raised.
int rbGuardCall(void (*fn)(void *), void *context);
}

// Raises the host exception for a C++ exception, chosen by its type.
void RaiseRuntimeException(const std::exception &error);
// The same for the C++ exception being handled (inside a catch block only),
// also one of no standard type.
void RaiseCurrentCxxException();

// Runs body(); answers false when a failure was turned into a host exception.
template <class F>
bool guardedVoid(F &&body) {
  using Body = std::remove_reference_t<F>;
  struct Context {
    Body *body;
    bool failed;
  } context{&body, false};
  int caught = rbGuardCall(
      [](void *opaque) {
        auto *c = static_cast<Context *>(opaque);
        try {
          (*c->body)();
        } catch (const std::exception &error) {
          // Only C++ exceptions: platform exceptions must reach the handler
          // in rbGuardCall untouched.
          c->failed = true;
          RaiseRuntimeException(error);
        }
      },
      static_cast<void *>(&context));
  return caught == 0 && !context.failed;
}

// Answers body()'s result, or neutral when a failure was raised.
template <class R, class F>
R guarded(R neutral, F &&body) {
  R result = neutral;
  if (!guardedVoid([&] { result = body(); })) return neutral;
  return result;
}
