// NSProcessInfoZRV and NSProcessInfoActivityZRV as Xojo code uses them.
#include "plugin_test.h"

#import <Foundation/Foundation.h>
#include <objc/runtime.h>

#include <unistd.h>

#include <string>
#include <vector>

using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;

// Activity tokens whose releases the tests count.
static int gTokensFreed = 0;

@interface TessikActivityToken : NSObject
@end

@implementation TessikActivityToken
- (void)dealloc {
  gTokensFreed++;
  [super dealloc];
}
@end

namespace {

const char *const kAlreadyInitialized = "Constructor called too often. Object is already initialized.";
const char *const kConstructor = "Constructor()";
const char *const kBegin = "beginActivity";
const char *const kEnd = "endActivity";
const int64_t kUserInitiated = 0x00FFFFFF;

using Pool = xhost::AutoreleasePool;

// What the replaced activity methods of the process object saw.
int gBegun = 0;
int gEnded = 0;
uint64_t gLastOptions = 0;
bool gLastReasonWasNil = false;
std::string gLastReason;
id gLastEndedToken = nil;

id CountingBegin(id, SEL, uint64_t options, NSString *reason) {
  gBegun++;
  gLastOptions = options;
  gLastReasonWasNil = reason == nil;
  gLastReason = reason ? [reason UTF8String] : "";
  return [[TessikActivityToken new] autorelease];
}

void CountingEnd(id, SEL, id token) {
  gEnded++;
  gLastEndedToken = token;
}

struct Version {
  NSInteger major, minor, patch;
};
Version AnsweredVersion(id, SEL) { return {14, 2, 1}; }
NSInteger AnsweredThermalState(id, SEL) { return 2; }
BOOL AnsweredYes(id, SEL) { return YES; }

class ProcessInfoTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj info() { return host().call_shared<Obj>("NSProcessInfoZRV", "processInfo"); }
  void *wrapped(const Obj &o) { return *static_cast<void **>(host().instance_data(o.get(), "NSProcessInfoZRV")); }
  Class process_class() { return object_getClass([NSProcessInfo processInfo]); }
  // Lets the activity methods of the process object count their calls.
  void count_activities() {
    Pool pool;
    Class cls = process_class();
    class_replaceMethod(cls, @selector(beginActivityWithOptions:reason:), (IMP)(void (*)(void))CountingBegin, "@@:Q@");
    class_replaceMethod(cls, @selector(endActivity:), (IMP)(void (*)(void))CountingEnd, "v@:@");
  }
  std::string range_message(int64_t index, NSUInteger count) {
    return "A Cocoa NSRangeException was not handled: Index " + std::to_string((uint64_t)index) +
           " is out of range " + std::to_string((unsigned long)count) + " (in 'objectAtIndex:')";
  }
};

TEST_F(ProcessInfoTest, RecordsReadLikeTheirMemberTables) {
  const xhost::ClassInfo &cls = host().cls("NSProcessInfoZRV");
  EXPECT_EQ(cls.super, nullptr);
  EXPECT_EQ(cls.record->mFlags, 0x4u);
  EXPECT_EQ(cls.record->dataSize, 16u);
  EXPECT_EQ(cls.record->propertyCount, 22u);
  EXPECT_EQ(cls.record->methodCount, 10u);
  EXPECT_EQ(cls.record->sharedMethodCount, 4u);
  const std::pair<const char *, uint32_t> flags[] = {
      {"Handle", 0x6},
      {"automaticTerminationSupportEnabled", 0x30a},
      {"disableSuddenTermination", 0x308},
      {"enableSuddenTermination", 0x308},
      {"disableAutomaticTermination", 0x308},
      {"enableAutomaticTermination", 0x308},
      {"beginActivity", 0x4},
      {"operationSystemVersion", 0x4},
  };
  for (auto &f : flags) {
    bool found = false;
    for (const xhost::Member &m : cls.members)
      if (m.decl.name == f.first) {
        EXPECT_EQ(m.flags, f.second) << f.first;
        found = true;
      }
    EXPECT_TRUE(found) << f.first;
  }
  const std::pair<const char *, const char *> constants[] = {
      {"NSWindowsNTOperatingSystem", "1"},
      {"NSOSF1OperatingSystem", "7"},
      {"NSActivityIdleDisplaySleepDisabled", "&h10000000000"},
      {"NSActivityIdleSystemSleepDisabled", "&h100000"},
      {"NSActivitySuddenTerminationDisabled", "&h4000"},
      {"NSActivityAutomaticTerminationDisabled", "&h8000"},
      {"NSActivityBackground", "&h000000FF"},
      {"NSActivityUserInitiated", "&h00FFFFFF"},
      {"NSActivityUserInitiatedAllowingIdleSystemSleep", "&h00EFFFFF"},
      {"NSProcessInfoThermalStateNominal", "0"},
      {"NSProcessInfoThermalStateCritical", "3"},
  };
  for (auto &c : constants) EXPECT_EQ(host().constant("NSProcessInfoZRV", c.first), c.second) << c.first;
  EXPECT_EQ(cls.record->constantCount, 18u);

  const xhost::ClassInfo &activity = host().cls("NSProcessInfoActivityZRV");
  EXPECT_EQ(activity.record->dataSize, 32u);
  EXPECT_EQ(activity.record->constructor, nullptr);
  EXPECT_EQ(activity.record->destructor, nullptr);
  const std::pair<const char *, intptr_t> fields[] = {{"Handle", 0}, {"Reason", 8}, {"Options", 16}};
  for (auto &f : fields) {
    const xhost::Member &m = host().member("NSProcessInfoActivityZRV", MemberKind::Property, f.first);
    EXPECT_TRUE(m.direct_field()) << f.first;
    EXPECT_EQ(m.param, f.second) << f.first;
  }
  EXPECT_EQ(host().member("NSProcessInfoActivityZRV", MemberKind::Method, "Constructor").flags, 0x84u);
  EXPECT_EQ(host().member("NSProcessInfoActivityZRV", MemberKind::Method, "Destructor").flags, 0x4u);
}

TEST_F(ProcessInfoTest, FactsAnswerWhatThePlatformSays) {
  Pool pool;
  NSProcessInfo *platform = [NSProcessInfo processInfo];
  Obj p = info();
  EXPECT_EQ(wrapped(p), (void *)platform);
  EXPECT_EQ(host().get<int64_t>(p, "Handle"), (int64_t)(intptr_t)platform);
  EXPECT_EQ(host().get<int64_t>(p, "processIdentifier"), getpid());
  EXPECT_EQ(host().get<std::string>(p, "hostName"), [[platform hostName] UTF8String]);
  EXPECT_EQ(host().get<std::string>(p, "processName"), [[platform processName] UTF8String]);
  EXPECT_EQ(host().get<std::string>(p, "operatingSystemName"), [[platform operatingSystemName] UTF8String]);
  EXPECT_EQ(host().get<std::string>(p, "operatingSystemVersionString"),
            [[platform operatingSystemVersionString] UTF8String]);
  EXPECT_EQ(host().get<int64_t>(p, "operatingSystem"), (int64_t)[platform operatingSystem]);
  EXPECT_EQ(host().get<int64_t>(p, "processorCount"), (int64_t)[platform processorCount]);
  EXPECT_EQ(host().get<int64_t>(p, "activeProcessorCount"), (int64_t)[platform activeProcessorCount]);
  EXPECT_EQ(host().get<uint64_t>(p, "physicalMemory"), (uint64_t)[platform physicalMemory]);
  const double uptime = host().get<double>(p, "systemUptime");
  EXPECT_GT(uptime, 0.0);
  EXPECT_NEAR(uptime, [platform systemUptime], 5.0);

  const std::string unique = host().get<std::string>(p, "globallyUniqueString");
  EXPECT_FALSE(unique.empty());
  EXPECT_NE(unique, host().get<std::string>(p, "globallyUniqueString"));

  Obj environment = host().get<Obj>(p, "environment");
  ASSERT_TRUE(environment);
  Obj value = dictionary_value(environment, "GNUSTEP_CONFIG_FILE");
  ASSERT_TRUE(value);
  EXPECT_EQ(variant_string(value), getenv("GNUSTEP_CONFIG_FILE"));

  NSArray *arguments = [platform arguments];
  EXPECT_EQ(host().get<int64_t>(p, "argumentsCount"), (int64_t)[arguments count]);
  Obj array = host().call<Obj>(p, "arguments");
  std::vector<std::string> expected;
  for (NSUInteger i = 0; i < [arguments count]; i++) expected.push_back([[arguments objectAtIndex:i] UTF8String]);
  EXPECT_EQ(host().strings_of(array), expected);
  EXPECT_EQ(host().call<std::string>(p, "argument", int64_t(0)), expected.front());
}

TEST_F(ProcessInfoTest, ArgumentOutOfRangeRaisesThePlatformsRangeException) {
  Obj p = info();
  const int64_t count = host().get<int64_t>(p, "argumentsCount");
  for (int64_t index : {int64_t(-1), count}) {
    SCOPED_TRACE(index);
    EXPECT_HOST_EXCEPTION(host().call<Str>(p, "argument", index), "NSExceptionZRV",
                          range_message(index, (NSUInteger)count));
  }
}

TEST_F(ProcessInfoTest, NewerFactsAreMinusOneOrFalseWhenNotAnswered) {
  // This platform does not answer the Booleans; an object never constructed holds no process object.
  // The platform layer answers the version and, where the system reports thermal zones, the
  // thermal state (tests/tessik/mends_processinfo_test.mm).
  for (Obj p : {info(), host().new_object("NSProcessInfoZRV")}) {
    SCOPED_TRACE(wrapped(p) ? "process object" : "never constructed");
    EXPECT_FALSE(host().get<bool>(p, "isiOSAppOnMac"));
    EXPECT_FALSE(host().get<bool>(p, "isLowPowerModeEnabled"));
    EXPECT_FALSE(host().get<bool>(p, "isiOSAppOnVision"));
    if (wrapped(p)) continue;
    EXPECT_EQ(host().get<int64_t>(p, "thermalState"), -1);
    EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionMajor"), -1);
    EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionMinor"), -1);
    EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionPatch"), -1);
    int64_t major = 7, minor = 7, patch = 7;
    host().call(p, "operationSystemVersion", &major, &minor, &patch);
    EXPECT_EQ(major, -1);
    EXPECT_EQ(minor, -1);
    EXPECT_EQ(patch, -1);
  }
  Obj empty = host().new_object("NSProcessInfoZRV");
  EXPECT_EQ(host().get<int64_t>(empty, "argumentsCount"), 0);
  EXPECT_EQ(host().ubound(host().call<Obj>(empty, "arguments")), -1);
  EXPECT_EQ(host().call<std::string>(empty, "argument", int64_t(0)), "");
  EXPECT_EQ(host().get<std::string>(empty, "hostName"), "");
}

// Numbers of an object that holds no process object are 0, floating-point
// ones included (a floating-point result of a message to nil is garbage here).
TEST_F(ProcessInfoTest, NumbersOfAnObjectNeverConstructedAreZero) {
  Obj empty = host().new_object("NSProcessInfoZRV");
  EXPECT_EQ(host().get<double>(empty, "systemUptime"), 0.0);
  for (const char *property : {"processIdentifier", "operatingSystem", "activeProcessorCount", "processorCount",
                               "physicalMemory"})
    EXPECT_EQ(host().get<int64_t>(empty, property), 0) << property;
  EXPECT_FALSE(host().get<bool>(empty, "automaticTerminationSupportEnabled"));
  EXPECT_FALSE(host().get<Obj>(empty, "environment"));
}

TEST_F(ProcessInfoTest, NewerFactsPassThroughWhenAnswered) {
  Pool pool;
  Class cls = process_class();
  class_addMethod(cls, @selector(thermalState), (IMP)(void (*)(void))AnsweredThermalState, "q@:");
  class_addMethod(cls, @selector(operatingSystemVersion), (IMP)(void (*)(void))AnsweredVersion, "{?=qqq}@:");
  class_addMethod(cls, @selector(isLowPowerModeEnabled), (IMP)(void (*)(void))AnsweredYes, "c@:");
  Obj p = info();
  EXPECT_EQ(host().get<int64_t>(p, "thermalState"), 2);
  EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionMajor"), 14);
  EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionMinor"), 2);
  EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionPatch"), 1);
  int64_t major = 0, minor = 0, patch = 0;
  host().call(p, "operationSystemVersion", &major, &minor, &patch);
  EXPECT_EQ(major, 14);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(patch, 1);
  EXPECT_TRUE(host().get<bool>(p, "isLowPowerModeEnabled"));
  EXPECT_FALSE(host().get<bool>(p, "isiOSAppOnMac"));
}

TEST_F(ProcessInfoTest, ProcessInfoSharesItsHostObject) {
  Obj first = info();
  Obj second = info();
  EXPECT_EQ(first.get(), second.get());
  Obj made = host().construct("NSProcessInfoZRV", kConstructor);
  EXPECT_NE(made.get(), first.get());
  EXPECT_EQ(wrapped(made), wrapped(first));
  EXPECT_HOST_EXCEPTION(host().call(made, kConstructor), "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_EQ(wrapped(made), wrapped(first));
}

TEST_F(ProcessInfoTest, SettableFactsAndTerminationSwitches) {
  Pool pool;
  Obj p = info();
  host().set(p, "processName", "tessik-renamed");
  EXPECT_EQ(host().get<std::string>(p, "processName"), "tessik-renamed");
  EXPECT_STREQ([[[NSProcessInfo processInfo] processName] UTF8String], "tessik-renamed");

  EXPECT_FALSE(host().get<bool>(p, "automaticTerminationSupportEnabled"));
  host().set(p, "automaticTerminationSupportEnabled", true);
  EXPECT_TRUE(host().get<bool>(p, "automaticTerminationSupportEnabled"));
  host().set(p, "automaticTerminationSupportEnabled", false);
  EXPECT_FALSE(host().get<bool>(p, "automaticTerminationSupportEnabled"));

  host().call(p, "disableAutomaticTermination", "saving");
  host().call(p, "enableAutomaticTermination", "saving");
  host().call(p, "disableSuddenTermination");
  host().call(p, "enableSuddenTermination");
}

TEST_F(ProcessInfoTest, SharedConstantsAndNotificationNames) {
  EXPECT_EQ(host().call_shared<uint64_t>("NSProcessInfoZRV", "NSActivityLatencyCritical"), 1095216660480u);
  EXPECT_EQ(host().call_shared<std::string>("NSProcessInfoZRV", "NSProcessInfoThermalStateDidChangeNotification"),
            "NSProcessInfoThermalStateDidChangeNotification");
  // Linked weakly: this platform lacks the constant, so the name is nil.
  Str power = host().call_shared<Str>("NSProcessInfoZRV", "NSProcessInfoPowerStateDidChangeNotification");
  EXPECT_FALSE(power);
}

TEST_F(ProcessInfoTest, AnActivityEndsOnceWhetherEndedTwiceOrDestroyed) {
  count_activities();
  Obj p = info();
  {
    Obj activity = host().call<Obj>(p, kBegin, kUserInitiated, "Exporting");
    ASSERT_TRUE(activity);
    EXPECT_EQ(gBegun, 1);
    EXPECT_EQ(gLastOptions, (uint64_t)kUserInitiated);
    EXPECT_EQ(gLastReason, "Exporting");
    const int64_t token = host().get<int64_t>(activity, "Handle");
    EXPECT_NE(token, 0);
    EXPECT_EQ(host().get<std::string>(activity, "Reason"), "Exporting");
    EXPECT_EQ(host().get<int64_t>(activity, "Options"), 0x00FFFFFF);
    EXPECT_EQ(gTokensFreed, 0);

    host().call(p, kEnd, activity);
    EXPECT_EQ(gEnded, 1);
    EXPECT_EQ((int64_t)(intptr_t)gLastEndedToken, token);
    EXPECT_EQ(gTokensFreed, 1);
    EXPECT_EQ(host().get<int64_t>(activity, "Handle"), 0);
    EXPECT_EQ(host().get<std::string>(activity, "Reason"), "Exporting");

    host().call(p, kEnd, activity);
    EXPECT_EQ(gEnded, 1);
  }
  // Destroying an ended activity does not end it again.
  EXPECT_EQ(gEnded, 1);
  EXPECT_EQ(gTokensFreed, 1);
}

TEST_F(ProcessInfoTest, DestroyingAnActiveActivityEndsIt) {
  count_activities();
  {
    Obj p = host().construct("NSProcessInfoZRV", kConstructor);
    Obj activity = host().call<Obj>(p, kBegin, int64_t(0xFF), nullptr);
    ASSERT_TRUE(activity);
    EXPECT_TRUE(gLastReasonWasNil);
    Str reason = host().get<Str>(activity, "Reason");
    EXPECT_FALSE(reason);
    EXPECT_EQ(host().get<int64_t>(activity, "Options"), 0xFF);
    EXPECT_EQ(gEnded, 0);
  }
  EXPECT_EQ(gEnded, 1);
  EXPECT_EQ(gTokensFreed, 1);
}

TEST_F(ProcessInfoTest, ActivitiesWithThePlatformsOwnMethods) {
  Obj p = info();
  Obj activity = host().call<Obj>(p, kBegin, kUserInitiated, "Working");
  ASSERT_TRUE(activity);
  EXPECT_EQ(host().get<std::string>(activity, "Reason"), "Working");
  host().call(p, kEnd, activity);
  host().call(p, kEnd, activity);
  EXPECT_EQ(host().get<int64_t>(activity, "Handle"), 0);
}

TEST_F(ProcessInfoTest, EndingANilActivityRaises) {
  Obj p = info();
  EXPECT_HOST_EXCEPTION(host().call(p, kEnd, nullptr), "NilObjectException", "activity is nil");
}

// The process wrapper is found again with the "FindInstance" line only.
TEST_F(ProcessInfoTest, FindingTheProcessWrapperWritesNoFoundInstanceLine) {
  Obj first = info();
  host().set_shared<bool>("NSKeyedArchiverZRV", "Debugging", true);
  xhost::LogCapture log;
  Obj again = info();
  host().set_shared<bool>("NSKeyedArchiverZRV", "Debugging", false);
  EXPECT_EQ(again.get(), first.get());
  EXPECT_NE(log.text().find("ZRV Debug: FindInstance"), std::string::npos) << log.text();
  EXPECT_EQ(log.text().find("found instance"), std::string::npos) << log.text();
}

// A platform exception while an activity begins is a host exception, and the
// activity object made for it is given back.
id RaisingBegin(id, SEL, uint64_t, NSString *) {
  [NSException raise:NSInternalInconsistencyException format:@"no activities"];
  return nil;
}

TEST_F(ProcessInfoTest, AnActivityThePlatformRefusesIsGivenBack) {
  Obj p = info();
  {
    Pool pool;
    class_replaceMethod(process_class(), @selector(beginActivityWithOptions:reason:), (IMP)(void (*)(void))RaisingBegin, "@@:Q@");
  }
  EXPECT_HOST_EXCEPTION(host().call<Obj>(p, kBegin, kUserInitiated, "Working"), "NSExceptionZRV",
                        "A Cocoa NSInternalInconsistencyException was not handled: no activities");
  EXPECT_EQ(host().live_objects().count("NSProcessInfoActivityZRV"), 0u);
}

}  // namespace
