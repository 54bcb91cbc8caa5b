// The defaults lock: a lock whose holder died is broken at once, a live one
// is kept, and taking it clears the temporary files of interrupted writes.
#import <Foundation/Foundation.h>

#include "pool_test_base.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class DefaultsLock : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    char pattern[] = "/tmp/tessik-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ + "/.lck");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    PlatformTest::TearDown();
  }

  NSDistributedLock *Lock() {
    return [NSDistributedLock lockWithPath:[NSString stringWithUTF8String:LockPath().c_str()]];
  }
  std::string LockPath() const { return folder_ + "/.lck/.GNUstepDefaults.lck"; }
  bool Exists(const std::string &name) const { return std::filesystem::exists(folder_ + "/" + name); }
  void Touch(const std::string &name) const { std::ofstream(folder_ + "/" + name) << "x"; }

  // Runs take in a child process that then dies without unlocking.
  template <class F>
  void InAChildThatDies(F take) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      take();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }

  std::string folder_;
};

TEST_F(DefaultsLock, ALiveHolderKeepsItAndUnlockingFreesIt) {
  NSDistributedLock *held = Lock(), *other = Lock();
  ASSERT_TRUE([held tryLock]);
  EXPECT_FALSE([other tryLock]);
  EXPECT_TRUE(Exists(".lck/.GNUstepDefaults.lck"));
  [held unlock];
  EXPECT_FALSE(Exists(".lck/.GNUstepDefaults.lck"));
  EXPECT_TRUE([other tryLock]);
  [other unlock];
}

TEST_F(DefaultsLock, ALockWhoseHolderDiedIsBrokenAtOnce) {
  InAChildThatDies([this] {
    if (![Lock() tryLock]) _exit(1);
    Touch("app.plistQ1w2E3");  // the write under way when it died
  });
  ASSERT_TRUE(Exists(".lck/.GNUstepDefaults.lck"));
  Touch("app.plist");
  Touch("other.plist~");
  Touch("notes.plistABC");
  NSDistributedLock *lock = Lock();
  EXPECT_TRUE([lock tryLock]);
  // Only the temporary file of the interrupted write is gone.
  EXPECT_FALSE(Exists("app.plistQ1w2E3"));
  EXPECT_TRUE(Exists("app.plist"));
  EXPECT_TRUE(Exists("other.plist~"));
  EXPECT_TRUE(Exists("notes.plistABC"));
  [lock unlock];
}

// A lock folder that no holder of this layer recorded may belong to a live
// process; it is left to the platform's own wait.
TEST_F(DefaultsLock, AnUnrecordedLockFolderIsNotBroken) {
  ASSERT_EQ(mkdir(LockPath().c_str(), 0755), 0);
  Touch("app.plistQ1w2E3");
  EXPECT_FALSE([Lock() tryLock]);
  EXPECT_TRUE(Exists(".lck/.GNUstepDefaults.lck"));
  EXPECT_TRUE(Exists("app.plistQ1w2E3"));
}

// A holder that died after removing its lock folder leaves a record of a
// folder that is gone; a new folder made later by someone else is kept.
TEST_F(DefaultsLock, ARecordOfAnotherFolderBreaksNothing) {
  InAChildThatDies([this] {
    if (![Lock() tryLock]) _exit(1);
  });
  ASSERT_EQ(rmdir(LockPath().c_str()), 0);
  ASSERT_EQ(mkdir(LockPath().c_str(), 0755), 0);
  EXPECT_FALSE([Lock() tryLock]);
  EXPECT_TRUE(Exists(".lck/.GNUstepDefaults.lck"));
}

// Other distributed locks are the platform's alone.
TEST_F(DefaultsLock, OtherLocksAreLeftAsThePlatformKeepsThem) {
  const std::string path = folder_ + "/.lck/other.lck";
  InAChildThatDies([&] {
    if (![[NSDistributedLock lockWithPath:[NSString stringWithUTF8String:path.c_str()]] tryLock]) _exit(1);
  });
  EXPECT_FALSE([[NSDistributedLock lockWithPath:[NSString stringWithUTF8String:path.c_str()]] tryLock]);
  EXPECT_FALSE(std::filesystem::exists(path + ".owner"));
}

}  // namespace
