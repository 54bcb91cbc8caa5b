// After skipDescendents, NSDirectoryEnumeratorZRV still describes the entry
// it last returned, as on macOS.
#include "plugin_test.h"
#include "temp_folder.h"

#include <algorithm>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

class SkippedEntryTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_FALSE(root_.empty());
    for (const char *file : {"top.txt", "a/b/deep.txt", "a/f.txt", "c/g.txt"}) xhost_test::WriteFile(root_ + "/" + file, "x");
  }

  std::string Text(const Obj &variant) {
    return host().utf8(Str::adopt(entry<REALstring (*)(REALobject)>("XHVariantString")(variant.get())));
  }
  std::string FileType(const Obj &walk) {
    Obj attributes = host().call<Obj>(walk, "fileAttributes");
    if (!attributes) return "(none)";
    Obj key = host().variant_string(host().call_shared<std::string>("NSDirectoryEnumeratorZRV", "NSFileType"));
    return Text(Obj::adopt(entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue")(attributes.get(), key.get())));
  }

  xhost_test::TempFolder folder_{"tessik-skip"};
  const std::string root_ = folder_.path();
};

TEST_F(SkippedEntryTest, LevelAndAttributesStillDescribeTheSkippedFolder) {
  const std::string directory = host().call_shared<std::string>("NSDirectoryEnumeratorZRV", "NSFileTypeDirectory");
  struct Case {
    const char *skipped;
    int64_t level;
  };
  for (const Case &c : {Case{"a", 1}, Case{"a/b", 2}}) {
    SCOPED_TRACE(c.skipped);
    Obj walk = host().construct("NSDirectoryEnumeratorZRV", "Constructor(path as string)", root_);
    std::vector<std::string> seen;
    bool skipped = false;
    for (std::string name; !(name = Text(host().call<Obj>(walk, "nextObject"))).empty();) {
      seen.push_back(name);
      if (name != c.skipped) continue;
      host().call(walk, "skipDescendents");
      skipped = true;
      EXPECT_EQ(host().call<int64_t>(walk, "level"), c.level);
      EXPECT_EQ(FileType(walk), directory);
    }
    EXPECT_TRUE(skipped);
    // Nothing below the skipped folder was returned, and the walk went on.
    for (const std::string &name : seen) EXPECT_NE(name.rfind(std::string(c.skipped) + "/", 0), 0u) << name;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "c/g.txt"), seen.end());
    EXPECT_EQ(host().call<int64_t>(walk, "level"), 0);
  }
}

}  // namespace
