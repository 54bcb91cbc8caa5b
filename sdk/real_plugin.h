/*
 * The binary contract between a REAL host runtime and its plug-ins.
 *
 * A plug-in exports REALPluginMain(resolver). Everything else it reaches
 * through the resolver: entry-point name in, function pointer or null out.
 * The records below are handed to the host, which keeps pointers into them
 * and writes into them. 64-bit layout, little-endian, pointers 8 bytes.
 */
#ifndef REAL_PLUGIN_H
#define REAL_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque, reference-counted host handles. */
typedef struct REALobjectStruct *REALobject;
typedef struct REALstringStruct *REALstring;
typedef struct REALmemoryBlockStruct *REALmemoryBlock;
typedef struct REALfolderItemStruct *REALfolderItem;
typedef struct _REALarrayInteger *REALarrayInteger;
typedef struct _REALarrayString *REALarrayString;
typedef struct _REALarrayObject *REALarrayObject;
typedef struct _REALdictionary *REALdictionary;
typedef REALobject REALvariant; /* a Variant is a host object of class "Variant" */
typedef void *REALclassRef;     /* answered by "pluginObjectType" */

typedef void *(*REALResolver)(const char *entryPointName);

/* Attribute pair, 16 bytes. */
typedef struct REALattribute {
  const char *name;
  const char *value;
} REALattribute;

/* Method record, 48 bytes: methods and shared methods. */
typedef struct REALmethodDefinition {
  void *function;        /* the method; for an assignable method, the getter */
  void *setterFunction;  /* setter of an assignable method, else null */
  const char *declaration;
  uint32_t mFlags;
  uint8_t reserved[20];
} REALmethodDefinition;

/* A property whose getter and setter are both this value is a direct field:
   the host reads and writes it at `param` inside the instance data. */
#define REAL_DIRECT_FIELD ((void *)(intptr_t)-1)

/* Property record, 96 bytes: properties and shared properties. */
typedef struct REALproperty {
  const char *group;
  const char *name;
  const char *type;
  uint32_t flags;
  uint32_t pad0;
  void *getter;
  void *setter;
  intptr_t param;
  void *editor;
  intptr_t enumCount;
  void *enumEntries;
  intptr_t attributeCount;
  REALattribute *attributes;
} REALproperty;

/* Event record, 32 bytes. The host fills `key` at registration. */
typedef struct REALevent {
  const char *declaration;
  void *key;
  void *reserved1;
  void *reserved2;
} REALevent;

/* Constant record, 40 bytes: "Name = literal". */
typedef struct REALconstant {
  const char *declaration;
  void *reserved[4];
} REALconstant;

/* Class record, 232 bytes. */
typedef struct REALclassDefinition {
  uint32_t version;
  uint32_t pad0;
  const char *name;
  const char *superName;
  size_t dataSize;
  size_t dataOffset; /* written by the host */
  void (*constructor)(REALobject);
  void (*destructor)(REALobject);
  REALproperty *properties;
  size_t propertyCount;
  REALmethodDefinition *methods;
  size_t methodCount;
  REALevent *events;
  size_t eventCount;
  void *eventInstances;
  size_t eventInstanceCount;
  const char *interfaces;
  REALattribute *attributes;
  size_t attributeCount;
  REALconstant *constants;
  size_t constantCount;
  uint32_t mFlags;
  uint32_t pad1;
  REALproperty *sharedProperties;
  size_t sharedPropertyCount;
  REALmethodDefinition *sharedMethods;
  size_t sharedMethodCount;
  void *delegates;
  size_t delegateCount;
  void *enums;
  size_t enumCount;
} REALclassDefinition;

/* Filled by "PluginGetStringData", handed back to "PluginDisposeStringData". */
typedef struct REALstringData {
  const void *data;
  int64_t length;
  uint64_t hostPrivate[3];
} REALstringData;

/* Element kinds of "RuntimeArrayCreateSingleDimBoundedArray". */
enum { kREALArrayOfString = 3, kREALArrayOfObject = 4, kREALArrayOfInteger = 11 };

/* Text encodings, the same numbers on host and platform. */
enum {
  kREALEncodingMacRoman = 0x0,
  kREALEncodingUTF16 = 0x100,
  kREALEncodingISOLatin1 = 0x201,
  kREALEncodingWindowsLatin1 = 0x500,
  kREALEncodingASCII = 0x600,
  kREALEncodingUTF8 = 0x08000100,
  kREALEncodingUTF32 = 0x0C000100,
  kREALEncodingUTF16BE = 0x10000100,
  kREALEncodingUTF16LE = 0x14000100,
  kREALEncodingUTF32BE = 0x18000100,
  kREALEncodingUTF32LE = 0x1C000100,
  kREALEncodingNone = 0xFFFF
};

/* Variant types answered by "XHVariantType" (the host language's VarType numbers). */
enum {
  kREALVariantNil = 0,
  kREALVariantInt32 = 2,
  kREALVariantInt64 = 3,
  kREALVariantDouble = 5,
  kREALVariantDate = 7,
  kREALVariantString = 8,
  kREALVariantObject = 9,
  kREALVariantBoolean = 11,
  kREALVariantArray = 4096 /* added to the element type */
};

/*
 * Entry points beyond the classic ones, through which a family part makes and
 * reads Dictionaries and Variants. Every handle they answer carries one
 * reference for the caller; arguments are borrowed.
 *
 *   "XHNewDictionary"        REALobject (void)
 *   "XHDictionaryCount"      int64_t (REALobject dict)
 *   "XHDictionaryKey"        REALvariant (REALobject dict, int64_t index)      in insertion order
 *   "XHDictionaryValue"      REALvariant (REALobject dict, REALvariant key)    null when missing
 *   "XHDictionarySetValue"   void (REALobject dict, REALvariant key, REALvariant value)
 *   "XHNewVariantString"     REALvariant (REALstring)
 *   "XHNewVariantInteger"    REALvariant (int64_t)
 *   "XHNewVariantUInt64"     REALvariant (uint64_t)     of type Int64, as a UInt64 is; it reads and prints unsigned
 *   "XHNewVariantDouble"     REALvariant (double)
 *   "XHNewVariantBoolean"    REALvariant (int)
 *   "XHNewVariantDate"       REALvariant (double secondsSince1970)
 *   "XHNewVariantObject"     REALvariant (REALobject)   an object, array, MemoryBlock or Dictionary; null gives Nil
 *   "XHVariantType"          int32_t (REALvariant)      kREALVariant...; a null handle is Nil
 *   "XHVariantInteger"       int64_t (REALvariant)
 *   "XHVariantIsUnsigned"    int (REALvariant)          1 for a Variant made from a UInt64
 *   "XHVariantDouble"        double (REALvariant)       also the seconds of a Date
 *   "XHVariantBoolean"       int (REALvariant)
 *   "XHVariantString"        REALstring (REALvariant)
 *   "XHVariantObject"        REALobject (REALvariant)
 *   "XHObjectClassName"      const char * (REALobject)  the class name of any host object
 *   "XHArrayObjectGet"       REALobject (REALarrayObject, int64_t index)
 *   "XHArrayStringGet"       REALstring (REALarrayString, int64_t index)
 *   "XHArrayElementKind"     int32_t (REALobject array) kREALArrayOf...; -1 when not an array
 */

#ifdef __cplusplus
}
#endif

#endif
