// Rows of members named for what they send or answer, for the tables that
// list many of them:
//
//   SELECTOR_PROPERTY(NSLocale, localeIdentifier, "String")
//       the read-only property "localeIdentifier", which sends the selector
//       of its name to the wrapped object
//   CONSTANT_METHOD(NSLocaleIdentifier)
//       the shared method "NSLocaleIdentifier as string", which answers the
//       platform's string constant of its name, read at the time of the call
#pragma once

#include "frame/member.h"

#define SELECTOR_PROPERTY(platformClass, name, type) \
  RB_PROPERTY(#name, type, Getter<[](platformClass *object) { return [object name]; }>, nullptr)
#define CONSTANT_METHOD(name) RB_METHOD(Shared<[] { return name; }>, #name " as string")
