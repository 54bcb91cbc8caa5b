// NSErrorZRV: a host object holding a retained NSError in its first field.
#import "core_frame.h"
#import "core_records.h"
#import "quorvel_core.h"

#include <CoreFoundation/CoreFoundation.h>

static NSError *HeldError(REALobject self) {
  return CoreHeldObject(self, &NSErrorZRVClass);
}

static void NSErrorDestructor(REALobject self) {
  CoreReleaseHeldObject(self, &NSErrorZRVClass);
}

static void NSErrorConstructor(REALobject self, REALstring domain, int64_t code, REALobject userInfo) {
  if (HeldError(self)) {
    CoreRaiseException("UnsupportedOperationException",
                       "Constructor called too often. Object is already initialized.");
    return;
  }
  @try {
    NSError *error = [NSError errorWithDomain:CoreNSString(domain)
                                         code:(NSInteger)code
                                     userInfo:[NSDictionary ZRV_NewNSDictionary:userInfo]];
    CoreSetHeldObject(self, &NSErrorZRVClass, error);
    CFDictionarySetValue([NSException GetInstancesDictionaryZRV], error, self);
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
}

CORE_HELD_HANDLE_GETTER(NSErrorGetHandle, NSErrorZRVClass)

static int64_t NSErrorGetCode(REALobject self, intptr_t param) {
  (void)param;
  @try {
    return (int64_t)[HeldError(self) code];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return 0;
}

CORE_HELD_STRING_GETTER(NSErrorGetDomain, NSErrorZRVClass, domain)
CORE_HELD_STRING_GETTER(NSErrorGetLocalizedDescription, NSErrorZRVClass, localizedDescription)
CORE_HELD_STRING_GETTER(NSErrorGetLocalizedFailureReason, NSErrorZRVClass, localizedFailureReason)

static REALobject NSErrorGetUserInfo(REALobject self) {
  return CoreGuardedDictionary(HeldError(self), @selector(userInfo));
}

static REALstring NSErrorGetDescription(REALobject self) {
  return CoreGuardedString(HeldError(self), @selector(description));
}

static REALproperty NSErrorProperties[] = {
  RB_PROPERTY("Handle", "Integer", NSErrorGetHandle, NULL),
  RB_PROPERTY("code", "Integer", NSErrorGetCode, NULL),
  RB_PROPERTY("domain", "String", NSErrorGetDomain, NULL),
  RB_PROPERTY("localizedDescription", "String", NSErrorGetLocalizedDescription, NULL),
  RB_PROPERTY("localizedFailureReason", "String", NSErrorGetLocalizedFailureReason, NULL),
};

static REALmethodDefinition NSErrorMethods[] = {
  RB_METHOD(NSErrorConstructor, "Constructor(domain as String, code as Integer, userInfo as Dictionary = nil)"),
  RB_METHOD(NSErrorGetUserInfo, "userInfo as Dictionary"),
  RB_METHOD(NSErrorGetDescription, "Description as String"),
};

REALclassDefinition NSErrorZRVClass = RB_CLASS_RECORD("NSErrorZRV", RB_DATA(NSObjectHolderData),
        .destructor = NSErrorDestructor, RB_PROPERTIES(NSErrorProperties),
        RB_METHODS(NSErrorMethods), .mFlags = kRBFlagsMember);
