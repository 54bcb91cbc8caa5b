// Test members of the plug-in frame: classes registered by the probe plug-in
// after the real ones, through RegisterFrameProbeClasses().
#include "convert/member_values.h"
#include "convert/strings.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"
#include "frame/registration.h"

#import <Foundation/Foundation.h>

#include <new>
#include <stdexcept>
#include <string>

// Platform index-set classes without a platform host class of their own.
@interface FrameProbeIndexSet : NSIndexSet
@end
@implementation FrameProbeIndexSet
@end
@interface FrameProbePrivateIndexSet : FrameProbeIndexSet
@end
@implementation FrameProbePrivateIndexSet
@end

static void DoNothing(void) {}

// ---- FrameProbeFlags: one member per flags word the registration adjusts.

static REALmethodDefinition FlagsMethods[] = {
    RB_METHOD_FLAGS(DoNothing, "M308", 0x308),     RB_METHOD_FLAGS(DoNothing, "M4", 0x4),
    RB_METHOD_FLAGS(DoNothing, "M84", 0x84),       RB_METHOD_FLAGS(DoNothing, "M200", 0x200),
    RB_METHOD_FLAGS(DoNothing, "M40000", 0x40000), RB_METHOD_FLAGS(DoNothing, "M40004", 0x40004),
};
static REALmethodDefinition FlagsSharedMethods[] = {
    RB_METHOD_FLAGS(DoNothing, "S308", 0x308),
};
static REALproperty FlagsProperties[] = {
    RB_DIRECT_FIELD("P30a", "Integer", 0, 0x30a), RB_DIRECT_FIELD("P6", "Integer", 0, 0x6),
    RB_DIRECT_FIELD("P202", "Integer", 0, 0x202), RB_DIRECT_FIELD("P26", "Integer", 0, 0x26),
};
static bool SharedFlag(void) { return true; }
static REALproperty FlagsSharedProperties[] = {
    RB_PROPERTY_FLAGS("SP30a", "Boolean", SharedFlag, nullptr, 0x30a),
};
static REALclassDefinition FrameProbeFlagsClass =
    RB_CLASS_RECORD("FrameProbeFlags", .dataSize = 16, RB_PROPERTIES(FlagsProperties),
                    RB_METHODS(FlagsMethods), .mFlags = 0x308,
                    RB_SHARED_PROPERTIES(FlagsSharedProperties), RB_SHARED_METHODS(FlagsSharedMethods));

// ---- Host classes for the index-set class walk and the CF marker test.

STANDARD_LIFECYCLE(FrameProbeIndexSet)
static REALproperty IndexSetProperties[] = {HANDLE_PROPERTY(kRBFlagsProperty)};
static REALclassDefinition FrameProbeIndexSetZRVClass =
    RB_CLASS_RECORD("FrameProbeIndexSetZRV", .dataSize = 32, .constructor = FrameProbeIndexSetConstructor,
                    .destructor = FrameProbeIndexSetDestructor, RB_PROPERTIES(IndexSetProperties),
                    .mFlags = 0x4);
// A class of CF wrapper size without the marker.
static REALclassDefinition FrameProbeNoMarkerClass =
    RB_CLASS_RECORD("FrameProbeNoMarker", .dataSize = 24, .mFlags = 0x4);

// ---- FrameProbe: shared methods that call the frame's routines.

static void ProbeRaiseException(REALstring className, REALstring message) {
  rbText cls(className), text(message);
  RaiseException(cls.GetUTF8(), text.GetUTF8());
}

static void RaiseNullMessage(REALstring className) {
  rbText cls(className);
  RaiseException(cls.GetUTF8(), nullptr);
}

static void RaiseOutOfBounds(int64_t value, int64_t count) {
  RaiseOutOfBoundsException(value, count);
}

// An allocation failure whose description is empty.
struct SilentBadAlloc : std::bad_alloc {
  const char *what() const noexcept override { return ""; }
};

static void ThrowKind(int64_t kind, const std::string &description) {
  switch (kind) {
    case 0: throw SilentBadAlloc();
    case 1: throw std::range_error(description);
    case 2: throw std::out_of_range(description);
    case 3: throw std::overflow_error(description);
    case 4: throw std::underflow_error(description);
    case 5: throw std::bad_alloc();
    default: throw std::logic_error(description);
  }
}

static void RaiseCpp(int64_t kind, REALstring description) {
  rbText text(description);
  try {
    ThrowKind(kind, text.GetUTF8());
  } catch (const std::exception &error) {
    RaiseRuntimeException(error);
  }
}

// 5 when the body returned, the neutral -1 when it raised.
static int64_t RaisePlatform(REALstring name, REALstring reason) {
  rbText nameText(name);
  return guarded<int64_t>(-1, [&]() -> int64_t {
    if (*nameText.GetUTF8())  // the reason whole, U+0000 included
      [NSException raise:[NSString stringWithUTF8String:nameText.GetUTF8()] format:@"%@", PlatformText(reason)];
    return 5;
  });
}

// A C++ exception thrown inside the guard becomes the host exception of its
// type; the guard answers false (0 here).
static int64_t ThrowThroughGuard(void) {
  return guardedVoid([] { throw std::out_of_range("through"); }) ? 1 : 0;
}

static void ProbeLog(int64_t length) {
  std::string text(size_t(length), 'x');
  LogMessageX("%s", text.c_str());
}

// One kept platform object, to wrap and register more than once.
static id kept = nil;

static void Keep(int64_t kind) {
  [kept release];
  switch (kind) {
    case 0: kept = [[NSUUID alloc] init]; break;
    case 1: kept = [[NSIndexSet alloc] initWithIndex:3]; break;
    case 2: kept = [[NSMutableIndexSet alloc] initWithIndex:3]; break;
    case 3: kept = [[FrameProbeIndexSet alloc] initWithIndex:3]; break;
    case 4: kept = [[FrameProbePrivateIndexSet alloc] initWithIndex:3]; break;
    default: kept = [[NSObject alloc] init]; break;
  }
}

static void Forget(void) {
  [kept release];
  kept = nil;
}

static REALobject WrapKeptUUID(void) { return NewNSUUIDZRV(kept); }
static REALobject WrapKeptIndexSet(void) { return NewNSIndexSetZRV(kept); }
static void RegisterKept(REALobject object) { ReplaceInstanceObject(object, [kept retain], true); }
static bool KeptIsRegisteredTo(REALobject object) {
  return instances && kept && CFDictionaryGetValue(instances, kept) == object;
}
static int64_t KeptRetainCount(void) { return kept ? (int64_t)[kept retainCount] : 0; }
static bool HoldsKept(REALobject object) { return object && WrappedObject(object) == kept; }

static bool IsRegistered(REALobject object) {
  id platformObject = WrappedObject(object);
  return instances && platformObject && CFDictionaryGetValue(instances, platformObject) == object;
}

static void CheckedConstructor(REALobject object) {
  if (ConstructorCheckZRV(object)) ReplaceInstanceObject(object, [[NSUUID alloc] init], true);
}

static REALobject ProbeNewCFNumber(int64_t value) {
  return NewCFNumberZRV((CFNumberRef)[NSNumber numberWithLongLong:value]);
}

static REALobject NewCFNumberOfNull(void) { return NewCFNumberZRV(nullptr); }

static REALobject NewCFObjectNamed(REALstring className, int64_t value) {
  rbText cls(className);
  return NewCFObjectWithClassNameZRV((CFTypeRef)[NSNumber numberWithLongLong:value], cls.GetUTF8());
}

static int64_t CFNumberOf(REALobject object) {
  return object ? [(NSNumber *)WrappedObject(object) longLongValue] : -1;
}

// Unwinds through scoped owners of every kind; answers the retain count of
// the platform string afterwards (1: the owners released their references).
static int64_t ScopeGuardsUnwind(void) {
  NSString *probe = [[NSString alloc] initWithFormat:@"%d", 12345];
  try {
    HostString string = HostString::adopt(REALBuildUnicodeString("guarded", 7, 0x08000100));
    HostObject<> object = HostObject<>::adopt(NewInstanceZRV("NSUUIDZRV"));
    ScopedCF<> platformReference = ScopedCF<>::adopt(CFRetain((CFTypeRef)probe));
    ScopedNS<NSString *> platformObject = ScopedNS<NSString *>::retain(probe);
    ScopedMemory<> memory = ScopedMemory<>::adopt(malloc(64));
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error &) {
  }
  int64_t count = (int64_t)[probe retainCount];
  [probe release];
  return count;
}

static REALmethodDefinition ProbeSharedMethods[] = {
    RB_METHOD(ProbeRaiseException, "RaiseException(className as String, message as String)"),
    RB_METHOD(RaiseNullMessage, "RaiseNullMessage(className as String)"),
    RB_METHOD(RaiseOutOfBounds, "RaiseOutOfBounds(value as Integer, count as Integer)"),
    RB_METHOD(RaiseCpp, "RaiseCpp(kind as Integer, description as String)"),
    RB_METHOD(RaisePlatform, "RaisePlatform(name as String, reason as String) as Integer"),
    RB_METHOD(ThrowThroughGuard, "ThrowThroughGuard() as Integer"),
    RB_METHOD(ProbeLog, "Log(length as Integer)"),
    RB_METHOD(Keep, "Keep(kind as Integer)"),
    RB_METHOD(Forget, "Forget()"),
    RB_METHOD(WrapKeptUUID, "WrapKeptUUID() as NSUUIDZRV"),
    RB_METHOD(WrapKeptIndexSet, "WrapKeptIndexSet() as Object"),
    RB_METHOD(RegisterKept, "RegisterKept(o as Object)"),
    RB_METHOD(KeptIsRegisteredTo, "KeptIsRegisteredTo(o as Object) as Boolean"),
    RB_METHOD(KeptRetainCount, "KeptRetainCount() as Integer"),
    RB_METHOD(HoldsKept, "HoldsKept(o as Object) as Boolean"),
    RB_METHOD(IsRegistered, "IsRegistered(o as Object) as Boolean"),
    RB_METHOD(CheckedConstructor, "CheckedConstructor(o as Object)"),
    RB_METHOD(ProbeNewCFNumber, "NewCFNumber(value as Integer) as Object"),
    RB_METHOD(NewCFNumberOfNull, "NewCFNumberOfNull() as Object"),
    RB_METHOD(NewCFObjectNamed, "NewCFObjectNamed(className as String, value as Integer) as Object"),
    RB_METHOD(CFNumberOf, "CFNumberOf(o as Object) as Integer"),
    RB_METHOD(ScopeGuardsUnwind, "ScopeGuardsUnwind() as Integer"),
};
static REALclassDefinition FrameProbeClass =
    RB_CLASS_RECORD("FrameProbe", .mFlags = 0x4, RB_SHARED_METHODS(ProbeSharedMethods));

void RegisterFrameProbeClasses(void) {
  MyREALRegisterClass(&FrameProbeFlagsClass);
  MyREALRegisterClass(&FrameProbeIndexSetZRVClass);
  MyREALRegisterClass(&FrameProbeNoMarkerClass);
  MyREALRegisterClass(&FrameProbeClass);
}
