// The per-call guard: runs a member's work so that any failure inside it, a
// platform exception or a C++ exception of a conversion, becomes a host
// exception, and the member returns its neutral value. One path for both.
//
// The body itself is the guard's context, and a result that fits in a word
// (integers, booleans, pointers, host handles) comes back in registers with
// the failure flag, so a guarded call costs the handler's frame and one call
// of the body, nothing per call besides.
#pragma once

#include "frame/guard_call.h"

#include <exception>
#include <type_traits>
#include <utility>

// Raises the host exception for a C++ exception, chosen by its type.
void RaiseRuntimeException(const std::exception &error);
// The same for the C++ exception being handled (inside a catch block only),
// also one of no standard type.
void RaiseCurrentCxxException();

namespace guard_detail {

template <class T, class = void>
constexpr bool kInWord = false;
template <class T>
constexpr bool kInWord<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>>> =
    sizeof(T) <= sizeof(intptr_t);

template <class Body>
using ResultOf = std::decay_t<decltype(std::declval<Body &>()())>;

template <class T>
intptr_t ToWord(T value) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<intptr_t>(value);
  else return static_cast<intptr_t>(value);
}
template <class T>
T FromWord(intptr_t word) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(word);
  else if constexpr (std::is_same_v<T, bool>) return word != 0;
  else return static_cast<T>(word);
}

// Runs the body found at opaque; a C++ exception becomes a host exception.
// Only C++ exceptions: platform exceptions must reach the handler in
// rbGuardCall untouched.
template <class Body>
GuardAnswer RunBody(void *opaque) {
  Body &body = *static_cast<Body *>(opaque);
  try {
    if constexpr (kInWord<ResultOf<Body>>) {
      return {ToWord(body()), 0};
    } else {
      body();
      return {0, 0};
    }
  } catch (const std::exception &error) {
    RaiseRuntimeException(error);
    return {0, 1};
  }
}

template <class F>
GuardAnswer Run(F &body) {
  using Body = std::remove_const_t<F>;
  return rbGuardCall(&RunBody<Body>, const_cast<Body *>(&body));
}

}  // namespace guard_detail

// Runs body(); answers false when a failure was turned into a host exception.
template <class F>
bool guardedVoid(F &&body) {
  return !guard_detail::Run(body).failed;
}

// Answers body()'s result, or neutral() when a failure was raised (neutral
// runs only then, so it may make a new host value).
template <class N, class F>
auto guardedOr(N &&neutral, F &&body) {
  using R = guard_detail::ResultOf<std::remove_reference_t<F>>;
  if constexpr (guard_detail::kInWord<R>) {
    GuardAnswer answer = guard_detail::Run(body);
    if (answer.failed) return R(neutral());
    return guard_detail::FromWord<R>(answer.value);
  } else {
    R result{};
    if (!guardedVoid([&] { result = body(); })) return R(neutral());
    return result;
  }
}

// Answers body()'s result, or neutral when a failure was raised.
template <class R, class F>
R guarded(R neutral, F &&body) {
  return guardedOr([&neutral] { return neutral; }, [&body]() -> R { return body(); });
}
