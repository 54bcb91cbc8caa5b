// Events of plug-in classes reach script Subs: objects made with New get a
// subclass whose handlers are libffi closures with each event's signature;
// a closure finds the Sub that AddHandler bound to the object and calls it
// with the object first.
#include "runtime.h"

#include <ffi.h>

#include <cstring>
#include <deque>

namespace xscript {

namespace {

using HValue = xhost::Host::Value;

struct Thunk {
  std::string event;
  xhost::Declaration decl;
  std::vector<ffi_type *> types;
  ffi_cif cif;
  void *code = nullptr;
};

// Process-wide: the host keeps classes and handler pointers for its lifetime.
std::deque<Thunk> g_thunks;
std::map<std::string, std::string> g_subclasses;  // lowercased class -> subclass
std::map<std::string, std::string> g_script_names;  // subclass -> the class scripts asked for

ffi_type *ffi_for(const std::string &type) {
  static const std::map<std::string, ffi_type *> scalars = {
      {"", &ffi_type_void},          {"integer", &ffi_type_sint64}, {"int64", &ffi_type_sint64},
      {"uint64", &ffi_type_uint64},  {"int32", &ffi_type_sint32},   {"uint32", &ffi_type_uint32},
      {"int16", &ffi_type_sint16},   {"uint16", &ffi_type_uint16},  {"int8", &ffi_type_sint8},
      {"uint8", &ffi_type_uint8},    {"boolean", &ffi_type_uint8},  {"single", &ffi_type_float},
      {"double", &ffi_type_double}};
  auto it = scalars.find(lowercase_ascii(type));
  return it == scalars.end() ? &ffi_type_pointer : it->second;
}

// A native argument in the host's tagged form (borrowed handles retained).
HValue tagged(const std::string &type, void *raw) {
  HValue v;
  ffi_type *t = ffi_for(type);
  std::string key = lowercase_ascii(type);
  if (key == "boolean") {
    v.kind = HValue::Boolean;
    v.b = *static_cast<uint8_t *>(raw) != 0;
  } else if (t == &ffi_type_float || t == &ffi_type_double) {
    v.kind = HValue::Double;
    v.d = t == &ffi_type_float ? *static_cast<float *>(raw) : *static_cast<double *>(raw);
  } else if (t == &ffi_type_pointer) {
    void *p = *static_cast<void **>(raw);
    if (key == "string") {
      v.kind = HValue::String;
      v.s = xhost::Str::retain(static_cast<REALstring>(p));
    } else if (p) {
      v.kind = HValue::Object;
      v.o = xhost::Obj::retain(static_cast<REALobject>(p));
    }
  } else {
    v.kind = HValue::Integer;
    if (t == &ffi_type_sint64 || t == &ffi_type_uint64) v.i = *static_cast<int64_t *>(raw);
    else if (t == &ffi_type_sint32) v.i = *static_cast<int32_t *>(raw);
    else if (t == &ffi_type_uint32) v.i = *static_cast<uint32_t *>(raw);
    else if (t == &ffi_type_sint16) v.i = *static_cast<int16_t *>(raw);
    else if (t == &ffi_type_uint16) v.i = *static_cast<uint16_t *>(raw);
    else if (t == &ffi_type_sint8) v.i = *static_cast<int8_t *>(raw);
    else v.i = *static_cast<uint8_t *>(raw);
  }
  return v;
}

// Writes a handler's result where libffi wants it (small integers widened);
// strings and objects carry one reference for the caller.
void write_result(const std::string &type, HValue v, void *ret) {
  ffi_type *t = ffi_for(type);
  if (t == &ffi_type_void) return;
  if (t == &ffi_type_double) {
    *static_cast<double *>(ret) = v.kind == HValue::Integer ? double(v.i) : v.d;
  } else if (t == &ffi_type_float) {
    *static_cast<float *>(ret) = float(v.kind == HValue::Integer ? double(v.i) : v.d);
  } else if (t == &ffi_type_pointer) {
    *static_cast<void **>(ret) = v.kind == HValue::String ? static_cast<void *>(v.s.release())
                                 : v.kind == HValue::Object ? static_cast<void *>(v.o.release()) : nullptr;
  } else if (t == &ffi_type_sint64 || t == &ffi_type_uint64) {
    *static_cast<int64_t *>(ret) = v.i;
  } else {
    *static_cast<ffi_arg *>(ret) = ffi_arg(v.kind == HValue::Boolean ? (v.b ? 1 : 0) : v.i);
  }
}

void thunk_entry(ffi_cif *, void *ret, void **args, void *user) {
  const Thunk &t = *static_cast<const Thunk *>(user);
  std::memset(ret, 0, std::max(sizeof(ffi_arg), sizeof(double)));
  Interpreter *in = current_interpreter();
  // Script code runs on the script's thread only; events from other threads get the neutral result.
  if (!in || in->pending_error || !in->on_script_thread()) return;
  REALobject self = *static_cast<REALobject *>(args[0]);
  const Routine *r = in->handler_for(self, t.event);
  if (!r) return;
  int line = in->line;
  try {
    std::vector<Arg> a{Arg{Value::object(xhost::Obj::retain(self)), nullptr}};
    for (size_t i = 0; i < t.decl.params.size(); ++i) {
      const std::string &type = t.decl.params[i].type;
      a.push_back(Arg{from_host(*in, tagged(type, args[i + 1]), in->resolve(type, false)), nullptr});
    }
    Value result = in->call_routine(*r, a);
    if (!t.decl.result.empty()) {
      Type rt = in->resolve(t.decl.result, false);
      write_result(t.decl.result, to_host(*in, in->coerce(result, rt, "the result of " + r->name), rt), ret);
    }
  } catch (...) {
    in->pending_error = std::current_exception();
  }
  in->line = line;
}

void *make_thunk(const std::string &event, const xhost::Declaration &decl) {
  g_thunks.emplace_back();
  Thunk &t = g_thunks.back();
  t.event = event;
  t.decl = decl;
  t.types.push_back(&ffi_type_pointer);  // the object
  for (const auto &p : decl.params) t.types.push_back(p.byref ? &ffi_type_pointer : ffi_for(p.type));
  if (ffi_prep_cif(&t.cif, FFI_DEFAULT_ABI, unsigned(t.types.size()), ffi_for(decl.result), t.types.data()) != FFI_OK)
    return nullptr;
  ffi_closure *closure = static_cast<ffi_closure *>(ffi_closure_alloc(sizeof(ffi_closure), &t.code));
  if (!closure || ffi_prep_closure_loc(closure, &t.cif, thunk_entry, &t, t.code) != FFI_OK) return nullptr;
  return t.code;
}

}  // namespace

std::string instance_class(Interpreter &in, const std::string &cls) {
  std::string key = lowercase_ascii(cls);
  auto known = g_subclasses.find(key);
  if (known != g_subclasses.end()) return known->second;
  std::map<std::string, void *> handlers;
  for (const xhost::ClassInfo *c = in.host.find_class(cls); c; c = c->super) {
    if (!c->handlers.empty()) return cls;  // already a subclass with handlers
    for (const xhost::Member &m : c->members) {
      if (m.kind != xhost::MemberKind::Event || handlers.count(m.decl.name)) continue;
      void *code = make_thunk(m.decl.name, m.decl);
      if (!code) in.fail("cannot make a handler for event '" + m.text + "' of " + c->name);
      handlers[m.decl.name] = code;
    }
  }
  std::string made = cls;
  if (!handlers.empty()) {
    made = in.host.cls(cls).name + "_Script";
    in.host.define_subclass(made, in.host.cls(cls).name, handlers);
    g_script_names[made] = in.host.cls(cls).name;
  }
  g_subclasses[key] = made;
  return made;
}

std::string visible_class(const xhost::Host &host, REALobject o) {
  std::string cls = host.class_of(o);
  auto it = g_script_names.find(cls);
  return it == g_script_names.end() ? cls : it->second;
}

}  // namespace xscript
