// Inner workings of the host runtime, shared by its source files.
#pragma once

#include "xhost/host.h"

#include "handle_set.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace xhost {

// Every host object starts with this 48-byte header; class data follows.
// The reference count sits at offset 24, where plug-ins may look for it.
struct ObjectHeader {
  uint64_t magic;
  const ClassInfo *cls;
  uint32_t destroying;
  uint32_t pad;
  int64_t refs;
  uint64_t serial;
  uint64_t reserved;
};
static_assert(sizeof(ObjectHeader) == 48, "host object header is 48 bytes");

struct StringRec {
  uint64_t magic;
  int64_t refs;
  uint32_t encoding;
  std::string bytes;  // always followed by NULs (std::string keeps one)
};

constexpr uint64_t kLiveObject = 0x4a424f54534f4858ull;
constexpr uint64_t kDeadObject = 0x44414544534f4858ull;
constexpr uint64_t kLiveString = 0x52545354534f4858ull;
constexpr uint64_t kDeadString = 0x44525354534f4858ull;

inline ObjectHeader *header(REALobject o) { return reinterpret_cast<ObjectHeader *>(o); }
inline StringRec *record(REALstring s) { return reinterpret_cast<StringRec *>(s); }

// Case-insensitive hashing and equality for class names; transparent, so
// that a lookup by string_view or C string makes no copy.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const;
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
// Names are ASCII: letters fold to lower case, every other byte stays.
inline char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lower(std::string_view s);
bool same_name(std::string_view a, std::string_view b);
// Whitespace collapsed and dropped next to punctuation, lower case: the form
// in which declarations are compared.
std::string normal_declaration(std::string_view text);

// Declared types, as calls pass them.
enum class TypeKind { Void, Int8, Int16, Int32, Int64, Single, Double, Boolean, String, Handle };
struct TypeInfo {
  TypeKind kind = TypeKind::Void;
  bool is_unsigned = false;
  bool is_variant = false;
  bool is_enum = false;
};
TypeInfo type_info(std::string_view type);
// Bytes a direct field of the type takes in the instance data.
size_t field_width(const TypeInfo &t);

// Class-level hooks that are not member functions: record constructor and
// destructor, or the host's own for built-in classes.
struct ClassHooks {
  void (*constructor)(REALobject) = nullptr;
  void (*destructor)(REALobject) = nullptr;
  size_t object_size = 0;  // whole host object
  // Called when the object lost a reference and lives on (cycle collection).
  void (*released)(REALobject) = nullptr;
};

// What the host keeps of each class for its objects' lives, found from the
// class in one step.
struct ClassState {
  ClassHooks hooks;
  const Member *destructor = nullptr;  // its own "Destructor" method, if declared
  int64_t live = 0;                    // objects of exactly this class alive
};

// Where a class's own instance data starts: after the header, or after its
// superclass's data rounded up to 8 bytes.
size_t data_offset_after(const ClassInfo *super);

struct EventKey {
  const ClassInfo *owner;
  std::string name;
  std::string folded;  // lower(name): the key of ClassInfo::handlers
};

struct GlobalMethod {
  const char *declaration;
  void *function;
};

struct Host::Impl {
  Settings settings;
  std::recursive_mutex mutex;
  Host::EventFilter event_filter;

  std::deque<ClassInfo> classes;
  std::vector<ClassInfo *> order;
  std::unordered_map<std::string, ClassInfo *, NameHash, NameEqual> by_name;
  // Plug-ins name the classes they make from the same few places: the class
  // last found for a name at an address is tried first, kept only when the
  // text there is its name as registered.
  static constexpr size_t kClassCacheSize = 32;
  std::atomic<const ClassInfo *> class_by_address[kClassCacheSize] = {};
  std::deque<ClassState> class_states;
  std::vector<std::string> record_errors;
  uint32_t announced_version = 0;
  uint32_t loading_version = 0;    // announced by the plug-in being loaded
  std::string loading_plugin;
  std::deque<EventKey> event_keys;
  std::deque<std::vector<void *>> event_blocks;  // record version 9
  std::vector<void *> libraries;

  std::map<std::string, const Member *> member_cache;

  // Handles alive, and those recently released: the graveyard keeps them
  // (marked dead) so that a late unlock is reported, not a crash.
  HandleSet live_objects, live_strings;
  static constexpr size_t kGraveyardSize = 4096;
  std::vector<void *> graveyard = std::vector<void *>(kGraveyardSize);  // a ring, oldest next
  size_t graveyard_next = 0;
  int64_t string_count = 0;
  uint64_t next_serial = 1;
  std::vector<std::string> reference_errors;

  REALobject pending = nullptr;
  int depth = 0;

  std::vector<FolderItemRequest> folder_requests;
  int64_t arrays_created = 0;

  // ---- objects (host.cpp)
  const ClassInfo *class_named(const char *name);  // of a non-null C string
  REALobject new_object(const ClassInfo *cls);
  void construct(const ClassInfo *cls, REALobject o);
  // A record constructor or destructor of class c on o.
  void run_hook(const ClassInfo *c, void (*hook)(REALobject), REALobject o);
  void lock(REALobject o);
  void unlock(REALobject o);
  bool valid(REALobject o) const;
  const ClassInfo *class_of(REALobject o) const;  // null for a bad handle
  // Whether o is a live object of cls or of a subclass of it.
  bool is_a(REALobject o, const ClassInfo *cls) const;
  void destroy(REALobject o);
  void bury(void *handle);  // keeps a released handle for a while, then frees it
  bool buried(const void *handle) const;
  void reference_error(std::string text);
  // "<use> of a released <what>" or "<use> of an unknown <what> handle".
  void handle_error(const char *use, const void *handle, const char *what);
  ClassInfo &add_class(ClassInfo info, ClassHooks hooks);
  void register_record(REALclassDefinition *rec);
  const Member *find_member(const ClassInfo *cls, MemberKind kind, std::string_view decl_or_name) const;
  void *event_handler(REALobject o, void *key) const;

  // Runs plug-in code in a pool with the platform guard; never throws for a
  // pending host exception (callers take it).
  void run_plugin(const std::function<void()> &fn);
  void raise(REALobject exception);                         // keeps it pending
  void raise_new(const char *cls, const std::string &msg);  // builds and raises
  REALobject take_pending();

  // ---- strings (strings.cpp)
  REALstring new_string(const void *bytes, size_t length, uint32_t encoding);
  void lock(REALstring s);
  void unlock(REALstring s);
  bool valid(REALstring s) const;
  // The record of a live string; for a released or unknown handle a
  // reference error naming the use, and null.
  const StringRec *live_record(REALstring s, const char *use) const;
  // The string's text in another encoding; nullopt when it cannot be read.
  std::optional<std::string> convert(REALstring s, uint32_t to) const;

  // ---- built-in classes and arrays (builtins.cpp)
  void register_builtins();
  const GlobalMethod *global_method(std::string_view declaration) const;
  bool hidden(std::string_view name_or_declaration) const;

  // ---- direct fields and property access (dynamic.cpp)
  Value read_property(const Member &m, REALobject self);
  void write_property(const Member &m, REALobject self, Value v);
};

Host::Impl &impl();  // of the started host; aborts when none

// Conversions between encodings with iconv; nullopt when `from` or `to` is
// not an encoding of the table or the bytes do not read in `from`.
// Characters that `to` cannot hold become '?'.
std::optional<std::string> convert_bytes(std::string_view bytes, uint32_t from, uint32_t to);
bool known_encoding(uint32_t encoding);
// NSStringEncoding matching a host encoding number (0 when none).
unsigned long platform_encoding(uint32_t encoding);

// The entry point table (resolver.cpp).
void *resolve_entry(const char *name);

// Platform pieces (platform.mm / guard.m).
void *platform_pool_push();
void platform_pool_pop(void *pool);
void *platform_string(const std::string &bytes, uint32_t encoding);  // retained NSString
void platform_run_loop(double seconds);
}  // namespace xhost

extern "C" {
// Runs fn(ctx); a platform exception is caught and described in name/reason
// (malloc'd); answers 1 when one was caught.
int xhost_platform_guard(void (*fn)(void *), void *ctx, char **name, char **reason);
}
