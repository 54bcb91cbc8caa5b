// Wrapped results of two more shapes than the wrapper caster's
// (frame/member.h), each through the find-or-create factory of the class:
//
//   WrapperInVariant<T>   a Variant result that holds the object's wrapper
//   FoundUnlogged<T>      the object's wrapper, found or made without the
//                         "found instance" debug line
//
// Both answer nil for nil, and nil as the neutral result.
#pragma once

#include "frame/member.h"
#include "frame/objects.h"

template <class T>
struct WrapperInVariant {
  T *object;
};
template <class T>
struct HostValue<WrapperInVariant<T>> {
  using Host = REALobject;
  static constexpr const char *kXojoType = "Variant";
  static REALobject ToHost(WrapperInVariant<T> value) { return HostWrapper<T>::New(value.object); }
};

template <class T>
struct FoundUnlogged {
  T *object;
};
template <class T>
struct HostValue<FoundUnlogged<T>> {
  using Host = REALobject;
  static constexpr const char *kXojoType = HostWrapper<T>::kHostClassName;
  static REALobject ToHost(FoundUnlogged<T> value) {
    return NewWrapperOfClassZRV(HostWrapper<T>::kHostClassName, value.object, FoundInstanceLine::Skipped);
  }
};
