/* Builders for the family's class records and member tables, so that each
   class's tables read like its member list:

     static REALproperty NSObjectProperties[] = {
       CORE_PROPERTY("Handle", "Integer", NSObjectGetHandle),
     };
     static REALmethodDefinition NSObjectMethods[] = {
       CORE_METHOD(NSObjectGetDescription, "Description as String"),
     };
     REALclassDefinition NSObjectZRVClass = CORE_CLASS("NSObjectZRV", NSObjectHolderData,
         NSObjectProperties, NSObjectMethods, .destructor = NSObjectDestructor);

   Internal to QuorvelCore. */
#ifndef QUORVEL_CORE_RECORDS_H
#define QUORVEL_CORE_RECORDS_H

#include "core_frame.h"

#include <stddef.h>

/* The number of entries of a member table. */
#define CORE_COUNT(table) (sizeof(table) / sizeof((table)[0]))

/* A method, flags 0x4. */
#define CORE_METHOD(fn, text) {.function = (void *)(fn), .declaration = (text), .mFlags = 0x4}

/* A read-only property answered by a getter, flags 0x6. */
#define CORE_PROPERTY(propName, propType, fn) \
  {.name = (propName), .type = (propType), .flags = 0x6, .getter = (void *)(fn)}

/* A property the host reads and writes itself, at the member's offset in the
   instance data. */
#define CORE_DIRECT_FIELD(propName, propType, dataType, member)                              \
  {.name = (propName), .type = (propType), .flags = 0x6, .getter = REAL_DIRECT_FIELD,        \
   .setter = REAL_DIRECT_FIELD, .param = offsetof(dataType, member)}

/* A class record with its instance data type and its property and method
   tables, flags 0x4, version 15 until registration writes the host's. More
   fields (.superName, .constructor, .destructor) may follow. */
#define CORE_CLASS(className, dataType, propertyTable, methodTable, ...)                      \
  {.version = 15, .name = (className), .dataSize = sizeof(dataType),                          \
   .properties = (propertyTable), .propertyCount = CORE_COUNT(propertyTable),                 \
   .methods = (methodTable), .methodCount = CORE_COUNT(methodTable), .mFlags = 0x4, __VA_ARGS__}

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
