// Host entry points, looked up by name through the resolver on first use.
// A non-null answer is cached for the process; a null answer is not, so the
// lookup is tried again next time. Every host call of the plug-in goes
// through HOST_ENTRY(name), which yields a typed function pointer or null.
#pragma once

#include "real_entry_points.h"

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

// One cached lookup per entry point of the host's table (real_entry_points.h).
namespace entry {
#define TESSIK_DECLARE_ENTRY(name, result, params)                                   \
  inline REAL_ENTRY_TYPE(name) name() {                                              \
    static void *slot;                                                               \
    return reinterpret_cast<REAL_ENTRY_TYPE(name)>(ResolveEntryPoint(&slot, #name)); \
  }
REAL_HOST_ENTRY_POINTS(TESSIK_DECLARE_ENTRY)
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
