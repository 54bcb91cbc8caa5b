// One method replaced in several concrete platform classes, each with its
// own implementation kept: the replacement finds the kept one of the class
// its receiver belongs to.
#pragma once

#import "TessikReplaceMethod.h"

typedef struct {
  const char *className;
  Class cls;       // Nil until installed, or when the platform lacks the class
  IMP platform;    // the class's own implementation; NULL when it had none
} TessikClassMethod;

#define TESSIK_COUNT(table) (sizeof(table) / sizeof((table)[0]))

// Installs replacement for selector in every class of the table that
// defines the method itself (inherited ones are reached through their
// class), keeping each class's implementation.
static inline void TessikReplaceInClasses(TessikClassMethod *table, size_t count, SEL selector, IMP replacement) {
  for (size_t i = 0; i < count; i++) {
    Class cls = objc_lookUpClass(table[i].className);
    if (!cls) continue;
    table[i].cls = cls;
    table[i].platform = TessikReplaceMethod(cls, NO, selector, replacement);
  }
}

// The kept implementation for the receiver's class: the first class of the
// table it is a kind of; NULL when none.
static inline IMP TessikClassMethodOf(const TessikClassMethod *table, size_t count, id receiver) {
  for (size_t i = 0; i < count; i++)
    if (table[i].platform && [receiver isKindOfClass:table[i].cls]) return table[i].platform;
  return NULL;
}
