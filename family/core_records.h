/* The family's class records are built with the common record builders
   (real_records.h):

     static REALproperty NSObjectProperties[] = {
       RB_PROPERTY("Handle", "Integer", NSObjectGetHandle, NULL),
     };
     static REALmethodDefinition NSObjectMethods[] = {
       RB_METHOD(NSObjectGetDescription, "Description as String"),
     };
     REALclassDefinition NSObjectZRVClass = RB_CLASS_RECORD("NSObjectZRV",
         RB_DATA(NSObjectHolderData), .destructor = NSObjectDestructor,
         RB_PROPERTIES(NSObjectProperties), RB_METHODS(NSObjectMethods), .mFlags = kRBFlagsMember);

   This header adds the getters the holder classes share. Internal to
   QuorvelCore. */
#ifndef QUORVEL_CORE_RECORDS_H
#define QUORVEL_CORE_RECORDS_H

#include "core_frame.h"
#include "real_records.h"

#include <stddef.h>

/* Property getters of a holder class (NSObjectZRV, NSErrorZRV,
   NSExceptionZRV): Handle, the held object's address, and a String that
   `selectorName` sent to the held object answers, inside the guard. */
#define CORE_HELD_HANDLE_GETTER(fn, record)                  \
  static intptr_t fn(REALobject self, intptr_t param) {      \
    (void)param;                                             \
    return (intptr_t)CoreHeldObject(self, &(record));        \
  }
#define CORE_HELD_STRING_GETTER(fn, record, selectorName)                               \
  static REALstring fn(REALobject self, intptr_t param) {                               \
    (void)param;                                                                        \
    return CoreGuardedString(CoreHeldObject(self, &(record)), @selector(selectorName)); \
  }

#endif
