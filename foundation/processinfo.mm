// NSProcessInfoZRV and NSProcessInfoActivityZRV: facts about the process, its
// host and operating system, and activities begun and ended.
#include "convert/arrays.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "convert/text.h"
#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

#if !defined(__APPLE__)
// Supplied by the platform layer where the platform lacks them.
#import "TessikPlatform/NSProcessInfo+Tessik.h"

// Newer platform members; asked with respondsToSelector: before use.
typedef struct {
  NSInteger majorVersion;
  NSInteger minorVersion;
  NSInteger patchVersion;
} NSOperatingSystemVersion;

@interface NSProcessInfo (TessikNewerMembers)
- (NSInteger)thermalState;
- (NSOperatingSystemVersion)operatingSystemVersion;
- (BOOL)isiOSAppOnMac;
- (BOOL)isLowPowerModeEnabled;
- (BOOL)isiOSAppOnVision;
@end

extern "C" {
// Linked weakly: null where the running platform lacks it.
__attribute__((visibility("default"), weak)) extern NSString *const NSProcessInfoPowerStateDidChangeNotification;
}
#endif

STANDARD_LIFECYCLE(NSProcessInfo)

static NSProcessInfo *ProcessInfoOf(REALobject object) {
  return (NSProcessInfo *)WrappedObject(object);
}

// Texts: a nil platform string gives a nil host string.

// Host strings to the platform, autoreleased; nil for a nil string.
static NSString *TextOf(REALstring text) { return [(NSString *)RBString2CFString(text) autorelease]; }

// ---------------------------------------------------------------- properties

static int64_t thermalState(REALobject self, intptr_t) {
  return guarded<int64_t>(-1, [&]() -> int64_t {
    NSProcessInfo *info = ProcessInfoOf(self);
    if (![info respondsToSelector:@selector(thermalState)]) return -1;
    return (int64_t)[info thermalState];
  });
}

static REALstring operatingSystemVersionString(REALobject self, intptr_t) {
  return guarded<REALstring>(nullptr, [&] { return HostText([ProcessInfoOf(self) operatingSystemVersionString]); });
}

static REALstring globallyUniqueString(REALobject self, intptr_t) {
  return guarded<REALstring>(nullptr, [&] { return HostText([ProcessInfoOf(self) globallyUniqueString]); });
}

static REALstring hostName(REALobject self, intptr_t) {
  return guarded<REALstring>(nullptr, [&] { return HostText([ProcessInfoOf(self) hostName]); });
}

static REALstring processName(REALobject self, intptr_t) {
  return guarded<REALstring>(nullptr, [&] { return HostText([ProcessInfoOf(self) processName]); });
}

static void setProcessName(REALobject self, intptr_t, REALstring value) {
  guardedVoid([&] { [ProcessInfoOf(self) setProcessName:TextOf(value)]; });
}

static REALstring operatingSystemName(REALobject self, intptr_t) {
  return guarded<REALstring>(nullptr, [&] { return HostText([ProcessInfoOf(self) operatingSystemName]); });
}

static REALobject environment(REALobject self, intptr_t) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[ProcessInfoOf(self) environment]];
  });
}

static int64_t processIdentifier(REALobject self, intptr_t) {
  return guarded<int64_t>(0, [&] { return (int64_t)[ProcessInfoOf(self) processIdentifier]; });
}

static int64_t operatingSystem(REALobject self, intptr_t) {
  return guarded<int64_t>(0, [&] { return (int64_t)[ProcessInfoOf(self) operatingSystem]; });
}

static int64_t activeProcessorCount(REALobject self, intptr_t) {
  return guarded<int64_t>(0, [&] { return (int64_t)[ProcessInfoOf(self) activeProcessorCount]; });
}

static int64_t processorCount(REALobject self, intptr_t) {
  return guarded<int64_t>(0, [&] { return (int64_t)[ProcessInfoOf(self) processorCount]; });
}

static int64_t argumentsCount(REALobject self, intptr_t) {
  return guarded<int64_t>(0, [&] { return (int64_t)[[ProcessInfoOf(self) arguments] count]; });
}

static uint64_t physicalMemory(REALobject self, intptr_t) {
  return guarded<uint64_t>(0, [&] { return (uint64_t)[ProcessInfoOf(self) physicalMemory]; });
}

static double systemUptime(REALobject self, intptr_t) {
  return guarded<double>(0.0, [&] { return (double)[ProcessInfoOf(self) systemUptime]; });
}

static bool automaticTerminationSupportEnabled(REALobject self, intptr_t) {
  return guarded<bool>(false, [&] { return (bool)[ProcessInfoOf(self) automaticTerminationSupportEnabled]; });
}

static void setAutomaticTerminationSupportEnabled(REALobject self, intptr_t, uint8_t value) {
  guardedVoid([&] { [ProcessInfoOf(self) setAutomaticTerminationSupportEnabled:(value ? YES : NO)]; });
}

// The three numbers of operatingSystemVersion; -1 each when not answered.
static NSOperatingSystemVersion VersionOf(REALobject self) {
  NSOperatingSystemVersion version = {-1, -1, -1};
  NSProcessInfo *info = ProcessInfoOf(self);
  if ([info respondsToSelector:@selector(operatingSystemVersion)]) version = [info operatingSystemVersion];
  return version;
}

static int64_t operationSystemVersionMajor(REALobject self, intptr_t) {
  return guarded<int64_t>(-1, [&] { return (int64_t)VersionOf(self).majorVersion; });
}

static int64_t operationSystemVersionMinor(REALobject self, intptr_t) {
  return guarded<int64_t>(-1, [&] { return (int64_t)VersionOf(self).minorVersion; });
}

static int64_t operationSystemVersionPatch(REALobject self, intptr_t) {
  return guarded<int64_t>(-1, [&] { return (int64_t)VersionOf(self).patchVersion; });
}

// The Boolean facts of newer platforms: False when the selector is not answered.
static bool isiOSAppOnMac(REALobject self, intptr_t) {
  return guarded<bool>(false, [&] {
    NSProcessInfo *info = ProcessInfoOf(self);
    return [info respondsToSelector:@selector(isiOSAppOnMac)] && [info isiOSAppOnMac];
  });
}

static bool isLowPowerModeEnabled(REALobject self, intptr_t) {
  return guarded<bool>(false, [&] {
    NSProcessInfo *info = ProcessInfoOf(self);
    return [info respondsToSelector:@selector(isLowPowerModeEnabled)] && [info isLowPowerModeEnabled];
  });
}

static bool isiOSAppOnVision(REALobject self, intptr_t) {
  return guarded<bool>(false, [&] {
    NSProcessInfo *info = ProcessInfoOf(self);
    return [info respondsToSelector:@selector(isiOSAppOnVision)] && [info isiOSAppOnVision];
  });
}

// ---------------------------------------------------------------- activities

// Instance data of NSProcessInfoActivityZRV.
struct ActivityData {
  id token;           // retained; Handle
  REALstring reason;  // one host reference held; Reason
  int64_t options;    // Options
  uint8_t active;     // 1 until the activity is ended
};

static ActivityData *ActivityOf(REALobject activity) {
  return reinterpret_cast<ActivityData *>(FirstFieldOf(activity));
}

static REALobject beginActivityWithOptions(REALobject, int64_t options, REALstring reason) {
  REALobject activity = nullptr;
  id token = nil;
  bool returned = guardedVoid([&] {
    NSProcessInfo *info = [NSProcessInfo processInfo];
    if (![info respondsToSelector:@selector(beginActivityWithOptions:reason:)]) return;
    activity = NewInstanceZRV("NSProcessInfoActivityZRV");
    if (!activity) return;
    token = [[info beginActivityWithOptions:(NSActivityOptions)options reason:TextOf(reason)] retain];
  });
  // An activity the platform refused is given back rather than leaked.
  if (!returned) {
    UnlockObjectZRV(activity);
    return nullptr;
  }
  if (!activity) return nullptr;
  ActivityData *data = ActivityOf(activity);
  data->token = token;
  data->active = 1;
  data->options = options;
  if (reason) {
    LockStringZRV(reason);
    data->reason = reason;
  }
  return activity;
}

static void endActivity(REALobject, REALobject activity) {
  if (!activity) {
    RaiseException("NilObjectException", "activity is nil");
    return;
  }
  guardedVoid([&] {
    NSProcessInfo *info = [NSProcessInfo processInfo];
    if (![info respondsToSelector:@selector(endActivity:)]) return;
    ActivityData *data = ActivityOf(activity);
    if (data->active) {
      [info endActivity:data->token];
      [data->token release];
    }
    data->token = nil;
    data->active = 0;
  });
}

static void ActivityDestructor(REALobject self) {
  ActivityData *data = ActivityOf(self);
  if (data->active) {
    guardedVoid([&] {
      [[NSProcessInfo processInfo] endActivity:data->token];
      [data->token release];
    });
  }
  data->active = 0;
  data->token = nil;
  UnlockStringZRV(data->reason);
  data->reason = nullptr;
}

// ---------------------------------------------------------------- methods

static REALstring argument(REALobject self, int64_t index) {
  return guarded<REALstring>(nullptr, [&] {
    return HostText([[ProcessInfoOf(self) arguments] objectAtIndex:(NSUInteger)index]);
  });
}

static REALobject arguments(REALobject self) {
  return GuardedFilledArray(kREALArrayOfString, [&](REALobject array) {
    FillStringArray((REALarrayString)array, [ProcessInfoOf(self) arguments]);
  });
}

static void disableSuddenTermination(REALobject self) {
  guardedVoid([&] { [ProcessInfoOf(self) disableSuddenTermination]; });
}

static void enableSuddenTermination(REALobject self) {
  guardedVoid([&] { [ProcessInfoOf(self) enableSuddenTermination]; });
}

static void Constructor(REALobject self) {
  if (!ConstructorCheckZRV(self)) return;
  guardedVoid([&] {
    ReplaceInstanceObject(self, [[NSProcessInfo processInfo] retain], true);
  });
}

static void disableAutomaticTermination(REALobject self, REALstring reason) {
  guardedVoid([&] { [ProcessInfoOf(self) disableAutomaticTermination:TextOf(reason)]; });
}

static void enableAutomaticTermination(REALobject self, REALstring reason) {
  guardedVoid([&] { [ProcessInfoOf(self) enableAutomaticTermination:TextOf(reason)]; });
}

static void operationSystemVersion(REALobject self, int64_t *major, int64_t *minor, int64_t *patch) {
  *major = *minor = *patch = -1;
  guardedVoid([&] {
    NSOperatingSystemVersion version = VersionOf(self);
    *major = version.majorVersion;
    *minor = version.minorVersion;
    *patch = version.patchVersion;
  });
}

// ---------------------------------------------------------------- shared methods

static uint64_t getNSActivityLatencyCritical(void) { return 0xFF00000000ULL; }

static REALobject processInfo(void) {
  return guarded<REALobject>(nullptr, [] {
    CocoaInit();
    return NewWrapperOfClassZRV("NSProcessInfoZRV", [NSProcessInfo processInfo], FoundInstanceLine::Skipped);
  });
}

static REALstring getNSProcessInfoThermalStateDidChangeNotification(void) {
  return HostText(NSProcessInfoThermalStateDidChangeNotification);
}

static REALstring getNSProcessInfoPowerStateDidChangeNotification(void) {
  return &NSProcessInfoPowerStateDidChangeNotification ? HostText(NSProcessInfoPowerStateDidChangeNotification)
                                                       : nullptr;
}

static REALproperty NSProcessInfoProperties[] = {
    HANDLE_PROPERTY(0x6),
    RB_PROPERTY("thermalState", "Integer", thermalState, nullptr),
    RB_PROPERTY("operatingSystemVersionString", "String", operatingSystemVersionString, nullptr),
    RB_PROPERTY("globallyUniqueString", "String", globallyUniqueString, nullptr),
    RB_PROPERTY("hostName", "String", hostName, nullptr),
    RB_PROPERTY("processName", "String", processName, setProcessName),
    RB_PROPERTY("operatingSystemName", "String", operatingSystemName, nullptr),
    RB_PROPERTY("environment", "Dictionary", environment, nullptr),
    RB_PROPERTY("processIdentifier", "Integer", processIdentifier, nullptr),
    RB_PROPERTY("operatingSystem", "Integer", operatingSystem, nullptr),
    RB_PROPERTY("activeProcessorCount", "Integer", activeProcessorCount, nullptr),
    RB_PROPERTY("processorCount", "Integer", processorCount, nullptr),
    RB_PROPERTY("argumentsCount", "Integer", argumentsCount, nullptr),
    RB_PROPERTY("physicalMemory", "UInt64", physicalMemory, nullptr),
    RB_PROPERTY("systemUptime", "Double", systemUptime, nullptr),
    RB_PROPERTY_FLAGS("automaticTerminationSupportEnabled", "Boolean", automaticTerminationSupportEnabled,
                      setAutomaticTerminationSupportEnabled, 0x30a),
    RB_PROPERTY("operationSystemVersionMajor", "Integer", operationSystemVersionMajor, nullptr),
    RB_PROPERTY("operationSystemVersionMinor", "Integer", operationSystemVersionMinor, nullptr),
    RB_PROPERTY("operationSystemVersionPatch", "Integer", operationSystemVersionPatch, nullptr),
    RB_PROPERTY("isiOSAppOnMac", "Boolean", isiOSAppOnMac, nullptr),
    RB_PROPERTY("isLowPowerModeEnabled", "Boolean", isLowPowerModeEnabled, nullptr),
    RB_PROPERTY("isiOSAppOnVision", "Boolean", isiOSAppOnVision, nullptr),
};

static REALmethodDefinition NSProcessInfoMethods[] = {
    RB_METHOD(beginActivityWithOptions,
              "beginActivity(options as integer, reason as string) as NSProcessInfoActivityZRV"),
    RB_METHOD(endActivity, "endActivity(activity as NSProcessInfoActivityZRV)"),
    RB_METHOD(argument, "argument(index as integer) as string"),
    RB_METHOD(arguments, "arguments as string()"),
    RB_METHOD_FLAGS(disableSuddenTermination, "disableSuddenTermination", 0x308),
    RB_METHOD_FLAGS(enableSuddenTermination, "enableSuddenTermination", 0x308),
    RB_METHOD(Constructor, "Constructor"),
    RB_METHOD_FLAGS(disableAutomaticTermination, "disableAutomaticTermination(Reason as string)", 0x308),
    RB_METHOD_FLAGS(enableAutomaticTermination, "enableAutomaticTermination(Reason as string)", 0x308),
    RB_METHOD(operationSystemVersion,
              "operationSystemVersion(byref Major as Integer, byref Minor as Integer, byref Patch as Integer)"),
};

static REALconstant NSProcessInfoConstants[] = {
    RB_CONSTANT("NSWindowsNTOperatingSystem=1"),
    RB_CONSTANT("NSWindows95OperatingSystem=2"),
    RB_CONSTANT("NSSolarisOperatingSystem=3"),
    RB_CONSTANT("NSHPUXOperatingSystem=4"),
    RB_CONSTANT("NSMACHOperatingSystem=5"),
    RB_CONSTANT("NSSunOSOperatingSystem=6"),
    RB_CONSTANT("NSOSF1OperatingSystem=7"),
    RB_CONSTANT("NSActivityIdleDisplaySleepDisabled = &h10000000000"),
    RB_CONSTANT("NSActivityIdleSystemSleepDisabled = &h100000"),
    RB_CONSTANT("NSActivitySuddenTerminationDisabled = &h4000"),
    RB_CONSTANT("NSActivityAutomaticTerminationDisabled = &h8000"),
    RB_CONSTANT("NSActivityBackground = &h000000FF"),
    RB_CONSTANT("NSActivityUserInitiated = &h00FFFFFF"),
    RB_CONSTANT("NSActivityUserInitiatedAllowingIdleSystemSleep = &h00EFFFFF"),
    RB_CONSTANT("NSProcessInfoThermalStateNominal = 0"),
    RB_CONSTANT("NSProcessInfoThermalStateFair = 1"),
    RB_CONSTANT("NSProcessInfoThermalStateSerious = 2"),
    RB_CONSTANT("NSProcessInfoThermalStateCritical = 3"),
};

static REALmethodDefinition NSProcessInfoSharedMethods[] = {
    RB_METHOD(getNSActivityLatencyCritical, "NSActivityLatencyCritical as UInt64"),
    RB_METHOD(processInfo, "processInfo as NSProcessInfoZRV"),
    RB_METHOD(getNSProcessInfoThermalStateDidChangeNotification,
              "NSProcessInfoThermalStateDidChangeNotification as String"),
    RB_METHOD(getNSProcessInfoPowerStateDidChangeNotification,
              "NSProcessInfoPowerStateDidChangeNotification as String"),
};

REALclassDefinition NSProcessInfoZRVClass =
    RB_CLASS("NSProcessInfoZRV", nullptr, 8, 0x4, NSProcessInfoConstructor, NSProcessInfoDestructor,
             RB_TABLE(NSProcessInfoProperties), RB_TABLE(NSProcessInfoMethods), RB_NONE,
             RB_TABLE(NSProcessInfoConstants), RB_NONE, RB_TABLE(NSProcessInfoSharedMethods));

static REALproperty NSProcessInfoActivityProperties[] = {
    HANDLE_PROPERTY(0x6),
    RB_DIRECT_FIELD("Reason", "String", offsetof(ActivityData, reason), 0x6),
    RB_DIRECT_FIELD("Options", "Integer", offsetof(ActivityData, options), 0x6),
};

static REALmethodDefinition NSProcessInfoActivityMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(ActivityDestructor, "Destructor"),
};

REALclassDefinition NSProcessInfoActivityZRVClass =
    RB_CLASS("NSProcessInfoActivityZRV", nullptr, 32, 0x4, nullptr, nullptr,
             RB_TABLE(NSProcessInfoActivityProperties), RB_TABLE(NSProcessInfoActivityMethods), RB_NONE,
             RB_NONE, RB_NONE, RB_NONE);
