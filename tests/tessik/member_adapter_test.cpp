// The member adapter's casters for byte-wide parameters, through the host.
#include "plugin_test.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace {

class MemberAdapterTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
};

// A uint8_t parameter (BOOL's type with this runtime) declared as Integer
// takes the Integer's low byte; declared as Boolean, the Boolean.
TEST_F(MemberAdapterTest, ByteWideParametersReadAtTheirWidth) {
  const struct {
    int64_t given, read;
  } bytes[] = {{0, 0}, {1, 1}, {255, 255}, {256, 0}, {257, 1}, {-1, 255}, {INT64_MIN, 0}, {INT64_MAX, 255}};
  for (const auto &c : bytes)
    EXPECT_EQ(host().call_shared<int64_t>("AdapterProbeZRV", "ByteOf", c.given), c.read) << c.given;
  EXPECT_TRUE(host().call_shared<bool>("AdapterProbeZRV", "TruthOf", true));
  EXPECT_FALSE(host().call_shared<bool>("AdapterProbeZRV", "TruthOf", false));
}

}  // namespace
