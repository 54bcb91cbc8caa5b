// The core part as the Tessik plug-in leans on it, both loaded as a Xojo
// application loads them.
#include "family_test.h"

#import <Foundation/Foundation.h>

#include <cstdlib>

using xhost::Obj;
using xhost::Str;

namespace {

class WithTessik : public FamilyTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }
};

TEST_F(WithTessik, PlatformExceptionsReachXojoAsNSExceptionZRV) {
  Obj info = host().construct("NSProcessInfoZRV", "Constructor");
  int64_t count = host().get<int64_t>(info, "argumentsCount");
  try {
    host().call<Str>(info, "argument", count + 5);
    FAIL() << "no exception";
  } catch (const xhost::HostException &x) {
    EXPECT_EQ(x.class_name, "NSExceptionZRV");
    EXPECT_TRUE(host().is_a(x.object.get(), "RuntimeException"));
    std::string name = host().utf8(host().get<Str>(x.object, "Name"));
    std::string reason = host().utf8(host().get<Str>(x.object, "Reason"));
    EXPECT_EQ(name, "NSRangeException");
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(x.message, "A Cocoa " + name + " was not handled: " + reason);
    EXPECT_EQ(x.error_number, 0);
  }
}

TEST_F(WithTessik, PlatformDictionariesReachXojoAsDictionaries) {
  const char *home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  Obj info = host().construct("NSProcessInfoZRV", "Constructor");
  Obj environment = host().get<Obj>(info, "environment");
  ASSERT_TRUE(environment);
  EXPECT_EQ(host().class_of(environment.get()), "Dictionary");
  EXPECT_EQ(variant_string(dictionary_value(environment, "HOME")), home);
}

}  // namespace
