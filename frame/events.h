// Platform callbacks that reach Xojo code as host events: the handler lookup
// and the guard every callback runs in.
#pragma once

#include "real_plugin.h"
#include "frame/guard.h"

#include <exception>

// The handler that the host object's class implements for the event, or null
// (the host lacks "GetEventInstance", or Xojo code handles no such event).
// The event's key is the word the host wrote into the record at
// registration; with record version 9 the record holds a block whose second
// word is the key.
void *EventHandlerZRV(REALobject object, const REALevent &event);

extern "C" {
// Writes a C++ exception's description to the system log.
void LogCallbackFailure(const char *description);
}
// The same for the exception being handled that is no std::exception: a
// platform exception ("%@") or a C++ exception of another type (inside a
// catch block only).
[[gnu::cold, gnu::noinline]] void LogCurrentCallbackFailure();

// Runs a callback's body so that no failure inside it, a platform exception
// or a C++ exception of a conversion, reaches the platform or the host: each
// is written to the system log. Scoped owners in the body give back what they
// hold on the way out.
template <class F>
void callbackGuarded(F &&body) {
  try {
    body();
  } catch (ForcedUnwind &) {
    throw;
  } catch (const std::exception &error) {
    LogCallbackFailure(error.what());
  } catch (...) {
    LogCurrentCallbackFailure();
  }
}

// Drops the instance dictionary's entry for a callback object when it names
// the host object, with the "UnregisterInstance" debug line.
void UnregisterCallbackObject(REALobject hostObject, void *platformObject);
