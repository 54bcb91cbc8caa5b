// A host runtime that loads REAL plug-ins and drives them as the Xojo runtime
// does. Tests, the listing tool and the script runner use it.
//
// One Host per process: plug-ins keep process-wide state, so a test that needs
// other settings runs in a process of its own (every test case does).
//
// Calling convention of plug-in functions, as the host calls them:
//   method                   R fn(REALobject self, args...)
//   shared method            R fn(args...)
//   property getter          T fn(REALobject self, intptr_t param)
//   property setter          void fn(REALobject self, intptr_t param, T value)
//   shared property getter   T fn(void)
//   shared property setter   void fn(T value)
//   assignable method        getter R fn(self, args...); setter void fn(self, args..., value)
//   record ctor / dtor       void fn(REALobject self)
//   event handler            R fn(REALobject self, args...)
// Integer and Int64 are 64-bit, Int32 32-bit, UInt64 unsigned 64-bit, Single
// float, Double double, Boolean one byte; String, objects, arrays,
// MemoryBlock, FolderItem, Variant and Dictionary are handles; ByRef
// parameters are pointers.
//
// Entry points the resolver answers (C signatures; handles as in real_plugin.h):
//   double  REALGetRBVersion(void)
//   void    RegisterPluginVersion(uint32_t version)
//   void    PluginRegisterClass(REALclassDefinition *)
//   REALobject PluginNewInstance(const char *className)    one reference, or null
//   void    REALLockObject(REALobject) / REALUnlockObject(REALobject)
//   void    REALLockString(REALstring) / REALUnlockString(REALstring)
//   REALclassRef pluginObjectType(const char *className)
//   int     RuntimeObjectIsa(REALobject, REALclassRef)
//   int     REALSetPropValueString(REALobject, const char *name, REALstring)
//   int     REALSetPropValueInteger(REALobject, const char *name, int64_t)
//   int     REALGetPropValueString(REALobject, const char *name, REALstring *out)  out: one reference
//   void    RuntimeRaiseException(REALobject)
//   REALobject PluginCallFunctionWithExceptionHandler(void (*fn)(void *), void *arg)  one reference
//   void   *REALLoadGlobalMethod(const char *module, const char *declaration)
//   void   *REALLoadObjectMethod(REALobject, const char *declaration)
//   void   *GetEventInstance(REALobject, void *eventKey)
//   REALstring REALBuildString(const void *bytes, int64_t length)       encoding none
//   REALstring REALBuildStringWithEncoding(const void *bytes, int64_t length, uint32_t encoding)
//   uint32_t REALGetStringEncoding(REALstring)
//   void    REALSetStringEncoding(REALstring, uint32_t encoding)
//   REALstring REALConvertString(REALstring, uint32_t encoding)
//   void   *REALGetStringCFString(REALstring, int)       an NSString/CFString owned by the caller
//   const char *StringGetCString(REALstring)             NUL-terminated bytes; null for null
//   int     PluginGetStringData(REALstring, uint32_t encoding, REALstringData *)
//   void    PluginDisposeStringData(REALstringData *)
//   void   *memoryBlockGetPtr(REALmemoryBlock) / int64_t memoryBlockGetSize(REALmemoryBlock)
//   REALobject RuntimeArrayCreateSingleDimBoundedArray(int32_t kind, int64_t upperBound)
//   int64_t RuntimeUBound(REALobject array)
//   REALstring RuntimeDirectReadStringArray(REALobject array, int64_t index)  one reference
//   int64_t (*PluginIntegerArrayGetProc(REALobject))(REALobject, int64_t index)
//   void    (*PluginIntegerArraySetProc(REALobject))(REALobject, int64_t value, int64_t index)
//   void    (*PluginIntegerArrayInsertProc(REALobject))(REALobject, int64_t index, int64_t value)
//   void    (*PluginStringArrayInsertProc(REALobject))(REALobject, int64_t index, REALstring)
//   void    (*PluginObjectArrayInsertProc(REALobject))(REALobject, int64_t index, REALobject)
//   and the "XH..." entry points listed in real_plugin.h.
// Null handles are accepted everywhere and mean nothing / the empty string.
#pragma once

#include "real_plugin.h"
#include "scoped.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Objective-C defines Nil as a macro; Value::Nil below is an enumerator.
#pragma push_macro("Nil")
#undef Nil

namespace xhost {

// ---------------------------------------------------------------- settings

struct Settings {
  double version = 2023.0;          // what "REALGetRBVersion" answers
  std::set<std::string> hidden;     // entry points, global-method and object-method
                                    // declarations the host does not answer
                                    // ("REALGetStringCFString" switches platform
                                    // strings off)
  bool broken_array_layout = false; // arrays whose upper-bound field is not where
                                    // a plug-in's layout self-test looks
  int64_t memoryblock_shortfall = 0; // "Constructor(bytes as Integer)" makes
                                     // this many bytes fewer than asked
};

// ------------------------------------------------------------ declarations

struct Param {
  std::string name;
  std::string type;      // "String", "Integer", "NSUUIDZRV", "String()" ...
  bool byref = false;
  bool has_default = false;
  std::string default_value;  // the literal as written
};

struct Declaration {
  std::string name;
  std::vector<Param> params;
  std::string result;    // empty for a Sub
};

// Parses "name(a as T, ByRef b as U = 1) as R"; throws std::invalid_argument
// with a message naming what was expected.
Declaration parse_declaration(std::string_view text);

// ----------------------------------------------------------- class records

enum class MemberKind { Method, SharedMethod, Property, SharedProperty, Event, Constant };

struct Member {
  MemberKind kind;
  Declaration decl;                 // properties: name and result type only
  std::string text;                 // the declaration as written in the record
  uint32_t flags = 0;
  void *function = nullptr;         // getter for properties and assignables
  void *setter = nullptr;
  intptr_t param = 0;               // direct-field offset
  bool direct_field() const;
  std::vector<REALattribute> attributes;
  const REALevent *event = nullptr; // Event: the record
  std::string constant_value;       // Constant: the literal
  const struct ClassInfo *owner = nullptr;  // the class that declares it
};

struct ClassState;  // the host's own bookkeeping of a class

struct ClassInfo {
  std::string name;
  const ClassInfo *super = nullptr;
  REALclassDefinition *record = nullptr; // null for built-in and script classes
  size_t data_offset = 48;               // of this class's own data
  size_t data_size = 0;                  // after rounding
  std::vector<Member> members;           // in record order: properties, methods,
                                         // events, constants, shared properties,
                                         // shared methods
  bool builtin = false;
  std::string plugin;                    // path of the plug-in that registered it
  // Script or test subclasses: event name -> handler.
  std::map<std::string, void *> handlers;
  ClassState *state = nullptr;           // set when the host adds the class
};

// ------------------------------------------------------------ owned handles

class Host;

// The host's own handles, scoped owners of one reference each, counted by
// the host of this process: adopt() takes over a reference the caller owns,
// retain() adds one, release() hands it back; copies add one of their own.
struct ObjTraits {
  using Type = REALobject;
  static void Retain(REALobject o);
  static void Release(REALobject o);
};
struct StrTraits {
  using Type = REALstring;
  static void Retain(REALstring s);
  static void Release(REALstring s);
};
using Obj = Scoped<ObjTraits>;
using Str = Scoped<StrTraits>;

// A host exception delivered to the caller of a plug-in function.
struct HostException : std::runtime_error {
  HostException(Obj e, std::string cls, std::string msg, int64_t number);
  Obj object;
  std::string class_name;
  std::string message;
  int64_t error_number;
};

// A host-side error: unknown class or member, a type that does not fit, an
// extra unlock. Never a crash.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ----------------------------------------------------------------- the host

class Host {
 public:
  // Starts the host of this process with the settings; a second call throws.
  static Host &start(Settings settings = {});
  static Host &get();

  const Settings &settings() const;

  // dlopen a plug-in and call its REALPluginMain with the resolver.
  void load(const std::string &path);
  // The resolver handed to plug-ins, for tests that call it directly.
  REALResolver resolver() const;

  // What registration left behind.
  uint32_t announced_version() const;   // from "RegisterPluginVersion"; 0 if none
  const ClassInfo *find_class(std::string_view name) const;  // case-insensitive
  const ClassInfo &cls(std::string_view name) const;         // throws HostError
  std::vector<const ClassInfo *> classes() const;            // registration order
  // Problems found in records at registration (superclass missing, direct
  // field outside the instance data, declaration that does not parse).
  const std::vector<std::string> &record_errors() const;

  // Finds a member by kind and declaration (overloads differ by declaration)
  // or by name alone when the name is unique; walks the superclass chain.
  const Member &member(std::string_view cls, MemberKind kind, std::string_view decl_or_name) const;
  // A property by name, or else an assignable method of that name without
  // parameters (`volume`); shared members when `shared`. Throws HostError.
  const Member &readable(std::string_view cls, std::string_view name, bool shared) const;
  // All members of a name, for overload resolution by the script runner.
  std::vector<const Member *> members_named(std::string_view cls, std::string_view name) const;

  // ---- objects
  Obj new_object(std::string_view cls);   // "PluginNewInstance": record ctors, no Constructor method
  bool is_a(REALobject o, std::string_view cls) const;
  std::string class_of(REALobject o) const;
  // Instance data of a plug-in class inside o (48 bytes in for the first class).
  void *instance_data(REALobject o, std::string_view cls) const;

  // Script or test subclass of a registered class (an empty `super`: a class
  // of its own), with event handlers by event name. "GetEventInstance"
  // answers them; `destructor` runs when one of its objects goes.
  void define_subclass(std::string_view name, std::string_view super,
                       std::map<std::string, void *> handlers = {}, void (*destructor)(REALobject) = nullptr);
  // Decides per object whether a subclass handler is answered: Xojo code that
  // binds handlers with AddHandler has one for some objects and events only.
  // Without a filter every handler of the object's class is answered.
  using EventFilter = std::function<bool(REALobject self, const std::string &event_name)>;
  void set_event_filter(EventFilter filter);

  // ---- calls; each runs inside an autorelease pool and throws HostException
  // when the plug-in raised one. Argument types: int64_t, int32_t, uint64_t,
  // double, float, bool, REALobject, REALstring, Obj, Str, and pointers for
  // ByRef. Result types: void, those scalars, Obj, Str (owning the reference
  // the plug-in handed back).
  template <class R = void, class... A>
  R call(const Obj &self, std::string_view decl, A... args);
  template <class R = void, class... A>
  R call_shared(std::string_view cls, std::string_view decl, A... args);
  // New object, then its "Constructor" method of that declaration.
  template <class... A>
  Obj construct(std::string_view cls, std::string_view decl, A... args);
  template <class T>
  T get(const Obj &self, std::string_view property);
  template <class T>
  void set(const Obj &self, std::string_view property, T value);
  template <class T>
  T get_shared(std::string_view cls, std::string_view property);
  template <class T>
  void set_shared(std::string_view cls, std::string_view property, T value);
  // The assigning half of an assignable method: d.integerForKey("k") = 5.
  template <class V, class... A>
  void assign(const Obj &self, std::string_view decl, V value, A... args);
  std::string constant(std::string_view cls, std::string_view name) const;

  // Runs fn(args) inside a pool, then delivers a pending exception.
  void invoke(const std::function<void()> &fn);
  // Takes the exception a plug-in raised and not yet delivered (null if none).
  Obj take_pending_exception();

  // ---- strings, in any encoding of the encodings table; converted with iconv
  Str str(std::string_view utf8, uint32_t encoding = kREALEncodingUTF8);
  Str str_bytes(const void *bytes, size_t length, uint32_t encoding);
  std::string utf8(REALstring s) const;          // converted to UTF-8; "" for null
  std::string bytes(REALstring s) const;         // raw bytes
  uint32_t encoding(REALstring s) const;
  std::string utf8(const Str &s) const { return utf8(s.get()); }

  // ---- built-in classes
  Obj memoryblock(size_t size);
  std::string memoryblock_bytes(const Obj &mb) const;
  bool memoryblock_resize(const Obj &mb, size_t size);   // keeps the bytes; false when out of memory
  bool memoryblock_little_endian(const Obj &mb) const;
  Obj folderitem(const std::string &native_path);
  std::string native_path(const Obj &folderitem) const;
  Obj dictionary();
  Obj variant_string(std::string_view utf8);
  Obj variant_integer(int64_t);
  Obj variant_double(double);
  Obj variant_boolean(bool);
  Obj variant_object(const Obj &);
  // Records of the FolderItem requests plug-ins made: "global" (through
  // GetTrueFolderItem) or "constructor", with the path text and mode.
  struct FolderItemRequest { std::string via, path; int64_t mode; };
  const std::vector<FolderItemRequest> &folderitem_requests() const;

  // ---- arrays (element kinds kREALArrayOf...)
  Obj new_array(int kind, int64_t upper_bound = -1);
  Obj string_array(const std::vector<std::string> &utf8);
  Obj integer_array(const std::vector<int64_t> &values);
  std::vector<std::string> strings_of(const Obj &array) const;
  std::vector<int64_t> integers_of(const Obj &array) const;
  std::vector<Obj> objects_of(const Obj &array) const;
  int64_t ubound(const Obj &array) const;
  int array_kind(const Obj &array) const;   // -1 when not an array
  // How many arrays were created through "RuntimeArrayCreateSingleDimBoundedArray".
  int64_t arrays_created() const;

  // ---- reference tracking
  std::map<std::string, int64_t> live_objects() const;  // class -> count
  int64_t live_strings() const;
  // Errors such as an unlock of a handle that has no reference left.
  const std::vector<std::string> &reference_errors() const;
  // Human-readable report of what is alive, for test failure messages.
  std::string leak_report() const;
  // What is alive now, to compare with later: leaks_since answers "" when
  // nothing more is alive and no reference error was recorded since, else
  // leak_report().
  struct LiveCounts {
    std::map<std::string, int64_t> objects;
    int64_t strings = 0;
    size_t reference_errors = 0;
  };
  LiveCounts live_counts() const;
  std::string leaks_since(const LiveCounts &before) const;

  // ---- platform
  // Runs the platform run loop for the given seconds so callbacks arrive.
  void run_loop(double seconds);

  // Dynamic calls for the script runner: arguments and result in a tagged
  // form; the host converts them by the member's declared types with libffi.
  struct Value {
    enum Kind { Nil, Integer, Double, Boolean, String, Object } kind = Nil;
    int64_t i = 0;
    double d = 0;
    bool b = false;
    uint8_t byte = 0;       // Boolean: the byte passed for True when not 0
                            // (compiled code may hold any non-zero byte)
    Str s;
    Obj o;
    Value *ref = nullptr;   // ByRef: the final value is written to *ref after
                            // the call (into the argument itself when null)
  };
  Value call_member(const Member &m, const Obj *self, std::vector<Value> &args);
  Value get_member(const Member &m, const Obj *self);            // properties
  void set_member(const Member &m, const Obj *self, Value value); // properties, assignables
                                                                  // (args first for assignables)
  void set_assignable(const Member &m, const Obj &self, std::vector<Value> &args, Value value);
  // A native function with an event handler's signature (the object, then
  // the event's parameters) whose calls reach `handler` with the arguments
  // in tagged form; its result goes back by the declared type, strings and
  // objects with one reference for the caller. Lives as long as the process.
  using Handler = std::function<Value(REALobject self, std::vector<Value> &args)>;
  void *make_handler(const Declaration &event, Handler handler);

  ~Host();
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  struct Impl;
  Impl &impl() const { return *impl_; }

 private:
  explicit Host(Settings);
  std::unique_ptr<Impl> impl_;
};

// An autorelease pool for platform calls made outside Host calls, as a test
// body makes them; drained when it goes.
class AutoreleasePool {
 public:
  AutoreleasePool();
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool &) = delete;
  AutoreleasePool &operator=(const AutoreleasePool &) = delete;

 private:
  void *pool_;
};

// Captures NSLog output while alive (GNUstep's printf handler on Linux).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines() const;  // message text, without the date prefix
  std::string text() const;
  void clear();
};

}  // namespace xhost

#include "xhost/host_calls.h"  // the call templates

#pragma pop_macro("Nil")
