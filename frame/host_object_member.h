// The member adapter for members that work on the host object itself, for
// instance data beside the wrapped object (a fields struct, FieldsOf):
//
//   static NSString *Path(REALobject self) { return FieldsOf<EnumeratorFields>(self)->basePath.get(); }
//   RB_METHOD(HostObjectMember<Path>, "Path as string"),
//
// The function takes the host object first, then the other parameters
// through their casters (frame/member.h); it runs on the guard, whatever the
// wrapped object holds, and its result goes back through its caster (the
// neutral result after a failure).
#pragma once

#include "frame/member.h"

template <auto fn>
struct HostObjectMemberAdapter;

template <class R, class... A, R (*fn)(REALobject, A...)>
struct HostObjectMemberAdapter<fn> {
  static HostOf<R> Method(REALobject self, ArgumentOf<A>... args) { return CallConverted(fn, self, args...); }
};

template <auto fn>
constexpr declaration_check::AdapterRow<&HostObjectMemberAdapter<+fn>::Method, +fn, declaration_check::Adapter::Member>
    HostObjectMember{};
