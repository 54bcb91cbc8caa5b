// NSUUIDZRV: the platform's UUIDs.
#include "frame/class_file.h"

STANDARD_LIFECYCLE(NSUUID)

// A never-constructed object answers 16 zero bytes, not the adapter's nil.
static REALmemoryBlock data(REALobject self, intptr_t) {
  return guarded<REALmemoryBlock>(nullptr, [&] {
    unsigned char bytes[16] = {0};
    [WrappedAs<NSUUID>(self) getUUIDBytes:bytes];
    return REALBuildMemoryblock(bytes, sizeof bytes);
  });
}

// A never-constructed object compares as the empty text (two of them are
// equal), so this member works on the host object: Member would answer -1
// unsent.
static Neutral<-1> Operator_Compare(REALobject self, NSUUID *other) {
  NSString *mine = [WrappedAs<NSUUID>(self) UUIDString];
  NSString *theirs = [other UUIDString];
  return [(mine ? mine : @"") compare:(theirs ? theirs : @"")];
}

// Exactly 16 bytes, read in place; any other length raises and keeps the field.
static NSUUID *NewUUIDOfBytes(const MemoryBytes &bytes) {
  if (bytes.length != 16) return RaisedNil("OutOfBoundsException", "Length of memoryblock is wrong.");
  return [[NSUUID alloc] initWithUUIDBytes:(unsigned char *)bytes.data];
}

static REALproperty NSUUIDProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("data", "MemoryBlock", data, nullptr),
    RB_PROPERTY("UUIDString", "String", Getter<[](NSUUID *uuid) { return [uuid UUIDString]; }>, nullptr),
};

static REALmethodDefinition NSUUIDMethods[] = {
    RB_METHOD(HostObjectMember<Operator_Compare>, "Operator_Compare(other as NSUUIDZRV) as Integer"),
    RB_METHOD(Member<[](NSUUID *uuid, NSUUID *other) -> bool { return [uuid isEqual:other]; }>,
              "isEqual(other as NSUUIDZRV) as boolean"),
    RB_METHOD(Member<CopyOf<NSUUID>>, "copy as NSUUIDZRV"),
    // The three constructors replace the field without the constructor check.
    RB_METHOD((Constructor<[] { return [[NSUUID alloc] init]; }, Construction::ReplaceUnregistered>), "Constructor"),
    RB_METHOD((Constructor<[](NSString *text) { return [[NSUUID alloc] initWithUUIDString:text]; },
                           Construction::ReplaceUnregistered>),
              "Constructor(UUID as String)"),
    RB_METHOD((Constructor<NewUUIDOfBytes, Construction::ReplaceUnregistered>), "Constructor(UUID as MemoryBlock)"),
};

static REALmethodDefinition NSUUIDSharedMethods[] = {
    RB_METHOD(Shared<[]() -> NSUUID * { return [NSUUID UUID]; }>, "UUID as NSUUIDZRV"),
    RB_METHOD(Shared<[] { return true; }>, "Available as boolean"),
};

REALclassDefinition NSUUIDZRVClass =
    RB_CLASS_RECORD("NSUUIDZRV", STANDARD_WRAPPER_RECORD(NSUUID), RB_PROPERTIES(NSUUIDProperties),
                    RB_METHODS(NSUUIDMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSUUIDSharedMethods));
