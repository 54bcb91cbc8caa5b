// The wrapper object model and the instance dictionary.
#include "frame/objects.h"

#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/guard.h"

#include <objc/runtime.h>
#include <stdio.h>

CFMutableDictionaryRef instances = nullptr;
unsigned char CocoaInited = 0;
unsigned char ExceptionsInitialized = 0;

// Asks the core part for the instance dictionary.
static void FetchInstancesDictionary(void) {
  if ([NSException respondsToSelector:@selector(GetInstancesDictionaryZRV)]) {
    instances = [NSException GetInstancesDictionaryZRV];
    DEBUG_LINE("", "GetInstancesDictionaryZRV found.");
  } else {
    DEBUG_LINE("", "GetInstancesDictionaryZRV is missing!");
  }
}

void CocoaInit(void) {
  if (CocoaInited) return;
  CocoaInited = 1;
  DEBUG_LINE(" %s", "CocoaInit", gpartname);
  if (!instances) FetchInstancesDictionary();
  if (!ExceptionsInitialized) {
    DEBUG_LINE("", "Initialize Exceptions...");
    if ([NSException respondsToSelector:@selector(PrepareNSExceptionZRV)]) {
      [NSException PrepareNSExceptionZRV];
      ExceptionsInitialized = 1;
    } else {
      DEBUG_LINE("", "PrepareNSExceptionZRV not found");
    }
  }
}

void RegisterInstance(REALobject hostObject, id platformObject) {
  if (!platformObject) return;
  if (!instances) {
    DEBUG_LINE("", "InitInstances was not called!?");
    FetchInstancesDictionary();
    if (!instances) return;
  }
  CFDictionarySetValue(instances, platformObject, hostObject);
  DEBUG_LINE(" %p, %p", "RegisterInstance", platformObject, hostObject);
}

// Drops the dictionary entry of platformObject when it names hostObject.
static void UnregisterInstance(REALobject hostObject, id platformObject) {
  if (instances && CFDictionaryGetValue(instances, platformObject) == hostObject)
    CFDictionaryRemoveValue(instances, platformObject);
}

// The registered host object of a platform object, or null.
static REALobject FindInstance(id platformObject, FoundInstanceLine line = FoundInstanceLine::Written) {
  if (!instances) return nullptr;
  REALobject found = (REALobject)CFDictionaryGetValue(instances, platformObject);
  DEBUG_LINE(" %p, %p", "FindInstance", platformObject, found);
  if (found && line == FoundInstanceLine::Written)
    DEBUG_LINE(" %p, %p", "found instance", platformObject, found);
  return found;
}

REALobject NewWrapperOfClassZRV(const char *hostClassName, id platformObject, FoundInstanceLine line) {
  if (!platformObject) return nullptr;
  CocoaInit();
  if (REALobject found = FindInstance(platformObject, line)) {
    LockObjectZRV(found);
    return found;
  }
  REALobject wrapper = NewInstanceZRV(hostClassName);
  if (!wrapper) return nullptr;
  *FirstFieldOf(wrapper) = [platformObject retain];
  RegisterInstance(wrapper, platformObject);
  return wrapper;
}

bool HostObjectIsA(REALobject object, const char *hostClassName) {
  auto objectType = HOST_ENTRY(pluginObjectType);
  auto isa = HOST_ENTRY(RuntimeObjectIsa);
  if (!objectType || !isa) return false;
  REALclassRef cls = objectType(hostClassName);
  return cls && isa(object, cls) != 0;
}

REALobject NewNSIndexSetZRV(NSIndexSet *platformObject) {
  Class base = objc_getClass("NSIndexSet");
  DEBUG_LINE(" %p", "NewNSObjectZRV", platformObject);
  if (!platformObject) return nullptr;
  CocoaInit();
  if (base && ![platformObject isKindOfClass:base]) return nullptr;
  char name[199];
  if (REALobject found = FindInstance(platformObject)) {
    if (!base) {
      LockObjectZRV(found);
      return found;
    }
    snprintf(name, sizeof name, "%sZRV", class_getName(base));
    DEBUG_LINE(" %s", "RequiredClassName", name);
    const bool passes = HostObjectIsA(found, name);
    DEBUG_LINE(" %d", "REALObjectIsA", passes ? 1 : 0);
    if (passes) {
      LockObjectZRV(found);
      return found;
    }
  }
  REALobject wrapper = nullptr;
  for (Class cls = object_getClass(platformObject); cls && !wrapper; cls = class_getSuperclass(cls)) {
    snprintf(name, sizeof name, "%sZRV", class_getName(cls));
    if (base) {
      DEBUG_LINE(" %s", "ClassName", name);
    } else {
      DEBUG_LINE(" %s", "try class", name);
      DEBUG_LINE(" %p", "class", (void *)cls);
    }
    wrapper = NewInstanceZRV(name);
  }
  if (!wrapper) return nullptr;
  *FirstFieldOf(wrapper) = [platformObject retain];
  DEBUG_LINE(" %p, %p", "RegisterInstance", wrapper, platformObject);
  RegisterInstance(wrapper, platformObject);
  return wrapper;
}

REALobject NewCFObjectWithClassNameZRV(CFTypeRef object, const char *hostClassName) {
  // CFRetain of null would crash: nothing to wrap.
  if (!object) return nullptr;
  HostObject<> wrapper = HostObject<>::adopt(NewInstanceZRV(hostClassName));
  if (!wrapper) wrapper = HostObject<>::adopt(NewInstanceZRV("CFObjectZRV"));
  if (!wrapper) return nullptr;
  auto *data = FieldsOf<CFObjectZRVData>(wrapper.get());
  if (data->marker != QUORVEL_CF_WRAPPER_MARKER) return nullptr;
  data->object = CFRetain(object);
  return wrapper.release();
}

void StandardConstructorZRV(REALobject) {
  guardedVoid([] { CocoaInit(); });
}

void StandardDestructorZRV(REALobject self) {
  guardedVoid([self] {
    void **field = FirstFieldOf(self);
    id platformObject = (id)*field;
    if (!platformObject) return;
    UnregisterInstance(self, platformObject);
    DEBUG_LINE(" %p", "UnregisterInstance", platformObject);
    [platformObject release];
    *field = nullptr;
  });
}

void ReplaceInstanceObject(REALobject self, id newObject, bool registerIt) {
  void **field = FirstFieldOf(self);
  id previous = (id)*field;
  *field = newObject;
  if (previous && previous != newObject) UnregisterInstance(self, previous);
  [previous release];
  if (registerIt) RegisterInstance(self, newObject);
}

bool ConstructorCheckZRV(REALobject self) {
  if (!*FirstFieldOf(self)) return true;
  RaiseException("UnsupportedOperationException",
                 "Constructor called too often. Object is already initialized.");
  return false;
}

void DummyConstructor(REALobject) {}

REALobject HiddenExceptionMember(REALobject) { return nullptr; }
