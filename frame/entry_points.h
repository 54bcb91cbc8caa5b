// Host entry points, looked up by name through the resolver on first use.
// A non-null answer is cached for the process; a null answer is not, so the
// lookup is tried again next time. Every host call of the plug-in goes
// through HOST_ENTRY(name), which yields a typed function pointer or null.
#pragma once

#include "real_plugin.h"

#include <stdint.h>

extern "C" {
extern REALResolver gResolver;
}
extern double rbversion_rbversion;           // host version; 0.0 until reported
extern uint32_t CurrentREALControlVersion;   // class-record version
extern const char *gpartname;                // "Tessik"
extern const char *gpluginname;              // "Quorvel"

// Answers the cached entry point in *slot, or asks the resolver and caches a
// non-null answer. Null when there is no resolver or the host lacks the name.
void *ResolveEntryPoint(void **slot, const char *name);

// Accessor procedures handed out by the Plugin...ArrayProc entry points.
typedef int64_t (*IntegerArrayGetFn)(REALarrayInteger array, int64_t index);
typedef void (*IntegerArraySetFn)(REALarrayInteger array, int64_t value, int64_t index);
typedef void (*IntegerArrayInsertFn)(REALarrayInteger array, int64_t index, int64_t value);
typedef void (*StringArrayInsertFn)(REALarrayString array, int64_t index, REALstring value);
typedef void (*ObjectArrayInsertFn)(REALarrayObject array, int64_t index, REALobject value);

// name, result, parameters
#define TESSIK_HOST_ENTRY_POINTS(X)                                                        \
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
  X(PluginDisposeStringData, void, (REALstringData * data))                                \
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

namespace entry {
#define TESSIK_DECLARE_ENTRY(name, result, params)                         \
  using name##_fn = result(*) params;                                      \
  inline name##_fn name() {                                                \
    static void *slot;                                                     \
    return reinterpret_cast<name##_fn>(ResolveEntryPoint(&slot, #name));   \
  }
TESSIK_HOST_ENTRY_POINTS(TESSIK_DECLARE_ENTRY)
#undef TESSIK_DECLARE_ENTRY
}  // namespace entry

// HOST_ENTRY(PluginNewInstance) -> REALobject (*)(const char *) or null.
#define HOST_ENTRY(name) (::entry::name())

// The reference-counting steps every caller needs; each is skipped for a null
// handle or when the host lacks the entry point.
inline void LockObjectZRV(REALobject o) {
  if (o)
    if (auto fn = HOST_ENTRY(REALLockObject)) fn(o);
}
inline void UnlockObjectZRV(REALobject o) {
  if (o)
    if (auto fn = HOST_ENTRY(REALUnlockObject)) fn(o);
}
inline void LockStringZRV(REALstring s) {
  if (s)
    if (auto fn = HOST_ENTRY(REALLockString)) fn(s);
}
inline void UnlockStringZRV(REALstring s) {
  if (s)
    if (auto fn = HOST_ENTRY(REALUnlockString)) fn(s);
}
// "PluginNewInstance": a new host object of the class with one reference, or null.
inline REALobject NewInstanceZRV(const char *className) {
  auto fn = HOST_ENTRY(PluginNewInstance);
  return fn ? fn(className) : nullptr;
}

#include "scoped.h"

// Host references as scoped owners: HostString::adopt(REALBuildString(...)).
struct HostStringTraits {
  using Type = REALstring;
  static void Retain(REALstring s) { LockStringZRV(s); }
  static void Release(REALstring s) { UnlockStringZRV(s); }
};
using HostString = Scoped<HostStringTraits>;

// Any host object handle: objects, MemoryBlocks, FolderItems, arrays.
template <class T>
struct HostObjectTraits {
  using Type = T;
  static void Retain(T o) { LockObjectZRV(reinterpret_cast<REALobject>(o)); }
  static void Release(T o) { UnlockObjectZRV(reinterpret_cast<REALobject>(o)); }
};
template <class T = REALobject>
using HostObject = Scoped<HostObjectTraits<T>>;
