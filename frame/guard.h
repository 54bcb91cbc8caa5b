// The per-call guard: runs a member's work so that any failure inside it, a
// platform exception or a C++ exception of a conversion, becomes a host
// exception, and the member returns its neutral value. One path for both.
//
// The handler lives in the member's own frame: the body is inlined into it,
// the happy path costs nothing besides the body, and every failure leaves
// through one cold function. A platform exception reaches a C++ catch-all as
// a foreign exception; the cold path rethrows it into a plain Objective-C
// handler (guard.m) that names it.
#pragma once

#include <cxxabi.h>

#include <exception>
#include <type_traits>
#include <utility>

// Raises the host exception for a C++ exception, chosen by its type.
void RaiseRuntimeException(const std::exception &error);
// The same for the C++ exception being handled (inside a catch block only),
// also one of no standard type.
void RaiseCurrentCxxException();
// Raises the host exception for the exception being handled that is no
// std::exception: a platform exception, or a C++ exception of another type
// (inside a catch block only).
[[gnu::cold, gnu::noinline]] void RaiseCurrentException();

// Thread cancellation unwinds with an exception that every catch-all must
// pass on; the GNU C++ library gives it a type of its own.
#if defined(__GLIBCXX__)
using ForcedUnwind = abi::__forced_unwind;
#else
struct ForcedUnwind {};
#endif

// Answers body()'s result, or neutral() when a failure was raised (neutral
// runs only then, so it may make a new host value).
template <class N, class F>
auto guardedOr(N &&neutral, F &&body) -> std::decay_t<decltype(body())> {
  using R = std::decay_t<decltype(body())>;
  try {
    return body();
  } catch (ForcedUnwind &) {
    throw;
  } catch (const std::exception &error) {
    RaiseRuntimeException(error);
  } catch (...) {
    RaiseCurrentException();
  }
  return R(neutral());
}

// Runs body(); answers false when a failure was turned into a host exception.
template <class F>
bool guardedVoid(F &&body) {
  return guardedOr([] { return false; }, [&body] {
    body();
    return true;
  });
}

// Answers body()'s result, or neutral when a failure was raised.
template <class R, class F>
R guarded(R neutral, F &&body) {
  return guardedOr([&neutral] { return neutral; }, [&body]() -> R { return body(); });
}
