// Object lifetimes: constructors base first, destruction most derived first,
// reference counting and its errors.
#include "plugin_test.h"

#include <cstdio>
#include <cstring>

namespace {

// Checks how objects of the test plug-in are built, counted and destroyed, and how their fields
// and class chain look from the host. The plug-in's classes write to a log that TakeLog hands over
// and empties, so a test takes it once at the start to drop leftovers and then compares only its
// own entries. Several tests fetch plug-in entry points by name from the resolver and cast them to
// their function types. That lets them work on bare handles, past the wrapper that otherwise holds
// the reference.
class Objects : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
  std::string log() { return host().call_shared<std::string>("TPBase", "TakeLog"); }
};

TEST_F(Objects, ConstructionIsBaseFirstAndDestructionMostDerivedFirst) {
  log();
  {
    auto o = host().construct("TPDerived", "Constructor(n as Integer)", 7);
    // Both native constructors run before the Constructor method, so the method that receives 7
    // finds the object fully built.
    EXPECT_EQ(log(), "TPBase constructor;TPDerived constructor;TPDerived Constructor method");
    EXPECT_EQ(host().call<int64_t>(o, "Own"), 7);
    EXPECT_EQ(host().live_objects().at("TPDerived"), 1);
  }
  // Leaving the block dropped the only reference. The take above emptied the log, so just the
  // destruction shows here.
  EXPECT_EQ(log(), "TPDerived Destructor method;TPDerived destructor;TPBase destructor");
  // A class without live objects is missing from the map rather than listed with 0, hence count()
  // here and at() above.
  EXPECT_EQ(host().live_objects().count("TPDerived"), 0u);
}

TEST_F(Objects, LastReferenceDestroys) {
  log();
  REALobject raw;
  {
    auto o = host().new_object("TPBase");
    // Only an address: raw holds no reference of its own and dangles once the block ends.
    raw = o.get();
    auto lock = reinterpret_cast<void (*)(REALobject)>(host().resolver()("REALLockObject"));
    auto unlock = reinterpret_cast<void (*)(REALobject)>(host().resolver()("REALUnlockObject"));
    lock(raw);
    int64_t refs;
    // The reference count is the 64-bit value 24 bytes into the object. The wrapper holds one
    // reference and the lock adds one, giving 2.
    std::memcpy(&refs, reinterpret_cast<char *>(raw) + 24, 8);
    EXPECT_EQ(refs, 2);
    // Gives back the extra reference; otherwise the block's end would leave the count at 1 and no
    // destructor would be logged.
    unlock(raw);
  }
  EXPECT_EQ(log(), "TPBase constructor;TPBase destructor");
  EXPECT_FALSE(host().is_a(raw, "TPBase"));
}

TEST_F(Objects, ExtraUnlockIsAReferenceErrorNotACrash) {
  auto unlock = reinterpret_cast<void (*)(REALobject)>(host().resolver()("REALUnlockObject"));
  // The temporary wrapper dies at the end of this statement, so raw is already stale at the
  // unlock.
  REALobject raw = host().new_object("TPBase").get();  // released at once
  unlock(raw);
  ASSERT_EQ(host().reference_errors().size(), 1u);
  EXPECT_EQ(host().reference_errors()[0], "unlock of a released object");
  auto unlock_string = reinterpret_cast<void (*)(REALstring)>(host().resolver()("REALUnlockString"));
  int not_a_string = 0;
  // The address of a local int stands for a handle the host never gave out.
  unlock_string(reinterpret_cast<REALstring>(&not_a_string));
  EXPECT_EQ(host().reference_errors().back(), "unlock of an unknown string handle");
  // Reading a released string is reported, not done.
  REALstring released = host().str("gone").get();  // released at once
  auto get_cstring = reinterpret_cast<const char *(*)(REALstring)>(host().resolver()("StringGetCString"));
  EXPECT_EQ(get_cstring(released), nullptr);
  EXPECT_EQ(host().reference_errors().back(), "StringGetCString of a released string");
  EXPECT_EQ(host().utf8(released), "");
  EXPECT_EQ(host().reference_errors().back(), "read of a released string");
  EXPECT_NE(xhost_test::leaks_since(host(), {}, 0, 0), "");
  // These errors were provoked on purpose, so they are removed from the host's list; the accessor
  // is const, hence the cast.
  const_cast<std::vector<std::string> &>(host().reference_errors()).clear();
}

// Names are looked up anew whenever the text at an address changes: one
// buffer names each class in turn, in any case, and then no class at all.
TEST_F(Objects, NewInstanceByNameFollowsTheTextNotItsAddress) {
  auto new_instance = reinterpret_cast<REALobject (*)(const char *)>(host().resolver()("PluginNewInstance"));
  auto object_type = reinterpret_cast<REALclassRef (*)(const char *)>(host().resolver()("pluginObjectType"));
  auto unlock = reinterpret_cast<void (*)(REALobject)>(host().resolver()("REALUnlockObject"));
  log();
  struct Case {
    const char *name;
    const char *made;  // its class, or null for no object
  } cases[] = {
      {"TPBase", "TPBase"},       {"TPDerived", "TPDerived"}, {"TPBase", "TPBase"}, {"tpderived", "TPDerived"},
      {"MemoryBlock", "MemoryBlock"}, {"TPNothing", nullptr},    {"", nullptr},      {"TPDerived", "TPDerived"},
  };
  // The address stays the same in each round while the text changes, so a lookup cached by address
  // alone would return the previous round's class.
  char name[32];
  for (const Case &c : cases) {
    std::snprintf(name, sizeof name, "%s", c.name);
    REALobject o = new_instance(name);
    if (!c.made) {
      EXPECT_EQ(o, nullptr) << c.name;
      EXPECT_EQ(object_type(name), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_EQ(host().class_of(o), c.made) << c.name;
    // The literal lies at another address and may differ in case, yet both must lead to the same
    // class reference.
    EXPECT_EQ(object_type(name), object_type(c.made)) << c.name;
    // The entry point returns a bare handle, so the reference must be given back by hand.
    unlock(o);
  }
  log();
}

TEST_F(Objects, LeakReportNamesWhatIsAlive) {
  // The baseline comes first, so that o and s, still held when the report is made, count as leaks.
  auto before = host().live_objects();
  int64_t strings = host().live_strings();
  auto o = host().new_object("TPHost");
  auto s = host().str("left over");
  std::string report = xhost_test::leaks_since(host(), before, strings, 0);
  EXPECT_NE(report.find("TPHost=1"), std::string::npos) << report;
  EXPECT_NE(report.find("\"left over\""), std::string::npos) << report;
}

TEST_F(Objects, DirectFieldsAreReadAndWrittenByTheHost) {
  auto o = host().new_object("TPBase");
  host().set(o, "Handle", 1234);
  EXPECT_EQ(host().get<int64_t>(o, "Handle"), 1234);
  int64_t at48;
  // Reads the object's memory directly: the value set by name must lie 48 bytes in.
  std::memcpy(&at48, reinterpret_cast<char *>(o.get()) + 48, 8);
  EXPECT_EQ(at48, 1234);
  host().set(o, "Name", "Ada");
  host().set(o, "Name", "Grace");  // the old string is released
  EXPECT_EQ(host().get<std::string>(o, "Name"), "Grace");
  host().set(o, "Counter", 5);
  EXPECT_EQ(host().get<int64_t>(o, "Counter"), 5);
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Objects, IsAFollowsTheClassChain) {
  auto d = host().new_object("TPDerived");
  auto b = host().new_object("TPBase");
  EXPECT_TRUE(host().is_a(d.get(), "TPBase"));
  EXPECT_FALSE(host().is_a(b.get(), "TPDerived"));
  EXPECT_EQ(host().class_of(d.get()), "TPDerived");
  EXPECT_TRUE(host().call_shared<bool>("TPHost", "IsA", d, "TPBase"));
  EXPECT_FALSE(host().call_shared<bool>("TPHost", "IsA", b, "TPDerived"));
  EXPECT_FALSE(host().call_shared<bool>("TPHost", "IsA", b, "NoClass"));
  // TPDerived's own data starts at byte 80, beyond TPBase's, whose Handle the test above reads at
  // byte 48.
  EXPECT_EQ(host().instance_data(d.get(), "TPDerived"), reinterpret_cast<char *>(d.get()) + 80);
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

}  // namespace
