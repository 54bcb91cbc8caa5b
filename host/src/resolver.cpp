// The resolver: entry-point name in, function out. Entry points hidden by
// the settings answer null.
#include "internal.h"

#include <cstdlib>
#include <cstring>

namespace xhost {

extern const std::pair<const char *, void *> kBuiltinEntries[];

namespace {
using Value = Host::Value;

double get_version() { return impl().settings.version; }

void register_plugin_version(uint32_t version) {
  impl().announced_version = version;
  impl().loading_version = version;
}

void register_class(REALclassDefinition *rec) { impl().register_record(rec); }

REALobject new_instance(const char *name) {
  const ClassInfo *c = name ? Host::get().find_class(name) : nullptr;
  return c ? impl().new_object(c) : nullptr;
}

void lock_object(REALobject o) { impl().lock(o); }
void unlock_object(REALobject o) { impl().unlock(o); }
void lock_string(REALstring s) { impl().lock(s); }
void unlock_string(REALstring s) { impl().unlock(s); }

REALclassRef object_type(const char *name) {
  return name ? const_cast<ClassInfo *>(Host::get().find_class(name)) : nullptr;
}

int object_isa(REALobject o, REALclassRef ref) {
  for (const ClassInfo *c = impl().class_of(o); c; c = c->super)
    if (c == ref) return 1;
  return 0;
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

int set_prop_string(REALobject o, const char *name, REALstring s) {
  const Member *m = property_of(o, name);
  if (!m) return 0;
  Value v;
  v.kind = s ? Value::String : Value::Nil;
  v.s = Str::retain(s);
  Obj self = Obj::retain(o);
  return property_access([&] { Host::get().set_member(*m, &self, std::move(v)); });
}

int set_prop_integer(REALobject o, const char *name, int64_t i) {
  const Member *m = property_of(o, name);
  if (!m) return 0;
  Value v;
  v.kind = Value::Integer;
  v.i = i;
  Obj self = Obj::retain(o);
  return property_access([&] { Host::get().set_member(*m, &self, std::move(v)); });
}

int get_prop_string(REALobject o, const char *name, REALstring *out) {
  if (out) *out = nullptr;
  const Member *m = property_of(o, name);
  if (!m || !out || type_info(m->decl.result).kind != TypeKind::String) return 0;
  Obj self = Obj::retain(o);
  return property_access([&] { *out = Host::get().get_member(*m, &self).s.release(); });
}

void raise_exception(REALobject e) { impl().raise(e); }

REALobject call_with_handler(void (*fn)(void *), void *arg) {
  if (!fn) return nullptr;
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

void *load_global_method(const char *, const char *declaration) {
  if (!declaration || impl().hidden(declaration)) return nullptr;
  const GlobalMethod *g = impl().global_method(declaration);
  return g ? g->function : nullptr;
}

void *load_object_method(REALobject o, const char *declaration) {
  const ClassInfo *c = impl().class_of(o);
  if (!c || !declaration || impl().hidden(declaration)) return nullptr;
  std::string wanted = normal_declaration(declaration);
  for (; c; c = c->super)
    for (auto &m : c->members)
      if (m.kind == MemberKind::Method && normal_declaration(m.text) == wanted) return m.function;
  return nullptr;
}

void *get_event_instance(REALobject o, void *key) { return impl().event_handler(o, key); }

REALstring build_string(const void *bytes, int64_t length) {
  return impl().new_string(bytes, length > 0 ? size_t(length) : 0, kREALEncodingNone);
}

REALstring build_string_with_encoding(const void *bytes, int64_t length, uint32_t encoding) {
  return impl().new_string(bytes, length > 0 ? size_t(length) : 0, encoding);
}

uint32_t get_string_encoding(REALstring s) { return Host::get().encoding(s); }

void set_string_encoding(REALstring s, uint32_t encoding) {
  if (impl().valid(s)) record(s)->encoding = encoding;
}

REALstring convert_string(REALstring s, uint32_t encoding) {
  if (!s) return nullptr;
  auto bytes = impl().convert(s, encoding);
  return bytes ? impl().new_string(bytes->data(), bytes->size(), encoding) : nullptr;
}

void *get_string_cfstring(REALstring s, int) {
  if (!s) return platform_string(std::string(), kREALEncodingUTF8);
  const StringRec *r = impl().live_record(s, "REALGetStringCFString");
  if (r && known_encoding(r->encoding)) return platform_string(r->bytes, r->encoding);
  return nullptr;
}

const char *string_get_cstring(REALstring s) {
  const StringRec *r = s ? impl().live_record(s, "StringGetCString") : nullptr;
  return r ? r->bytes.c_str() : nullptr;
}

constexpr uint64_t kStringDataTag = 0x41544144474e5453ull;

int get_string_data(REALstring s, uint32_t encoding, REALstringData *out) {
  if (!out) return 0;
  std::memset(out, 0, sizeof *out);
  auto bytes = impl().convert(s, encoding);
  if (!bytes) return 0;
  // Four NULs end the copy, so that it is terminated in every encoding.
  auto *copy = static_cast<char *>(std::calloc(1, bytes->size() + 4));
  if (!copy) return 0;
  std::memcpy(copy, bytes->data(), bytes->size());
  out->data = copy;
  out->length = int64_t(bytes->size());
  out->hostPrivate[0] = reinterpret_cast<uint64_t>(copy);
  out->hostPrivate[1] = kStringDataTag;
  return 1;
}

void dispose_string_data(REALstringData *d) {
  if (!d) return;
  if (d->hostPrivate[1] == kStringDataTag) std::free(reinterpret_cast<void *>(d->hostPrivate[0]));
  std::memset(d, 0, sizeof *d);
}

#define ENTRY(name, fn) {name, reinterpret_cast<void *>(&fn)}
const std::pair<const char *, void *> kEntries[] = {
    ENTRY("REALGetRBVersion", get_version),
    ENTRY("RegisterPluginVersion", register_plugin_version),
    ENTRY("PluginRegisterClass", register_class),
    ENTRY("PluginNewInstance", new_instance),
    ENTRY("REALLockObject", lock_object),
    ENTRY("REALUnlockObject", unlock_object),
    ENTRY("REALLockString", lock_string),
    ENTRY("REALUnlockString", unlock_string),
    ENTRY("pluginObjectType", object_type),
    ENTRY("RuntimeObjectIsa", object_isa),
    ENTRY("REALSetPropValueString", set_prop_string),
    ENTRY("REALSetPropValueInteger", set_prop_integer),
    ENTRY("REALGetPropValueString", get_prop_string),
    ENTRY("RuntimeRaiseException", raise_exception),
    ENTRY("PluginCallFunctionWithExceptionHandler", call_with_handler),
    ENTRY("REALLoadGlobalMethod", load_global_method),
    ENTRY("REALLoadObjectMethod", load_object_method),
    ENTRY("GetEventInstance", get_event_instance),
    ENTRY("REALBuildString", build_string),
    ENTRY("REALBuildStringWithEncoding", build_string_with_encoding),
    ENTRY("REALGetStringEncoding", get_string_encoding),
    ENTRY("REALSetStringEncoding", set_string_encoding),
    ENTRY("REALConvertString", convert_string),
    ENTRY("REALGetStringCFString", get_string_cfstring),
    ENTRY("StringGetCString", string_get_cstring),
    ENTRY("PluginGetStringData", get_string_data),
    ENTRY("PluginDisposeStringData", dispose_string_data),
};
}  // namespace

bool Host::Impl::hidden(std::string_view name_or_declaration) const {
  if (settings.hidden.count(std::string(name_or_declaration))) return true;
  std::string wanted = normal_declaration(name_or_declaration);
  for (auto &h : settings.hidden)
    if (normal_declaration(h) == wanted) return true;
  return false;
}

void *resolve_entry(const char *name) {
  if (!name || impl().hidden(name)) return nullptr;
  for (auto &e : kEntries)
    if (std::strcmp(e.first, name) == 0) return e.second;
  for (auto *e = kBuiltinEntries; e->first; ++e)
    if (std::strcmp(e->first, name) == 0) return e->second;
  return nullptr;
}

}  // namespace xhost
