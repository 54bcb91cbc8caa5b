// NSUUIDZRV: the platform's UUIDs.
#include "convert/data.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "convert/text.h"
#include "frame/failure.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

STANDARD_LIFECYCLE(NSUUID)

static NSUUID *UUIDOf(REALobject object) { return (NSUUID *)WrappedObject(object); }

static REALmemoryBlock data(REALobject self, intptr_t) {
  return guarded<REALmemoryBlock>(nullptr, [&] {
    unsigned char bytes[16] = {0};
    [UUIDOf(self) getUUIDBytes:bytes];
    return REALBuildMemoryblock(bytes, sizeof bytes);
  });
}

static REALstring UUIDString(REALobject self, intptr_t) {
  return guarded<REALstring>(nullptr, [&] {
    return HostText([UUIDOf(self) UUIDString]);
  });
}

static int64_t Operator_Compare(REALobject self, REALobject other) {
  return guarded<int64_t>(-1, [&] {
    NSString *mine = [UUIDOf(self) UUIDString];
    NSString *theirs = [UUIDOf(other) UUIDString];
    return (int64_t)[(mine ? mine : @"") compare:(theirs ? theirs : @"")];
  });
}

static bool isEqual(REALobject self, REALobject other) {
  return guarded<bool>(false, [&] { return (bool)[UUIDOf(self) isEqual:UUIDOf(other)]; });
}

static REALobject copyWithZone(REALobject self) {
  return guarded<REALobject>(nullptr, [&] {
    return NewNSUUIDZRV([[UUIDOf(self) copyWithZone:NULL] autorelease]);
  });
}

// The three constructors replace the field without the constructor check.
static void Constructor(REALobject self) {
  guardedVoid([&] { ReplaceInstanceObject(self, [[NSUUID alloc] init], false); });
}

static void ConstructorString(REALobject self, REALstring text) {
  guardedVoid([&] {
    NSString *string = [(NSString *)RBString2CFString(text) autorelease];
    ReplaceInstanceObject(self, [[NSUUID alloc] initWithUUIDString:string], false);
  });
}

static void ConstructorMemory(REALobject self, REALmemoryBlock block) {
  rbData bytes(block);
  if (bytes.length != 16) {
    RaiseException("OutOfBoundsException", "Length of memoryblock is wrong.");
    return;
  }
  guardedVoid([&] {
    ReplaceInstanceObject(
        self, [[NSUUID alloc] initWithUUIDBytes:(unsigned char *)bytes.data],
        false);
  });
}

static REALobject UUID(void) { return NewNSUUIDZRV([NSUUID UUID]); }

static bool getAvailable(void) { return true; }

static REALproperty NSUUIDProperties[] = {
    HANDLE_PROPERTY(0x6),
    RB_PROPERTY("data", "MemoryBlock", data, nullptr),
    RB_PROPERTY("UUIDString", "String", UUIDString, nullptr),
};

static REALmethodDefinition NSUUIDMethods[] = {
    RB_METHOD(Operator_Compare, "Operator_Compare(other as NSUUIDZRV) as Integer"),
    RB_METHOD(isEqual, "isEqual(other as NSUUIDZRV) as boolean"),
    RB_METHOD(copyWithZone, "copy as NSUUIDZRV"),
    RB_METHOD(Constructor, "Constructor"),
    RB_METHOD(ConstructorString, "Constructor(UUID as String)"),
    RB_METHOD(ConstructorMemory, "Constructor(UUID as MemoryBlock)"),
};

static REALmethodDefinition NSUUIDSharedMethods[] = {
    RB_METHOD(UUID, "UUID as NSUUIDZRV"),
    RB_METHOD(getAvailable, "Available as boolean"),
};

REALclassDefinition NSUUIDZRVClass =
    RB_CLASS("NSUUIDZRV", nullptr, 8, 0x4, NSUUIDConstructor, NSUUIDDestructor,
             RB_TABLE(NSUUIDProperties), RB_TABLE(NSUUIDMethods), RB_NONE, RB_NONE, RB_NONE,
             RB_TABLE(NSUUIDSharedMethods));
