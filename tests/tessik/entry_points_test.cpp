// The host's entry-point table (real_entry_points.h) against the host: every
// entry point a part may look up is answered.
#include "plugin_test.h"

#include "real_entry_points.h"

namespace {

#define ENTRY_NAME(name, result, params) #name,
const char *const kTableNames[] = {REAL_HOST_ENTRY_POINTS(ENTRY_NAME)};
#undef ENTRY_NAME

class EntryPointsTest : public xhost_test::PluginTest {};

TEST_F(EntryPointsTest, TheHostAnswersEveryEntryPointOfTheTable) {
  for (const char *name : kTableNames) EXPECT_NE(host().resolver()(name), nullptr) << name;
}

}  // namespace
