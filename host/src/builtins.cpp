// The host's own classes: exceptions, MemoryBlock, FolderItem, Dictionary,
// Variant and arrays, their entry points, and the global methods.
#include "internal.h"
#include "entry_answer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace xhost {

namespace {
using Value = Host::Value;

// Has to match a property of RuntimeException in kExceptionMembers, because raise_new dereferences
// what find_member returns for it.
const char kMessage[] = "Message";

// Nothing here checks the class or a null handle, so callers settle the type first. The offset is
// in bytes from the end of the header: an exception has its message at 0 and its error number at
// 8.
template <class T>
T &data(REALobject o, size_t offset = 0) {
  return *reinterpret_cast<T *>(reinterpret_cast<char *>(o) + sizeof(ObjectHeader) + offset);
}

// The built-in classes the hot paths check for, each found by name once
// (the host lives as long as the process).
struct BuiltinClasses {
  const ClassInfo *memory_block, *folder_item, *dictionary, *variant, *string_array, *integer_array, *object_array;
};
// The first call looks up all the names at once, so it has to come after register_builtins has
// added these classes.
const BuiltinClasses &builtin() {
  static const BuiltinClasses kClasses = [] {
    Host &h = Host::get();
    return BuiltinClasses{&h.cls("MemoryBlock"), &h.cls("FolderItem"), &h.cls("Dictionary"), &h.cls("Variant"),
                          &h.cls("String()"),    &h.cls("Integer()"),  &h.cls("Object()")};
  }();
  return kClasses;
}

// Of a live Dictionary or Variant (or a subclass), its built-in class; else
// null. One handle check, for the hot paths.
const ClassInfo *builtin_container(REALobject o) {
  // The walk goes up through the supers and returns the built-in class itself, so callers can
  // compare the result with == even for an object of a subclass.
  const BuiltinClasses &b = builtin();
  for (const ClassInfo *c = impl().class_of(o); c; c = c->super)
    if (c == b.dictionary || c == b.variant) return c;
  return nullptr;
}

// Callers do not count on this leaving their function: after it they return nothing, or a neutral
// value such as 0, false or null.
void raise(const char *cls, const std::string &msg) { impl().raise_new(cls, msg); }

// ------------------------------------------------------------- exceptions

void exception_destructor(REALobject self) { impl().unlock(data<REALstring>(self, 0)); }

// ------------------------------------------------------------ MemoryBlock

struct MemoryData {
  // Owned, from calloc or realloc. It has to start out null, since memoryblock_fill frees the old
  // pointer before it stores the new one.
  uint8_t *bytes;
  // The size the user sees. At 0 there is still one allocated byte behind `bytes`.
  int64_t size;
  bool big_endian;   // LittleEndian is the default, as on every current machine
};

// Resetting the data leaves a null pointer and size 0 behind, so no dangling pointer stays in the
// object.
void memoryblock_destructor(REALobject self) {
  std::free(data<MemoryData>(self).bytes);
  data<MemoryData>(self) = {};
}

// Replaces the contents with zeroed bytes. A negative size would be stored as it is, so callers
// rule it out first.
bool memoryblock_fill(REALobject self, int64_t size) {
  MemoryData &m = data<MemoryData>(self);
  // At least one byte is requested, because calloc may answer null for zero bytes and that would
  // be taken for a failure.
  auto *bytes = static_cast<uint8_t *>(std::calloc(1, size_t(size > 0 ? size : 1)));
  if (!bytes) return false;
  // The old buffer goes only after the new one exists; a failed allocation leaves the block as it
  // was.
  std::free(m.bytes);
  m.bytes = bytes;
  m.size = size;
  return true;
}

// Size assigned: the bytes kept, new ones zero.
bool memoryblock_resize(REALobject self, int64_t size) {
  MemoryData &m = data<MemoryData>(self);
  // Tested here too because Host::memoryblock_resize does not pass through memoryblock_set_size,
  // and a size_t beyond the int64_t range arrives as a negative number.
  if (size < 0) return false;
  // When realloc fails the old buffer stays valid, so the result goes to a local first and m.bytes
  // still points to the old bytes on return.
  auto *bytes = static_cast<uint8_t *>(std::realloc(m.bytes, size_t(size > 0 ? size : 1)));
  if (!bytes) return false;
  // Growing from 4 to 10 bytes clears the 6 bytes from offset 4 on, which realloc leaves
  // undefined; shrinking has nothing to clear.
  if (size > m.size) std::memset(bytes + m.size, 0, size_t(size - m.size));
  m.bytes = bytes;
  m.size = size;
  return true;
}

void memoryblock_constructor(REALobject self, int64_t bytes) {
  if (bytes < 0) return raise("OutOfBoundsException", "A MemoryBlock cannot have a negative size");
  // The setting makes blocks smaller than requested, but not below 0: a request for 10 with a
  // shortfall of 4 gives 6 bytes, and a request for 3 gives an empty block.
  int64_t size = std::max<int64_t>(0, bytes - impl().settings.memoryblock_shortfall);
  if (!memoryblock_fill(self, size))
    raise("OutOfMemoryException", "Cannot allocate a MemoryBlock of " + std::to_string(bytes) + " bytes");
}

int64_t memoryblock_size(REALobject self, intptr_t) { return data<MemoryData>(self).size; }
void memoryblock_set_size(REALobject self, intptr_t, int64_t size) {
  if (size < 0) return raise("OutOfBoundsException", "A MemoryBlock cannot have a negative size");
  if (!memoryblock_resize(self, size))
    raise("OutOfMemoryException", "Cannot allocate a MemoryBlock of " + std::to_string(size) + " bytes");
}
// The flag is stored inverted, so zeroed data already means little-endian.
bool memoryblock_little_endian(REALobject self, intptr_t) { return !data<MemoryData>(self).big_endian; }
void memoryblock_set_little_endian(REALobject self, intptr_t, bool little) { data<MemoryData>(self).big_endian = !little; }

// The pointer is borrowed from the block. Assigning a new size may move the bytes, so a pointer
// fetched earlier must not be used after that.
void *memoryBlockGetPtr(REALmemoryBlock mb) {
  auto o = reinterpret_cast<REALobject>(mb);
  return impl().is_a(o, builtin().memory_block) ? data<MemoryData>(o).bytes : nullptr;
}

int64_t memoryBlockGetSize(REALmemoryBlock mb) {
  auto o = reinterpret_cast<REALobject>(mb);
  return impl().is_a(o, builtin().memory_block) ? data<MemoryData>(o).size : 0;
}

// ------------------------------------------------------------- FolderItem

std::string percent_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Decoding needs two hex digits after the percent sign; otherwise the sign is copied as plain
    // text. "a%2Fb" becomes "a/b", while "%zz" and a final "%4" stay as they are. The casts are
    // there because isxdigit is undefined for negative char values.
    if (s[i] == '%' && i + 2 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      // Skips the two digits; the loop's own ++i moves past the percent sign.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string percent_encode(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // The slash is kept, so the encoded text still has the path's structure.
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first, then low half: a space is 0x20 and gives "%20", a plus sign is 0x2B and
      // gives "%2B".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The native path a request names: mode 2 is URL text (file URLs only);
// the other modes are native paths, relative ones taken from the working folder.
std::optional<std::string> native_from(const std::string &text, int64_t mode) {
  if (text.empty()) return std::nullopt;
  if (mode == 2) {
    if (lower(text.substr(0, 7)) != "file://") return std::nullopt;
    std::string rest = text.substr(7);
    if (lower(rest.substr(0, 9)) == "localhost") rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    return percent_decode(rest);
  }
  // Native text is not percent-decoded, so a "%20" in it stays part of the file name.
  if (text[0] == '/') return text;
  char cwd[4096];
  // getcwd fails when the folder's path does not fit the buffer; the request then counts as naming
  // no path.
  if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
  return std::string(cwd) + "/" + text;
}

// The object's data is one owned pointer to a string, null until a path is set.
void folderitem_destructor(REALobject self) {
  delete data<std::string *>(self);
  data<std::string *>(self) = nullptr;
}

// The reference is to the object's own string and ends with the next folderitem_set or the
// destructor. An item without a path shares one empty string.
const std::string &folder_path(REALobject self) {
  static const std::string kEmpty;
  std::string *p = data<std::string *>(self);
  return p ? *p : kEmpty;
}

// The path is taken by value, so it is a copy of its own before the old string is deleted, even if
// it came from this item's folder_path.
void folderitem_set(REALobject self, std::string path) {
  delete data<std::string *>(self);
  data<std::string *>(self) = new std::string(std::move(path));
}

// Called before the path is examined, so refused requests are recorded as well, with the text and
// mode exactly as they were passed.
void folderitem_request(const char *via, REALstring path, int64_t mode) {
  impl().folder_requests.push_back({via, Host::get().utf8(path), mode});
}

void folderitem_construct(REALobject self, REALstring path, int64_t mode) {
  folderitem_request("constructor", path, mode);
  auto native = native_from(Host::get().utf8(path), mode);
  // A refused path leaves the item without one, and folder_path then gives empty text.
  if (!native) return raise("UnsupportedOperationException", "Not a path of a file: " + Host::get().utf8(path));
  folderitem_set(self, *native);
}

// The alias flag has no effect: both constructors share folderitem_construct and record the same
// kind of request.
void folderitem_constructor_alias(REALobject self, REALstring path, int64_t mode, bool) {
  folderitem_construct(self, path, mode);
}

void folderitem_constructor(REALobject self, REALstring path, int64_t mode) {
  folderitem_construct(self, path, mode);
}

REALstring utf8_string(const std::string &text) {
  return impl().new_string(text.data(), text.size(), kREALEncodingUTF8);
}

REALstring folderitem_native_path(REALobject self, intptr_t) { return utf8_string(folder_path(self)); }

REALstring folderitem_url_path(REALobject self, intptr_t) {
  std::string path = folder_path(self);
  struct stat st;
  if (!path.empty() && path.back() != '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) path += '/';
  return utf8_string("file://" + percent_encode(path));
}

REALstring folderitem_name(REALobject self, intptr_t) {
  std::string path = folder_path(self);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // "/a/b/" has lost its last slash by now and gives "b"; "/" is kept at one character and gives
  // an empty name. Without any slash, npos + 1 wraps to 0 and the whole text is the name.
  return utf8_string(path.substr(path.find_last_of('/') + 1));
}

// stat follows symbolic links, so a link whose target is gone does not exist by this test.
bool folderitem_exists(REALobject self, intptr_t) {
  struct stat st;
  return !folder_path(self).empty() && stat(folder_path(self).c_str(), &st) == 0;
}

REALobject get_true_folder_item(REALstring path, int64_t mode) {
  folderitem_request("global", path, mode);
  auto native = native_from(Host::get().utf8(path), mode);
  // Unlike the constructors, the global method answers a bad path with null and raises nothing.
  if (!native) return nullptr;
  REALobject f = impl().new_object(builtin().folder_item);
  folderitem_set(f, *native);
  return f;
}

// Counts bytes, not characters: "é" in UTF-8 counts as 2. A null string has length 0.
int64_t lenb(REALstring s) {
  const StringRec *r = s ? impl().live_record(s, "LenB") : nullptr;
  return r ? int64_t(r->bytes.size()) : 0;
}

// ---------------------------------------------------------------- Variant

struct VariantData {
  // What VarType reports. The conversions go by value.kind instead, and the two can differ: a Date
  // has type kREALVariantDate but holds a Double.
  int32_t type = kREALVariantNil;
  Value value;
  // Made from a UInt64: the same type as an Int64, the bits read unsigned.
  bool is_unsigned = false;
};

void variant_constructor(REALobject self) { data<VariantData *>(self) = new VariantData; }
void variant_destructor(REALobject self) {
  delete data<VariantData *>(self);
  data<VariantData *>(self) = nullptr;
}

int array_kind_of(REALobject o);

// VarType of any handle: a Variant's own, or that of a bare object.
int32_t XHVariantType(REALobject v) {
  // Liveness is tested before anything else because the later steps read the object's memory.
  if (!v || !impl().valid(v)) return kREALVariantNil;
  if (!impl().is_a(v, builtin().variant)) {
    switch (array_kind_of(v)) {
      case kREALArrayOfString: return kREALVariantArray + kREALVariantString;
      case kREALArrayOfInteger: return kREALVariantArray + kREALVariantInt64;
      case kREALArrayOfObject: return kREALVariantArray + kREALVariantObject;
      default: return kREALVariantObject;
    }
  }
  VariantData *d = data<VariantData *>(v);
  // A Variant that holds an object reports the type of that object, so a wrapped String array
  // answers array plus string. XHNewVariantObject returns a Variant as it is instead of wrapping
  // it, so the recursion meets a bare object.
  if (d->type == kREALVariantObject) return XHVariantType(d->value.o.get());
  return d->type;
}

// Gives a borrowed pointer. Anything that is not a Variant yields the shared Nil value, which
// sends the conversions below to their default case.
const Value *variant_value(REALobject v) {
  static const Value kNil;
  if (!impl().is_a(v, builtin().variant)) return &kNil;
  return &data<VariantData *>(v)->value;
}

int XHVariantIsUnsigned(REALobject v) {
  return v && impl().is_a(v, builtin().variant) && data<VariantData *>(v)->is_unsigned ? 1 : 0;
}

// Takes over the references in `value` and returns the new Variant with one reference for the
// caller. It relies on new_object having run variant_constructor, which allocates the data.
REALobject new_variant(int32_t type, Value value) {
  REALobject v = impl().new_object(builtin().variant);
  VariantData *d = data<VariantData *>(v);
  d->type = type;
  d->value = std::move(value);
  return v;
}

int64_t XHVariantInteger(REALobject v) {
  if (v && impl().valid(v) && !impl().is_a(v, builtin().variant)) return 0;
  const Value &x = *variant_value(v);
  switch (x.kind) {
    case Value::Integer: return x.i;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    case Value::Double: return static_cast<int64_t>(x.d);
    case Value::Boolean: return x.b ? 1 : 0;
    // strtoll reads the leading number and stops: "12abc" gives 12, "abc" gives 0.
    case Value::String: return std::strtoll(Host::get().utf8(x.s).c_str(), nullptr, 10);
    default: return 0;
  }
}

double XHVariantDouble(REALobject v) {
  const Value &x = *variant_value(v);
  switch (x.kind) {
    case Value::Integer:
      // A UInt64 above the signed range is stored as a negative number, so the bits are read as
      // unsigned first: a stored -1 gives about 1.8e19.
      return XHVariantIsUnsigned(v) ? static_cast<double>(uint64_t(x.i)) : static_cast<double>(x.i);
    case Value::Double: return x.d;
    case Value::Boolean: return x.b ? 1 : 0;
    case Value::String: return std::strtod(Host::get().utf8(x.s).c_str(), nullptr);
    default: return 0;
  }
}

bool variant_boolean(REALobject v) {
  const Value &x = *variant_value(v);
  switch (x.kind) {
    case Value::Integer: return x.i != 0;
    case Value::Double: return x.d != 0;
    case Value::Boolean: return x.b;
    // Text is compared with the word and not read as a number, so "1" is false.
    case Value::String: return same_name(Host::get().utf8(x.s), "true");
    default: return false;
  }
}

// One reference for the caller; null for Nil.
REALstring XHVariantString(REALobject v) {
  const Value &x = *variant_value(v);
  char buffer[64];
  switch (x.kind) {
    case Value::String:
      // The Variant keeps its own reference, so one more is added for the caller to release.
      impl().lock(x.s.get());
      return x.s.get();
    case Value::Integer:
      return utf8_string(XHVariantIsUnsigned(v) ? std::to_string(uint64_t(x.i)) : std::to_string(x.i));
    case Value::Double:
      // Up to 15 significant digits without trailing zeros: 0.1 gives "0.1" and 2.0 gives "2". A
      // Date takes this path too, so its text is its count of seconds.
      std::snprintf(buffer, sizeof buffer, "%.15g", x.d);
      return utf8_string(buffer);
    case Value::Boolean: return utf8_string(x.b ? "True" : "False");
    default: return nullptr;
  }
}

// One reference for the caller; a bare object stands for itself.
REALobject XHVariantObject(REALobject v) {
  // Objects that are not Variants are handed back with an extra reference, so the caller releases
  // the result the same way in both cases.
  if (v && impl().valid(v) && !impl().is_a(v, builtin().variant)) {
    impl().lock(v);
    return v;
  }
  const Value &x = *variant_value(v);
  if (x.kind != Value::Object) return nullptr;
  impl().lock(x.o.get());
  return x.o.get();
}

// A Dictionary key in the form in which keys compare and hash: numbers by
// value whatever their type, Booleans, Dates by their text, strings without
// regard to case (as in a Xojo Dictionary: ASCII letters are folded, other
// characters compare as they are), other objects by identity.
struct KeyForm {
  // Compared before anything else, so True and the number 1 are different keys although both store
  // 1 in `number`.
  enum Kind { Nil, Number, Boolean, String, Date, Object } kind = Nil;
  int32_t type = kREALVariantNil;  // Object: the variant type (object or array kind)
  double number = 0;
  std::string text;
  // An address for comparison only, with no reference held. In a Dictionary the entry's key keeps
  // the object alive.
  const void *object = nullptr;
  // Filled in by finish. It picks the first slot to try; operator== leaves it out.
  size_t hash = 0;

  bool operator==(const KeyForm &o) const {
    if (kind != o.kind) return false;
    switch (kind) {
      case Nil: return true;
      case Number:
      case Boolean: return number == o.number;
      case String:
      case Date: return text == o.text;
      case Object: return type == o.type && object == o.object;
    }
    return false;
  }
};

void finish(KeyForm &k);

// A Variant of a string, number or Boolean read straight from its data: the
// form of nearly every key, made with one handle check.
bool plain_variant_form(REALobject key, KeyForm &k) {
  // Each return of false comes before anything is written to k, so key_form can go on with the
  // same k.
  if (builtin_container(key) != builtin().variant) return false;
  const VariantData &d = *data<VariantData *>(key);
  switch (d.type) {
    case kREALVariantString: {
      const StringRec *r = d.value.s ? impl().live_record(d.value.s.get(), "read") : nullptr;
      // Text in another encoding is left to key_form, which converts it to UTF-8 first. The same
      // word stored in two encodings therefore still finds one entry.
      if (r && r->encoding != kREALEncodingUTF8 && r->encoding != kREALEncodingASCII) return false;
      k.kind = KeyForm::String;
      if (r) k.text = lower(r->bytes);
      break;
    }
    case kREALVariantInt64:
      k.kind = KeyForm::Number;
      // Integers and doubles meet as doubles, so the keys 1 and 1.0 find the same entry.
      k.number = static_cast<double>(d.value.i) + 0.0;
      break;
    case kREALVariantDouble:
      k.kind = KeyForm::Number;
      k.number = d.value.d + 0.0;
      break;
    case kREALVariantBoolean:
      k.kind = KeyForm::Boolean;
      k.number = d.value.b ? 1 : 0;
      break;
    default: return false;
  }
  finish(k);
  return true;
}

// The hash of the compared form.
void finish(KeyForm &k) {
  // The hash may depend only on what operator== compares. If equal forms had different hashes, the
  // search would start at different slots and miss an existing key. Starting from the kind
  // separates True from the number 1.
  size_t h = std::hash<int>()(k.kind) * 0x9e3779b97f4a7c15ull;
  switch (k.kind) {
    case KeyForm::Number:
    case KeyForm::Boolean: h ^= std::hash<double>()(k.number); break;
    case KeyForm::String:
    case KeyForm::Date: h ^= std::hash<std::string>()(k.text); break;
    case KeyForm::Object: h ^= std::hash<const void *>()(k.object) + size_t(k.type); break;
    case KeyForm::Nil: break;
  }
  // Mixed, so that the low bits an index uses depend on all of them.
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  k.hash = h;
}

KeyForm key_form(REALobject key) {
  KeyForm k;
  // What follows is for the rest: Dates, text in other encodings, Variants that hold objects, and
  // bare handles.
  if (plain_variant_form(key, k)) return k;
  int32_t type = XHVariantType(key);
  switch (type) {
    // The form keeps its defaults, so a null handle and a Nil Variant are one and the same key.
    case kREALVariantNil: break;
    case kREALVariantInt32:
    case kREALVariantInt64:
    case kREALVariantDouble:
      k.kind = KeyForm::Number;
      k.number = XHVariantDouble(key) + 0.0;  // -0 is 0
      break;
    case kREALVariantBoolean:
      k.kind = KeyForm::Boolean;
      k.number = variant_boolean(key) ? 1 : 0;
      break;
    case kREALVariantString: {
      k.kind = KeyForm::String;
      // XHVariantString returns a reference of its own; adopting it releases it at the end of the
      // block.
      Str text = Str::adopt(XHVariantString(key));
      k.text = lower(Host::get().utf8(text.get()));
      break;
    }
    // The text is the seconds as XHVariantString prints them. A Date and a Double with the same
    // seconds are still different keys, because their kinds differ.
    case kREALVariantDate: {
      k.kind = KeyForm::Date;
      Str text = Str::adopt(XHVariantString(key));
      k.text = Host::get().utf8(text.get());
      break;
    }
    default: {
      k.kind = KeyForm::Object;
      k.type = type;
      // A Variant that holds an object and the bare object itself lead to the same address and so
      // to the same key. The temporary reference ends with the block, and only the address stays
      // in the form.
      Obj o = Obj::adopt(XHVariantObject(key));
      k.object = o.get();
    }
  }
  finish(k);
  return k;
}

// The tagged value a Variant holds.
Value tagged(Value::Kind kind, int64_t i = 0, double d = 0, bool b = false, Str s = Str()) {
  Value v;
  v.kind = kind;
  v.i = i;
  v.d = d;
  v.b = b;
  v.s = std::move(s);
  return v;
}

REALobject XHNewVariantString(REALstring s) {
  // Adds a reference for the Variant; the caller keeps the one it came with.
  return new_variant(kREALVariantString, tagged(Value::String, 0, 0, false, Str::retain(s)));
}
REALobject XHNewVariantInteger(int64_t i) { return new_variant(kREALVariantInt64, tagged(Value::Integer, i)); }
REALobject XHNewVariantUInt64(uint64_t u) {
  // The bits are kept in a signed field: 18446744073709551615 is stored as -1, and the flag lets
  // the text and double conversions restore the large value. XHVariantInteger returns the signed
  // reading.
  REALobject v = new_variant(kREALVariantInt64, tagged(Value::Integer, int64_t(u)));
  data<VariantData *>(v)->is_unsigned = true;
  return v;
}
REALobject XHNewVariantDouble(double d) { return new_variant(kREALVariantDouble, tagged(Value::Double, 0, d)); }
REALobject XHNewVariantBoolean(int b) { return new_variant(kREALVariantBoolean, tagged(Value::Boolean, 0, 0, b != 0)); }
// A Date keeps its seconds since 1970 as a double.
REALobject XHNewVariantDate(double seconds) { return new_variant(kREALVariantDate, tagged(Value::Double, 0, seconds)); }
// A Variant is not wrapped again but returned with one more reference, so the caller owns one
// reference whichever branch runs. A null object gives a Nil Variant.
REALobject XHNewVariantObject(REALobject o) {
  if (impl().is_a(o, builtin().variant)) {
    impl().lock(o);
    return o;
  }
  Value v;
  if (o) {
    v.kind = Value::Object;
    v.o = Obj::retain(o);
  }
  return new_variant(o ? kREALVariantObject : kREALVariantNil, std::move(v));
}

int64_t variant_type_member(REALobject self, intptr_t) { return XHVariantType(self); }
REALstring variant_string_member(REALobject self, intptr_t) { return XHVariantString(self); }
int64_t variant_integer_member(REALobject self, intptr_t) { return XHVariantInteger(self); }
double variant_double_member(REALobject self, intptr_t) { return XHVariantDouble(self); }
bool variant_boolean_member(REALobject self, intptr_t) { return variant_boolean(self); }
// "XHVariantBoolean" answers an int, as its declaration for plug-ins says.
int XHVariantBoolean(REALobject v) { return variant_boolean(v) ? 1 : 0; }
REALobject variant_object_member(REALobject self, intptr_t) { return XHVariantObject(self); }

// ------------------------------------------------------------- Dictionary

// Entries in insertion order, found through a hash of their key form. A
// removed entry stays as a gap until the entries are next read by index, so
// removing is constant time too.
struct DictionaryEntry {
  Obj key, value;
  // Kept with the entry so that probing and reindex need not read the key object again.
  KeyForm form;  // of the key, as it compares
  bool removed = false;
};

// The entries in insertion order and an open-addressing index over them:
// slots hold an entry's position + 1, 0 when empty, kRemovedSlot where an
// entry was removed.
struct DictionaryData {
  static constexpr uint32_t kRemovedSlot = UINT32_MAX;
  static constexpr size_t kNone = SIZE_MAX;
  std::vector<DictionaryEntry> entries;
  std::vector<uint32_t> slots;  // a power of two in size, at most half used
  // Removed slots count because they lengthen a search as much as occupied ones do.
  size_t slots_used = 0;        // not empty, removed ones included
  size_t gaps = 0;              // removed entries still in `entries`
  // Set once a key or value may lead back to a Dictionary: only then can the
  // dictionary be part of a cycle of references.
  bool may_cycle = false;

  size_t count() const { return entries.size() - gaps; }

  // The slot that holds the form's entry, or else the empty slot where it would go.
  size_t slot_of(const KeyForm &form) const {
    // The mask stands for a modulo, as the size is a power of two: with 16 slots a hash of 37
    // starts at 37 & 15 = 5, then tries 6, 7 and on, wrapping at the end. The table must not be
    // empty here. The loop ends because at least half the slots are empty.
    size_t mask = slots.size() - 1;
    for (size_t i = form.hash & mask;; i = (i + 1) & mask) {
      uint32_t s = slots[i];
      // A removed slot is passed over. Stopping there would hide entries that were placed further
      // along while it was still occupied.
      if (s == 0 || (s != kRemovedSlot && entries[s - 1].form == form)) return i;
    }
  }
  size_t position_of(const KeyForm &form) const {
    // A new or cleared dictionary has no slots at all, and slot_of cannot run on that.
    if (slots.empty()) return kNone;
    uint32_t s = slots[slot_of(form)];
    return s ? size_t(s - 1) : kNone;
  }
  // The pointer leads into the vector and is good only until entries are added or gaps are closed.
  DictionaryEntry *find(REALobject key) {
    size_t at = position_of(key_form(key));
    return at == kNone ? nullptr : &entries[at];
  }
  // Builds the index from the live entries alone, which also gets rid of removed slots. The size
  // is the first power of two from 16 up that is at least twice `wanted`: 9 gives 32.
  void reindex(size_t wanted) {
    size_t size = 16;
    while (size < 2 * wanted) size *= 2;
    slots.assign(size, 0);
    slots_used = 0;
    for (size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].removed) {
        slots[slot_of(entries[i].form)] = uint32_t(i + 1);
        slots_used++;
      }
  }
  // The caller has made sure the key is absent; a duplicate is not looked for here.
  void add(Obj key, Obj value, KeyForm form) {
    // With 16 slots, the ninth used slot would pass half and trigger this. Only live entries
    // decide the new size: with 8 slots used but 3 entries alive, reindex(4) keeps 16 slots and
    // merely clears the removed ones.
    if (2 * (slots_used + 1) > slots.size()) reindex(count() + 1);
    entries.push_back({std::move(key), std::move(value), std::move(form)});
    // After the push, the size is the new entry's position + 1, which is the number a slot stores.
    slots[slot_of(entries.back().form)] = uint32_t(entries.size());
    slots_used++;
  }
  // Marks the entry removed and hands it to the caller, to be released once
  // the dictionary is consistent again.
  DictionaryEntry take(size_t position) {
    // Looks for the slot by its stored position, not by comparing keys. The position has to be
    // that of a live entry, or the loop would find no match to stop at.
    size_t mask = slots.size() - 1;
    size_t i = entries[position].form.hash & mask;
    while (slots[i] != position + 1) i = (i + 1) & mask;
    // Marked instead of zeroed, so searches that run through this slot still reach the entries
    // beyond it; slots_used therefore stays the same.
    slots[i] = kRemovedSlot;
    DictionaryEntry gone = std::move(entries[position]);
    // The emptied entry keeps its place, so the positions stored in the other slots remain right.
    entries[position].removed = true;
    gaps++;
    // With 5 entries, the third removal closes the gaps, since 3 > 2. The cost of moving entries
    // is thus spread over many removals.
    if (gaps > entries.size() / 2) close_gaps();
    return gone;
  }
  // Moves live entries together so that position and index agree. Positions change, so the slots
  // have to be rebuilt afterwards.
  void close_gaps() {
    if (!gaps) return;
    std::vector<DictionaryEntry> kept;
    kept.reserve(count());
    for (auto &e : entries)
      if (!e.removed) kept.push_back(std::move(e));
    entries = std::move(kept);
    gaps = 0;
    reindex(entries.size());
  }
  void clear() {
    entries.clear();
    slots.clear();
    slots_used = 0;
    gaps = 0;
  }
};

void dictionary_constructor(REALobject self) { data<DictionaryData *>(self) = new DictionaryData; }
void dictionary_destructor(REALobject self) {
  // The entries go after the field is cleared: releasing them may run code
  // that looks at this dictionary again.
  std::unique_ptr<DictionaryData> gone(data<DictionaryData *>(self));
  data<DictionaryData *>(self) = nullptr;
}

// Also null once the destructor has taken the data away, so code that runs during the release sees
// no dictionary instead of freed memory.
DictionaryData *dictionary_of(REALobject d) {
  return builtin_container(d) == builtin().dictionary ? data<DictionaryData *>(d) : nullptr;
}

// The Dictionary or Variant a key or value leads to directly, if any: the
// objects through which a cycle of references can run.
bool container(REALobject o) {
  const ClassInfo *c = builtin_container(o);
  // A Dictionary counts even while it is empty, as entries may come later. A Variant counts only
  // when it holds an object, so text and number keys do not switch on the search for cycles.
  if (c == builtin().dictionary) return true;
  return c == builtin().variant && data<VariantData *>(o)->value.kind == Value::Object;
}

template <class F>
void for_each_reference(REALobject o, F &&f) {
  // Passes borrowed handles, null ones included. The callback must not change the dictionary,
  // since this iterates over its entries directly.
  if (DictionaryData *dd = dictionary_of(o)) {
    for (auto &e : dd->entries)
      if (!e.removed) {
        f(e.key.get());
        f(e.value.get());
      }
  } else if (impl().is_a(o, builtin().variant)) {
    f(data<VariantData *>(o)->value.o.get());
  }
}

// Frees Dictionaries and Variants that hold each other and nothing else
// holds, when `start` has just lost a reference: among the containers
// reachable from it, those with references from outside that group are
// alive, and so is all they reach; the others are emptied, which frees them.
void collect_cycles(REALobject start) {
  // Releasing what was detached can bring dictionary_released or variant_released back here. A
  // nested call returns at once and leaves the work to the outer one.
  static bool collecting = false;
  if (collecting) return;
  collecting = true;
  struct Done {
    // Declared before the detached lists, so it is destroyed after them: the flag stays set while
    // their contents are released.
    ~Done() { collecting = false; }
  } done;
  std::unordered_map<REALobject, int64_t> inner;  // container -> references from the group
  std::vector<REALobject> group{start};
  inner[start] = 0;
  // Goes by index because the callback appends to `group`, which may move its storage.
  for (size_t i = 0; i < group.size(); ++i)
    for_each_reference(group[i], [&](REALobject t) {
      if (!t || !container(t)) return;
      auto [it, added] = inner.emplace(t, 0);
      if (added) group.push_back(t);
      // Counts each reference and not each holder: a dictionary that has the same object as two
      // values adds 2.
      it->second++;
    });
  std::unordered_set<REALobject> alive;
  std::vector<REALobject> reach;
  // Two dictionaries hold each other, and a variable holds the first: it has 2 references but 1
  // from the group, so it is alive. Once the variable is gone, 1 is not more than 1 and nothing
  // outside holds it.
  for (REALobject o : group)
    if (header(o)->refs > inner[o] && alive.insert(o).second) reach.push_back(o);
  // Life spreads from the containers held from outside to everything they lead to within the
  // group.
  while (!reach.empty()) {
    REALobject o = reach.back();
    reach.pop_back();
    for_each_reference(o, [&](REALobject t) {
      if (inner.count(t) && alive.insert(t).second) reach.push_back(t);
    });
  }
  // The whole group was reached from `start`, so if `start` is alive, so is the rest and there is
  // nothing to free.
  if (alive.count(start)) return;
  // Everything is detached first and released when `detached` goes.
  std::vector<DictionaryEntry> detached;
  // Moving the references here first means that no destructor runs while the loop still walks the
  // group.
  std::vector<Obj> detached_objects;
  for (REALobject o : group) {
    if (alive.count(o)) continue;
    if (DictionaryData *dd = dictionary_of(o)) {
      for (auto &e : dd->entries)
        if (!e.removed) detached.push_back(std::move(e));
      dd->clear();
    } else {
      detached_objects.push_back(std::move(data<VariantData *>(o)->value.o));
      // Kind and type change along with the moved object, or the Variant would still claim to hold
      // one.
      data<VariantData *>(o)->value.kind = Value::Nil;
      data<VariantData *>(o)->type = kREALVariantNil;
    }
  }
}

void dictionary_released(REALobject self) {
  DictionaryData *dd = dictionary_of(self);
  // The flag spares dictionaries of plain keys and values the walk on each release.
  if (dd && dd->may_cycle) collect_cycles(self);
}

void variant_released(REALobject self) {
  VariantData *d = data<VariantData *>(self);
  // A Variant needs no flag: what it holds at this moment shows whether a cycle can run through
  // it.
  if (d && d->value.kind == Value::Object && container(d->value.o.get())) collect_cycles(self);
}

int64_t XHDictionaryCount(REALobject d) {
  DictionaryData *dd = dictionary_of(d);
  return dd ? int64_t(dd->count()) : 0;
}

REALobject XHDictionaryKey(REALobject d, int64_t index) {
  DictionaryData *dd = dictionary_of(d);
  if (!dd || index < 0 || index >= int64_t(dd->count())) return nullptr;
  // The index counts live entries only, so the gaps have to go before it can serve as a position.
  dd->close_gaps();
  // The copy adds a reference and release() hands it to the caller; the entry keeps its own.
  return Obj(dd->entries[size_t(index)].key).release();
}

// A missing key gives null without an exception; dictionary_value is the variant that raises.
REALobject XHDictionaryValue(REALobject d, REALobject key) {
  DictionaryData *dd = dictionary_of(d);
  DictionaryEntry *e = dd ? dd->find(key) : nullptr;
  return e ? Obj(e->value).release() : nullptr;
}

void XHDictionarySetValue(REALobject d, REALobject key, REALobject value) {
  DictionaryData *dd = dictionary_of(d);
  if (!dd) return;
  // Stays set even if that entry is removed later, which costs no more than an unneeded walk.
  if (container(key) || container(value)) dd->may_cycle = true;
  KeyForm form = key_form(key);
  size_t at = dd->position_of(form);
  // An existing entry keeps its key and its place in the order. After "abc" has been stored, a
  // value set for "ABC" replaces the old one while the key still reads "abc".
  if (at != DictionaryData::kNone) {
    // The old value goes once the entry holds the new one.
    Obj old = std::move(dd->entries[at].value);
    dd->entries[at].value = Obj::retain(value);
    return;
  }
  dd->add(Obj::retain(key), Obj::retain(value), std::move(form));
}

REALobject XHNewDictionary() { return impl().new_object(builtin().dictionary); }

int64_t dictionary_count_member(REALobject self, intptr_t) { return XHDictionaryCount(self); }
bool dictionary_has_key(REALobject self, REALobject key) {
  DictionaryData *dd = dictionary_of(self);
  return dd && dd->find(key);
}
REALobject dictionary_value(REALobject self, REALobject key) {
  DictionaryData *dd = dictionary_of(self);
  DictionaryEntry *e = dd ? dd->find(key) : nullptr;
  if (!e) raise("KeyNotFoundException", "The key was not found in the Dictionary");
  return e ? Obj(e->value).release() : nullptr;
}
REALobject dictionary_key(REALobject self, int64_t index) {
  if (index < 0 || index >= XHDictionaryCount(self))
    raise("OutOfBoundsException", "Dictionary index " + std::to_string(index) + " is out of range");
  // For an index out of range this runs after the exception was raised and gives null, as
  // XHDictionaryKey tests the range itself.
  return XHDictionaryKey(self, index);
}
void dictionary_remove(REALobject self, REALobject key) {
  DictionaryData *dd = dictionary_of(self);
  size_t at = dd ? dd->position_of(key_form(key)) : DictionaryData::kNone;
  // Removing a key that is not there is an error, not a silent success.
  if (at == DictionaryData::kNone) return raise("KeyNotFoundException", "The key was not found in the Dictionary");
  DictionaryEntry gone = dd->take(at);
}

// ----------------------------------------------------------------- arrays

// Array objects: [48] the elements' owner, [56] element data, [64] number of
// dimensions (8 bytes on 2021.0 and later, 4 before), [84] or [76] upper bound.
struct ArrayData {
  int kind;
  // The vector's storage is also what the pointer at [56] leads to. A 0 is a null handle in string
  // and object arrays.
  std::vector<int64_t> slots;  // Integers, or string or object handles (each locked)
};
// Counted from the start of the object, which is why the class table subtracts the 48 bytes before
// the data.
constexpr size_t kArrayObjectSize = 96;

const ClassInfo *array_class(int kind) {
  switch (kind) {
    case kREALArrayOfString: return builtin().string_array;
    case kREALArrayOfObject: return builtin().object_array;
    case kREALArrayOfInteger: return builtin().integer_array;
  }
  return nullptr;
}

ArrayData *array_of(REALobject a) {
  if (!impl().valid(a)) return nullptr;
  // The class has to be exactly one of the three; the supers are not searched.
  const ClassInfo *c = header(a)->cls;
  const BuiltinClasses &b = builtin();
  return c == b.string_array || c == b.object_array || c == b.integer_array ? data<ArrayData *>(a) : nullptr;
}

int array_kind_of(REALobject o) {
  ArrayData *d = array_of(o);
  return d ? d->kind : -1;
}

// Has to run after every change in the number of elements: the vector may have moved its storage,
// and the upper bound is different. Overwriting an element in place, as integer_set does, needs no
// call.
void array_sync(REALobject a) {
  ArrayData *d = data<ArrayData *>(a);
  char *base = reinterpret_cast<char *>(a);
  // Starts at 56 so that the pointer to the elements' owner at [48] survives.
  std::memset(base + 56, 0, kArrayObjectSize - 56);
  int64_t *slots = d->slots.data();
  std::memcpy(base + 56, &slots, 8);
  bool recent = impl().settings.version >= 2021.0;
  int64_t dims = 1;
  std::memcpy(base + 64, &dims, recent ? 8 : 4);
  // An empty array has the upper bound -1.
  int32_t ubound = int32_t(int64_t(d->slots.size()) - 1);
  // The setting for a broken layout puts the bound at 88 whatever the version, away from both
  // places where it normally is.
  size_t at = impl().settings.broken_array_layout ? 88 : (recent ? 84 : 76);
  std::memcpy(base + at, &ubound, 4);
}

// The kind is a template argument because the constructor hook receives nothing but the object.
template <int Kind>
void array_constructor(REALobject self) {
  data<ArrayData *>(self) = new ArrayData{Kind, {}};
  array_sync(self);
}

void array_destructor(REALobject self) {
  ArrayData *d = data<ArrayData *>(self);
  if (!d) return;
  // The array holds a reference for each string or object in it and gives them back here; integers
  // need no release.
  for (int64_t slot : d->slots) {
    if (d->kind == kREALArrayOfString) impl().unlock(reinterpret_cast<REALstring>(slot));
    if (d->kind == kREALArrayOfObject) impl().unlock(reinterpret_cast<REALobject>(slot));
  }
  delete d;
  data<ArrayData *>(self) = nullptr;
}

REALobject new_array(int kind, int64_t upper_bound) {
  const ClassInfo *cls = array_class(kind);
  // An upper bound of -1 asks for an empty array; anything lower, or an unknown kind, gives null.
  if (!cls || upper_bound < -1) return nullptr;
  REALobject a = impl().new_object(cls);
  // An upper bound of 4 makes 5 elements, all 0, which for strings and objects means null handles.
  data<ArrayData *>(a)->slots.assign(size_t(upper_bound + 1), 0);
  array_sync(a);
  return a;
}

REALobject RuntimeArrayCreateSingleDimBoundedArray(int32_t kind, int64_t upper_bound) {
  REALobject a = new_array(kind, upper_bound);
  // Counts the arrays made through this entry point; those from Host::new_array are left out.
  if (a) impl().arrays_created++;
  return a;
}

// The array of that kind, or null after raising.
ArrayData *checked_array(REALobject a, int kind) {
  // A negative kind accepts an array of any kind, as RuntimeUBound needs.
  ArrayData *d = array_of(a);
  if (!a) raise("NilObjectException", "The array is Nil");
  else if (!d || (kind >= 0 && d->kind != kind)) raise("IllegalCastException", "Not an array of this kind");
  else return d;
  return nullptr;
}

bool check_index(ArrayData *d, int64_t index, int64_t extra) {
  // Inserting passes 1 to allow the place after the last element: with 3 elements, reading accepts
  // 0 to 2 and inserting 0 to 3, where 3 appends.
  int64_t count = int64_t(d->slots.size()) + extra;
  if (index >= 0 && index < count) return true;
  raise("OutOfBoundsException",
        "Index " + std::to_string(index) + " is outside the range 0 to " + std::to_string(count - 1));
  return false;
}

int64_t RuntimeUBound(REALobject a) {
  ArrayData *d = checked_array(a, -1);
  // Both an empty array and a failure give -1; only the exception tells them apart.
  return d ? int64_t(d->slots.size()) - 1 : -1;
}

// The handle of an array of some element type is the array object itself.
template <class Handle>
REALobject array_object(Handle a) {
  return reinterpret_cast<REALobject>(a);
}

int64_t integer_get(REALarrayInteger a, int64_t index) {
  ArrayData *d = checked_array(array_object(a), kREALArrayOfInteger);
  return d && check_index(d, index, 0) ? d->slots[size_t(index)] : 0;
}

void integer_set(REALarrayInteger a, int64_t value, int64_t index) {
  ArrayData *d = checked_array(array_object(a), kREALArrayOfInteger);
  if (d && check_index(d, index, 0)) d->slots[size_t(index)] = value;
}

// Takes the value as it is. For a string or object the caller has to add the array's reference
// beforehand.
void insert_slot(REALobject a, ArrayData *d, int64_t index, int64_t value) {
  d->slots.insert(d->slots.begin() + long(index), value);
  array_sync(a);
}

void integer_insert(REALarrayInteger a, int64_t index, int64_t value) {
  ArrayData *d = checked_array(array_object(a), kREALArrayOfInteger);
  if (d && check_index(d, index, 1)) insert_slot(array_object(a), d, index, value);
}

void string_insert(REALarrayString a, int64_t index, REALstring s) {
  ArrayData *d = checked_array(array_object(a), kREALArrayOfString);
  if (!d || !check_index(d, index, 1)) return;
  // Locked only after the checks, so a refused insertion leaves no extra reference behind.
  impl().lock(s);
  insert_slot(array_object(a), d, index, reinterpret_cast<int64_t>(s));
}

void object_insert(REALarrayObject a, int64_t index, REALobject o) {
  ArrayData *d = checked_array(array_object(a), kREALArrayOfObject);
  if (!d || !check_index(d, index, 1)) return;
  impl().lock(o);
  insert_slot(array_object(a), d, index, reinterpret_cast<int64_t>(o));
}

// The element at the index with one reference for the caller; null when the
// array is of another kind or the index is outside it.
template <class Element>
Element locked_element(REALobject a, int kind, int64_t index) {
  ArrayData *d = checked_array(a, kind);
  if (!d || !check_index(d, index, 0)) return nullptr;
  auto element = reinterpret_cast<Element>(d->slots[size_t(index)]);
  // The array keeps its own reference, so the caller can release this one even after the array is
  // gone.
  impl().lock(element);
  return element;
}

REALstring RuntimeDirectReadStringArray(REALarrayString a, int64_t index) {
  return locked_element<REALstring>(array_object(a), kREALArrayOfString, index);
}

REALstring XHArrayStringGet(REALarrayString a, int64_t index) { return RuntimeDirectReadStringArray(a, index); }

REALobject XHArrayObjectGet(REALarrayObject a, int64_t index) {
  return locked_element<REALobject>(array_object(a), kREALArrayOfObject, index);
}

// An accessor of the array's element type, or null for an array of another.
template <class Fn>
Fn accessor_if(REALobject a, int kind, Fn fn) {
  // The kind is checked when the accessor is fetched, yet the accessor checks array and index
  // again on each call.
  return array_kind_of(a) == kind ? fn : nullptr;
}
IntegerArrayGetFn PluginIntegerArrayGetProc(REALarrayInteger a) {
  return accessor_if(array_object(a), kREALArrayOfInteger, &integer_get);
}
IntegerArraySetFn PluginIntegerArraySetProc(REALarrayInteger a) {
  return accessor_if(array_object(a), kREALArrayOfInteger, &integer_set);
}
IntegerArrayInsertFn PluginIntegerArrayInsertProc(REALarrayInteger a) {
  return accessor_if(array_object(a), kREALArrayOfInteger, &integer_insert);
}
StringArrayInsertFn PluginStringArrayInsertProc(REALarrayString a) {
  return accessor_if(array_object(a), kREALArrayOfString, &string_insert);
}
ObjectArrayInsertFn PluginObjectArrayInsertProc(REALarrayObject a) {
  return accessor_if(array_object(a), kREALArrayOfObject, &object_insert);
}

// Gives -1 for anything that is not one of the three array classes.
int32_t XHArrayElementKind(REALobject a) { return array_kind_of(a); }
const char *XHObjectClassName(REALobject o) {
  const ClassInfo *c = impl().class_of(o);
  // Points into the class's own name; the caller must not free it.
  return c ? c->name.c_str() : nullptr;
}

// ---------------------------------------------------------------- tables

struct BuiltinMember {
  MemberKind kind;
  const char *text;  // declaration, or "Name As Type" for properties
  // The entry function, or REAL_DIRECT_FIELD for a property that lives in the object's data.
  void *function;
  // Null makes a property read-only.
  void *setter;
  // For a direct field, its byte offset within the data.
  intptr_t param;
};

// Drops the function's type, so the compiler cannot compare it with the declaration beside it. The
// two have to be kept in step by hand.
#define FN(f) reinterpret_cast<void *>(&f)
// The offsets 0 and 8 account for the 16 data bytes in the class table. The message has to stay at
// 0, where exception_destructor releases it.
const BuiltinMember kExceptionMembers[] = {
    {MemberKind::Property, "Message As String", REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, 0},
    {MemberKind::Property, "ErrorNumber As Integer", REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, 8},
};
const BuiltinMember kMemoryBlockMembers[] = {
    {MemberKind::Method, "Constructor(bytes as Integer)", FN(memoryblock_constructor), nullptr, 0},
    {MemberKind::Property, "Size As Integer", FN(memoryblock_size), FN(memoryblock_set_size), 0},
    {MemberKind::Property, "LittleEndian As Boolean", FN(memoryblock_little_endian), FN(memoryblock_set_little_endian), 0},
};
const BuiltinMember kFolderItemMembers[] = {
    {MemberKind::Method, "Constructor(path As String, pathMode As FolderItem.PathModes, followAlias As Boolean)",
     FN(folderitem_constructor_alias), nullptr, 0},
    {MemberKind::Method, "Constructor(path As String, pathMode As Integer = 0)", FN(folderitem_constructor), nullptr, 0},
    {MemberKind::Property, "NativePath As String", FN(folderitem_native_path), nullptr, 0},
    {MemberKind::Property, "URLPath As String", FN(folderitem_url_path), nullptr, 0},
    {MemberKind::Property, "Name As String", FN(folderitem_name), nullptr, 0},
    {MemberKind::Property, "Exists As Boolean", FN(folderitem_exists), nullptr, 0},
};
// Value is the one method here with a setter: assigning to Value(key) calls XHDictionarySetValue,
// which takes the assigned value after the key.
const BuiltinMember kDictionaryMembers[] = {
    {MemberKind::Property, "Count As Integer", FN(dictionary_count_member), nullptr, 0},
    {MemberKind::Method, "HasKey(key As Variant) As Boolean", FN(dictionary_has_key), nullptr, 0},
    {MemberKind::Method, "Value(key As Variant) As Variant", FN(dictionary_value), FN(XHDictionarySetValue), 0},
    {MemberKind::Method, "Key(index As Integer) As Variant", FN(dictionary_key), nullptr, 0},
    {MemberKind::Method, "Remove(key As Variant)", FN(dictionary_remove), nullptr, 0},
};
const BuiltinMember kVariantMembers[] = {
    {MemberKind::Property, "Type As Integer", FN(variant_type_member), nullptr, 0},
    {MemberKind::Property, "StringValue As String", FN(variant_string_member), nullptr, 0},
    {MemberKind::Property, "IntegerValue As Integer", FN(variant_integer_member), nullptr, 0},
    {MemberKind::Property, "DoubleValue As Double", FN(variant_double_member), nullptr, 0},
    {MemberKind::Property, "BooleanValue As Boolean", FN(variant_boolean_member), nullptr, 0},
    {MemberKind::Property, "ObjectValue As Object", FN(variant_object_member), nullptr, 0},
};

struct BuiltinClass {
  const char *name;
  // Null, or a class that stands earlier in the table.
  const char *super;
  // The class's own data only; the exception subclasses have 0 because they use the fields of
  // RuntimeException.
  size_t data_size;
  ClassHooks hooks;
  const BuiltinMember *members;
  size_t member_count;
};

// Expands to two initialisers, the table and its length, so it fills both `members` and
// `member_count`.
#define MEMBERS(t) t, sizeof(t) / sizeof(t[0])
// The order matters: register_builtins goes from top to bottom and looks up each super by name, so
// RuntimeException has to come before the classes that extend it.
const BuiltinClass kBuiltinClasses[] = {
    {"RuntimeException", nullptr, 16, {nullptr, exception_destructor, 0}, MEMBERS(kExceptionMembers)},
    {"OutOfBoundsException", "RuntimeException", 0, {}, nullptr, 0},
    {"NilObjectException", "RuntimeException", 0, {}, nullptr, 0},
    {"OutOfMemoryException", "RuntimeException", 0, {}, nullptr, 0},
    {"UnsupportedOperationException", "RuntimeException", 0, {}, nullptr, 0},
    {"IllegalCastException", "RuntimeException", 0, {}, nullptr, 0},
    {"KeyNotFoundException", "RuntimeException", 0, {}, nullptr, 0},
    {"MemoryBlock", nullptr, sizeof(MemoryData), {nullptr, memoryblock_destructor, 0}, MEMBERS(kMemoryBlockMembers)},
    {"FolderItem", nullptr, 8, {nullptr, folderitem_destructor, 0}, MEMBERS(kFolderItemMembers)},
    {"Dictionary", nullptr, 8, {dictionary_constructor, dictionary_destructor, 0, dictionary_released}, MEMBERS(kDictionaryMembers)},
    {"Variant", nullptr, 8, {variant_constructor, variant_destructor, 0, variant_released}, MEMBERS(kVariantMembers)},
    {"String()", nullptr, kArrayObjectSize - 48, {array_constructor<kREALArrayOfString>, array_destructor, 0}, nullptr, 0},
    {"Integer()", nullptr, kArrayObjectSize - 48, {array_constructor<kREALArrayOfInteger>, array_destructor, 0}, nullptr, 0},
    {"Object()", nullptr, kArrayObjectSize - 48, {array_constructor<kREALArrayOfObject>, array_destructor, 0}, nullptr, 0},
};

const GlobalMethod kGlobalMethods[] = {
    {"LenB( s as string ) as integer", FN(lenb)},
    {"GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem", FN(get_true_folder_item)},
};
}  // namespace

// Entry points of the built-in classes; the resolver looks here after its own.
extern const std::pair<const char *, void *> kBuiltinEntries[];
// The null pair marks the end, since the extern declaration gives no length.
const std::pair<const char *, void *> kBuiltinEntries[] = {
    REAL_DATA_ENTRY_POINTS(HOST_ANSWER) REAL_FAMILY_ENTRY_POINTS(HOST_ANSWER){nullptr, nullptr},
};

void Host::Impl::register_builtins() {
  for (auto &b : kBuiltinClasses) {
    ClassInfo info;
    info.name = b.name;
    info.builtin = true;
    // at() throws if the super has not been registered yet.
    info.super = b.super ? by_name.at(b.super) : nullptr;
    // The data of a subclass begins after that of its super, so inherited members keep their
    // offsets.
    info.data_offset = data_offset_after(info.super);
    info.data_size = b.data_size;
    for (size_t i = 0; i < b.member_count; ++i) {
      const BuiltinMember &bm = b.members[i];
      Member m;
      m.kind = bm.kind;
      m.text = bm.text;
      m.decl = parse_declaration(bm.text);
      m.function = bm.function;
      m.setter = bm.setter;
      m.param = bm.param;
      info.members.push_back(std::move(m));
    }
    add_class(std::move(info), b.hooks);
  }
}

const GlobalMethod *Host::Impl::global_method(std::string_view declaration) const {
  // Both sides are brought to the same normal form, so the request need not match the table's text
  // character for character.
  std::string wanted = normal_declaration(declaration);
  for (auto &g : kGlobalMethods)
    if (normal_declaration(g.declaration) == wanted) return &g;
  return nullptr;
}

void Host::Impl::raise_new(const char *cls, const std::string &msg) {
  const ClassInfo *c = Host::get().find_class(cls);
  // An unknown class name still raises something: a plain RuntimeException with the same message.
  if (!c) c = &Host::get().cls("RuntimeException");
  Obj e = Obj::adopt(new_object(c));
  Value text;
  text.kind = Value::String;
  text.s = Host::get().str(msg);
  write_property(*find_member(c, MemberKind::Property, kMessage), e.get(), std::move(text));
  raise(e.get());
}

// ----------------------------------------------------- the host's helpers

Obj Host::memoryblock(size_t size) {
  Obj mb = new_object("MemoryBlock");
  // Fills the block directly without running its Constructor, so memoryblock_shortfall does not
  // apply and a request for 10 gives 10 bytes.
  if (!memoryblock_fill(mb.get(), int64_t(size))) throw HostError("cannot allocate a MemoryBlock");
  return mb;
}

bool Host::memoryblock_resize(const Obj &mb, size_t size) {
  if (!impl().is_a(mb.get(), builtin().memory_block)) throw HostError("not a MemoryBlock");
  // The qualification is needed, as the plain name would find this member function itself. False
  // means that the size was refused or memory ran out, with the old bytes kept.
  return xhost::memoryblock_resize(mb.get(), int64_t(size));
}

bool Host::memoryblock_little_endian(const Obj &mb) const {
  if (!impl().is_a(mb.get(), builtin().memory_block)) throw HostError("not a MemoryBlock");
  return !data<MemoryData>(mb.get()).big_endian;
}

std::string Host::memoryblock_bytes(const Obj &mb) const {
  if (!impl().is_a(mb.get(), builtin().memory_block)) throw HostError("not a MemoryBlock");
  const MemoryData &m = data<MemoryData>(mb.get());
  // Returns a copy. A block that was never filled has a null pointer and gives empty text.
  return m.bytes ? std::string(reinterpret_cast<const char *>(m.bytes), size_t(m.size)) : std::string();
}

Obj Host::folderitem(const std::string &native_path) {
  Obj f = new_object("FolderItem");
  // The path is stored as given: it is not made absolute, and no request is recorded.
  folderitem_set(f.get(), native_path);
  return f;
}

std::string Host::native_path(const Obj &f) const {
  if (!impl().is_a(f.get(), builtin().folder_item)) throw HostError("not a FolderItem");
  return folder_path(f.get());
}

const std::vector<Host::FolderItemRequest> &Host::folderitem_requests() const { return impl_->folder_requests; }

Obj Host::dictionary() { return Obj::adopt(XHNewDictionary()); }
// The temporary from str() lives until the end of the statement, by which time the Variant has its
// own reference.
Obj Host::variant_string(std::string_view text) { return Obj::adopt(XHNewVariantString(str(text).get())); }
Obj Host::variant_integer(int64_t i) { return Obj::adopt(XHNewVariantInteger(i)); }
Obj Host::variant_double(double d) { return Obj::adopt(XHNewVariantDouble(d)); }
Obj Host::variant_boolean(bool b) { return Obj::adopt(XHNewVariantBoolean(b)); }
Obj Host::variant_object(const Obj &o) { return Obj::adopt(XHNewVariantObject(o.get())); }

Obj Host::new_array(int kind, int64_t upper_bound) {
  Obj a = Obj::adopt(xhost::new_array(kind, upper_bound));
  // Here a wrong kind or bound is a HostError for the C++ caller, not an exception raised in the
  // runtime.
  if (!a) throw HostError("no array of kind " + std::to_string(kind) + " with upper bound " + std::to_string(upper_bound));
  return a;
}

Obj Host::string_array(const std::vector<std::string> &texts) {
  Obj a = new_array(kREALArrayOfString);
  // As in the Xojo runtime, an empty element is the null string handle.
  for (size_t i = 0; i < texts.size(); ++i)
    string_insert(reinterpret_cast<REALarrayString>(a.get()), int64_t(i), texts[i].empty() ? nullptr : str(texts[i]).get());
  return a;
}

Obj Host::integer_array(const std::vector<int64_t> &values) {
  Obj a = new_array(kREALArrayOfInteger);
  // Each index equals the current number of elements, so every insertion appends. This needs an
  // array that starts out empty.
  for (size_t i = 0; i < values.size(); ++i) integer_insert(reinterpret_cast<REALarrayInteger>(a.get()), int64_t(i), values[i]);
  return a;
}

namespace {
// Unlike checked_array it throws and raises nothing, and it requires the exact kind.
ArrayData &array_or_throw(const Obj &a, int kind) {
  ArrayData *d = array_of(a.get());
  if (!d || d->kind != kind) throw HostError(std::string("not an array of kind ") + std::to_string(kind));
  return *d;
}
}  // namespace

std::vector<std::string> Host::strings_of(const Obj &a) const {
  std::vector<std::string> out;
  for (int64_t s : array_or_throw(a, kREALArrayOfString).slots) out.push_back(utf8(reinterpret_cast<REALstring>(s)));
  return out;
}

std::vector<int64_t> Host::integers_of(const Obj &a) const { return array_or_throw(a, kREALArrayOfInteger).slots; }

std::vector<Obj> Host::objects_of(const Obj &a) const {
  std::vector<Obj> out;
  // Each result has its own reference and outlives the array.
  for (int64_t o : array_or_throw(a, kREALArrayOfObject).slots) out.push_back(Obj::retain(reinterpret_cast<REALobject>(o)));
  return out;
}

int64_t Host::ubound(const Obj &a) const {
  ArrayData *d = array_of(a.get());
  if (!d) throw HostError("not an array");
  return int64_t(d->slots.size()) - 1;
}

int Host::array_kind(const Obj &a) const { return array_kind_of(a.get()); }
int64_t Host::arrays_created() const { return impl_->arrays_created; }

}  // namespace xhost
