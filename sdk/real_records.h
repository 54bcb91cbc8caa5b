/*
 * Builders for class records and member tables (real_plugin.h), one set for
 * every part, from C and from C++20, so that each class's tables read like
 * its member table:
 *
 *   static REALproperty NSRangeProperties[] = {
 *     RB_DIRECT_FIELD("Location", "Integer", offsetof(NSRangeZRVData, location), kRBFlagsProperty),
 *   };
 *   static REALmethodDefinition NSRangeMethods[] = {
 *     RB_METHOD(NSRangeMaxRange, "MaxRange as Integer"),
 *   };
 *   REALclassDefinition NSRangeZRVClass = RB_CLASS_RECORD("NSRangeZRV",
 *       RB_DATA(NSRangeZRVData), RB_PROPERTIES(NSRangeProperties), RB_METHODS(NSRangeMethods),
 *       .mFlags = kRBFlagsMember);
 *
 * RB_CLASS_RECORD takes the record's fields by name after the class name,
 * in the record's order (C++ wants that order): .superName, RB_DATA(fields
 * struct), .constructor, .destructor, RB_PROPERTIES, RB_METHODS, RB_EVENTS,
 * RB_CONSTANTS, .mFlags, RB_SHARED_PROPERTIES, RB_SHARED_METHODS. The
 * instance data size is the sizeof of a struct of the class's fields; a
 * subclass that works on its superclass's data gives none.
 */
#ifndef REAL_RECORDS_H
#define REAL_RECORDS_H

#include "real_plugin.h"

#include <stddef.h>
#include <stdint.h>

/* The flags words the records carry (the meaning of each bit is the host's). */
enum {
  kRBFlagsMember = 0x4,             /* methods, shared methods, class flags */
  kRBFlagsProperty = 0x6,           /* properties */
  kRBFlagsHidden = 0x84,            /* hidden members */
  kRBFlagsHiddenProperty = 0x26,    /* hidden shared properties */
  kRBFlagsSince2020 = 0x308,        /* members and classes registered as kRBFlagsMember before 2020.02 */
  kRBFlagsPropertySince2020 = 0x30a, /* properties registered as kRBFlagsProperty before 2020.02 */
  kRBFlagsHelp = 0x200,             /* the help manager's class and members */
  kRBFlagsHelpProperty = 0x202      /* the help manager's properties */
};

/* The number of entries of a table. */
#define RB_COUNT(table) (sizeof(table) / sizeof((table)[0]))

/* A part may check each row's declaration against the row's functions by
   defining these before its tables (each answers the text); by default the
   text is taken as written. */
#ifndef RB_CHECKED_METHOD
#define RB_CHECKED_METHOD(text, getter, setter) (text)
#endif
#ifndef RB_CHECKED_PROPERTY
#define RB_CHECKED_PROPERTY(type, getter, setter) (type)
#endif
/* The function a row names, as the record stores it (a part whose rows name
   something other than a plain function says here how to reach it). */
#ifndef RB_ROW_FUNCTION
#define RB_ROW_FUNCTION(fn) (fn)
#endif

/* Methods and shared methods: kRBFlagsMember unless given. */
#define RB_METHOD_FLAGS(fn, text, flags) \
  { .function = (void *)RB_ROW_FUNCTION(fn), .declaration = RB_CHECKED_METHOD(text, fn, NULL), \
    .mFlags = (uint32_t)(flags) }
#define RB_METHOD(fn, text) RB_METHOD_FLAGS(fn, text, kRBFlagsMember)
/* An assignable method: getter and setter on one record. */
#define RB_ASSIGNABLE_FLAGS(getter, setter, text, flags)                                              \
  { .function = (void *)RB_ROW_FUNCTION(getter), .setterFunction = (void *)RB_ROW_FUNCTION(setter),    \
    .declaration = RB_CHECKED_METHOD(text, getter, setter), .mFlags = (uint32_t)(flags) }
#define RB_ASSIGNABLE(getter, setter, text) RB_ASSIGNABLE_FLAGS(getter, setter, text, kRBFlagsMember)

/* Properties and shared properties: kRBFlagsProperty unless given; a null
   setter is read-only. */
#define RB_PROPERTY_FIELDS(propName, propType, propFlags, getterFn, setterFn, propParam, attributeTable, \
                           attributeTotal)                                                             \
  { .name = (propName), .type = (propType), .flags = (uint32_t)(propFlags), .getter = (void *)(getterFn), \
    .setter = (void *)(setterFn), .param = (intptr_t)(propParam), .attributeCount = (attributeTotal),     \
    .attributes = (attributeTable) }
#define RB_PROPERTY_RECORD(propName, propType, propFlags, getterFn, setterFn, propParam, attributeTable,     \
                           attributeTotal)                                                                 \
  RB_PROPERTY_FIELDS(propName, RB_CHECKED_PROPERTY(propType, getterFn, setterFn), propFlags,               \
                     RB_ROW_FUNCTION(getterFn), RB_ROW_FUNCTION(setterFn), propParam, attributeTable, attributeTotal)
#define RB_PROPERTY_FLAGS(name, type, getter, setter, flags) \
  RB_PROPERTY_RECORD(name, type, flags, getter, setter, 0, NULL, 0)
#define RB_PROPERTY(name, type, getter, setter) RB_PROPERTY_FLAGS(name, type, getter, setter, kRBFlagsProperty)
/* A field the host reads and writes itself at the offset in the instance
   data; no function runs, so there is nothing to check. */
#define RB_DIRECT_FIELD(name, type, offset, flags) \
  RB_PROPERTY_FIELDS(name, type, flags, REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, offset, NULL, 0)

#define RB_EVENT(text) { .declaration = (text) }
#define RB_CONSTANT(text) { .declaration = (text) }

/* A class record by named fields, version 15 until registration writes the host's. */
#define RB_CLASS_RECORD(className, ...) { .version = 15, .name = (className), __VA_ARGS__ }
#define RB_DATA(fieldsType) .dataSize = sizeof(fieldsType)
#define RB_PROPERTIES(table) .properties = (table), .propertyCount = RB_COUNT(table)
#define RB_METHODS(table) .methods = (table), .methodCount = RB_COUNT(table)
#define RB_EVENTS(table) .events = (table), .eventCount = RB_COUNT(table)
#define RB_CONSTANTS(table) .constants = (table), .constantCount = RB_COUNT(table)
#define RB_SHARED_PROPERTIES(table) .sharedProperties = (table), .sharedPropertyCount = RB_COUNT(table)
#define RB_SHARED_METHODS(table) .sharedMethods = (table), .sharedMethodCount = RB_COUNT(table)

#endif
