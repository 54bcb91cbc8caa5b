// CoreFoundation objects in Variants: the family's CF wrappers (CFObjectZRV
// and its subclasses) as arguments, and a new wrapper of the CF type as a
// result.
#pragma once

#include "frame/member.h"

#include <CoreFoundation/CoreFoundation.h>

// A new host object for a CF object: the family class of its CF type, else
// CFObjectZRV; nil for the null object (kCFNull) and for none.
REALobject NewCFWrapperOf(CFTypeRef object);

// A CoreFoundation object in a Variant: a CFObjectZRV (or a subclass) as an
// argument, held for the call (nil for none; a Variant of anything else is
// no CF object); as a result, the wrapper of its CF type.
struct CFObjectInVariant {
  HostObject<> wrapper;
  bool isCFObject;
  id object;
};
template <>
struct HostValue<CFObjectInVariant> {
  using Host = REALobject;
  static constexpr const char *kXojoType = "Variant";
  static CFObjectInVariant FromHost(REALobject value);
  static REALobject ToHost(const CFObjectInVariant &value);
};
