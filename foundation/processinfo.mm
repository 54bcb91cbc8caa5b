// NSProcessInfoZRV and NSProcessInfoActivityZRV: facts about the process, its
// host and operating system, and activities begun and ended.
#include "frame/entry_points.h"
#include "frame/adapters.h"
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSProcessInfo+Newer.h"
#import "TessikPlatform/NSProcessInfo+Tessik.h"

STANDARD_LIFECYCLE(NSProcessInfo)

static NSProcessInfo *ProcessInfoOf(REALobject object) {
  return (NSProcessInfo *)WrappedObject(object);
}

// ---------------------------------------------------------------- properties

// -1 when not answered, also for an object that holds no process object.
static Neutral<-1> thermalState(NSProcessInfo *info) {
  if (![info respondsToSelector:@selector(thermalState)]) return -1;
  return [info thermalState];
}

static NSString *operatingSystemVersionString(NSProcessInfo *info) { return [info operatingSystemVersionString]; }

static NSString *globallyUniqueString(NSProcessInfo *info) { return [info globallyUniqueString]; }

static NSString *hostName(NSProcessInfo *info) { return [info hostName]; }

static NSString *processName(NSProcessInfo *info) { return [info processName]; }

static void setProcessName(NSProcessInfo *info, REALstring value) { [info setProcessName:PlatformText(value)]; }

static NSString *operatingSystemName(NSProcessInfo *info) { return [info operatingSystemName]; }

static NSDictionary *environment(NSProcessInfo *info) { return [info environment]; }

static int processIdentifier(NSProcessInfo *info) { return [info processIdentifier]; }

static NSUInteger operatingSystem(NSProcessInfo *info) { return [info operatingSystem]; }

static NSUInteger activeProcessorCount(NSProcessInfo *info) { return [info activeProcessorCount]; }

static NSUInteger processorCount(NSProcessInfo *info) { return [info processorCount]; }

static NSUInteger argumentsCount(NSProcessInfo *info) { return [[info arguments] count]; }

static unsigned long long physicalMemory(NSProcessInfo *info) { return [info physicalMemory]; }

static NSTimeInterval systemUptime(NSProcessInfo *info) { return [info systemUptime]; }

static BOOL automaticTerminationSupportEnabled(NSProcessInfo *info) {
  return [info automaticTerminationSupportEnabled];
}

static void setAutomaticTerminationSupportEnabled(NSProcessInfo *info, bool value) {
  [info setAutomaticTerminationSupportEnabled:value];
}

// The three numbers of operatingSystemVersion; -1 each when not answered.
static NSOperatingSystemVersion VersionOf(NSProcessInfo *info) {
  NSOperatingSystemVersion version = {-1, -1, -1};
  if (info && [info respondsToSelector:@selector(operatingSystemVersion)]) version = [info operatingSystemVersion];
  return version;
}

static Neutral<-1> operationSystemVersionMajor(NSProcessInfo *info) { return VersionOf(info).majorVersion; }
static Neutral<-1> operationSystemVersionMinor(NSProcessInfo *info) { return VersionOf(info).minorVersion; }
static Neutral<-1> operationSystemVersionPatch(NSProcessInfo *info) { return VersionOf(info).patchVersion; }

// The Boolean facts of newer platforms: False when the selector is not answered.
static bool isiOSAppOnMac(NSProcessInfo *info) {
  return [info respondsToSelector:@selector(isiOSAppOnMac)] && [info isiOSAppOnMac];
}

static bool isLowPowerModeEnabled(NSProcessInfo *info) {
  return [info respondsToSelector:@selector(isLowPowerModeEnabled)] && [info isLowPowerModeEnabled];
}

static bool isiOSAppOnVision(NSProcessInfo *info) {
  return [info respondsToSelector:@selector(isiOSAppOnVision)] && [info isiOSAppOnVision];
}

// ---------------------------------------------------------------- activities

// Instance data of NSProcessInfoActivityZRV: built by beginActivity,
// destroyed by Destructor.
struct ActivityData {
  ScopedNS<id> token;  // Handle
  HostString reason;   // Reason
  int64_t options;     // Options
  uint8_t active;      // 1 until the activity is ended
};

// Ends the activity once: the platform hears of it, the token goes.
static void EndActivity(ActivityData *data) {
  if (data->active) [[NSProcessInfo processInfo] endActivity:data->token.get()];
  data->token.reset();
  data->active = 0;
}

static REALobject beginActivityWithOptions(REALobject, int64_t options, REALstring reason) {
  // An activity the platform refused is given back rather than leaked.
  HostObject<> activity;
  ScopedNS<id> token;
  bool returned = guardedVoid([&] {
    NSProcessInfo *info = [NSProcessInfo processInfo];
    if (![info respondsToSelector:@selector(beginActivityWithOptions:reason:)]) return;
    activity = HostObject<>::adopt(NewInstanceZRV("NSProcessInfoActivityZRV"));
    if (!activity) return;
    BuildFields<ActivityData>(activity.get());
    token = ScopedNS<id>::retain([info beginActivityWithOptions:(NSActivityOptions)options reason:PlatformText(reason)]);
  });
  if (!returned || !activity) return nullptr;
  ActivityData *data = FieldsOf<ActivityData>(activity.get());
  data->token = std::move(token);
  data->active = 1;
  data->options = options;
  data->reason = HostString::retain(reason);
  return activity.release();
}

static void endActivity(REALobject, REALobject activity) {
  if (!activity) {
    RaiseException("NilObjectException", "activity is nil");
    return;
  }
  guardedVoid([&] {
    if (![[NSProcessInfo processInfo] respondsToSelector:@selector(endActivity:)]) return;
    EndActivity(FieldsOf<ActivityData>(activity));
  });
}

// Destructor: an activity still running ends with its object, and the
// fields go (those of an object made without beginActivity are the host's
// zeroed data: empty owners).
static void ActivityDestructor(REALobject self) {
  guardedVoid([self] { EndActivity(FieldsOf<ActivityData>(self)); });
  DestroyFields<ActivityData>(self);
}

// ---------------------------------------------------------------- methods

static NSString *argument(NSProcessInfo *info, int64_t index) {
  return [[info arguments] objectAtIndex:(NSUInteger)index];
}

static StringList arguments(NSProcessInfo *info) { return {[info arguments]}; }

static void disableSuddenTermination(NSProcessInfo *info) { [info disableSuddenTermination]; }

static void enableSuddenTermination(NSProcessInfo *info) { [info enableSuddenTermination]; }

static ScopedNS<NSProcessInfo *> TheProcessInfo() { return ScopedNS<NSProcessInfo *>::retain([NSProcessInfo processInfo]); }

static void disableAutomaticTermination(NSProcessInfo *info, REALstring reason) {
  [info disableAutomaticTermination:PlatformText(reason)];
}

static void enableAutomaticTermination(NSProcessInfo *info, REALstring reason) {
  [info enableAutomaticTermination:PlatformText(reason)];
}

// By reference, hand-written: the numbers are -1 also for an object that
// holds no process object, which an adapter member would leave unwritten.
static void operationSystemVersion(REALobject self, int64_t *major, int64_t *minor, int64_t *patch) {
  *major = *minor = *patch = -1;
  guardedVoid([&] {
    NSOperatingSystemVersion version = VersionOf(ProcessInfoOf(self));
    *major = version.majorVersion;
    *minor = version.minorVersion;
    *patch = version.patchVersion;
  });
}

// ---------------------------------------------------------------- shared methods

static uint64_t getNSActivityLatencyCritical(void) { return 0xFF00000000ULL; }

// Hand-written: the shared process object is found without the "found
// instance" debug line.
static REALobject processInfo(void) {
  return guarded<REALobject>(nullptr, [] {
    return NewWrapperOfClassZRV("NSProcessInfoZRV", [NSProcessInfo processInfo], FoundInstanceLine::Skipped);
  });
}

static NSString *getNSProcessInfoThermalStateDidChangeNotification(void) {
  return NSProcessInfoThermalStateDidChangeNotification;
}

static NSString *getNSProcessInfoPowerStateDidChangeNotification(void) {
  return &NSProcessInfoPowerStateDidChangeNotification ? NSProcessInfoPowerStateDidChangeNotification : nil;
}

static REALproperty NSProcessInfoProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("thermalState", "Integer", Getter<thermalState>, nullptr),
    RB_PROPERTY("operatingSystemVersionString", "String", Getter<operatingSystemVersionString>, nullptr),
    RB_PROPERTY("globallyUniqueString", "String", Getter<globallyUniqueString>, nullptr),
    RB_PROPERTY("hostName", "String", Getter<hostName>, nullptr),
    RB_PROPERTY("processName", "String", Getter<processName>, Setter<setProcessName>),
    RB_PROPERTY("operatingSystemName", "String", Getter<operatingSystemName>, nullptr),
    RB_PROPERTY("environment", "Dictionary", Getter<environment>, nullptr),
    RB_PROPERTY("processIdentifier", "Integer", Getter<processIdentifier>, nullptr),
    RB_PROPERTY("operatingSystem", "Integer", Getter<operatingSystem>, nullptr),
    RB_PROPERTY("activeProcessorCount", "Integer", Getter<activeProcessorCount>, nullptr),
    RB_PROPERTY("processorCount", "Integer", Getter<processorCount>, nullptr),
    RB_PROPERTY("argumentsCount", "Integer", Getter<argumentsCount>, nullptr),
    RB_PROPERTY("physicalMemory", "UInt64", Getter<physicalMemory>, nullptr),
    RB_PROPERTY("systemUptime", "Double", Getter<systemUptime>, nullptr),
    RB_PROPERTY_FLAGS("automaticTerminationSupportEnabled", "Boolean", Getter<automaticTerminationSupportEnabled>,
                      Setter<setAutomaticTerminationSupportEnabled>, kRBFlagsPropertySince2020),
    RB_PROPERTY("operationSystemVersionMajor", "Integer", Getter<operationSystemVersionMajor>, nullptr),
    RB_PROPERTY("operationSystemVersionMinor", "Integer", Getter<operationSystemVersionMinor>, nullptr),
    RB_PROPERTY("operationSystemVersionPatch", "Integer", Getter<operationSystemVersionPatch>, nullptr),
    RB_PROPERTY("isiOSAppOnMac", "Boolean", Getter<isiOSAppOnMac>, nullptr),
    RB_PROPERTY("isLowPowerModeEnabled", "Boolean", Getter<isLowPowerModeEnabled>, nullptr),
    RB_PROPERTY("isiOSAppOnVision", "Boolean", Getter<isiOSAppOnVision>, nullptr),
};

static REALmethodDefinition NSProcessInfoMethods[] = {
    RB_METHOD(beginActivityWithOptions,
              "beginActivity(options as integer, reason as string) as NSProcessInfoActivityZRV"),
    RB_METHOD(endActivity, "endActivity(activity as NSProcessInfoActivityZRV)"),
    RB_METHOD(Member<argument>, "argument(index as integer) as string"),
    RB_METHOD(Member<arguments>, "arguments as string()"),
    RB_METHOD_FLAGS(Member<disableSuddenTermination>, "disableSuddenTermination", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<enableSuddenTermination>, "enableSuddenTermination", kRBFlagsSince2020),
    RB_METHOD(Constructor<TheProcessInfo>, "Constructor"),
    RB_METHOD_FLAGS(Member<disableAutomaticTermination>, "disableAutomaticTermination(Reason as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<enableAutomaticTermination>, "enableAutomaticTermination(Reason as string)", kRBFlagsSince2020),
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
    RB_METHOD(Shared<getNSActivityLatencyCritical>, "NSActivityLatencyCritical as UInt64"),
    RB_METHOD(processInfo, "processInfo as NSProcessInfoZRV"),
    RB_METHOD(Shared<getNSProcessInfoThermalStateDidChangeNotification>,
              "NSProcessInfoThermalStateDidChangeNotification as String"),
    RB_METHOD(Shared<getNSProcessInfoPowerStateDidChangeNotification>,
              "NSProcessInfoPowerStateDidChangeNotification as String"),
};

REALclassDefinition NSProcessInfoZRVClass =
    RB_CLASS_RECORD("NSProcessInfoZRV", STANDARD_WRAPPER_RECORD(NSProcessInfo),
                    RB_PROPERTIES(NSProcessInfoProperties), RB_METHODS(NSProcessInfoMethods),
                    RB_CONSTANTS(NSProcessInfoConstants), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSProcessInfoSharedMethods));

static REALproperty NSProcessInfoActivityProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_DIRECT_FIELD("Reason", "String", offsetof(ActivityData, reason), kRBFlagsProperty),
    RB_DIRECT_FIELD("Options", "Integer", offsetof(ActivityData, options), kRBFlagsProperty),
};

static REALmethodDefinition NSProcessInfoActivityMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(ActivityDestructor, "Destructor"),
};

REALclassDefinition NSProcessInfoActivityZRVClass =
    RB_CLASS_RECORD("NSProcessInfoActivityZRV", RB_DATA(ActivityData),
                    RB_PROPERTIES(NSProcessInfoActivityProperties), RB_METHODS(NSProcessInfoActivityMethods),
                    .mFlags = kRBFlagsMember);
