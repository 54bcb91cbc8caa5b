// Steps a member takes around its call, written in its row rather than in a
// hand-written body:
//
//   Logged<"label", row>   the debug line "ZRV Debug: label" first, while
//                          debugging is on, whatever the call then does
//   Pooled<row>            the call inside an autorelease pool of its own,
//                          which goes only after the guard has reported a
//                          platform exception (the exception may live in it)
//
// Each takes an adapter row (frame/member.h, frame/adapters.h), whose
// declaration is still checked through the adapter's platform function:
//
//   RB_METHOD((Logged<"theNSLocaleConstructor2", Constructor<NewLocale>>), "Constructor(Identifier as string)"),
#pragma once

#include "frame/declaration_check.h"
#include "frame/failure.h"
#include "scoped.h"

#import <Foundation/Foundation.h>

#include <stddef.h>

// A debug label as a template argument, written as a string literal.
template <size_t kLength>
struct DebugLabel {
  char text[kLength];
  constexpr DebugLabel(const char (&label)[kLength]) {
    for (size_t i = 0; i < kLength; i++) text[i] = label[i];
  }
};

template <DebugLabel label, auto row, class Function = decltype(declaration_check::FunctionOf(row))>
struct LoggedCall;
template <DebugLabel label, auto row, class R, class... A>
struct LoggedCall<label, row, R (*)(A...)> {
  static R Call(A... args) {
    DEBUG_LINE("", label.text);
    return declaration_check::FunctionOf(row)(args...);
  }
};

template <auto row, class Function = decltype(declaration_check::FunctionOf(row))>
struct PooledCall;
template <auto row, class R, class... A>
struct PooledCall<row, R (*)(A...)> {
  static R Call(A... args) {
    auto pool = ScopedNS<NSAutoreleasePool *>::adopt([[NSAutoreleasePool alloc] init]);
    return declaration_check::FunctionOf(row)(args...);
  }
};

// The row with call in place of its function, and the row's platform
// function for the declaration check.
template <auto row, auto call>
struct SteppedRow {
  static constexpr auto kPointer = call;
  static constexpr auto kPlatformFunction = decltype(row)::kPlatformFunction;
  static constexpr declaration_check::Adapter kAdapter = decltype(row)::kAdapter;
  constexpr operator decltype(call)() const { return call; }
};

template <DebugLabel label, auto row>
constexpr SteppedRow<row, &LoggedCall<label, row>::Call> Logged{};
template <auto row>
constexpr SteppedRow<row, &PooledCall<row>::Call> Pooled{};
