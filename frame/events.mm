// Host events: finding the handler of an event of a host object.
#include "frame/events.h"

#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/objects.h"

void *EventHandlerZRV(REALobject object, const REALevent &event) {
  auto getEventInstance = HOST_ENTRY(GetEventInstance);
  if (!object || !getEventInstance || !event.key) return nullptr;
  void *key = event.key;
  if (CurrentREALControlVersion == 9) key = static_cast<void **>(event.key)[1];
  return getEventInstance(object, key);
}

void UnregisterCallbackObject(REALobject hostObject, void *platformObject) {
  if (!instances || CFDictionaryGetValue(instances, platformObject) != hostObject) return;
  CFDictionaryRemoveValue(instances, platformObject);
  DEBUG_LINE(" %p", "UnregisterInstance", platformObject);
}
