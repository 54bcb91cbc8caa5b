// NSUserDefaultsZRV objects made by their constructors search as the
// standard defaults do; stringForKey answers a number's text; a process
// killed while it held the defaults lock delays no one.
#include "plugin_test.h"

#import <Foundation/Foundation.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

using xhost::Obj;
using xhost::Str;

namespace {

using Pool = xhost::AutoreleasePool;

const char *const kInterruptedWrite = "interrupted.plistQ1w2E3";

class DefaultsMendsTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj standard() { return host().call_shared<Obj>("NSUserDefaultsZRV", "standardUserDefaults"); }
  std::string variant_string(const Obj &v) {
    return host().utf8(Str::adopt(entry<REALstring (*)(REALobject)>("XHVariantString")(v.get())));
  }
  Obj dictionary_value(const Obj &d, const char *key) {
    Obj k = host().variant_string(key);
    return Obj::adopt(entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue")(d.get(), k.get()));
  }
  Obj dictionary_of(const char *key, const Obj &value) {
    Obj d = host().dictionary();
    Obj k = host().variant_string(key);
    entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue")(d.get(), k.get(), value.get());
    return d;
  }
};

std::string ProcessName() { return [[[NSProcessInfo processInfo] processName] UTF8String]; }

TEST_F(DefaultsMendsTest, ConstructedObjectsReadWhatTheyWriteAndWhatTheStandardOneSees) {
  Obj d0 = standard();
  host().call(d0, "setStringValue", "kept.before", "from the standard defaults");
  ASSERT_TRUE(host().call<bool>(d0, "synchronize"));
  host().call(d0, "registerDefaults", dictionary_of("registered.before", host().variant_integer(12)));

  const std::string user = [NSUserName() UTF8String];
  struct Case {
    const char *what;
    Obj made;
  };
  const Case cases[] = {
      {"Constructor", host().construct("NSUserDefaultsZRV", "Constructor()")},
      {"Constructor for the current user", host().construct("NSUserDefaultsZRV", "Constructor(username as string)", user)},
      {"Constructor with no user name", host().construct("NSUserDefaultsZRV", "Constructor(username as string)", "")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Obj &d = c.made;
    host().call(d, "setStringValue", "written.here", c.what);
    EXPECT_EQ(host().call<std::string>(d, "stringForKey", "written.here"), c.what);
    host().assign(d, "integerForKey", int64_t(5), "written.number");
    EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "written.number"), 5);
    EXPECT_EQ(host().call<std::string>(d, "stringForKey", "kept.before"), "from the standard defaults");
    EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "registered.before"), 12);

    Obj everything = host().call<Obj>(d, "dictionaryRepresentation");
    ASSERT_TRUE(everything);
    EXPECT_EQ(variant_string(dictionary_value(everything, "written.here")), c.what);
    EXPECT_EQ(variant_string(dictionary_value(everything, "kept.before")), "from the standard defaults");
    // Written into the application's domain.
    Obj application = host().call<Obj>(d, "persistentDomainForName", ProcessName());
    ASSERT_TRUE(application);
    EXPECT_EQ(variant_string(dictionary_value(application, "written.here")), c.what);
    EXPECT_TRUE(host().call<bool>(d, "synchronize"));
  }
}

TEST_F(DefaultsMendsTest, StringForKeyAnswersTheTextOfANumber) {
  Obj d = standard();
  host().assign(d, "integerForKey", int64_t(42), "text.integer");
  host().assign(d, "integerForKey", int64_t(-7), "text.negative");
  host().assign(d, "doubleForKey", 1.5, "text.double");
  host().assign(d, "boolForKey", true, "text.bool");
  host().call(d, "setStringValue", "text.string", "words");
  host().call(d, "setDataValue", "text.data", host().memoryblock(4));
  host().call(d, "setStringArrayValue", "text.array", host().string_array({"a"}));
  const std::pair<const char *, const char *> cases[] = {
      {"text.integer", "42"}, {"text.negative", "-7"}, {"text.double", "1.5"}, {"text.bool", "1"},
      {"text.string", "words"}, {"text.data", ""},     {"text.array", ""},     {"text.missing", ""},
  };
  for (auto &c : cases) EXPECT_EQ(host().call<std::string>(d, "stringForKey", c.first), c.second) << c.first;
}

#if !defined(__APPLE__)
// GNUstep's defaults lock and defaults folder.

// The defaults folder of this test's home (tests/support/isolated-home).
std::string DefaultsFolder() {
  const char *config = getenv("GNUSTEP_CONFIG_FILE");
  return config ? std::filesystem::path(config).parent_path() / "Defaults" : std::filesystem::path();
}

// A process killed while it held the defaults lock, in the middle of writing
// a domain: a child of this test binary that takes the lock, starts a write
// and is killed.
TEST_F(DefaultsMendsTest, AProcessKilledHoldingTheLockLeavesNoWaitAndNoTemporaryFile) {
  const std::string folder = DefaultsFolder();
  ASSERT_FALSE(folder.empty());
  std::string self_path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", &self_path[0], self_path.size());
  ASSERT_GT(length, 0);
  self_path.resize(length);
  std::string filter = "--gtest_filter=DefaultsMendsTest.DISABLED_TakeTheLockAndDie";
  char *argv[] = {&self_path[0], &filter[0], (char *)"--gtest_also_run_disabled_tests", nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self_path.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not die holding the lock";
  const std::string lock = folder + "/.lck/.GNUstepDefaults.lck";
  ASSERT_TRUE(std::filesystem::is_directory(lock));
  ASSERT_TRUE(std::filesystem::exists(folder + "/" + kInterruptedWrite));

  const auto start = std::chrono::steady_clock::now();
  Obj d = standard();
  host().call(d, "setStringValue", "after.the.kill", "written");
  EXPECT_TRUE(host().call<bool>(d, "synchronize"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + kInterruptedWrite));
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + ProcessName() + ".plist"));
}

// Run only by the test above, in a process of its own.
TEST_F(DefaultsMendsTest, DISABLED_TakeTheLockAndDie) {
  Pool pool;
  const std::string folder = DefaultsFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(standard());  // makes the lock's folder
  NSString *lock = [NSString stringWithUTF8String:(folder + "/.lck/.GNUstepDefaults.lck").c_str()];
  ASSERT_TRUE([[NSDistributedLock lockWithPath:lock] tryLock]);
  std::ofstream(folder + "/" + kInterruptedWrite) << "<?xml";
  kill(getpid(), SIGKILL);
}
#endif

}  // namespace
