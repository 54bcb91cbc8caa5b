// NSObjectZRV: a host object holding any platform object that has no host
// counterpart, so that it converts back to itself.
#import "core_frame.h"
#import "quorvel_core.h"

static void NSObjectDestructor(REALobject self) {
  CoreReleaseHeldObject(self, &NSObjectZRVClass);
}

static intptr_t NSObjectGetHandle(REALobject self, intptr_t param) {
  (void)param;
  return (intptr_t)CoreHeldObject(self, &NSObjectZRVClass);
}

static REALstring NSObjectGetClassName(REALobject self, intptr_t param) {
  (void)param;
  id object = CoreHeldObject(self, &NSObjectZRVClass);
  return object ? CoreHostString(NSStringFromClass([object class])) : NULL;
}

static REALstring NSObjectGetDescription(REALobject self) {
  return CoreGuardedString(CoreHeldObject(self, &NSObjectZRVClass), @selector(description));
}

static REALproperty NSObjectProperties[] = {
  {.name = "Handle", .type = "Integer", .flags = 0x6, .getter = (void *)NSObjectGetHandle},
  {.name = "ClassName", .type = "String", .flags = 0x6, .getter = (void *)NSObjectGetClassName},
};

static REALmethodDefinition NSObjectMethods[] = {
  {.function = (void *)NSObjectGetDescription, .declaration = "Description as String", .mFlags = 0x4},
};

REALclassDefinition NSObjectZRVClass = {
  .version = 15,
  .name = "NSObjectZRV",
  .dataSize = sizeof(NSObjectHolderData),
  .destructor = NSObjectDestructor,
  .properties = NSObjectProperties,
  .propertyCount = sizeof NSObjectProperties / sizeof NSObjectProperties[0],
  .methods = NSObjectMethods,
  .methodCount = sizeof NSObjectMethods / sizeof NSObjectMethods[0],
  .mFlags = 0x4,
};

REALobject CoreNewObjectHolder(id object) {
  REALobject holder = object ? CoreNewInstance("NSObjectZRV") : NULL;
  CoreSetHeldObject(holder, &NSObjectZRVClass, object);
  return holder;
}
