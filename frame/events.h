// Platform callbacks that reach Xojo code as host events: the handler lookup
// and the guard every callback runs in.
#pragma once

#include "real_plugin.h"

#include <exception>
#include <type_traits>

// The handler that the host object's class implements for the event, or null
// (the host lacks "GetEventInstance", or Xojo code handles no such event).
// The event's key is the word the host wrote into the record at
// registration; with record version 9 the record holds a block whose second
// word is the key.
void *EventHandlerZRV(REALobject object, const REALevent &event);

extern "C" {
// Runs fn(context) inside the platform's exception handler; a platform
// exception is written to the system log ("%@") and goes no further.
void rbCallbackGuardCall(void (*fn)(void *), void *context);
// Writes a C++ exception's description to the system log.
void LogCallbackFailure(const char *description);
}

// Runs a callback's body so that no failure inside it, a platform exception
// or a C++ exception of a conversion, reaches the platform or the host: each
// is written to the system log. Scoped owners in the body give back what they
// hold on the way out.
template <class F>
void callbackGuarded(F &&body) {
  rbCallbackGuardCall(
      [](void *opaque) {
        try {
          (*static_cast<std::remove_reference_t<F> *>(opaque))();
        } catch (const std::exception &error) {
          // Only C++ exceptions: platform exceptions must reach the handler
          // in rbCallbackGuardCall untouched.
          LogCallbackFailure(error.what());
        }
      },
      static_cast<void *>(&body));
}

// Drops the instance dictionary's entry for a callback object when it names
// the host object, with the "UnregisterInstance" debug line.
void UnregisterCallbackObject(REALobject hostObject, void *platformObject);
