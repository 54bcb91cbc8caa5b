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
  RB_PROPERTY("Handle", "Integer", NSExceptionGetHandle, NULL),
  RB_PROPERTY("Name", "String", NSExceptionGetName, NULL),
  RB_PROPERTY("Reason", "String", NSExceptionGetReason, NULL),
};

static REALmethodDefinition NSExceptionMethods[] = {
  RB_METHOD(NSExceptionGetUserInfo, "UserInfo as Dictionary"),
};

REALclassDefinition NSExceptionZRVClass =
    RB_CLASS_RECORD("NSExceptionZRV", .superName = "RuntimeException", RB_DATA(NSObjectHolderData),
        .destructor = NSExceptionDestructor, RB_PROPERTIES(NSExceptionProperties),
        RB_METHODS(NSExceptionMethods), .mFlags = kRBFlagsMember);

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
