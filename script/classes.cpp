// Classes and modules the script declares. A class is a class of the host
// (a subclass of its plug-in superclass, if it has one), so its objects go
// wherever plug-in objects go; the script's properties of an object live
// here, by object, until the host frees it.
#include "interpreter.h"

#include "runtime.h"

namespace xscript {

namespace {
// Classes this process defined for scripts: name -> the host superclass.
std::map<std::string, std::string> g_defined;

void script_object_destroyed(REALobject o) {
  if (Interpreter *in = current_interpreter()) in->object_destroyed(o);
}
}  // namespace

const ClassDecl *Interpreter::script_class(const std::string &name) const {
  auto it = program.classes.find(lower(name));
  return it == program.classes.end() || it->second->is_module ? nullptr : it->second.get();
}

const ClassDecl *Interpreter::module(const std::string &name) const {
  auto it = program.classes.find(lower(name));
  return it == program.classes.end() || !it->second->is_module ? nullptr : it->second.get();
}

const ClassDecl *Interpreter::class_of_object(REALobject o) const {
  if (!o || instances_.empty()) return nullptr;
  auto it = instances_.find(o);
  return it == instances_.end() ? nullptr : it->second.cls;
}

const ClassDecl *Interpreter::script_super(const ClassDecl &c) const {
  return c.super.name.empty() ? nullptr : script_class(c.super.name);
}

std::string Interpreter::host_super(const ClassDecl &c) const {
  const ClassDecl *at = &c;
  for (int guard = 0; at && guard < 1000; ++guard) {
    if (at->super.name.empty()) return "";
    if (const ClassDecl *up = script_class(at->super.name)) {
      at = up;
      continue;
    }
    const xhost::ClassInfo *info = host.find_class(at->super.name);
    return info ? info->name : "";
  }
  return "";
}

const Routine *Interpreter::find_method(const ClassDecl *c, const std::string &name) const {
  std::string key = lower(name);
  for (int guard = 0; c && guard < 1000; ++guard, c = script_super(*c)) {
    auto it = c->methods.find(key);
    if (it != c->methods.end()) return it->second;
    if (c->is_module) break;
  }
  return nullptr;
}

// A method named without an object inside a class: every method is virtual,
// so the object's own class is searched first; Shared methods are not.
const Routine *Interpreter::own_method(const Frame &f, const std::string &name) const {
  const Routine *m = find_method(f.cls, name);
  if (m && m->shared) return m;
  if (f.self.kind == Value::Object)
    if (const Routine *v = find_method(class_of_object(f.self.o.get()), name))
      if (!v->shared) return v;
  return m;
}

const Routine *Interpreter::event_implementation(REALobject o, const std::string &event) const {
  std::string key = lower(event);
  for (const ClassDecl *c = class_of_object(o); c; c = script_super(*c)) {
    auto it = c->events.find(key);
    if (it != c->events.end()) return it->second;
  }
  return nullptr;
}

// ------------------------------------------------------------ definitions

void Interpreter::define_classes() {
  std::set<const ClassDecl *> busy;
  for (const auto &entry : program.classes)
    if (!entry.second->is_module) define_class(*entry.second, busy);
  // Shared properties and module properties take their first values in
  // source order, before the main code runs.
  for (const auto &entry : program.classes) {
    const ClassDecl &c = *entry.second;
    line = c.line;
    if (!c.is_module) {
      init_fields(c, shared_[&c], true);
      continue;
    }
    for (const PropertyDecl &p : c.properties) {
      line = p.line;
      Slot made = var_value(p.var, p.line);
      std::string key = lower(p.var.name);
      Scope &globals = frames_.front().scopes.front();
      if (globals.count(key)) fail("a second declaration of '" + p.var.name + "' in module " + c.name);
      made.constant = p.constant;
      globals[key] = std::move(made);
    }
  }
}

void Interpreter::define_class(const ClassDecl &c, std::set<const ClassDecl *> &busy) {
  line = c.line;
  // A script exception class is a name in a chain of exception classes: its
  // objects are the runner's exceptions (Message, ErrorNumber), not host objects.
  if (is_exception_class(c.name)) {
    if (!c.properties.empty() || !c.methods.empty() || !c.events.empty())
      fail("members in a class that Inherits an exception class are not supported by plughost");
    return;
  }
  std::string super;
  if (!c.super.name.empty()) {
    if (const ClassDecl *up = script_class(c.super.name)) {
      if (!busy.insert(&c).second) fail("expected a class that does not inherit itself, found " + c.name);
      define_class(*up, busy);
      busy.erase(&c);
      super = up->name;
    } else if (const xhost::ClassInfo *info = host.find_class(c.super.name)) {
      if (info->builtin && !is_exception_class(info->name))
        fail("a class that Inherits " + info->name + " is not supported by plughost");
      super = info->name;
    } else {
      fail("expected a class after 'Inherits', found unknown class '" + c.super.name + "'");
    }
  }
  auto known = g_defined.find(lower(c.name));
  if (known != g_defined.end()) {
    if (lower(known->second) != lower(super))
      fail("class " + c.name + " was defined with another superclass earlier in this process");
    return;
  }
  if (host.find_class(c.name)) fail("expected a class name of its own, found " + c.name + ", a class of the plug-ins");
  std::map<std::string, void *> handlers = super.empty() ? std::map<std::string, void *>{} : event_handlers(*this, super);
  host.define_subclass(c.name, super, handlers, script_object_destroyed);
  g_defined[lower(c.name)] = super;
}

void Interpreter::init_fields(const ClassDecl &c, Scope &fields, bool shared) {
  // First values are read in the class: its constants and shared properties are in reach.
  Frame frame;
  frame.scopes.emplace_back();
  frame.cls = &c;
  PushedFrame pushed(*this, std::move(frame));
  for (const PropertyDecl &p : c.properties) {
    if (p.shared != shared) continue;
    line = p.line;
    std::string key = lower(p.var.name);
    if (fields.count(key)) fail("a second declaration of '" + p.var.name + "' in class " + c.name);
    Slot made = var_value(p.var, p.line);
    made.constant = p.constant;
    fields[key] = std::move(made);
  }
}

// ---------------------------------------------------------------- objects

Value Interpreter::new_script_object(const ClassDecl &c, std::vector<Arg> &args) {
  int at = line;
  Value self;
  try {
    self = Value::object(host.new_object(c.name));
  } catch (xhost::HostException &e) {
    Value ex = make_exception(e.class_name, e.message, e.error_number);
    ex.e->object = e.object;
    throw Thrown{ex, line};
  }
  if (self.kind != Value::Object) fail("the host could not make a " + c.name);
  for (auto it = handlers.begin(); it != handlers.end();)  // a new object at a reused address
    it = it->first.first == self.o.get() ? handlers.erase(it) : std::next(it);
  Instance &inst = instances_[self.o.get()];
  inst.cls = &c;
  inst.fields.clear();
  // Properties from the root class down, each with its first value.
  std::vector<const ClassDecl *> chain;
  for (const ClassDecl *k = &c; k; k = script_super(*k)) chain.push_back(k);
  Scope fields;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) init_fields(**it, fields, false);
  instances_[self.o.get()].fields = std::move(fields);
  line = at;
  if (const Routine *ctor = find_method(&c, "Constructor")) {
    call_routine(*ctor, args, &self);
  } else {
    std::string sup = host_super(c);
    if (!sup.empty() && plugin_has_constructor(*this, sup)) plugin_construct_on(*this, sup, self, args);
    else if (!args.empty()) fail(c.name + " has no Constructor: expected 'New " + c.name + "' without arguments");
  }
  line = at;
  return self;
}

void Interpreter::object_destroyed(REALobject o) {
  if (ending_) return;
  auto it = instances_.find(o);
  if (it == instances_.end()) return;
  const Routine *dtor = find_method(it->second.cls, "Destructor");
  if (dtor && on_script_thread()) {
    int at = line;
    try {
      Value self = Value::object(xhost::Obj::retain(o));
      std::vector<Arg> none;
      call_routine(*dtor, none, &self);
    } catch (...) {
      if (!pending_error) pending_error = std::current_exception();
    }
    line = at;
    it = instances_.find(o);
    if (it == instances_.end()) return;
  }
  Instance gone = std::move(it->second);   // freed after the entry: its values may free objects
  instances_.erase(it);
}

Interpreter::Slot *Interpreter::member_slot(const Value *self, const ClassDecl *c, const std::string &key) {
  if (self && self->kind == Value::Object) {
    auto it = instances_.find(self->o.get());
    if (it != instances_.end()) {
      auto f = it->second.fields.find(key);
      if (f != it->second.fields.end()) return &f->second;
    }
  }
  for (int guard = 0; c && guard < 1000; ++guard, c = script_super(*c)) {
    if (c->is_module) {
      for (const PropertyDecl &p : c->properties)
        if (lower(p.var.name) == key) {
          auto g = frames_.front().scopes.front().find(key);
          if (g != frames_.front().scopes.front().end()) return &g->second;
        }
      return nullptr;
    }
    auto s = shared_.find(c);
    if (s == shared_.end()) continue;
    auto f = s->second.find(key);
    if (f != s->second.end()) return &f->second;
  }
  return nullptr;
}

bool Interpreter::script_get(const ClassDecl &c, const Value *self, const std::string &name, std::vector<Arg> &args,
                             bool parens, Value &result) {
  if (const Routine *m = find_method(&c, name)) {
    if (!self && !m->shared) fail(c.name + "." + m->name + ": expected an object, it is not a Shared method");
    result = call_routine(*m, args, self);
    return true;
  }
  Slot *s = member_slot(self, &c, lower(name));
  if (!s) return false;
  result = s->value;
  if (s->type.base == Type::Variant && !s->type.array) result.variant = true;
  if (!args.empty() || parens) {
    if (result.kind != Value::Array) fail(c.name + "." + name + ": expected no arguments for a property");
    result = index_array(result, args);
  }
  return true;
}

bool Interpreter::script_set(const ClassDecl &c, const Value *self, const std::string &name, const Value &v) {
  Slot *s = member_slot(self, &c, lower(name));
  if (!s) return false;
  if (s->constant) fail("expected a property, found constant '" + name + "' of " + c.name);
  s->value = coerce(v, s->type, c.name + "." + name);
  return true;
}

}  // namespace xscript
