// The member adapter for members that need the platform object: where the
// host object holds none (its constructor never ran), the member raises
// NilObjectException with the row's message rather than answering its
// neutral result unsent, as Member does; otherwise it is Member.
//
//   constexpr char kNoSet[] = "no CharacterSet in this object?";
//   RB_METHOD((ObjectRequired<stringByTrimmingCharactersInSet, kNoSet>), "..."),
#pragma once

#include "frame/failure.h"
#include "frame/member.h"

#include <type_traits>

template <auto fn, const char *message>
struct ObjectRequiredAdapter;

template <class R, class P, class... A, R (*fn)(P, A...), const char *message>
struct ObjectRequiredAdapter<fn, message> {
  static HostOf<R> Method(REALobject self, ArgumentOf<A>... args) {
    if (!(self ? WrappedObject(self) : nil)) {
      guardedVoid([] { RaiseException("NilObjectException", message); });
      if constexpr (std::is_void_v<R>) return;
      else return NeutralOf<R>();
    }
    return MemberAdapter<fn>::Method(self, args...);
  }
};

template <auto fn, const char *message>
constexpr declaration_check::AdapterRow<&ObjectRequiredAdapter<+fn, message>::Method, +fn,
                                        declaration_check::Adapter::Member>
    ObjectRequired{};
