// Random UUIDs from NSUUIDZRV are RFC 4122 version 4 values.
#include "plugin_test.h"

#include <set>
#include <string>

using xhost::Obj;

namespace {

class RandomUUIDTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }
};

// The version digit is the first of the third group and the variant digit the
// first of the fourth; the bytes carry the same in their high bits.
void ExpectVersion4(const std::string &text, const std::string &bytes) {
  ASSERT_EQ(text.size(), 36u);
  EXPECT_EQ(text[14], '4') << text;
  EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]) >> 4, 4) << text;
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]) >> 6, 2) << text;
}

TEST_F(RandomUUIDTest, ConstructorAndSharedUUIDGiveDistinctVersion4Values) {
  std::set<std::string> seen;
  const int kEach = 200;
  for (int i = 0; i < kEach; i++) {
    for (Obj uuid : {host().construct("NSUUIDZRV", "Constructor"), host().call_shared<Obj>("NSUUIDZRV", "UUID")}) {
      ASSERT_TRUE(uuid);
      const std::string text = host().get<std::string>(uuid, "UUIDString");
      Obj data = host().get<Obj>(uuid, "data");
      ASSERT_TRUE(data);
      ExpectVersion4(text, host().memoryblock_bytes(data));
      seen.insert(text);
    }
  }
  EXPECT_EQ(seen.size(), size_t(2 * kEach));
}

// Parsed values keep the digits they were given, whatever their version.
TEST_F(RandomUUIDTest, ParsedValuesKeepTheirOwnVersion) {
  const char *const text = "8D46BAAF-D90B-8F0F-7728-6427C431C271";
  Obj uuid = host().construct("NSUUIDZRV", "Constructor(UUID as String)", text);
  EXPECT_EQ(host().get<std::string>(uuid, "UUIDString"), text);
}

}  // namespace
