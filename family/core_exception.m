// The exception half of the core part: the process-wide instance dictionary
// and the host class NSExceptionZRV for platform exceptions.
#import "core_frame.h"
#import "quorvel_core.h"

#include <CoreFoundation/CoreFoundation.h>
#include <pthread.h>

static CFMutableDictionaryRef gInstances;
static pthread_once_t gInstancesOnce = PTHREAD_ONCE_INIT;

static void CreateInstancesDictionary(void) {
  // No callbacks: platform object address to host object address, neither
  // retained, so an entry keeps nothing alive.
  gInstances = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, NULL, NULL);
}

// ------------------------------------------------------------ NSExceptionZRV

static void NSExceptionDestructor(REALobject self) {
  CoreReleaseHeldObject(self, &NSExceptionZRVClass);
}

static intptr_t NSExceptionGetHandle(REALobject self, intptr_t param) {
  (void)param;
  return (intptr_t)CoreHeldObject(self, &NSExceptionZRVClass);
}

static REALstring NSExceptionGetName(REALobject self, intptr_t param) {
  (void)param;
  return CoreGuardedString(CoreHeldObject(self, &NSExceptionZRVClass), @selector(name));
}

static REALstring NSExceptionGetReason(REALobject self, intptr_t param) {
  (void)param;
  return CoreGuardedString(CoreHeldObject(self, &NSExceptionZRVClass), @selector(reason));
}

static REALobject NSExceptionGetUserInfo(REALobject self) {
  @try {
    return [NSDictionary ZRV_NSDictionaryRB:[CoreHeldObject(self, &NSExceptionZRVClass) userInfo]];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return NULL;
}

static REALproperty NSExceptionProperties[] = {
  {.name = "Handle", .type = "Integer", .flags = 0x6, .getter = (void *)NSExceptionGetHandle},
  {.name = "Name", .type = "String", .flags = 0x6, .getter = (void *)NSExceptionGetName},
  {.name = "Reason", .type = "String", .flags = 0x6, .getter = (void *)NSExceptionGetReason},
};

static REALmethodDefinition NSExceptionMethods[] = {
  {.function = (void *)NSExceptionGetUserInfo, .declaration = "UserInfo as Dictionary", .mFlags = 0x4},
};

REALclassDefinition NSExceptionZRVClass = {
  .version = 15,
  .name = "NSExceptionZRV",
  .superName = "RuntimeException",
  .dataSize = sizeof(NSObjectHolderData),
  .destructor = NSExceptionDestructor,
  .properties = NSExceptionProperties,
  .propertyCount = sizeof NSExceptionProperties / sizeof NSExceptionProperties[0],
  .methods = NSExceptionMethods,
  .methodCount = sizeof NSExceptionMethods / sizeof NSExceptionMethods[0],
  .mFlags = 0x4,
};

// ------------------------------------------------------- NSException methods

@implementation NSException (QuorvelCore)

+ (CFMutableDictionaryRef)GetInstancesDictionaryZRV {
  pthread_once(&gInstancesOnce, CreateInstancesDictionary);
  return gInstances;
}

+ (void)PrepareNSExceptionZRV {
  [self GetInstancesDictionaryZRV];
}

+ (REALobject)NewNSExceptionZRV:(NSException *)exception {
  void (*setString)(REALobject, const char *, REALstring) = CoreEntryPoint(kEntrySetPropString);
  if (!exception) return NULL;
  REALobject object = CoreNewInstance("NSExceptionZRV");
  if (!object) return NULL;
  CoreSetHeldObject(object, &NSExceptionZRVClass, exception);
  REALstring message = CoreHostString([NSString stringWithFormat:@"A Cocoa %@ was not handled: %@",
                                                                 [exception name], [exception reason]]);
  if (setString) setString(object, "Message", message);
  CoreUnlockString(message);
  return object;
}

@end
