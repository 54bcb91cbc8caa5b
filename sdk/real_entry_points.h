/*
 * The host's entry points, one typed table: name, result, parameters.
 *
 * Plug-ins look each name up through the resolver (real_plugin.h); the host
 * answers them. Every side expands the same table, so a signature is written
 * once: the plug-in's and the family's lookups yield pointers of exactly
 * these types, and the host's resolver takes only functions of them.
 *
 *   #define DECLARE(name, result, params) ...
 *   REAL_HOST_ENTRY_POINTS(DECLARE)
 *
 * REAL_ENTRY_TYPE(name) is the function-pointer type of an entry point.
 * Usable from C and C++.
 */
#ifndef REAL_ENTRY_POINTS_H
#define REAL_ENTRY_POINTS_H

#include "real_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Accessor procedures handed out by the Plugin...ArrayProc entry points. */
typedef int64_t (*IntegerArrayGetFn)(REALarrayInteger array, int64_t index);
/* The value stands before the index here, the reverse of the insert procedures below. Both are
   int64_t, so a call with the two swapped still compiles: storing 7 at index 2 is set(array, 7,
   2), while set(array, 2, 7) means the value 2 at index 7. A plug-in gets the pointer by calling
   PluginIntegerArraySetProc with the array, so two lookups lead to it: first the entry point by
   name, then this procedure from its result. */
typedef void (*IntegerArraySetFn)(REALarrayInteger array, int64_t value, int64_t index);
/* Index first, then value: inserting 7 at index 2 is insert(array, 2, 7). The compiler cannot tell
   the two int64_t arguments apart, so code copied from a call of the setter needs them exchanged
   by hand. PluginIntegerArrayInsertProc hands this pointer out. It returns nothing, so the call
   itself does not tell whether the insertion took place; RuntimeUBound can be asked for the
   array's upper bound before and after. */
typedef void (*IntegerArrayInsertFn)(REALarrayInteger array, int64_t index, int64_t value);
/* The same order as for integers, index before value, with a string handle in place of the number.
   PluginStringArrayInsertProc answers with this type. The tables offer no setter for strings, only
   this insertion and two ways to read, RuntimeDirectReadStringArray and XHArrayStringGet, which
   both take the array and then the index. */
typedef void (*StringArrayInsertFn)(REALarrayString array, int64_t index, REALstring value);
/* The object counterpart, handed out by PluginObjectArrayInsertProc; XHArrayObjectGet reads an
   element back. These typedefs must stand above the expansion at the end of the header, because
   rows of the data table use them as result types. Changing the parameters of one changes what
   every caller of the pointer has to pass, although the row in the table stays the same. */
typedef void (*ObjectArrayInsertFn)(REALarrayObject array, int64_t index, REALobject value);

/* Registration, objects, exceptions, methods and strings. */
#define REAL_CORE_ENTRY_POINTS(X)                                                          \
  X(REALGetRBVersion, double, (void))                                                      \
  X(RegisterPluginVersion, void, (uint32_t version))                                       \
  X(PluginRegisterClass, void, (REALclassDefinition * record))                             \
  X(PluginNewInstance, REALobject, (const char *className))                                \
  X(REALLockObject, void, (REALobject object))                                             \
  X(REALUnlockObject, void, (REALobject object))                                           \
  X(REALLockString, void, (REALstring string))                                             \
  X(REALUnlockString, void, (REALstring string))                                           \
  X(pluginObjectType, REALclassRef, (const char *className))                               \
  X(RuntimeObjectIsa, int, (REALobject object, REALclassRef cls))                          \
  X(REALSetPropValueString, int, (REALobject object, const char *name, REALstring value))  \
  X(REALSetPropValueInteger, int, (REALobject object, const char *name, int64_t value))    \
  X(REALGetPropValueString, int, (REALobject object, const char *name, REALstring *value)) \
  X(RuntimeRaiseException, void, (REALobject exception))                                   \
  X(PluginCallFunctionWithExceptionHandler, REALobject, (void (*fn)(void *), void *arg))   \
  X(REALLoadGlobalMethod, void *, (const char *module, const char *declaration))           \
  X(REALLoadObjectMethod, void *, (REALobject object, const char *declaration))            \
  X(GetEventInstance, void *, (REALobject object, void *eventKey))                         \
  X(REALBuildString, REALstring, (const void *bytes, int64_t length))                      \
  X(REALBuildStringWithEncoding, REALstring, (const void *bytes, int64_t length, uint32_t encoding)) \
  X(REALGetStringEncoding, uint32_t, (REALstring string))                                  \
  X(REALSetStringEncoding, void, (REALstring string, uint32_t encoding))                   \
  X(REALConvertString, REALstring, (REALstring string, uint32_t encoding))                 \
  X(REALGetStringCFString, const void *, (REALstring string, int flags))                   \
  X(StringGetCString, const char *, (REALstring string))                                   \
  X(PluginGetStringData, int, (REALstring string, uint32_t encoding, REALstringData * data)) \
  X(PluginDisposeStringData, void, (REALstringData * data))

/* MemoryBlocks and arrays. */
#define REAL_DATA_ENTRY_POINTS(X)                                                          \
  X(memoryBlockGetPtr, void *, (REALmemoryBlock block))                                    \
  X(memoryBlockGetSize, int64_t, (REALmemoryBlock block))                                  \
  X(RuntimeArrayCreateSingleDimBoundedArray, REALobject, (int32_t elementKind, int64_t upperBound)) \
  X(RuntimeUBound, int64_t, (REALobject array))                                            \
  X(RuntimeDirectReadStringArray, REALstring, (REALarrayString array, int64_t index))      \
  X(PluginIntegerArrayGetProc, IntegerArrayGetFn, (REALarrayInteger array))                \
  X(PluginIntegerArraySetProc, IntegerArraySetFn, (REALarrayInteger array))                \
  X(PluginIntegerArrayInsertProc, IntegerArrayInsertFn, (REALarrayInteger array))          \
  X(PluginStringArrayInsertProc, StringArrayInsertFn, (REALarrayString array))             \
  X(PluginObjectArrayInsertProc, ObjectArrayInsertFn, (REALarrayObject array))

/* Dictionaries, Variants and class names for the family's parts. Every handle
   they answer carries one reference for the caller; arguments are borrowed. */
#define REAL_FAMILY_ENTRY_POINTS(X)                                                        \
  X(XHNewDictionary, REALobject, (void))                                                   \
  X(XHDictionaryCount, int64_t, (REALobject dictionary))                                   \
  X(XHDictionaryKey, REALvariant, (REALobject dictionary, int64_t index))                  \
  X(XHDictionaryValue, REALvariant, (REALobject dictionary, REALvariant key))              \
  X(XHDictionarySetValue, void, (REALobject dictionary, REALvariant key, REALvariant value)) \
  X(XHNewVariantString, REALvariant, (REALstring value))                                   \
  X(XHNewVariantInteger, REALvariant, (int64_t value))                                     \
  X(XHNewVariantUInt64, REALvariant, (uint64_t value))                                     \
  X(XHNewVariantDouble, REALvariant, (double value))                                       \
  X(XHNewVariantBoolean, REALvariant, (int value))                                         \
  X(XHNewVariantDate, REALvariant, (double secondsSince1970))                              \
  X(XHNewVariantObject, REALvariant, (REALobject value))                                   \
  X(XHVariantType, int32_t, (REALvariant variant))                                         \
  X(XHVariantInteger, int64_t, (REALvariant variant))                                      \
  X(XHVariantIsUnsigned, int, (REALvariant variant))                                       \
  X(XHVariantDouble, double, (REALvariant variant))                                        \
  X(XHVariantBoolean, int, (REALvariant variant))                                          \
  X(XHVariantString, REALstring, (REALvariant variant))                                    \
  X(XHVariantObject, REALobject, (REALvariant variant))                                    \
  X(XHObjectClassName, const char *, (REALobject object))                                  \
  X(XHArrayObjectGet, REALobject, (REALarrayObject array, int64_t index))                  \
  X(XHArrayStringGet, REALstring, (REALarrayString array, int64_t index))                  \
  X(XHArrayElementKind, int32_t, (REALobject array))

/* Every entry point. */
#define REAL_HOST_ENTRY_POINTS(X) \
  REAL_CORE_ENTRY_POINTS(X) REAL_DATA_ENTRY_POINTS(X) REAL_FAMILY_ENTRY_POINTS(X)

/* REAL_ENTRY_TYPE(PluginNewInstance) is REALobject (*)(const char *). */
#define REAL_DECLARE_ENTRY_TYPE(name, result, params) typedef result(*RealEntry_##name) params;
/* Turns each row of the three tables into one typedef, so the row for RuntimeUBound becomes
   typedef int64_t(*RealEntry_RuntimeUBound)(REALobject array). A new entry point needs only a row
   in one of the tables to get its type here. Names must be unique across all three, as each one
   forms a typedef name. The rows are expanded inside the extern "C" block, which gives the
   function types C linkage in C++. Since lookups go by name, a plug-in built with an older
   signature would still ask for the same name, so existing rows should keep their parameters. */
REAL_HOST_ENTRY_POINTS(REAL_DECLARE_ENTRY_TYPE)
#undef REAL_DECLARE_ENTRY_TYPE
#define REAL_ENTRY_TYPE(name) RealEntry_##name

#ifdef __cplusplus
}
#endif

#endif
