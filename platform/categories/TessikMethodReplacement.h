// Replaces the implementation of a method a platform class defines, keeping
// the platform's own so that the replacement can call it. For members
// GNUstep has but answers wrongly; members it lacks are plain categories.
#pragma once

#include <objc/runtime.h>

// The platform's implementation, or NULL when the class lacks the method (and
// then nothing is replaced).
// Taken and answered as plain pointers, so that callers convert to and from
// their own function types without a cast between function types.
static inline void *TessikReplaceMethod(Class cls, SEL selector, void *replacement) {
  Method method = class_getInstanceMethod(cls, selector);
  return method ? (void *)method_setImplementation(method, (IMP)replacement) : NULL;
}
