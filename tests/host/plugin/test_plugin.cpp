// A small REAL plug-in that exercises the host: classes with every kind of
// member, a subclass, an event, and shared methods that use the entry points
// the way plug-ins do.
#include "real_plugin.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Registers three classes with a plug-in host and gives it plain functions to call for their
// members. REALPluginMain stores the resolver, picks a record version from the host version, fills
// the records and registers them; after that the host comes in only through the function pointers
// in those records. Entry points are looked up by name at each use through entry, so the resolver
// has to be stored first. Instance data is found through the dataOffset of each class record,
// which is read at run time. Constructors and destructors leave a trace in one global log that
// TakeLog hands out and empties.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

REALResolver gResolver;
// Stays 0.0 when the host does not answer REALGetRBVersion, which then selects record version 9.
double gVersion;
// Goes into the version field of each class record and tells Fire how the event key is stored.
uint32_t gRecordVersion;
// Notes since the last TakeLog, joined by semicolons and shared by all instances.
std::string gLog;

template <class F>
F entry(const char *name) {
  // The cast is unchecked, so F has to match the entry point's real signature. An unset resolver
  // gives null, just like a name the resolver answers with null.
  return reinterpret_cast<F>(gResolver ? gResolver(name) : nullptr);
}

void note(const char *text) {
  if (!gLog.empty()) gLog += ";";
  gLog += text;
}

// The caller owns the returned reference and has to unlock it or hand it on. The length is passed
// along, so zero bytes inside s do not end the string.
REALstring text(const std::string &s) {
  auto build = entry<REALstring (*)(const void *, int64_t, uint32_t)>("REALBuildStringWithEncoding");
  return build ? build(s.data(), int64_t(s.size()), kREALEncodingUTF8) : nullptr;
}

// A null string, a missing entry point and a failed read all give "", so callers cannot tell them
// from an empty string. The reference to s stays with the caller.
std::string utf8(REALstring s) {
  auto get = entry<int (*)(REALstring, uint32_t, REALstringData *)>("PluginGetStringData");
  auto dispose = entry<void (*)(REALstringData *)>("PluginDisposeStringData");
  REALstringData d;
  if (!s || !get || !get(s, kREALEncodingUTF8, &d)) return "";
  // The bytes are copied before the dispose call, because d.data is not valid after it.
  std::string r(static_cast<const char *>(d.data), size_t(d.length));
  dispose(&d);
  return r;
}

// The pointer type alone picks between these two overloads, so a raw slot has to be cast to the
// right type before it is unlocked.
void unlock(REALobject o) { entry<void (*)(REALobject)>("REALUnlockObject")(o); }
void unlock(REALstring s) { entry<void (*)(REALstring)>("REALUnlockString")(s); }

void raise(const char *cls, const std::string &message) {
  auto make = entry<REALobject (*)(const char *)>("PluginNewInstance");
  REALobject e = make(cls);
  // A class name the host cannot instantiate still ends in an exception, only of the general
  // class.
  if (!e) e = make("RuntimeException");
  REALstring m = text(message);
  entry<int (*)(REALobject, const char *, REALstring)>("REALSetPropValueString")(e, "Message", m);
  entry<int (*)(REALobject, const char *, int64_t)>("REALSetPropValueInteger")(e, "ErrorNumber", 0);
  entry<void (*)(REALobject)>("RuntimeRaiseException")(e);
  // The raise call returns here, so the references made above are dropped after it. Callers of
  // raise likewise carry on and have to return a valid value or null.
  unlock(e);
  unlock(m);
}

// ------------------------------------------------------------------ TPBase

REALclassDefinition TPBaseClass;
// The key is empty at first; the host writes it into this record on registration and Fire reads it
// back, so the array has to stay writable and alive.
REALevent TPBaseEvents[] = {{"Ping(n as Integer) as Integer", nullptr, nullptr, nullptr}};

// Reaches an 8-byte slot in TPBase's part of an instance. With a dataOffset of 48, offset 16 is
// byte 64 of the object. A TPDerived instance keeps TPBase's data at the same place, so this works
// for both.
int64_t &field(REALobject self, size_t offset) {
  return *reinterpret_cast<int64_t *>(reinterpret_cast<char *>(self) + TPBaseClass.dataOffset + offset);
}

void TPBaseConstructor(REALobject) { note("TPBase constructor"); }
void TPBaseDestructor(REALobject self) {
  note("TPBase destructor");
  // Slot 8 backs the direct property Name, so the string reference left in it is dropped with the
  // object.
  unlock(reinterpret_cast<REALstring>(field(self, 8)));
}

// The number in the property record arrives as param and serves as the slot offset: Counter passes
// 16.
int64_t CounterGet(REALobject self, intptr_t param) { return field(self, size_t(param)); }
void CounterSet(REALobject self, intptr_t param, int64_t v) { field(self, size_t(param)) = v; }

int64_t Add(REALobject, int64_t a, int64_t b) { return a + b; }
// Mixes integer, floating-point and Boolean arguments of different widths, so one passed in the
// wrong place or size changes the sum: 1, 2.5, 0.25 and true give 1003.75.
double Mix(REALobject, int32_t a, double b, float c, bool d) { return a + b + c + (d ? 1000 : 0); }
bool Negate(REALobject, bool b) { return !b; }
REALstring EchoString(REALobject, REALstring s) {
  // The argument's reference belongs to the caller and the result needs one of its own, so the
  // same string is locked once more.
  entry<void (*)(REALstring)>("REALLockString")(s);
  return s;
}
REALstring EchoInteger(REALobject, int64_t n) { return text("#" + std::to_string(n)); }
// A ByRef parameter arrives as a pointer. The default of 1 for by exists only in the declaration
// text; this function always expects the value to be passed.
void Bump(REALobject, int64_t *n, int64_t by) { *n += by; }
// The temporary string behind c_str() lives until the end of the full expression, so the name
// stays valid during raise.
void Fail(REALobject, REALstring cls, REALstring message) { raise(utf8(cls).c_str(), utf8(message)); }

int64_t Fire(REALobject self, int64_t n) {
  void *key = TPBaseEvents[0].key;
  // Under record version 9 the key field points to a block of pointers and the second one is the
  // key to look up; later versions hold the key itself.
  if (gRecordVersion == 9) key = static_cast<void **>(key)[1];
  auto find = entry<void *(*)(REALobject, void *)>("GetEventInstance");
  auto handler = reinterpret_cast<int64_t (*)(REALobject, int64_t)>(find(self, key));
  // An instance without a handler for Ping gives a null pointer, reported as -1.
  return handler ? handler(self, n) : -1;
}

// Shared by all instances, since neither accessor looks at the object. Reading an absent key adds
// it with the value 0, and keys differ by case.
std::map<std::string, int64_t> gItems;
int64_t ItemGet(REALobject, REALstring key) { return gItems[utf8(key)]; }
void ItemSet(REALobject, REALstring key, int64_t value) { gItems[utf8(key)] = value; }

int64_t gShared;
// Accessors of shared members get no object argument, so their parameter lists start with the
// value itself.
int64_t SharedGet() { return gShared; }
void SharedSet(int64_t v) { gShared = v; }

// The string is built before the log is cleared; a second call right after gives an empty string.
REALstring TakeLog() {
  REALstring s = text(gLog);
  gLog.clear();
  return s;
}
double HostVersion() { return gVersion; }
int64_t RecordVersion() { return gRecordVersion; }

// REAL_DIRECT_FIELD in place of the accessors makes the host use the memory itself, and the number
// after it is the offset in the class data: 0 for Handle, 8 for Name. Counter has real accessors,
// which get its 16 as param.
REALproperty TPBaseProperties[] = {
    {nullptr, "Handle", "Integer", 0x6, 0, REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, 0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "Name", "String", 0x6, 0, REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, 8, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "Counter", "Integer", 0x6, 0, (void *)CounterGet, (void *)CounterSet, 16, nullptr, 0, nullptr, 0, nullptr},
};
// The function pointers lose their types here, so nothing checks them against the declarations:
// Integer needs int64_t, Int32 needs int32_t and Single needs float. Item has a second function,
// its setter, which takes the new value last. The two Echo entries are told apart by parameter
// type.
REALmethodDefinition TPBaseMethods[] = {
    {(void *)Add, nullptr, "Add(a as Integer, b as Integer) as Integer", 0x4, {}},
    {(void *)Mix, nullptr, "Mix(a as Int32, b as Double, c as Single, d as Boolean) as Double", 0x4, {}},
    {(void *)Negate, nullptr, "Negate(b as Boolean) as Boolean", 0x4, {}},
    {(void *)EchoString, nullptr, "Echo(s as String) as String", 0x4, {}},
    {(void *)EchoInteger, nullptr, "Echo(n as Integer) as String", 0x4, {}},
    {(void *)Bump, nullptr, "Bump(ByRef n as Integer, by as Integer = 1)", 0x4, {}},
    {(void *)Fail, nullptr, "Fail(cls as String, message as String)", 0x4, {}},
    {(void *)Fire, nullptr, "Fire(n as Integer) as Integer", 0x4, {}},
    {(void *)ItemGet, (void *)ItemSet, "Item(key as String) as Integer", 0x4, {}},
};
// Name and value share one text, with or without spaces around the equals sign.
REALconstant TPBaseConstants[] = {{"kAnswer = 42", {}}, {"kMask=&h10", {}}};
REALattribute HiddenAttribute[] = {{"Hidden", ""}};
REALproperty TPBaseSharedProperties[] = {
    {nullptr, "Shared", "Integer", 0x26, 0, (void *)SharedGet, (void *)SharedSet, 0, nullptr, 0, nullptr, 1, HiddenAttribute},
};
REALmethodDefinition TPBaseSharedMethods[] = {
    {(void *)TakeLog, nullptr, "TakeLog() as String", 0x4, {}},
    {(void *)HostVersion, nullptr, "HostVersion as Double", 0x4, {}},
    {(void *)RecordVersion, nullptr, "RecordVersion as Integer", 0x4, {}},
};

// --------------------------------------------------------------- TPDerived

REALclassDefinition TPDerivedClass;
void TPDerivedConstructor(REALobject) { note("TPDerived constructor"); }
void TPDerivedDestructor(REALobject) { note("TPDerived destructor"); }
// This is a declared method named Destructor, separate from the destructor callback in the record;
// each leaves its own note, so the log shows both and their order.
void TPDerivedDestructorMethod(REALobject) { note("TPDerived Destructor method"); }
// Stores n at the start of TPDerived's own data. The helper field would not do, as it adds
// TPBase's offset.
void TPDerivedConstructorMethod(REALobject self, int64_t n) {
  note("TPDerived Constructor method");
  *reinterpret_cast<int64_t *>(reinterpret_cast<char *>(self) + TPDerivedClass.dataOffset) = n;
}
int64_t Own(REALobject self) {
  return *reinterpret_cast<int64_t *>(reinterpret_cast<char *>(self) + TPDerivedClass.dataOffset);
}
REALmethodDefinition TPDerivedMethods[] = {
    {(void *)TPDerivedConstructorMethod, nullptr, "Constructor(n as Integer)", 0x4, {}},
    {(void *)TPDerivedDestructorMethod, nullptr, "Destructor", 0x84, {}},
    {(void *)Own, nullptr, "Own as Integer", 0x4, {}},
};

// ------------------------------------------------------------------ TPHost

// A MemoryBlock the way plug-ins make one: constructor through the host's
// exception handler, checked against the size asked for.
struct BlockWork {
  int64_t size;
  // Stays null unless a block of sufficient size was made; MakeBlock takes null as failure.
  REALobject result;
};
// Runs inside the host's exception handler, so an exception from the constructor comes back to
// MakeBlock as an object.
void NewBlockWork(void *p) {
  auto *w = static_cast<BlockWork *>(p);
  REALobject mb = entry<REALobject (*)(const char *)>("PluginNewInstance")("MemoryBlock");
  if (!mb) return;
  auto load = entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  auto ctor = reinterpret_cast<void (*)(REALobject, int64_t)>(load(mb, "Constructor(bytes as Integer)"));
  if (ctor) {
    ctor(mb, w->size);
    // A larger block is accepted, a smaller one is not: 15 bytes for a request of 16 falls through
    // to the unlock.
    if (entry<int64_t (*)(REALmemoryBlock)>("memoryBlockGetSize")(reinterpret_cast<REALmemoryBlock>(mb)) >= w->size) {
      w->result = mb;
      return;
    }
  }
  unlock(mb);
}
REALobject MakeBlock(int64_t size) {
  BlockWork w{size, nullptr};
  REALobject caught = entry<REALobject (*)(void (*)(void *), void *)>("PluginCallFunctionWithExceptionHandler")(NewBlockWork, &w);
  // What was caught is dropped; the null result then leads to one uniform OutOfMemoryException,
  // whichever step failed.
  if (caught) unlock(caught);
  if (!w.result) raise("OutOfMemoryException", "Failed to allocate a memoryblock with " + std::to_string(size) + " bytes in size.");
  return w.result;
}

// A FolderItem the way plug-ins ask for one: the global method, else the constructor.
REALobject FileFor(REALstring path, int64_t mode) {
  auto global = entry<void *(*)(void *, const char *)>("REALLoadGlobalMethod");
  auto get = reinterpret_cast<REALobject (*)(REALstring, int64_t)>(
      global ? global(nullptr, "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem") : nullptr);
  // The constructor is tried only when the host does not offer the global method.
  if (get) return get(path, mode);
  REALobject f = entry<REALobject (*)(const char *)>("PluginNewInstance")("FolderItem");
  auto load = entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  auto ctor = reinterpret_cast<void (*)(REALobject, REALstring, int64_t)>(load(f, "Constructor(path As String, pathMode As Integer = 0)"));
  if (!ctor) {
    // The instance exists already although it cannot be constructed, so its reference has to go
    // before null is returned.
    unlock(f);
    return nullptr;
  }
  ctor(f, path, mode);
  return f;
}
REALstring PathOf(REALobject f) {
  REALstring s = nullptr;
  auto get = entry<int (*)(REALobject, const char *, REALstring *)>("REALGetPropValueString");
  return get && get(f, "NativePath", &s) ? s : nullptr;
}

// The layout self-test of plug-ins that read host arrays directly.
bool ArraySelfTest() {
  auto create = entry<REALobject (*)(int32_t, int64_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  // 1234 is the upper bound, not the count, so the array has 1235 elements.
  REALobject a = create(kREALArrayOfInteger, 1234);
  if (!a) return false;
  // The entry point does not set anything itself: it returns the setter that fits this array,
  // which is then called.
  auto set = reinterpret_cast<void (*)(REALobject, int64_t, int64_t)>(entry<void *(*)(REALobject)>("PluginIntegerArraySetProc")(a));
  auto get = reinterpret_cast<int64_t (*)(REALobject, int64_t)>(entry<void *(*)(REALobject)>("PluginIntegerArrayGetProc")(a));
  int64_t ubound = entry<int64_t (*)(REALobject)>("RuntimeUBound")(a);
  set(a, 12345, 0);
  set(a, 123456, 9);
  const char *base = reinterpret_cast<const char *>(a);
  // From 2021.0 on the dimension count is read as 8 bytes and the bound lies at 84; before, the
  // count is 4 bytes and the bound lies at 76.
  bool recent = gVersion >= 2021.0;
  // dims has to start at zero, because the older layout fills only 4 of its 8 bytes.
  int64_t refs, dims = 0;
  int32_t stored_ubound;
  int64_t *slots;
  std::memcpy(&refs, base + 24, 8);
  std::memcpy(&dims, base + 64, recent ? 8 : 4);
  std::memcpy(&stored_ubound, base + (recent ? 84 : 76), 4);
  std::memcpy(&slots, base + 56, 8);
  // Element 1 was never set and has to read as 0. The slots pointer is tested before it is
  // followed, and the reads at 0 and 9 show that elements lie 8 bytes apart.
  bool ok = ubound == 1234 && get(a, 0) == 12345 && get(a, 1) == 0 && get(a, 9) == 123456 && refs == 1 &&
            dims == 1 && stored_ubound == 1234 && slots && slots[0] == 12345 && slots[9] == 123456;
  unlock(a);
  return ok;
}

REALstring JoinStrings(REALobject array) {
  auto ubound = entry<int64_t (*)(REALobject)>("RuntimeUBound");
  auto read = entry<REALstring (*)(REALobject, int64_t)>("RuntimeDirectReadStringArray");
  std::string out;
  // A null array or an upper bound of -1 skips the loop and gives "". Each string read brings a
  // reference that is unlocked in the same round.
  for (int64_t i = 0; array && i <= ubound(array); ++i) {
    REALstring s = read(array, i);
    out += (i ? "," : "") + utf8(s);
    unlock(s);
  }
  return text(out);
}

REALobject Squares(int64_t n) {
  // An upper bound of -1 makes an empty array. Inserting at index i, equal to the current count,
  // appends, so n = 4 gives 0, 1, 4, 9.
  REALobject a = entry<REALobject (*)(int32_t, int64_t)>("RuntimeArrayCreateSingleDimBoundedArray")(kREALArrayOfInteger, -1);
  auto insert = reinterpret_cast<void (*)(REALobject, int64_t, int64_t)>(entry<void *(*)(REALobject)>("PluginIntegerArrayInsertProc")(a));
  for (int64_t i = 0; i < n; ++i) insert(a, i, i * i);
  return a;
}

REALobject Words(REALstring s) {
  REALobject a = entry<REALobject (*)(int32_t, int64_t)>("RuntimeArrayCreateSingleDimBoundedArray")(kREALArrayOfString, -1);
  auto insert = reinterpret_cast<void (*)(REALobject, int64_t, REALstring)>(entry<void *(*)(REALobject)>("PluginStringArrayInsertProc")(a));
  std::string all = utf8(s);
  int64_t i = 0;
  // Splits at single spaces: two in a row give an empty word between them, while one at the end
  // adds nothing, since b then equals the size.
  for (size_t b = 0; b < all.size();) {
    size_t e = all.find(' ', b);
    if (e == std::string::npos) e = all.size();
    REALstring w = text(all.substr(b, e - b));
    insert(a, i++, w);
    // The array holds its own reference after the insert, so the one from text is dropped.
    unlock(w);
    b = e + 1;
  }
  return a;
}

// Answers the words and raises as well, as a member that fails late does.
REALobject WordsThenFail(REALstring s) {
  REALobject words = Words(s);
  raise("UnsupportedOperationException", "answered and raised");
  return words;
}

bool IsA(REALobject o, REALstring cls) {
  REALclassRef ref = entry<REALclassRef (*)(const char *)>("pluginObjectType")(utf8(cls).c_str());
  // An unknown class name gives a null reference and answers false without asking the host.
  return ref && entry<int (*)(REALobject, REALclassRef)>("RuntimeObjectIsa")(o, ref);
}

// The handler passes on a single untyped pointer, so the string handle itself travels as the
// argument.
void RaiseWork(void *message) { raise("NilObjectException", utf8(static_cast<REALstring>(message))); }
REALstring CatchRaise(REALstring message) {
  REALobject caught = entry<REALobject (*)(void (*)(void *), void *)>("PluginCallFunctionWithExceptionHandler")(RaiseWork, message);
  if (!caught) return nullptr;
  REALstring m = nullptr;
  // The message is read while the exception is still held; its reference goes to the caller.
  entry<int (*)(REALobject, const char *, REALstring *)>("REALGetPropValueString")(caught, "Message", &m);
  unlock(caught);
  return m;
}

void ExtraUnlock(REALobject o) { unlock(o); }
bool HasEntry(REALstring name) { return entry<void *>(utf8(name).c_str()) != nullptr; }

REALstring Convert(REALstring s, int64_t encoding) {
  return entry<REALstring (*)(REALstring, uint32_t)>("REALConvertString")(s, uint32_t(encoding));
}
int64_t EncodingOf(REALstring s) { return entry<uint32_t (*)(REALstring)>("REALGetStringEncoding")(s); }
// The bytes are taken as they are; the encoding only labels them and converts nothing.
REALstring Build(REALobject mb, int64_t encoding) {
  auto ptr = entry<void *(*)(REALmemoryBlock)>("memoryBlockGetPtr")(reinterpret_cast<REALmemoryBlock>(mb));
  auto size = entry<int64_t (*)(REALmemoryBlock)>("memoryBlockGetSize")(reinterpret_cast<REALmemoryBlock>(mb));
  return entry<REALstring (*)(const void *, int64_t, uint32_t)>("REALBuildStringWithEncoding")(ptr, size, uint32_t(encoding));
}
REALobject DataOf(REALstring s, int64_t encoding) {
  REALstringData d;
  if (!entry<int (*)(REALstring, uint32_t, REALstringData *)>("PluginGetStringData")(s, uint32_t(encoding), &d)) return nullptr;
  // An empty string gives null, with no block made. MakeBlock may also return null after raising,
  // and the string data is disposed of either way.
  REALobject mb = d.length ? MakeBlock(d.length) : nullptr;
  if (mb) std::memcpy(entry<void *(*)(REALmemoryBlock)>("memoryBlockGetPtr")(reinterpret_cast<REALmemoryBlock>(mb)), d.data, size_t(d.length));
  entry<void (*)(REALstringData *)>("PluginDisposeStringData")(&d);
  return mb;
}
int64_t LengthOf(REALstring s) {
  auto global = entry<void *(*)(void *, const char *)>("REALLoadGlobalMethod");
  // The spacing and case of this declaration are the plug-in's own; the host has to match it
  // regardless. The method counts bytes, not characters.
  auto lenb = reinterpret_cast<int64_t (*)(REALstring)>(global ? global(nullptr, "LenB( s as string ) as integer") : nullptr);
  return lenb ? lenb(s) : -1;
}

REALclassDefinition TPHostClass;
REALmethodDefinition TPHostSharedMethods[] = {
    {(void *)MakeBlock, nullptr, "MakeBlock(size as Integer) as MemoryBlock", 0x4, {}},
    {(void *)FileFor, nullptr, "FileFor(path as String, mode as Integer) as FolderItem", 0x4, {}},
    {(void *)PathOf, nullptr, "PathOf(f as FolderItem) as String", 0x4, {}},
    {(void *)ArraySelfTest, nullptr, "ArraySelfTest() as Boolean", 0x4, {}},
    {(void *)JoinStrings, nullptr, "JoinStrings(a as String()) as String", 0x4, {}},
    {(void *)Squares, nullptr, "Squares(n as Integer) as Integer()", 0x4, {}},
    {(void *)Words, nullptr, "Words(s as String) as String()", 0x4, {}},
    {(void *)WordsThenFail, nullptr, "WordsThenFail(s as String) as String()", 0x4, {}},
    {(void *)IsA, nullptr, "IsA(o as Object, cls as String) as Boolean", 0x4, {}},
    {(void *)CatchRaise, nullptr, "CatchRaise(message as String) as String", 0x4, {}},
    {(void *)ExtraUnlock, nullptr, "ExtraUnlock(o as Object)", 0x4, {}},
    {(void *)HasEntry, nullptr, "HasEntry(name as String) as Boolean", 0x4, {}},
    {(void *)Convert, nullptr, "Convert(s as String, encoding as Integer) as String", 0x4, {}},
    {(void *)EncodingOf, nullptr, "EncodingOf(s as String) as Integer", 0x4, {}},
    {(void *)Build, nullptr, "Build(bytes as MemoryBlock, encoding as Integer) as String", 0x4, {}},
    {(void *)DataOf, nullptr, "DataOf(s as String, encoding as Integer) as MemoryBlock", 0x4, {}},
    {(void *)LengthOf, nullptr, "LengthOf(s as String) as Integer", 0x4, {}},
};

void setup_records() {
  // Starting from an empty record leaves each field not set below at zero. The counts written as
  // numbers have to be changed together with their arrays.
  TPBaseClass = REALclassDefinition{};
  TPBaseClass.name = "TPBase";
  // Covers the 8-byte slots at 0, 8 and 16.
  TPBaseClass.dataSize = 32;
  TPBaseClass.constructor = TPBaseConstructor;
  TPBaseClass.destructor = TPBaseDestructor;
  TPBaseClass.properties = TPBaseProperties;
  TPBaseClass.propertyCount = 3;
  TPBaseClass.methods = TPBaseMethods;
  TPBaseClass.methodCount = sizeof TPBaseMethods / sizeof TPBaseMethods[0];
  TPBaseClass.events = TPBaseEvents;
  TPBaseClass.eventCount = 1;
  TPBaseClass.constants = TPBaseConstants;
  TPBaseClass.constantCount = 2;
  TPBaseClass.mFlags = 0x4;
  TPBaseClass.sharedProperties = TPBaseSharedProperties;
  TPBaseClass.sharedPropertyCount = 1;
  TPBaseClass.sharedMethods = TPBaseSharedMethods;
  TPBaseClass.sharedMethodCount = 3;

  TPDerivedClass = REALclassDefinition{};
  TPDerivedClass.name = "TPDerived";
  TPDerivedClass.superName = "TPBase";
  TPDerivedClass.dataSize = 16;
  TPDerivedClass.constructor = TPDerivedConstructor;
  TPDerivedClass.destructor = TPDerivedDestructor;
  TPDerivedClass.methods = TPDerivedMethods;
  TPDerivedClass.methodCount = 3;
  TPDerivedClass.mFlags = 0x4;

  TPHostClass = REALclassDefinition{};
  TPHostClass.name = "TPHost";
  TPHostClass.mFlags = 0x4;
  TPHostClass.sharedMethods = TPHostSharedMethods;
  TPHostClass.sharedMethodCount = sizeof TPHostSharedMethods / sizeof TPHostSharedMethods[0];
}

}  // namespace

EXPORT void REALPluginMain(REALResolver resolver) {
  // Has to come first, as entry gives null for everything until the resolver is stored.
  gResolver = resolver;
  auto version = entry<double (*)()>("REALGetRBVersion");
  gVersion = version ? version() : 0.0;
  // The first threshold reached wins: 2012.5 gives 10 and 2011.5 gives 9.
  gRecordVersion = gVersion >= 2013.04 ? 13 : gVersion >= 2013.03 ? 12 : gVersion >= 2013.0 ? 11 : gVersion >= 2012.0 ? 10 : 9;
  if (auto announce = entry<void (*)(uint32_t)>("RegisterPluginVersion")) announce(gRecordVersion);
  setup_records();
  auto reg = entry<void (*)(REALclassDefinition *)>("PluginRegisterClass");
  // TPBase has to be registered before TPDerived, which names it as its superclass.
  for (REALclassDefinition *c : {&TPBaseClass, &TPDerivedClass, &TPHostClass}) {
    // setup_records has just zeroed the version, so it is set before the host sees the record.
    c->version = gRecordVersion;
    if (reg) reg(c);
  }
}
