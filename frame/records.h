// Builders for class records and member tables, so that each class's tables
// read like its member table:
//
//   static REALproperty NSUUIDProperties[] = {
//     HANDLE_PROPERTY(0x6),
//     RB_PROPERTY("data", "MemoryBlock", data, nullptr),
//   };
//   static REALmethodDefinition NSUUIDMethods[] = {
//     RB_METHOD(isEqual, "isEqual(other as NSUUIDZRV) as boolean"),
//   };
//   REALclassDefinition NSUUIDZRVClass = RB_CLASS("NSUUIDZRV", nullptr, 8, 0x4,
//     NSUUIDConstructor, NSUUIDDestructor, RB_TABLE(NSUUIDProperties),
//     RB_TABLE(NSUUIDMethods), RB_NONE, RB_NONE, RB_NONE, RB_TABLE(NSUUIDSharedMethods));
#pragma once

#include "real_plugin.h"

#include <stddef.h>
#include <stdint.h>

// A table and its element count, or no table.
#define RB_TABLE(table) table, sizeof(table) / sizeof((table)[0])
#define RB_NONE nullptr, 0

// Methods and shared methods: flags 0x4 unless given.
#define RB_METHOD_FLAGS(fn, declaration, flags) \
  { (void *)(fn), nullptr, declaration, flags, {} }
#define RB_METHOD(fn, declaration) RB_METHOD_FLAGS(fn, declaration, 0x4)
// An assignable method: getter and setter on one record.
#define RB_ASSIGNABLE_FLAGS(getter, setter, declaration, flags) \
  { (void *)(getter), (void *)(setter), declaration, flags, {} }
#define RB_ASSIGNABLE(getter, setter, declaration) \
  RB_ASSIGNABLE_FLAGS(getter, setter, declaration, 0x4)

// Properties and shared properties: flags 0x6 unless given; a null setter is read-only.
#define RB_PROPERTY_RECORD(name, type, flags, getter, setter, param, attributes, attributeCount) \
  { nullptr, name, type, flags, 0, (void *)(getter), (void *)(setter), param,                   \
    nullptr, 0, nullptr, attributeCount, attributes }
#define RB_PROPERTY_FLAGS(name, type, getter, setter, flags) \
  RB_PROPERTY_RECORD(name, type, flags, getter, setter, 0, nullptr, 0)
#define RB_PROPERTY(name, type, getter, setter) RB_PROPERTY_FLAGS(name, type, getter, setter, 0x6)
// A field the host reads and writes itself at the offset in the instance data.
#define RB_DIRECT_FIELD(name, type, offset, flags) \
  RB_PROPERTY_RECORD(name, type, flags, REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, offset, nullptr, 0)
// The platform object's address as the Integer property Handle (first field).
#define HANDLE_PROPERTY(flags) RB_DIRECT_FIELD("Handle", "Integer", 0, flags)

#define RB_EVENT(declaration) { declaration, nullptr, nullptr, nullptr }
#define RB_CONSTANT(declaration) { declaration, { nullptr, nullptr, nullptr, nullptr } }

// A class record; version 15 until registration writes the host's.
#define RB_CLASS(name, superName, dataSize, classFlags, constructor, destructor, properties, \
                 methods, events, constants, sharedProperties, sharedMethods)              \
  { 15, 0, name, superName, dataSize, 0, constructor, destructor, properties, methods,      \
    events, nullptr, 0, nullptr, nullptr, 0, constants, classFlags, 0,                       \
    sharedProperties, sharedMethods, nullptr, 0, nullptr, 0 }
