// The exception half of the core part: the process-wide instance dictionary
// and the host class NSExceptionZRV for platform exceptions.
#import "core_frame.h"
#import "core_records.h"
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

CORE_HELD_HANDLE_GETTER(NSExceptionGetHandle, NSExceptionZRVClass)
CORE_HELD_STRING_GETTER(NSExceptionGetName, NSExceptionZRVClass, name)
CORE_HELD_STRING_GETTER(NSExceptionGetReason, NSExceptionZRVClass, reason)

static REALobject NSExceptionGetUserInfo(REALobject self) {
  return CoreGuardedDictionary(CoreHeldObject(self, &NSExceptionZRVClass), @selector(userInfo));
}

static REALproperty NSExceptionProperties[] = {
  CORE_PROPERTY("Handle", "Integer", NSExceptionGetHandle),
  CORE_PROPERTY("Name", "String", NSExceptionGetName),
  CORE_PROPERTY("Reason", "String", NSExceptionGetReason),
};

static REALmethodDefinition NSExceptionMethods[] = {
  CORE_METHOD(NSExceptionGetUserInfo, "UserInfo as Dictionary"),
};

REALclassDefinition NSExceptionZRVClass =
    CORE_CLASS("NSExceptionZRV", NSObjectHolderData, NSExceptionProperties, NSExceptionMethods,
               .superName = "RuntimeException", .destructor = NSExceptionDestructor);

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
  if (!exception) return NULL;
  REALobject object = CoreNewInstance("NSExceptionZRV");
  if (!object) return NULL;
  CoreSetHeldObject(object, &NSExceptionZRVClass, exception);
  CoreSetExceptionMessage(object, [NSString stringWithFormat:@"A Cocoa %@ was not handled: %@",
                                                             [exception name], [exception reason]]);
  return object;
}

@end
