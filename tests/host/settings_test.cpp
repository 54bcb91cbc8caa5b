// Settings: hidden entry points and methods, the MemoryBlock shortfall and
// the host version.
#include "plugin_test.h"

namespace {

// Runs the test plug-in under altered host settings and checks that it sees the change and takes
// its fallback path. Each fixture overrides settings, and the tests then call TPHost or TPBase
// methods that depend on the altered part. Failures are expected as host exceptions, not as
// crashes or silent nulls.
class WithSettings : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

class Hidden : public WithSettings {
 protected:
  xhost::Settings settings() override {
    // The LenB declaration is spelled differently from the one the plug-in asks for, yet it has to
    // hide it.
    return xhost_test::hiding({"REALGetStringCFString",
                               "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem",
                               "lenb(s as string) as integer"});
  }
};

TEST_F(Hidden, EntryPointsAndMethodsAreNotAnswered) {
  EXPECT_FALSE(host().call_shared<bool>("TPHost", "HasEntry", "REALGetStringCFString"));
  EXPECT_TRUE(host().call_shared<bool>("TPHost", "HasEntry", "REALGetStringEncoding"));
  EXPECT_FALSE(host().call_shared<bool>("TPHost", "HasEntry", "NoSuchEntryPoint"));
  // -1 is the plug-in's answer when the global method is not found.
  EXPECT_EQ(host().call_shared<int64_t>("TPHost", "LengthOf", "abc"), -1);
  // With the global method hidden, FileFor makes the FolderItem through its constructor, and the
  // request log shows that route.
  auto f = host().call_shared<xhost::Obj>("TPHost", "FileFor", "/tmp/x", 3);
  EXPECT_EQ(host().native_path(f), "/tmp/x");
  ASSERT_EQ(host().folderitem_requests().size(), 1u);
  EXPECT_EQ(host().folderitem_requests()[0].via, "constructor");
}

class HiddenConstructor : public WithSettings {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"Constructor(bytes as Integer)"}); }
};

TEST_F(HiddenConstructor, MemoryBlockCannotBeMade) {
  // The instance is still made, but without a constructor it is dropped and the plug-in raises its
  // own exception.
  EXPECT_HOST_EXCEPTION(host().call_shared<xhost::Obj>("TPHost", "MakeBlock", 8), "OutOfMemoryException",
                        "Failed to allocate a memoryblock with 8 bytes in size.");
}

class Shortfall : public WithSettings {
 protected:
  xhost::Settings settings() override { return xhost_test::with_shortfall(1); }
};

TEST_F(Shortfall, SmallerBlockIsDropped) {
  // The block comes out smaller than the 16 bytes asked for, so the plug-in's size check rejects
  // it.
  EXPECT_HOST_EXCEPTION(host().call_shared<xhost::Obj>("TPHost", "MakeBlock", 16), "OutOfMemoryException",
                        "Failed to allocate a memoryblock with 16 bytes in size.");
  EXPECT_EQ(host().memoryblock(16).get() != nullptr, true);  // the host's own helper is exact
}

class Version : public WithSettings {
 protected:
  xhost::Settings settings() override { return xhost_test::at_version(2012.5); }
};

TEST_F(Version, PluginSeesTheConfiguredVersion) {
  EXPECT_DOUBLE_EQ(host().call_shared<double>("TPBase", "HostVersion"), 2012.5);
  // 2012.5 lies between the thresholds 2012.0 and 2013.0, which gives record version 10.
  EXPECT_EQ(host().announced_version(), 10u);
}

}  // namespace
