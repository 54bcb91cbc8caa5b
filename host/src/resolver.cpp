// The resolver: entry-point name in, function out. Entry points hidden by
// the settings answer null.
#include "internal.h"

#include "entry_answer.h"

#include <cstdlib>
#include <cstring>

namespace xhost {

// Gives plug-ins the host's C functions by name and implements many of them. resolve_entry first
// asks Host::Impl::hidden, then searches kEntries, then kBuiltinEntries, so the settings win over
// both tables. The functions in the unnamed namespace check what the plug-in hands in and pass the
// work to Host and to the state behind impl(). Bad input is mostly answered with null or 0, while
// exceptions from property access and guarded calls are turned into pending host exceptions.
extern const std::pair<const char *, void *> kBuiltinEntries[];

namespace {
using Value = Host::Value;

double REALGetRBVersion() { return impl().settings.version; }

void RegisterPluginVersion(uint32_t version) {
  impl().announced_version = version;
  impl().loading_version = version;
}

void PluginRegisterClass(REALclassDefinition *rec) { impl().register_record(rec); }

REALobject PluginNewInstance(const char *name) {
  const ClassInfo *c = name ? impl().class_named(name) : nullptr;
  return c ? impl().new_object(c) : nullptr;
}

void REALLockObject(REALobject o) { impl().lock(o); }
void REALUnlockObject(REALobject o) { impl().unlock(o); }
void REALLockString(REALstring s) { impl().lock(s); }
void REALUnlockString(REALstring s) { impl().unlock(s); }

REALclassRef pluginObjectType(const char *name) {
  return name ? const_cast<ClassInfo *>(impl().class_named(name)) : nullptr;
}

int RuntimeObjectIsa(REALobject o, REALclassRef ref) {
  return impl().is_a(o, static_cast<const ClassInfo *>(ref)) ? 1 : 0;
}

// The instance property of that name on o's class chain, or null.
const Member *property_of(REALobject o, const char *name) {
  const ClassInfo *c = impl().class_of(o);
  if (!c || !name) return nullptr;
  try {
    return impl().find_member(c, MemberKind::Property, name);
  } catch (const HostError &) {
    return nullptr;
  }
}

// Property access on behalf of a plug-in: a failure of the call stays a
// pending host exception or reads as "not done", never a C++ exception.
template <class Fn>
int property_access(Fn fn) {
  try {
    fn();
    return 1;
  } catch (const HostException &e) {
    impl().raise(e.object.get());
  } catch (const std::exception &e) {
    impl().reference_error(std::string("property access: ") + e.what());
  }
  return 0;
}

int REALSetPropValueString(REALobject o, const char *name, REALstring s) {
  const Member *m = property_of(o, name);
  if (!m) return 0;
  Value v;
  // A null string is set as Nil, not as an empty String.
  v.kind = s ? Value::String : Value::Nil;
  v.s = Str::retain(s);
  Obj self = Obj::retain(o);
  return property_access([&] { Host::get().set_member(*m, &self, std::move(v)); });
}

int REALSetPropValueInteger(REALobject o, const char *name, int64_t i) {
  const Member *m = property_of(o, name);
  if (!m) return 0;
  Value v;
  v.kind = Value::Integer;
  v.i = i;
  Obj self = Obj::retain(o);
  return property_access([&] { Host::get().set_member(*m, &self, std::move(v)); });
}

int REALGetPropValueString(REALobject o, const char *name, REALstring *out) {
  if (out) *out = nullptr;
  const Member *m = property_of(o, name);
  // Only a property declared as a string is read; nothing is converted. out was cleared first, so
  // it still holds null after a failure.
  if (!m || !out || type_info(m->decl.result).kind != TypeKind::String) return 0;
  Obj self = Obj::retain(o);
  // release() gives up the temporary's hold, so the reference passes to the caller.
  return property_access([&] { *out = Host::get().get_member(*m, &self).s.release(); });
}

void RuntimeRaiseException(REALobject e) { impl().raise(e); }

REALobject PluginCallFunctionWithExceptionHandler(void (*fn)(void *), void *arg) {
  if (!fn) return nullptr;
  // Sets aside an exception already pending, so that the one taken after the call is fn's own.
  // With X pending on entry and fn raising Y, the answer is Y and X is pending again.
  REALobject outer = impl().take_pending();
  try {
    impl().run_plugin([&] { fn(arg); });
  } catch (const std::exception &e) {
    impl().reference_error(std::string("PluginCallFunctionWithExceptionHandler: ") + e.what());
  }
  REALobject raised = impl().take_pending();
  impl().pending = outer;
  return raised;
}

void *REALLoadGlobalMethod(const char *, const char *declaration) {
  if (!declaration || impl().hidden(declaration)) return nullptr;
  const GlobalMethod *g = impl().global_method(declaration);
  return g ? g->function : nullptr;
}

void *REALLoadObjectMethod(REALobject o, const char *declaration) {
  const ClassInfo *c = impl().class_of(o);
  if (!c || !declaration || impl().hidden(declaration)) return nullptr;
  std::string wanted = normal_declaration(declaration);
  // Starts at the object's own class and climbs, so a subclass's method is found before its
  // parent's with the same declaration.
  for (; c; c = c->super)
    for (auto &m : c->members)
      if (m.kind == MemberKind::Method && normal_declaration(m.text) == wanted) return m.function;
  return nullptr;
}

void *GetEventInstance(REALobject o, void *key) { return impl().event_handler(o, key); }

REALstring REALBuildString(const void *bytes, int64_t length) {
  return impl().new_string(bytes, length > 0 ? size_t(length) : 0, kREALEncodingNone);
}

REALstring REALBuildStringWithEncoding(const void *bytes, int64_t length, uint32_t encoding) {
  return impl().new_string(bytes, length > 0 ? size_t(length) : 0, encoding);
}

uint32_t REALGetStringEncoding(REALstring s) { return Host::get().encoding(s); }

// Changes only the label: the bytes stay as they are, and every holder of the string sees the new
// number. REALConvertString makes a new string instead.
void REALSetStringEncoding(REALstring s, uint32_t encoding) {
  if (impl().valid(s)) record(s)->encoding = encoding;
}

REALstring REALConvertString(REALstring s, uint32_t encoding) {
  if (!s) return nullptr;
  auto bytes = impl().convert(s, encoding);
  return bytes ? impl().new_string(bytes->data(), bytes->size(), encoding) : nullptr;
}

const void *REALGetStringCFString(REALstring s, int) {
  // A null string counts as empty text here, while a dead handle or an unknown encoding answers
  // null.
  if (!s) return platform_string(std::string(), kREALEncodingUTF8);
  const StringRec *r = impl().live_record(s, "REALGetStringCFString");
  if (r && known_encoding(r->encoding)) return platform_string(r->bytes, r->encoding);
  return nullptr;
}

// The pointer leads into the record's own bytes, so it must not be used after the last unlock,
// which empties them.
const char *StringGetCString(REALstring s) {
  const StringRec *r = s ? impl().live_record(s, "StringGetCString") : nullptr;
  return r ? r->bytes.c_str() : nullptr;
}

constexpr uint64_t kStringDataTag = 0x41544144474e5453ull;

int PluginGetStringData(REALstring s, uint32_t encoding, REALstringData *out) {
  if (!out) return 0;
  // Cleared before anything can fail, so after a failed call PluginDisposeStringData finds nothing
  // to free.
  std::memset(out, 0, sizeof *out);
  auto bytes = impl().convert(s, encoding);
  if (!bytes) return 0;
  // Four NULs end the copy, so that it is terminated in every encoding.
  auto *copy = static_cast<char *>(std::calloc(1, bytes->size() + 4));
  if (!copy) return 0;
  std::memcpy(copy, bytes->data(), bytes->size());
  out->data = copy;
  // Leaves out the closing NULs: "ab" as UTF-16 has length 4 in a block of 8 bytes.
  out->length = int64_t(bytes->size());
  out->hostPrivate[0] = reinterpret_cast<uint64_t>(copy);
  out->hostPrivate[1] = kStringDataTag;
  return 1;
}

void PluginDisposeStringData(REALstringData *d) {
  if (!d) return;
  // The tag shows that PluginGetStringData filled the struct. It is cleared below, so a second
  // call frees nothing.
  if (d->hostPrivate[1] == kStringDataTag) std::free(reinterpret_cast<void *>(d->hostPrivate[0]));
  std::memset(d, 0, sizeof *d);
}

const std::pair<const char *, void *> kEntries[] = {REAL_CORE_ENTRY_POINTS(HOST_ANSWER)};
}  // namespace

bool Host::Impl::hidden(std::string_view name_or_declaration) const {
  if (settings.hidden.count(std::string(name_or_declaration))) return true;
  // Both sides are compared in normal form, so a setting can match a declaration that is spelled
  // differently.
  std::string wanted = normal_declaration(name_or_declaration);
  for (auto &h : settings.hidden)
    if (normal_declaration(h) == wanted) return true;
  return false;
}

void *resolve_entry(const char *name) {
  if (!name || impl().hidden(name)) return nullptr;
  for (auto &e : kEntries)
    if (std::strcmp(e.first, name) == 0) return e.second;
  // The table's size is not known here; an entry with a null name has to end it.
  for (auto *e = kBuiltinEntries; e->first; ++e)
    if (std::strcmp(e->first, name) == 0) return e->second;
  return nullptr;
}

}  // namespace xhost
