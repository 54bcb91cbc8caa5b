// NSObjectZRV: a host object holding any platform object that has no host
// counterpart, so that it converts back to itself.
#import "core_frame.h"
#import "core_records.h"
#import "quorvel_core.h"

static void NSObjectDestructor(REALobject self) {
  CoreReleaseHeldObject(self, &NSObjectZRVClass);
}

CORE_HELD_HANDLE_GETTER(NSObjectGetHandle, NSObjectZRVClass)

static REALstring NSObjectGetClassName(REALobject self, intptr_t param) {
  (void)param;
  id object = CoreHeldObject(self, &NSObjectZRVClass);
  return object ? CoreHostString(NSStringFromClass([object class])) : NULL;
}

static REALstring NSObjectGetDescription(REALobject self) {
  return CoreGuardedString(CoreHeldObject(self, &NSObjectZRVClass), @selector(description));
}

static REALproperty NSObjectProperties[] = {
  RB_PROPERTY("Handle", "Integer", NSObjectGetHandle, NULL),
  RB_PROPERTY("ClassName", "String", NSObjectGetClassName, NULL),
};

static REALmethodDefinition NSObjectMethods[] = {
  RB_METHOD(NSObjectGetDescription, "Description as String"),
};

REALclassDefinition NSObjectZRVClass = RB_CLASS_RECORD("NSObjectZRV", RB_DATA(NSObjectHolderData),
        .destructor = NSObjectDestructor, RB_PROPERTIES(NSObjectProperties),
        RB_METHODS(NSObjectMethods), .mFlags = kRBFlagsMember);

REALobject CoreNewObjectHolder(id object) {
  REALobject holder = object ? CoreNewInstance("NSObjectZRV") : NULL;
  CoreSetHeldObject(holder, &NSObjectZRVClass, object);
  return holder;
}
