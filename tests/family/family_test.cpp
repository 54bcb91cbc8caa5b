/*
 * Answers the host's live-object count for one class, 0 when unlisted.
 */
#include "family_test.h"

using xhost::Host;
using xhost::Obj;
using xhost::Str;

int64_t FamilyTest::live(const std::string &cls) {
  auto objects = host().live_objects();
  auto it = objects.find(cls);
  return it == objects.end() ? 0 : it->second;
}
