// AppKit loads when code first reaches it, not before:
// loading the family and Tessik and calling a Foundation member leave it
// out of the process, though this test and Tessik link platform_appkit.
#import <AppKit/NSSound.h>
#import <Foundation/Foundation.h>

#include "xhost/host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

// A category on an AppKit class, as the platform layer adds them: it waits
// for its class and does not make AppKit load.
@interface NSSound (TessikOnDemandTest)
+ (int)tessikOnDemandAnswer;
@end
@implementation NSSound (TessikOnDemandTest)
+ (int)tessikOnDemandAnswer { return 42; }
@end

namespace {

bool appkit_loaded() { return dlopen(TESSIK_APPKIT_LIBRARY, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

TEST(AppKitOnDemand, LoadsWithTheFirstAppKitClassUsed) {
  xhost::Host &host = xhost::Host::start();
  host.load(XHOST_QUORVELCORE_PLUGIN);
  host.load(XHOST_TESSIK_PLUGIN);
  {
    xhost::Obj uuid = host.call_shared<xhost::Obj>("NSUUIDZRV", "UUID");
    EXPECT_EQ(host.utf8(host.get<xhost::Str>(uuid, "UUIDString")).size(), 36u);
  }
  EXPECT_FALSE(appkit_loaded()) << "AppKit was loaded before any AppKit class was used";

  xhost::AutoreleasePool pool;
  Class sound = [NSSound class];  // looked up by name when it runs
  ASSERT_NE(sound, Nil);
  EXPECT_STREQ(class_getName(sound), "NSSound");
  EXPECT_TRUE(appkit_loaded());
  EXPECT_EQ(NSClassFromString(@"NSSound"), sound);
  EXPECT_EQ([NSSound tessikOnDemandAnswer], 42);
  EXPECT_EQ(objc_getClass("NoSuchClassAnywhere"), Nil);
}

// AppKit adds methods to Foundation classes; the first message only such a
// method answers loads AppKit, and the method answers it.
TEST(AppKitOnDemand, LoadsWithTheFirstMessageOnlyAppKitAnswers) {
  xhost::Host::start();
  xhost::AutoreleasePool pool;
  NSBundle *bundle = [NSBundle mainBundle];
  EXPECT_FALSE(appkit_loaded());
  EXPECT_EQ([bundle performSelector:@selector(pathForImageResource:) withObject:@"no such image"], nil);
  EXPECT_TRUE(appkit_loaded());
  EXPECT_TRUE([bundle respondsToSelector:@selector(pathForSoundResource:)]);
}

}  // namespace
