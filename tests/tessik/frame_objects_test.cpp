// The wrapper object model: initialisation, the instance dictionary, the
// factories, the constructor check and the scope guards.
#include "debug_log.h"
#include "plugin_test.h"

#include <string>
#include <vector>

using tessik_test::DebugLog;
using xhost::LogCapture;
using xhost::Obj;

namespace {

// Checks how platform objects are paired with host objects and when that pairing ends. Most tests
// first let the probe keep a platform object of one kind, wrap it through a factory, and then
// compare handles, retain counts and the entry in the instance dictionary. That dictionary comes
// from the core plug-in, so ObjectsWithoutCoreTest runs the same factories with no registration.
// The probe's kept object is shared state between calls, which is why keep() comes before wrapping
// and TearDown forgets it.
enum Kept : int64_t { kUUID = 0, kIndexSet = 1, kMutableIndexSet = 2, kProbeIndexSet = 3,
                      kPrivateIndexSet = 4, kPlainObject = 5 };

class ObjectsTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, TESSIK_PROBE_PATH}; }
  void TearDown() override {
    // Forget comes before the base's TearDown because it is a call through the host which that
    // fixture provides.
    host().call_shared("FrameProbe", "Forget");
    PluginTest::TearDown();
  }
  void debugging(bool on) { host().set_shared("NSKeyedArchiverZRV", "Debugging", on); }
  // The number is all the probe sees, so the values of Kept have to agree with the kinds it knows.
  void keep(Kept kind) { host().call_shared("FrameProbe", "Keep", int64_t(kind)); }
  Obj wrapKeptUUID() { return host().call_shared<Obj>("FrameProbe", "WrapKeptUUID"); }
  Obj wrapKeptIndexSet() { return host().call_shared<Obj>("FrameProbe", "WrapKeptIndexSet"); }
  // Passing a null Obj asks the opposite question: true then means that the kept object has no
  // entry.
  bool keptIsRegisteredTo(const Obj &o) {
    return host().call_shared<bool>("FrameProbe", "KeptIsRegisteredTo", o);
  }
  // The probe's own reference counts as 1, so a live wrapper brings it to 2.
  int64_t keptRetainCount() { return host().call_shared<int64_t>("FrameProbe", "KeptRetainCount"); }
  // Holding and being registered are separate: a wrapper can hold the kept object while the
  // dictionary entry names another one.
  bool holdsKept(const Obj &o) { return host().call_shared<bool>("FrameProbe", "HoldsKept", o); }
  bool isRegistered(const Obj &o) { return host().call_shared<bool>("FrameProbe", "IsRegistered", o); }
  int64_t liveUUIDs() { return host().live_objects()["NSUUIDZRV"]; }
  static std::vector<std::string> debugLines(const LogCapture &log) {
    std::vector<std::string> found;
    // "ZRV Debug: " is 11 characters long, so the rest starts at index 11.
    for (const std::string &line : log.lines())
      if (line.compare(0, 11, "ZRV Debug: ") == 0) found.push_back(line.substr(11));
    return found;
  }
  // Compares beginnings, since many lines end in an address that differs between runs.
  static bool contains(const std::vector<std::string> &lines, const std::string &start) {
    for (const std::string &line : lines)
      if (line.compare(0, start.size(), start) == 0) return true;
    return false;
  }
};

class ObjectsWithoutCoreTest : public ObjectsTest {
 protected:
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
};

// ---- CocoaInit

TEST_F(ObjectsTest, CocoaInitRunsOnceAndFindsTheCorePart) {
  // The log has to be opened before the first object is made, because making it triggers the
  // initialisation.
  DebugLog log(host());
  Obj first = host().new_object("NSUUIDZRV");
  // The full list is compared in order, so a new debug line during initialisation has to be added
  // here too.
  EXPECT_EQ(debugLines(log),
            (std::vector<std::string>{"CocoaInit Tessik", "GetInstancesDictionaryZRV found.",
                                      "Initialize Exceptions..."}));
  log.clear();
  Obj second = host().new_object("NSUUIDZRV");
  EXPECT_TRUE(debugLines(log).empty()) << log.text();
}

TEST_F(ObjectsWithoutCoreTest, CocoaInitWithoutTheCorePartSaysWhatIsMissing) {
  DebugLog log(host());
  Obj first = host().new_object("NSUUIDZRV");
  EXPECT_EQ(debugLines(log),
            (std::vector<std::string>{"CocoaInit Tessik", "GetInstancesDictionaryZRV is missing!",
                                      "Initialize Exceptions...", "PrepareNSExceptionZRV not found"}));
}

TEST_F(ObjectsWithoutCoreTest, NothingIsLoggedWhileDebuggingIsOff) {
  LogCapture log;
  // Wrapping twice without the dictionary runs through code that does log once Debugging is on, as
  // RegisteringWithoutTheDictionaryTellsOnce shows.
  keep(kUUID);
  Obj a = wrapKeptUUID();
  Obj b = wrapKeptUUID();
  EXPECT_TRUE(log.lines().empty()) << log.text();
}

// ---- the fixed-class factory and the instance dictionary

TEST_F(ObjectsTest, WrappingTheSameObjectTwiceGivesTheSameHostObject) {
  keep(kUUID);
  Obj a = wrapKeptUUID();
  Obj b = wrapKeptUUID();
  ASSERT_TRUE(a);
  // The second wrap finds the entry and returns the same host object, so the platform object is
  // not retained again and the count stays at 2.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(keptIsRegisteredTo(a));
  EXPECT_EQ(keptRetainCount(), 2);  // the probe's and the wrapper's
  a = Obj();
  EXPECT_EQ(liveUUIDs(), 1);  // b still holds its reference
  b = Obj();
  EXPECT_EQ(liveUUIDs(), 0);
  EXPECT_EQ(keptRetainCount(), 1);
  EXPECT_TRUE(keptIsRegisteredTo(Obj()));  // no entry left
  // After the last reference went, the entry is gone as well, so the same platform object can get
  // a fresh wrapper.
  Obj again = wrapKeptUUID();
  EXPECT_TRUE(keptIsRegisteredTo(again));
  EXPECT_TRUE(holdsKept(again));
}

TEST_F(ObjectsTest, FactoryDebugLinesTellFoundFromNew) {
  keep(kUUID);
  Obj initialised = host().new_object("NSUUIDZRV");  // CocoaInit has fetched the dictionary
  DebugLog log(host());
  Obj a = wrapKeptUUID();
  auto lines = debugLines(log);
  EXPECT_TRUE(contains(lines, "FindInstance 0x")) << log.text();
  EXPECT_TRUE(contains(lines, "RegisterInstance 0x")) << log.text();
  EXPECT_FALSE(contains(lines, "found instance")) << log.text();
  // Clearing separates the calls: the first wrap searches and registers, the second must log the
  // find and no registration.
  log.clear();
  Obj b = wrapKeptUUID();
  lines = debugLines(log);
  EXPECT_TRUE(contains(lines, "found instance 0x")) << log.text();
  EXPECT_FALSE(contains(lines, "RegisterInstance")) << log.text();
  log.clear();
  // a and b are one host object, so its destructor runs, and unregisters, when the second
  // reference goes.
  a = Obj();
  b = Obj();
  EXPECT_TRUE(contains(debugLines(log), "UnregisterInstance 0x")) << log.text();
}

TEST_F(ObjectsWithoutCoreTest, WithoutTheCorePartEveryWrapIsANewHostObject) {
  keep(kUUID);
  Obj a = wrapKeptUUID();
  Obj b = wrapKeptUUID();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_FALSE(isRegistered(a));
  // One reference from the probe and one from each of the two wrappers, since there is no
  // dictionary to find the first one in.
  EXPECT_EQ(keptRetainCount(), 3);
  a = Obj();
  b = Obj();
  EXPECT_EQ(keptRetainCount(), 1);
}

TEST_F(ObjectsWithoutCoreTest, RegisteringWithoutTheDictionaryTellsOnce) {
  keep(kUUID);
  debugging(true);
  Obj first = host().new_object("NSUUIDZRV");  // CocoaInit found no dictionary
  // The capture starts after the first object, so the "is missing!" line found below comes from
  // the wrap and not from CocoaInit.
  LogCapture log;
  Obj wrapped = wrapKeptUUID();
  const auto lines = debugLines(log);
  EXPECT_TRUE(contains(lines, "InitInstances was not called!?")) << log.text();
  EXPECT_TRUE(contains(lines, "GetInstancesDictionaryZRV is missing!")) << log.text();
  EXPECT_FALSE(contains(lines, "RegisterInstance")) << log.text();
}

TEST_F(ObjectsTest, ALaterRegistrationReplacesTheEntry) {
  keep(kUUID);
  Obj first = wrapKeptUUID();
  Obj second = host().new_object("NSUUIDZRV");
  // The entry now names second although first is still alive and holds the same platform object. A
  // destructor that removed the entry without comparing would break the checks that follow.
  host().call_shared("FrameProbe", "RegisterKept", second);
  EXPECT_TRUE(keptIsRegisteredTo(second));
  first = Obj();  // its destructor leaves the other object's entry alone
  EXPECT_TRUE(keptIsRegisteredTo(second));
  EXPECT_EQ(wrapKeptUUID().get(), second.get());
}

TEST_F(ObjectsTest, ReplacedObjectIsReleasedAndUnregistered) {
  // A constructor without the check, called on an object that already holds
  // a registered platform object.
  keep(kUUID);
  Obj uuid = host().new_object("NSUUIDZRV");
  host().call_shared("FrameProbe", "RegisterKept", uuid);
  // The probe's reference and the wrapper's. The 1 expected after the constructor shows that
  // exactly the wrapper's was given up.
  ASSERT_EQ(keptRetainCount(), 2);
  for (const char *constructor : {"Constructor", "Constructor(UUID as String)"}) {
    SCOPED_TRACE(constructor);
    if (std::string(constructor) == "Constructor")
      host().call(uuid, "Constructor()");
    else
      host().call(uuid, constructor, "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(keptRetainCount(), 1);
    EXPECT_FALSE(keptIsRegisteredTo(uuid));
    EXPECT_FALSE(holdsKept(uuid));
    // The wrapper is not left empty: the constructor has put a new platform object in place of the
    // kept one.
    EXPECT_NE(host().get<int64_t>(uuid, "Handle"), 0);
    // Puts the kept object back so that the next constructor starts from the same state, with a
    // count of 2 and a live entry.
    host().call_shared("FrameProbe", "RegisterKept", uuid);
  }
}

TEST_F(ObjectsTest, ReplacingAnEntryOfAnotherHostObjectLeavesIt) {
  keep(kUUID);
  Obj registered = wrapKeptUUID();
  Obj other = host().new_object("NSUUIDZRV");
  // other holds the same platform object without being its registered wrapper.
  host().call_shared("FrameProbe", "RegisterKept", other);
  // Registering again hands the entry back, so other holds the object without owning its entry.
  host().call_shared("FrameProbe", "RegisterKept", registered);
  host().call(other, "Constructor()");
  EXPECT_TRUE(keptIsRegisteredTo(registered));
  // What remains is the probe's reference and that of registered; other gave up its own when its
  // constructor ran.
  EXPECT_EQ(keptRetainCount(), 2);
}

TEST_F(ObjectsTest, ConstructorCheckRaisesOnTheSecondCallAndKeepsTheFirst) {
  Obj uuid = host().new_object("NSUUIDZRV");
  host().call_shared("FrameProbe", "CheckedConstructor", uuid);
  // Remembered to show that the refused second call neither replaces the platform object nor drops
  // its entry.
  const int64_t first = host().get<int64_t>(uuid, "Handle");
  ASSERT_NE(first, 0);
  EXPECT_TRUE(isRegistered(uuid));
  EXPECT_HOST_EXCEPTION(host().call_shared("FrameProbe", "CheckedConstructor", uuid),
                        "UnsupportedOperationException",
                        "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(host().get<int64_t>(uuid, "Handle"), first);
  EXPECT_TRUE(isRegistered(uuid));
}

TEST_F(ObjectsTest, DestructorOfAnEmptyObjectDoesNothing) {
  debugging(true);
  // new_object runs no constructor, so there is no platform object to release and no entry to
  // remove. It is made before the capture to keep the initialisation lines out.
  Obj uuid = host().new_object("NSUUIDZRV");
  LogCapture log;
  uuid = Obj();
  EXPECT_TRUE(log.lines().empty()) << log.text();
}

class ObjectsWithoutNewInstanceTest : public ObjectsTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"PluginNewInstance"}); }
};

TEST_F(ObjectsWithoutNewInstanceTest, FactoriesAnswerNil) {
  // Covers the three kinds of factory in turn: the fixed class, the class walk and the
  // CoreFoundation wrapper. Each must answer nil when the host cannot create an object.
  keep(kUUID);
  EXPECT_FALSE(wrapKeptUUID());
  keep(kProbeIndexSet);
  EXPECT_FALSE(wrapKeptIndexSet());
  EXPECT_FALSE(host().call_shared<Obj>("FrameProbe", "NewCFNumber", int64_t(1)));
}

// ---- the hidden members

TEST_F(ObjectsTest, HiddenConstructorOfTheCoderDoesNothing) {
  const xhost::Member &constructor = host().member("NSCoderZRV", xhost::MemberKind::Method, "Constructor");
  EXPECT_EQ(constructor.flags, 0x84u);
  Obj coder = host().construct("NSCoderZRV", "Constructor");
  // The handle stays 0, so this constructor made no platform object.
  EXPECT_EQ(host().get<int64_t>(coder, "Handle"), 0);
  // The archiver's own Constructor comes first and makes its archiver.
  Obj archiver = host().construct("NSKeyedArchiverZRV", "Constructor");
  EXPECT_NE(host().get<int64_t>(archiver, "Handle"), 0);
}

// ---- index sets: the class walk

TEST_F(ObjectsTest, IndexSetGetsTheWrapperOfItsNearestClassWithOne) {
  debugging(true);
  // The walk goes from the object's class towards its parents and tries each name with "ZRV"
  // added. The probe's index set finds FrameProbeIndexSetZRV at once; the private one first tries
  // FrameProbePrivateIndexSetZRV, finds no such class and goes on to its parent.
  for (Kept kind : {kProbeIndexSet, kPrivateIndexSet}) {
    SCOPED_TRACE(kind);
    keep(kind);
    // Opened inside the loop so that the second kind is not judged by the lines of the first.
    LogCapture log;
    Obj wrapped = wrapKeptIndexSet();
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(host().class_of(wrapped.get()), "FrameProbeIndexSetZRV");
    EXPECT_TRUE(holdsKept(wrapped));
    EXPECT_TRUE(keptIsRegisteredTo(wrapped));
    const auto lines = debugLines(log);
    EXPECT_TRUE(contains(lines, "NewNSObjectZRV 0x")) << log.text();
    EXPECT_TRUE(contains(lines, "ClassName FrameProbeIndexSetZRV")) << log.text();
    EXPECT_EQ(contains(lines, "ClassName FrameProbePrivateIndexSetZRV"), kind == kPrivateIndexSet);
  }
}

TEST_F(ObjectsTest, ObjectThatIsNoIndexSetGivesNil) {
  // Neither object leads the walk to an index set, so the answer is nil and not a wrapper of some
  // other class.
  for (Kept kind : {kUUID, kPlainObject}) {
    keep(kind);
    EXPECT_FALSE(wrapKeptIndexSet());
  }
}

TEST_F(ObjectsTest, RegisteredWrapperThatIsNoIndexSetZRVIsReplaced) {
  // FrameProbeIndexSetZRV is not an NSIndexSetZRV, so the registered object
  // fails the class test and a new wrapper takes over the entry.
  keep(kProbeIndexSet);
  Obj first = wrapKeptIndexSet();
  ASSERT_TRUE(first);
  DebugLog log(host());
  Obj second = wrapKeptIndexSet();
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(keptIsRegisteredTo(second));
  const auto lines = debugLines(log);
  EXPECT_TRUE(contains(lines, "found instance 0x")) << log.text();
  EXPECT_TRUE(contains(lines, "RequiredClassName NSIndexSetZRV")) << log.text();
  EXPECT_TRUE(contains(lines, "REALObjectIsA 0")) << log.text();
  // The replaced wrapper dies while the entry names second, so its destructor must leave the entry
  // alone.
  first = Obj();
  EXPECT_TRUE(keptIsRegisteredTo(second));
}

TEST_F(ObjectsTest, MutableIndexSetRegisteredAsIndexSetZRVIsReturned) {
  keep(kMutableIndexSet);
  Obj plain = host().new_object("NSIndexSetZRV");
  host().call_shared("FrameProbe", "RegisterKept", plain);
  // The registered NSIndexSetZRV passes the class test even though the platform object is mutable,
  // so no new wrapper is made.
  Obj wrapped = wrapKeptIndexSet();
  EXPECT_EQ(wrapped.get(), plain.get());
}

// ---- CoreFoundation wrappers of the family

TEST_F(ObjectsTest, CFNumberGetsItsClassOrCFObjectZRV) {
  Obj number = host().call_shared<Obj>("FrameProbe", "NewCFNumber", int64_t(42));
  ASSERT_TRUE(number);
  EXPECT_EQ(host().class_of(number.get()), "CFNumberZRV");
  EXPECT_EQ(host().call_shared<int64_t>("FrameProbe", "CFNumberOf", number), 42);
  // With an unknown class name the factory falls back to CFObjectZRV; reading 7 back shows that
  // the number itself was still stored.
  Obj fallback = host().call_shared<Obj>("FrameProbe", "NewCFObjectNamed", "NoSuchClassZRV", int64_t(7));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(host().class_of(fallback.get()), "CFObjectZRV");
  EXPECT_EQ(host().call_shared<int64_t>("FrameProbe", "CFNumberOf", fallback), 7);
  // Never registered: each call makes a new host object.
  EXPECT_FALSE(host().call_shared<bool>("FrameProbe", "IsRegistered", number));
}

TEST_F(ObjectsTest, NullCoreFoundationObjectGivesNil) {
  EXPECT_FALSE(host().call_shared<Obj>("FrameProbe", "NewCFNumberOfNull"));
  // Nil alone would not show a leak, so the live count proves that no half-made wrapper stays
  // behind.
  EXPECT_EQ(host().live_objects()["CFNumberZRV"], 0);
}

TEST_F(ObjectsTest, ClassWithoutTheMarkerGivesNil) {
  EXPECT_FALSE(host().call_shared<Obj>("FrameProbe", "NewCFObjectNamed", "FrameProbeNoMarker", int64_t(1)));
  // A class without the marker is turned down, and no instance of it may be left alive.
  EXPECT_EQ(host().live_objects()["FrameProbeNoMarker"], 0);
}

TEST_F(ObjectsWithoutCoreTest, CFFactoriesWithoutTheFamilyClassesGiveNil) {
  EXPECT_FALSE(host().call_shared<Obj>("FrameProbe", "NewCFNumber", int64_t(42)));
}

// ---- scope guards

TEST_F(ObjectsTest, ScopeGuardsReleaseWhileAnExceptionPasses) {
  // The probe lets an exception pass through its guards and reports 1; the live count below then
  // shows that no NSUUIDZRV was left behind on the way out.
  EXPECT_EQ(host().call_shared<int64_t>("FrameProbe", "ScopeGuardsUnwind"), 1);
  EXPECT_EQ(liveUUIDs(), 0);
}

}  // namespace
