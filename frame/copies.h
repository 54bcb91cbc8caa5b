// Copies as member results: "copy" and "mutableCopy" answer a new platform
// object, owned until its find-or-create wrapper holds it (the ScopedNS
// results of frame/adapters.h).
//
//   RB_METHOD(Member<CopyOf<NSUUID>>, "copy as NSUUIDZRV"),
//   RB_METHOD((Member<MutableCopyOf<NSMutableIndexSet, NSIndexSet>>), "mutableCopy as NSMutableIndexSetZRV"),
#pragma once

#include "scoped.h"

#import <Foundation/Foundation.h>

template <class T>
ScopedNS<T *> CopyOf(T *object) {
  return ScopedNS<T *>::adopt([object copyWithZone:NULL]);
}

// Mutable is the class the copy has, and the result's class on the host.
template <class Mutable, class T>
ScopedNS<Mutable *> MutableCopyOf(T *object) {
  return ScopedNS<Mutable *>::adopt([object mutableCopy]);
}
