// NSErrorZRV: a host object holding a retained NSError in its first field.
#import "core_frame.h"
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

static intptr_t NSErrorGetHandle(REALobject self, intptr_t param) {
  (void)param;
  return (intptr_t)HeldError(self);
}

static int64_t NSErrorGetCode(REALobject self, intptr_t param) {
  (void)param;
  @try {
    return (int64_t)[HeldError(self) code];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return 0;
}

static REALstring NSErrorGetDomain(REALobject self, intptr_t param) {
  (void)param;
  return CoreGuardedString(HeldError(self), @selector(domain));
}

static REALstring NSErrorGetLocalizedDescription(REALobject self, intptr_t param) {
  (void)param;
  return CoreGuardedString(HeldError(self), @selector(localizedDescription));
}

static REALstring NSErrorGetLocalizedFailureReason(REALobject self, intptr_t param) {
  (void)param;
  return CoreGuardedString(HeldError(self), @selector(localizedFailureReason));
}

static REALobject NSErrorGetUserInfo(REALobject self) {
  @try {
    return [NSDictionary ZRV_NSDictionaryRB:[HeldError(self) userInfo]];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return NULL;
}

static REALstring NSErrorGetDescription(REALobject self) {
  return CoreGuardedString(HeldError(self), @selector(description));
}

static REALproperty NSErrorProperties[] = {
  {.name = "Handle", .type = "Integer", .flags = 0x6, .getter = (void *)NSErrorGetHandle},
  {.name = "code", .type = "Integer", .flags = 0x6, .getter = (void *)NSErrorGetCode},
  {.name = "domain", .type = "String", .flags = 0x6, .getter = (void *)NSErrorGetDomain},
  {.name = "localizedDescription", .type = "String", .flags = 0x6, .getter = (void *)NSErrorGetLocalizedDescription},
  {.name = "localizedFailureReason", .type = "String", .flags = 0x6,
   .getter = (void *)NSErrorGetLocalizedFailureReason},
};

static REALmethodDefinition NSErrorMethods[] = {
  {.function = (void *)NSErrorConstructor,
   .declaration = "Constructor(domain as String, code as Integer, userInfo as Dictionary = nil)", .mFlags = 0x4},
  {.function = (void *)NSErrorGetUserInfo, .declaration = "userInfo as Dictionary", .mFlags = 0x4},
  {.function = (void *)NSErrorGetDescription, .declaration = "Description as String", .mFlags = 0x4},
};

REALclassDefinition NSErrorZRVClass = {
  .version = 15,
  .name = "NSErrorZRV",
  .dataSize = sizeof(NSObjectHolderData),
  .destructor = NSErrorDestructor,
  .properties = NSErrorProperties,
  .propertyCount = sizeof NSErrorProperties / sizeof NSErrorProperties[0],
  .methods = NSErrorMethods,
  .methodCount = sizeof NSErrorMethods / sizeof NSErrorMethods[0],
  .mFlags = 0x4,
};
