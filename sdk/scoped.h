// Scoped<Traits>: one owned reference of one kind, given back when the owner
// goes, also while an exception passes. The traits say how a reference of
// that kind is taken and given back:
//
//   struct Traits { using Type = ...; static void Retain(Type); static void Release(Type); };
//
// adopt() takes over a reference the caller owns (what a Create or New
// function hands out); retain() takes a reference of its own to a borrowed
// value; release() hands the reference on and empties the owner. A copy
// takes a reference of its own. Traits without Retain (malloc'd memory) can
// only adopt and move.
//
// The plug-in, the family's C++ code and the host use it: HostString and
// HostObject (frame/entry_points.h), xhost::Obj and xhost::Str (the host's
// handles), ScopedCF, ScopedNS and ScopedMemory below.
#pragma once

#ifdef __cplusplus

#include <stdlib.h>

#include <utility>

template <class Traits>
concept RetainableTraits = requires(typename Traits::Type value) { Traits::Retain(value); };

template <class Traits>
class Scoped {
 public:
  using Type = typename Traits::Type;

  Scoped() = default;
  static Scoped adopt(Type value) {
    Scoped owner;
    owner.value_ = value;
    return owner;
  }
  static Scoped retain(Type value) {
    if (value) Traits::Retain(value);
    return adopt(value);
  }

  Scoped(Scoped &&other) noexcept : value_(other.release()) {}
  Scoped &operator=(Scoped &&other) noexcept {
    reset(other.release());
    return *this;
  }
  Scoped(const Scoped &other)
    requires RetainableTraits<Traits>
      : value_(other.value_) {
    if (value_) Traits::Retain(value_);
  }
  Scoped &operator=(const Scoped &other)
    requires RetainableTraits<Traits>
  {
    Scoped copy(other);
    std::swap(value_, copy.value_);
    return *this;
  }
  ~Scoped() { reset(); }

  Type get() const { return value_; }
  // The reference, now the caller's; the owner is empty afterwards.
  Type release() {
    Type value = value_;
    value_ = Type();
    return value;
  }
  // Gives back what is held and takes over `value` (owned by the caller).
  void reset(Type value = Type()) {
    Type old = value_;
    value_ = value;
    if (old) Traits::Release(old);
  }
  explicit operator bool() const { return value_ != Type(); }

 private:
  Type value_ = Type();
};

// Memory from malloc, calloc or realloc.
template <class T>
struct MallocTraits {
  using Type = T *;
  static void Release(T *memory) { free(memory); }
};
template <class T = void>
using ScopedMemory = Scoped<MallocTraits<T>>;

#if __has_include(<CoreFoundation/CoreFoundation.h>)
#include <CoreFoundation/CoreFoundation.h>
// A CoreFoundation object: CFRetain / CFRelease.
template <class T>
struct CFTraits {
  using Type = T;
  static void Retain(T object) { CFRetain(object); }
  static void Release(T object) { CFRelease(object); }
};
template <class T = CFTypeRef>
using ScopedCF = Scoped<CFTraits<T>>;
#endif

#ifdef __OBJC__
#import <Foundation/Foundation.h>
// A platform object: retain / release.
template <class T>
struct NSObjectTraits {
  using Type = T;
  static void Retain(T object) { [object retain]; }
  static void Release(T object) { [object release]; }
};
template <class T = id>
using ScopedNS = Scoped<NSObjectTraits<T>>;
#endif

#endif
