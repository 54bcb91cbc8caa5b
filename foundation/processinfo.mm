// NSProcessInfoZRV and NSProcessInfoActivityZRV: facts about the process, its
// host and operating system, and activities begun and ended.
#include "frame/class_file.h"

#import "TessikPlatform/NSProcessInfo+Newer.h"
#import "TessikPlatform/NSProcessInfo+Tessik.h"

STANDARD_LIFECYCLE(NSProcessInfo)

// ---------------------------------------------------------------- properties

// -1 when not answered, also for an object that holds no process object.
static Neutral<-1> thermalState(NSProcessInfo *info) {
  if (![info respondsToSelector:@selector(thermalState)]) return -1;
  return [info thermalState];
}

// The three numbers of operatingSystemVersion; -1 each when not answered.
static NSOperatingSystemVersion VersionOf(NSProcessInfo *info) {
  NSOperatingSystemVersion version = {-1, -1, -1};
  if (info && [info respondsToSelector:@selector(operatingSystemVersion)]) version = [info operatingSystemVersion];
  return version;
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

// Hand-written: it makes an activity object of fields of its own rather than
// a wrapper, and gives back an activity the platform refused rather than
// leaking it.
static REALobject beginActivityWithOptions(REALobject, int64_t options, REALstring reason) {
  HostObject<> activity;
  bool returned = guardedVoid([&] {
    NSProcessInfo *info = [NSProcessInfo processInfo];
    if (![info respondsToSelector:@selector(beginActivityWithOptions:reason:)]) return;
    activity = HostObject<>::adopt(NewInstanceZRV("NSProcessInfoActivityZRV"));
    if (!activity) return;
    BuildFields<ActivityData>(activity.get());
    ActivityData *data = FieldsOf<ActivityData>(activity.get());
    NSString *text = PlatformText(reason);
    data->token = ScopedNS<id>::retain([info beginActivityWithOptions:(NSActivityOptions)options reason:text]);
    data->active = 1;
    data->options = options;
    data->reason = HostString::retain(reason);
  });
  return returned ? activity.release() : nullptr;
}

// The activity's own fields, not a wrapped object; nil raises.
static void endActivity(REALobject, REALobject activity) {
  if (!activity) {
    RaiseException("NilObjectException", "activity is nil");
    return;
  }
  if (![[NSProcessInfo processInfo] respondsToSelector:@selector(endActivity:)]) return;
  EndActivity(FieldsOf<ActivityData>(activity));
}

// Destructor: an activity still running ends with its object, and the
// fields go (those of an object made without beginActivity are the host's
// zeroed data: empty owners). Hand-written so that the fields go also after
// a failure in ending the activity.
static void ActivityDestructor(REALobject self) {
  guardedVoid([self] { EndActivity(FieldsOf<ActivityData>(self)); });
  DestroyFields<ActivityData>(self);
}

// ---------------------------------------------------------------- methods

// By reference, hand-written: the numbers are -1 also for an object that
// holds no process object, which an adapter member would leave unwritten.
static void operationSystemVersion(REALobject self, int64_t *major, int64_t *minor, int64_t *patch) {
  *major = *minor = *patch = -1;
  guardedVoid([&] {
    NSOperatingSystemVersion version = VersionOf(WrappedAs<NSProcessInfo>(self));
    *major = version.majorVersion;
    *minor = version.minorVersion;
    *patch = version.patchVersion;
  });
}

// ---------------------------------------------------------------- shared methods

// Nil where the platform lacks the constant (a weak symbol).
static NSString *PowerStateDidChangeNotification(void) {
  return &NSProcessInfoPowerStateDidChangeNotification ? NSProcessInfoPowerStateDidChangeNotification : nil;
}

// ---------------------------------------------------------------- tables

// One of the three numbers, -1 when not answered.
#define VERSION_NUMBER_PROPERTY(name, number)                                                                \
  RB_PROPERTY(name, "Integer", Getter<[](NSProcessInfo *info) -> Neutral<-1> { return VersionOf(info).number; }>, \
              nullptr)
// The Boolean facts of newer platforms: False when the selector is not answered.
#define NEWER_FACT_PROPERTY(name)                                                \
  RB_PROPERTY(#name, "Boolean", Getter<[](NSProcessInfo *info) -> bool {         \
                return [info respondsToSelector:@selector(name)] && [info name]; \
              }>,                                                                \
              nullptr)

static REALproperty NSProcessInfoProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("thermalState", "Integer", Getter<thermalState>, nullptr),
    SELECTOR_PROPERTY(NSProcessInfo, operatingSystemVersionString, "String"),
    SELECTOR_PROPERTY(NSProcessInfo, globallyUniqueString, "String"),
    SELECTOR_PROPERTY(NSProcessInfo, hostName, "String"),
    RB_PROPERTY("processName", "String", Getter<[](NSProcessInfo *info) { return [info processName]; }>,
                Setter<[](NSProcessInfo *info, REALstring value) { [info setProcessName:PlatformText(value)]; }>),
    SELECTOR_PROPERTY(NSProcessInfo, operatingSystemName, "String"),
    SELECTOR_PROPERTY(NSProcessInfo, environment, "Dictionary"),
    SELECTOR_PROPERTY(NSProcessInfo, processIdentifier, "Integer"),
    SELECTOR_PROPERTY(NSProcessInfo, operatingSystem, "Integer"),
    SELECTOR_PROPERTY(NSProcessInfo, activeProcessorCount, "Integer"),
    SELECTOR_PROPERTY(NSProcessInfo, processorCount, "Integer"),
    RB_PROPERTY("argumentsCount", "Integer", Getter<[](NSProcessInfo *info) { return [[info arguments] count]; }>,
                nullptr),
    SELECTOR_PROPERTY(NSProcessInfo, physicalMemory, "UInt64"),
    // A Double on the host, as on platforms that answer it as a time interval.
    RB_PROPERTY("systemUptime", "Double",
                Getter<[](NSProcessInfo *info) -> NSTimeInterval { return [info systemUptime]; }>, nullptr),
    RB_PROPERTY_FLAGS("automaticTerminationSupportEnabled", "Boolean",
                      Getter<[](NSProcessInfo *info) { return [info automaticTerminationSupportEnabled]; }>,
                      Setter<[](NSProcessInfo *info, bool value) {
                        [info setAutomaticTerminationSupportEnabled:value];
                      }>,
                      kRBFlagsPropertySince2020),
    VERSION_NUMBER_PROPERTY("operationSystemVersionMajor", majorVersion),
    VERSION_NUMBER_PROPERTY("operationSystemVersionMinor", minorVersion),
    VERSION_NUMBER_PROPERTY("operationSystemVersionPatch", patchVersion),
    NEWER_FACT_PROPERTY(isiOSAppOnMac),
    NEWER_FACT_PROPERTY(isLowPowerModeEnabled),
    NEWER_FACT_PROPERTY(isiOSAppOnVision),
};

#undef VERSION_NUMBER_PROPERTY
#undef NEWER_FACT_PROPERTY

static REALmethodDefinition NSProcessInfoMethods[] = {
    RB_METHOD(beginActivityWithOptions,
              "beginActivity(options as integer, reason as string) as NSProcessInfoActivityZRV"),
    RB_METHOD(HostObjectMember<endActivity>, "endActivity(activity as NSProcessInfoActivityZRV)"),
    RB_METHOD(Member<[](NSProcessInfo *info, int64_t index) -> NSString * {
                return [[info arguments] objectAtIndex:NSUInteger(index)];
              }>,
              "argument(index as integer) as string"),
    RB_METHOD(Member<[](NSProcessInfo *info) { return StringList{[info arguments]}; }>, "arguments as string()"),
    RB_METHOD_FLAGS(Member<[](NSProcessInfo *info) { [info disableSuddenTermination]; }>, "disableSuddenTermination",
                    kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSProcessInfo *info) { [info enableSuddenTermination]; }>, "enableSuddenTermination",
                    kRBFlagsSince2020),
    RB_METHOD(Constructor<[] { return ScopedNS<NSProcessInfo *>::retain([NSProcessInfo processInfo]); }>,
              "Constructor"),
    RB_METHOD_FLAGS(Member<[](NSProcessInfo *info, REALstring reason) {
                      [info disableAutomaticTermination:PlatformText(reason)];
                    }>,
                    "disableAutomaticTermination(Reason as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSProcessInfo *info, REALstring reason) {
                      [info enableAutomaticTermination:PlatformText(reason)];
                    }>,
                    "enableAutomaticTermination(Reason as string)", kRBFlagsSince2020),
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
    RB_METHOD(Shared<[] { return 0xFF00000000ULL; }>, "NSActivityLatencyCritical as UInt64"),
    // The shared process object is found without the "found instance" debug line.
    RB_METHOD(Shared<[] { return FoundUnlogged<NSProcessInfo>{[NSProcessInfo processInfo]}; }>,
              "processInfo as NSProcessInfoZRV"),
    RB_METHOD(Shared<[] { return NSProcessInfoThermalStateDidChangeNotification; }>,
              "NSProcessInfoThermalStateDidChangeNotification as String"),
    RB_METHOD(Shared<PowerStateDidChangeNotification>, "NSProcessInfoPowerStateDidChangeNotification as String"),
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
