// The host: loading, class registration, objects and their references,
// member lookup and the delivery of host exceptions.
#include "internal.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace xhost {

namespace {
Host *g_host = nullptr;

// A null pointer becomes an empty string, since building a std::string from null is undefined. The
// text fields of class records pass through here.
std::string text_of(const char *p) { return p ? p : ""; }

}  // namespace

// ------------------------------------------------------------------ names

size_t NameHash::operator()(std::string_view name) const {
  // Names that same_name() treats as equal must hash alike, or a lookup in by_name would search
  // the wrong bucket; hence the fold before mixing.
  size_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
  for (char c : name) h = (h ^ static_cast<unsigned char>(fold(c))) * 1099511628211ull;
  return h;
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const { return same_name(a, b); }

std::string lower(std::string_view s) {
  std::string r(s);
  for (auto &c : r) c = fold(c);
  return r;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the usual case: the name as declared
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// Whitespace becomes one pending space, written just between two non-punctuation characters, so
// leading and trailing blanks vanish too. "Foo( a As Integer ) As String" gives "foo(a as
// integer)as string".
std::string normal_declaration(std::string_view text) {
  std::string out;
  bool space = false;
  auto punct = [](char c) { return c == '(' || c == ')' || c == ',' || c == '=' || c == '.'; };
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = true;
      continue;
    }
    if (space && !out.empty() && !punct(out.back()) && !punct(c)) out += ' ';
    space = false;
    out += fold(c);
  }
  return out;
}

// Both accessors must hold the marker. The value is then stored in the object itself, and param is
// its byte offset within the class's instance data, as register_record() checks.
bool Member::direct_field() const {
  return function == REAL_DIRECT_FIELD && setter == REAL_DIRECT_FIELD;
}

// ------------------------------------------------------------- exceptions

HostException::HostException(Obj e, std::string cls, std::string msg, int64_t number)
    : std::runtime_error(cls + ": " + msg),
      object(std::move(e)),
      class_name(std::move(cls)),
      message(std::move(msg)),
      error_number(number) {}

// ------------------------------------------------------------ owned handles

void ObjTraits::Retain(REALobject o) { impl().lock(o); }
void ObjTraits::Release(REALobject o) { impl().unlock(o); }
void StrTraits::Retain(REALstring s) { impl().lock(s); }
void StrTraits::Release(REALstring s) { impl().unlock(s); }

// ---------------------------------------------------------------- the host

Host::Impl &impl() {
  // Ends the process where Host::get() would throw: the handle traits above come through here as
  // well, and they have no caller prepared for a missing host.
  if (!g_host) {
    std::fprintf(stderr, "xhost: no host started\n");
    std::abort();
  }
  return g_host->impl();
}

Host::Host(Settings settings) : impl_(new Impl) { impl_->settings = std::move(settings); }
Host::~Host() = default;

Host &Host::start(Settings settings) {
  if (g_host) throw HostError("the host of this process is already started");
  g_host = new Host(std::move(settings));  // lives as long as the process
  // g_host is already set at this point, so code reached from the registration can use impl().
  g_host->impl_->register_builtins();
  return *g_host;
}

Host &Host::get() {
  if (!g_host) throw HostError("no host started");
  return *g_host;
}

const Settings &Host::settings() const { return impl_->settings; }

// Opens the library and runs its entry function, which gets the resolver as its way to the host.
// The library handle is kept and not closed here, because registered classes hold function
// pointers into the library.
void Host::load(const std::string &path) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the plug-in's symbols out of the lookups of libraries loaded after it.
  void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) throw HostError("cannot load plug-in " + path + ": " + text_of(dlerror()));
  auto entry = reinterpret_cast<void (*)(REALResolver)>(dlsym(lib, "REALPluginMain"));
  if (!entry) throw HostError("plug-in " + path + " does not export REALPluginMain");
  impl_->libraries.push_back(lib);
  impl_->loading_plugin = path;
  impl_->loading_version = 0;
  // Clears the loading state also when the entry function fails with an exception. Left set, it
  // would label later registrations with this plug-in and compare their record versions with its
  // announcement.
  struct Reset {
    Impl &i;
    ~Reset() {
      i.loading_plugin.clear();
      i.loading_version = 0;
    }
  } reset{*impl_};
  // Going through invoke() turns a host exception left pending by the entry function into a C++
  // HostException for the caller of load().
  invoke([&] { entry(&resolve_entry); });
}

REALResolver Host::resolver() const { return &resolve_entry; }

uint32_t Host::announced_version() const { return impl_->announced_version; }

// Answers null for an unknown name, whereas cls() throws; letter case does not matter in either.
const ClassInfo *Host::find_class(std::string_view name) const {
  auto it = impl_->by_name.find(name);
  return it == impl_->by_name.end() ? nullptr : it->second;
}

const ClassInfo *Host::Impl::class_named(const char *name) {
  std::atomic<const ClassInfo *> &cached = class_by_address[(uintptr_t(name) >> 3) % kClassCacheSize];
  const ClassInfo *c = cached.load(std::memory_order_relaxed);
  if (c && std::strcmp(c->name.c_str(), name) == 0) return c;
  auto it = by_name.find(std::string_view(name));
  c = it == by_name.end() ? nullptr : it->second;
  if (c) cached.store(c, std::memory_order_relaxed);
  return c;
}

const ClassInfo &Host::cls(std::string_view name) const {
  const ClassInfo *c = find_class(name);
  if (!c) throw HostError("no class named \"" + std::string(name) + "\"");
  return *c;
}

std::vector<const ClassInfo *> Host::classes() const {
  return {impl_->order.begin(), impl_->order.end()};
}

const std::vector<std::string> &Host::record_errors() const { return impl_->record_errors; }

// ---------------------------------------------------------- registration

size_t data_offset_after(const ClassInfo *super) {
  if (!super) return sizeof(ObjectHeader);
  // Adding 7 and clearing the low three bits rounds up to a multiple of 8: a superclass at offset
  // 48 with 10 bytes of data ends at 58, so the next data starts at 64.
  return (super->data_offset + super->data_size + 7) & ~size_t(7);
}

ClassInfo &Host::Impl::add_class(ClassInfo info, ClassHooks class_hooks) {
  classes.push_back(std::move(info));
  ClassInfo &c = classes.back();
  for (auto &m : c.members) m.owner = &c;
  if (!class_hooks.object_size) class_hooks.object_size = c.data_offset + c.data_size;
  ClassState &state = class_states.emplace_back();
  state.hooks = class_hooks;
  for (auto &m : c.members)  // the last one declared, should there be several
    if (m.kind == MemberKind::Method && same_name(m.decl.name, "Destructor") && m.decl.params.empty())
      state.destructor = &m;
  c.state = &state;
  order.push_back(&c);
  by_name[c.name] = &c;
  return c;
}

namespace {
// One member from its record text; a declaration that does not parse is
// reported and kept under the text before its parenthesis.
Member make_member(MemberKind kind, const std::string &text, std::string &error) {
  Member m;
  m.kind = kind;
  m.text = text;
  try {
    if (kind == MemberKind::Constant) {
      // The first "=" divides name and value, so a value may contain further ones.
      size_t eq = text.find('=');
      if (eq == std::string::npos) throw std::invalid_argument("expected \"Name = value\"");
      m.decl = parse_declaration(text.substr(0, eq));
      if (!m.decl.params.empty()) throw std::invalid_argument("a constant takes no parameters");
      std::string value = text.substr(eq + 1);
      size_t b = value.find_first_not_of(" \t"), e = value.find_last_not_of(" \t");
      // Has to come before the substr below: with b at npos that call throws std::out_of_range,
      // which the handler for std::invalid_argument does not catch.
      if (b == std::string::npos) throw std::invalid_argument("expected a value after \"=\"");
      m.constant_value = value.substr(b, e - b + 1);
    } else {
      m.decl = parse_declaration(text);
    }
  } catch (const std::invalid_argument &e) {
    error = e.what();
    // Without a parenthesis find() answers npos and the whole text becomes the name.
    m.decl.name = text.substr(0, text.find('('));
  }
  return m;
}

const char *kind_word(MemberKind k) {
  switch (k) {
    case MemberKind::Method: return "method";
    case MemberKind::SharedMethod: return "shared method";
    case MemberKind::Property: return "property";
    case MemberKind::SharedProperty: return "shared property";
    case MemberKind::Event: return "event";
    case MemberKind::Constant: return "constant";
  }
  return "member";
}
}  // namespace

void Host::Impl::register_record(REALclassDefinition *rec) {
  if (!rec || !rec->name || !*rec->name) {
    record_errors.push_back("a class record without a name was registered");
    return;
  }
  std::string name = rec->name;
  if (by_name.count(name)) {
    record_errors.push_back("class " + name + ": registered twice");
    return;
  }
  ClassInfo info;
  info.name = name;
  info.record = rec;
  info.plugin = loading_plugin;
  if (rec->superName && *rec->superName) {
    auto it = by_name.find(rec->superName);
    if (it == by_name.end())
      record_errors.push_back("class " + name + ": superclass " + rec->superName +
                              " is not registered before it");
    else
      info.super = it->second;
  }
  info.data_offset = data_offset_after(info.super);
  info.data_size = rec->dataSize;
  if (loading_version && rec->version != loading_version)
    record_errors.push_back("class " + name + ": record version " + std::to_string(rec->version) +
                            " differs from the announced version " +
                            std::to_string(loading_version));

  // Room for every member at once: a Member is large to move.
  auto count_of = [](const void *table, size_t count) { return table ? count : 0; };
  info.members.reserve(count_of(rec->properties, rec->propertyCount) + count_of(rec->methods, rec->methodCount) +
                       count_of(rec->events, rec->eventCount) + count_of(rec->constants, rec->constantCount) +
                       count_of(rec->sharedProperties, rec->sharedPropertyCount) +
                       count_of(rec->sharedMethods, rec->sharedMethodCount));
  auto add = [&](MemberKind kind, const std::string &text) -> Member & {
    std::string error;
    info.members.push_back(make_member(kind, text, error));
    if (!error.empty())
      record_errors.push_back("class " + name + ": " + kind_word(kind) + " \"" + text +
                              "\" does not parse: " + error);
    return info.members.back();
  };
  auto add_properties = [&](REALproperty *table, size_t count, MemberKind kind) {
    for (size_t i = 0; table && i < count; ++i) {
      REALproperty &p = table[i];
      Member &m = add(kind, text_of(p.name) + " As " + text_of(p.type));
      m.flags = p.flags;
      m.function = p.getter;
      m.setter = p.setter;
      m.param = p.param;
      for (intptr_t a = 0; p.attributes && a < p.attributeCount; ++a) m.attributes.push_back(p.attributes[a]);
      if (m.direct_field()) {
        if (kind == MemberKind::SharedProperty)
          record_errors.push_back("class " + name + ": shared property " + m.decl.name +
                                  " cannot be a direct field");
        else if (p.param < 0 || size_t(p.param) + field_width(type_info(m.decl.result)) > info.data_size)
          record_errors.push_back("class " + name + ": direct field " + m.decl.name + " at offset " +
                                  std::to_string(p.param) + " lies outside the " +
                                  std::to_string(info.data_size) + " bytes of instance data");
      }
    }
  };
  auto add_methods = [&](REALmethodDefinition *table, size_t count, MemberKind kind) {
    for (size_t i = 0; table && i < count; ++i) {
      Member &m = add(kind, text_of(table[i].declaration));
      m.flags = table[i].mFlags;
      m.function = table[i].function;
      m.setter = table[i].setterFunction;
    }
  };
  add_properties(rec->properties, rec->propertyCount, MemberKind::Property);
  add_methods(rec->methods, rec->methodCount, MemberKind::Method);
  for (size_t i = 0; rec->events && i < rec->eventCount; ++i) {
    Member &m = add(MemberKind::Event, text_of(rec->events[i].declaration));
    m.event = &rec->events[i];
  }
  for (size_t i = 0; rec->constants && i < rec->constantCount; ++i)
    add(MemberKind::Constant, text_of(rec->constants[i].declaration));
  add_properties(rec->sharedProperties, rec->sharedPropertyCount, MemberKind::SharedProperty);
  add_methods(rec->sharedMethods, rec->sharedMethodCount, MemberKind::SharedMethod);

  rec->dataOffset = info.data_offset;
  ClassInfo &c = add_class(std::move(info), ClassHooks{rec->constructor, rec->destructor, 0});
  for (auto &m : c.members) {
    if (m.kind != MemberKind::Event) continue;
    event_keys.push_back(EventKey{&c, m.decl.name, lower(m.decl.name)});
    void *key = &event_keys.back();
    REALevent *ev = const_cast<REALevent *>(m.event);
    if (rec->version == 9) {
      event_blocks.push_back({ev, key, nullptr, nullptr});
      ev->key = event_blocks.back().data();
    } else {
      ev->key = key;
    }
  }
}

// Makes a class without a plug-in record, such as one that handles events of a plug-in class. It
// has no instance data of its own; an empty super makes it a root class, and an unknown one throws
// through cls().
void Host::define_subclass(std::string_view name, std::string_view super,
                           std::map<std::string, void *> handlers, void (*destructor)(REALobject)) {
  if (find_class(name)) throw HostError("class " + std::string(name) + " already exists");
  const ClassInfo *base = super.empty() ? nullptr : &cls(super);
  ClassInfo info;
  info.name = std::string(name);
  info.super = base;
  info.data_offset = data_offset_after(base);
  // Keys are folded to match EventKey::folded, so handler names may be given in any letter case.
  // Two names that fold alike share one entry, and the later one in map order stays.
  for (auto &h : handlers) info.handlers[lower(h.first)] = h.second;
  impl_->add_class(std::move(info), ClassHooks{nullptr, destructor, 0});
}

// Finds the handler for an event of object o, or null when there is none. The search starts at the
// object's class and stops before the class that declares the event, so the most derived handler
// wins.
void *Host::Impl::event_handler(REALobject o, void *key) const {
  const ClassInfo *c = class_of(o);
  if (!c || !key) return nullptr;
  const EventKey *found = nullptr;
  // The key is compared by address and not read, so a pointer that is no event key leads to null.
  for (auto &k : event_keys)
    if (&k == key) {
      found = &k;
      break;
    }
  if (!found) return nullptr;
  for (; c && c != found->owner; c = c->super) {
    auto it = c->handlers.find(found->folded);
    if (it == c->handlers.end()) continue;
    // A refusal by the filter ends the search; a handler further up the chain does not step in.
    if (event_filter && !event_filter(o, found->name)) return nullptr;
    return it->second;
  }
  return nullptr;
}

void Host::set_event_filter(EventFilter filter) { impl_->event_filter = std::move(filter); }

// ---------------------------------------------------------------- members

const Member *Host::Impl::find_member(const ClassInfo *cls, MemberKind kind,
                                      std::string_view decl_or_name) const {
  // A parenthesis or " as " marks a full declaration; anything else is a bare name, which may
  // match by name alone.
  bool by_declaration = decl_or_name.find('(') != std::string_view::npos ||
                        lower(decl_or_name).find(" as ") != std::string_view::npos;
  std::string wanted = normal_declaration(decl_or_name);
  std::optional<Declaration> parsed;
  if (by_declaration) {
    try {
      // A declaration that does not parse leaves parsed empty; it can then match just by its
      // normalized text.
      parsed = parse_declaration(decl_or_name);
    } catch (const std::invalid_argument &) {
    }
  }
  // Parameter names do not count, but types, ByRef and the result do: "Foo(a As Integer)" finds a
  // member declared as "Foo(b As Integer)".
  auto same_signature = [&](const Member &m) {
    if (!parsed || !same_name(m.decl.name, parsed->name) || !same_name(m.decl.result, parsed->result) ||
        m.decl.params.size() != parsed->params.size())
      return false;
    for (size_t i = 0; i < m.decl.params.size(); ++i)
      if (!same_name(m.decl.params[i].type, parsed->params[i].type) ||
          m.decl.params[i].byref != parsed->params[i].byref)
        return false;
    return true;
  };
  // Each class is searched fully before its superclass, so a subclass member hides an inherited
  // one of the same name.
  for (const ClassInfo *c = cls; c; c = c->super) {
    std::vector<const Member *> named;
    for (auto &m : c->members) {
      if (m.kind != kind) continue;
      // The exact declaration wins, also for a bare name such as "Constructor"
      // beside overloads that take arguments.
      if (normal_declaration(m.text) == wanted) return &m;
      if (!by_declaration && same_name(m.decl.name, decl_or_name)) named.push_back(&m);
    }
    if (by_declaration) {
      for (auto &m : c->members)
        if (m.kind == kind && same_signature(m)) return &m;
    }
    if (named.size() == 1) return named.front();
    // Ambiguity is judged within one class. It throws at once, listing the candidates, and
    // superclasses are not consulted.
    if (named.size() > 1) {
      std::string list;
      for (auto *m : named) list += "\n  " + m->text;
      throw HostError(c->name + "." + std::string(decl_or_name) +
                      " is overloaded; name one declaration:" + list);
    }
  }
  return nullptr;
}

const Member &Host::member(std::string_view cls_name, MemberKind kind,
                           std::string_view decl_or_name) const {
  // The line breaks keep the three parts apart. The declaration is stored as written, so two
  // spellings of it make two entries for the same member.
  std::string key = lower(cls_name) + '\n' + std::to_string(int(kind)) + '\n' + std::string(decl_or_name);
  {
    std::lock_guard<std::recursive_mutex> g(impl_->mutex);
    auto it = impl_->member_cache.find(key);
    if (it != impl_->member_cache.end()) return *it->second;
  }
  const Member *m = impl_->find_member(&cls(cls_name), kind, decl_or_name);
  if (!m)
    throw HostError("class " + std::string(cls_name) + " has no " + kind_word(kind) + " \"" +
                    std::string(decl_or_name) + "\"");
  // The mutex is not held during the search, so two threads may both look the member up; they then
  // store the same pointer. Failed lookups throw before this and are not cached.
  std::lock_guard<std::recursive_mutex> g(impl_->mutex);
  impl_->member_cache[key] = m;
  return *m;
}

// A property comes first; failing that, a method without parameters can be read in the same way.
// An overloaded name can also throw from find_member().
const Member &Host::readable(std::string_view cls_name, std::string_view name, bool shared) const {
  const ClassInfo &c = cls(cls_name);
  if (auto *m = impl_->find_member(&c, shared ? MemberKind::SharedProperty : MemberKind::Property, name)) return *m;
  if (auto *m = impl_->find_member(&c, shared ? MemberKind::SharedMethod : MemberKind::Method, name))
    if (m->decl.params.empty()) return *m;
  throw HostError("class " + std::string(cls_name) + " has no " + (shared ? "shared " : "") + "property \"" +
                  std::string(name) + "\"");
}

// Collects members of every kind, from the class itself up to its root, so overridden and
// overloaded ones appear together.
std::vector<const Member *> Host::members_named(std::string_view cls_name, std::string_view name) const {
  std::vector<const Member *> out;
  for (const ClassInfo *c = &cls(cls_name); c; c = c->super)
    for (auto &m : c->members)
      if (same_name(m.decl.name, name)) out.push_back(&m);
  return out;
}

std::string Host::constant(std::string_view cls_name, std::string_view name) const {
  return member(cls_name, MemberKind::Constant, name).constant_value;
}

// ---------------------------------------------------------------- objects

void Host::Impl::reference_error(std::string text) {
  // The mutex is recursive because lock() and unlock() already hold it when they report a bad
  // handle.
  std::lock_guard<std::recursive_mutex> g(mutex);
  reference_errors.push_back(std::move(text));
}

void Host::Impl::handle_error(const char *use, const void *handle, const char *what) {
  std::string kind(what);
  reference_error(use + std::string(" of ") +
                  (buried(handle) ? "a released " + kind : "an unknown " + kind + " handle"));
}

bool Host::Impl::valid(REALobject o) const { return o && live_objects.contains(o); }

const ClassInfo *Host::Impl::class_of(REALobject o) const {
  std::lock_guard<std::recursive_mutex> g(const_cast<std::recursive_mutex &>(mutex));
  return valid(o) ? header(o)->cls : nullptr;
}

bool Host::Impl::is_a(REALobject o, const ClassInfo *cls) const {
  for (const ClassInfo *c = class_of(o); c; c = c->super)
    if (c == cls) return true;
  return false;
}

REALobject Host::Impl::new_object(const ClassInfo *cls) {
  const ClassHooks &h = cls->state->hooks;
  // malloc rather than calloc, which takes no chunk from the thread's cache
  // of small chunks: the headers freed from the graveyard would pile up in
  // the fast bins instead, which every allocation and free of a large
  // MemoryBlock then sweeps. The header is written whole and the class data
  // cleared apart, a clear the compiler does not turn back into calloc.
  const size_t size = std::max(h.object_size, sizeof(ObjectHeader));
  auto *o = static_cast<REALobject>(std::malloc(size));
  if (!o) return nullptr;
  ObjectHeader *hd = header(o);
  *hd = ObjectHeader{kLiveObject, cls, 0, 0, 1, 0, 0};
  std::memset(hd + 1, 0, size - sizeof(ObjectHeader));
  {
    std::lock_guard<std::recursive_mutex> g(mutex);
    hd->serial = next_serial++;
    live_objects.insert(o);
    cls->state->live++;
  }
  construct(cls, o);
  return o;
}

// The record constructors of the class chain, superclass first.
void Host::Impl::construct(const ClassInfo *c, REALobject o) {
  if (!c) return;
  construct(c->super, o);
  run_hook(c, c->state->hooks.constructor, o);
}

void Host::Impl::run_hook(const ClassInfo *c, void (*hook)(REALobject), REALobject o) {
  if (!hook) return;
  // The host's own hooks run no plug-in code: no pool or guard.
  if (c->builtin) hook(o);
  else run_plugin([&] { hook(o); });
}

void Host::Impl::lock(REALobject o) {
  if (!o) return;
  std::lock_guard<std::recursive_mutex> g(mutex);
  if (!valid(o)) {
    handle_error("lock", o, "object");
    return;
  }
  header(o)->refs++;
}

void Host::Impl::unlock(REALobject o) {
  if (!o) return;
  void (*released)(REALobject) = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(mutex);
    if (!valid(o)) {
      handle_error("unlock", o, "object");
      return;
    }
    ObjectHeader *h = header(o);
    if (--h->refs > 0 || h->destroying) {
      if (h->refs < 0) reference_error("unlock of " + h->cls->name + " during its destruction");
      if (!h->destroying) released = h->cls->state->hooks.released;
      if (!released) return;
    } else {
      h->destroying = 1;
    }
  }
  if (released) released(o);
  else destroy(o);
}

void Host::Impl::destroy(REALobject o) {
  const ClassInfo *cls = header(o)->cls;
  // Exceptions raised by destructors reach nobody; the caller's own stays.
  REALobject outer = take_pending();
  for (const ClassInfo *c = cls; c; c = c->super) {
    const Member *dtor = c->state->destructor;
    auto record_dtor = c->state->hooks.destructor;
    try {
      if (dtor && dtor->function)
        run_plugin([&] { reinterpret_cast<void (*)(REALobject)>(dtor->function)(o); });
      run_hook(c, record_dtor, o);
    } catch (const std::exception &e) {
      reference_error("destruction of " + cls->name + ": " + e.what());
    }
    if (REALobject raised = take_pending()) {
      std::fprintf(stderr, "xhost: exception raised while destroying %s was dropped\n", cls->name.c_str());
      unlock(raised);
    }
  }
  pending = outer;
  std::lock_guard<std::recursive_mutex> g(mutex);
  header(o)->magic = kDeadObject;
  live_objects.erase(o);
  cls->state->live--;
  bury(o);
}

void Host::Impl::bury(void *handle) {
  void *old = graveyard[graveyard_next];
  graveyard[graveyard_next] = handle;
  graveyard_next = (graveyard_next + 1) % kGraveyardSize;
  if (old) {
    if (*static_cast<uint64_t *>(old) == kDeadString) delete static_cast<StringRec *>(old);
    else std::free(old);
  }
  // The next release frees the oldest handle, long out of the caches: its
  // memory (and the allocator's word before it) is fetched meanwhile.
  if (const char *next = static_cast<const char *>(graveyard[graveyard_next])) {
    __builtin_prefetch(next - sizeof(size_t), 1);
    __builtin_prefetch(next, 1);
  }
}

// Only a reference error asks: a scan of the graveyard is cheaper than a set
// kept up to date at every release.
bool Host::Impl::buried(const void *handle) const {
  return handle && std::find(graveyard.begin(), graveyard.end(), handle) != graveyard.end();
}

Obj Host::new_object(std::string_view cls_name) {
  const ClassInfo &c = cls(cls_name);
  Obj o;
  invoke([&] { o = Obj::adopt(impl_->new_object(&c)); });  // a record constructor may raise
  return o;
}

bool Host::is_a(REALobject o, std::string_view cls_name) const {
  for (const ClassInfo *c = impl_->class_of(o); c; c = c->super)
    if (same_name(c->name, cls_name)) return true;
  return false;
}

std::string Host::class_of(REALobject o) const {
  const ClassInfo *c = impl_->class_of(o);
  if (!c) throw HostError("not a live host object");
  return c->name;
}

// The class may be a superclass of the object's own, as each class in the chain has its own part.
// With data at offsets 48 and 64 for superclass and subclass, naming the superclass gives o + 48.
void *Host::instance_data(REALobject o, std::string_view cls_name) const {
  if (!is_a(o, cls_name)) throw HostError("object is not a " + std::string(cls_name));
  return reinterpret_cast<char *>(o) + cls(cls_name).data_offset;
}

// ------------------------------------------------------- calls and raising

namespace {
struct Pool {
  void *p = platform_pool_push();
  ~Pool() { platform_pool_pop(p); }
};
// The platform guard takes a plain function and a context pointer, so the std::function travels as
// the context.
void run_function(void *ctx) { (*static_cast<const std::function<void()> *>(ctx))(); }
}  // namespace

void Host::Impl::run_plugin(const std::function<void()> &fn) {
  Pool pool;
  char *name = nullptr, *reason = nullptr;
  struct Depth {
    int &d;
    Depth(int &x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth_guard(depth);
  // A caught platform exception is rethrown as a HostError after the guard has returned. Its name
  // and reason are copied into the text before the two buffers are freed.
  if (xhost_platform_guard(&run_function, const_cast<std::function<void()> *>(&fn), &name, &reason)) {
    std::string text = std::string("platform exception ") + (name ? name : "?") + " (" +
                       (reason ? reason : "") + ") escaped from plug-in code";
    std::free(name);
    std::free(reason);
    throw HostError(text);
  }
}

void Host::Impl::raise(REALobject exception) {
  if (!exception) return;
  // Locked before the old one is released: if the same object is raised again, unlocking first
  // could destroy it. A newer exception replaces the one pending.
  lock(exception);
  REALobject old = pending;
  pending = exception;
  if (old) unlock(old);
}

// Empties the slot and passes its reference to the caller, who must unlock it or put it back.
REALobject Host::Impl::take_pending() {
  REALobject p = pending;
  pending = nullptr;
  return p;
}

// Sets aside an exception that was pending before the call, so that what is found afterwards came
// from fn. The earlier one is restored on both ways out, which lets invoke() be nested.
void Host::invoke(const std::function<void()> &fn) {
  REALobject outer = impl_->take_pending();
  try {
    impl_->run_plugin(fn);
  } catch (...) {
    // When fn fails with a C++ exception, that one goes to the caller and a host exception raised
    // beside it is dropped.
    if (REALobject raised = impl_->take_pending()) impl_->unlock(raised);
    impl_->pending = outer;
    throw;
  }
  REALobject raised = impl_->take_pending();
  impl_->pending = outer;
  if (!raised) return;
  Obj e = Obj::adopt(raised);
  const ClassInfo *c = impl_->class_of(raised);
  std::string msg;
  int64_t number = 0;
  // Message and ErrorNumber are optional: a class without them gives an empty text and 0.
  if (const Member *m = impl_->find_member(c, MemberKind::Property, "Message"))
    msg = utf8(impl_->read_property(*m, raised).s);
  if (const Member *m = impl_->find_member(c, MemberKind::Property, "ErrorNumber"))
    number = impl_->read_property(*m, raised).i;
  throw HostException(std::move(e), c ? c->name : "?", msg, number);
}

Obj Host::take_pending_exception() { return Obj::adopt(impl_->take_pending()); }

// ------------------------------------------------------ reference tracking

std::map<std::string, int64_t> Host::live_objects() const {
  std::lock_guard<std::recursive_mutex> g(impl_->mutex);
  std::map<std::string, int64_t> counts;
  for (const ClassInfo *c : impl_->order)
    if (c->state->live) counts[c->name] = c->state->live;
  return counts;
}

int64_t Host::live_strings() const {
  std::lock_guard<std::recursive_mutex> g(impl_->mutex);
  return impl_->string_count;
}

const std::vector<std::string> &Host::reference_errors() const { return impl_->reference_errors; }

Host::LiveCounts Host::live_counts() const {
  return {live_objects(), live_strings(), reference_errors().size()};
}

// Compares with an earlier count class by class, so a drop in one class does not hide growth in
// another: from A=2 to A=1, B=1 counts as a leak of B. The result is empty without growth,
// otherwise the full report and not just the difference.
std::string Host::leaks_since(const LiveCounts &before) const {
  bool leaked = live_strings() > before.strings || reference_errors().size() > before.reference_errors;
  for (auto &[cls, count] : live_objects()) {
    auto it = before.objects.find(cls);
    if (count > (it == before.objects.end() ? 0 : it->second)) leaked = true;
  }
  return leaked ? leak_report() : "";
}

std::string Host::leak_report() const {
  std::ostringstream out;
  auto objects = live_objects();
  out << "live objects:";
  if (objects.empty()) out << " none";
  for (auto &[name, count] : objects) out << " " << name << "=" << count;
  out << "; live strings: " << live_strings();
  std::lock_guard<std::recursive_mutex> g(impl_->mutex);
  impl_->live_strings.for_each([&](const void *s) {
    const StringRec *r = static_cast<const StringRec *>(s);
    out << "\n  string \"" << r->bytes.substr(0, 60) << "\" refs=" << r->refs;
  });
  for (auto &e : impl_->reference_errors) out << "\nreference error: " << e;
  return out.str();
}

void Host::run_loop(double seconds) {
  // Spans the whole run of the loop and is popped when it returns.
  Pool pool;
  platform_run_loop(seconds);
}

}  // namespace xhost
