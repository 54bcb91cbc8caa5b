// Classes and modules the script declares. A class is a class of the host
// (a subclass of its plug-in superclass, if it has one), so its objects go
// wherever plug-in objects go; the script's properties of an object live
// here, by object, until the host frees it.
#include "interpreter.h"

#include "parser.h"
#include "runtime.h"

#include <algorithm>

namespace xscript {

namespace {
// Classes this process defined for scripts: name -> the host superclass.
std::map<std::string, std::string> g_defined;

// Handed to the host with each class that define_class makes. The host calls back without an
// interpreter, so the running one is looked up here; with none running, nothing is done.
void script_object_destroyed(REALobject o) {
  if (Interpreter *in = current_interpreter()) in->object_destroyed(o);
}
}  // namespace

const ClassDecl *Interpreter::script_class(const std::string &name) const {
  auto it = program.classes.find(lower(name));
  return it == program.classes.end() || it->second->is_module || it->second->is_interface ? nullptr : it->second.get();
}

namespace {
// The interfaces Xojo has built in that script classes implement for For Each.
const Program &builtin_interfaces() {
  static const Program p = parse(
      "Interface Iterator\n  Function MoveNext() As Boolean\n  Function Value() As Variant\nEnd Interface\n"
      "Interface Iterable\n  Function Iterator() As Iterator\nEnd Interface\n",
      "built-in");
  return p;
}
}  // namespace

const ClassDecl *Interpreter::script_interface(const std::string &name) const {
  for (const Program *p : {&program, &builtin_interfaces()}) {
    auto it = p->classes.find(lower(name));
    if (it != p->classes.end()) return it->second->is_interface ? it->second.get() : nullptr;
  }
  return nullptr;
}

namespace {
// Whether interface `have` is `want` or aggregates it.
bool interface_includes(const Interpreter &in, const ClassDecl *have, const ClassDecl *want, int depth = 0) {
  if (!have || depth > 100) return false;
  if (have == want) return true;
  for (const TypeName &t : have->interfaces)
    if (interface_includes(in, in.script_interface(t.name), want, depth + 1)) return true;
  return false;
}
}  // namespace

bool Interpreter::implements(const ClassDecl *c, const ClassDecl &interface) const {
  for (int guard = 0; c && guard < 1000; ++guard, c = script_super(*c))
    for (const TypeName &t : c->interfaces)
      if (interface_includes(*this, script_interface(t.name), &interface)) return true;
  return false;
}

bool Interpreter::object_is_a(REALobject o, const std::string &cls) const {
  if (const ClassDecl *i = script_interface(cls)) return implements(class_of_object(o), *i);
  return host.is_a(o, cls);
}

namespace {
// "Function Area(scale As Double) As Double", as the method is declared.
std::string declaration_of(const Routine &r) {
  std::string text = std::string(r.is_function ? "Function " : "Sub ") + r.name + "(";
  for (size_t i = 0; i < r.params.size(); ++i)
    text += (i ? ", " : "") + r.params[i].name + " As " + r.params[i].type.name + (r.params[i].type.array ? "()" : "");
  text += ")";
  if (r.is_function) text += " As " + r.result.name + (r.result.array ? "()" : "");
  return text;
}
}  // namespace

// A class provides every method of the interfaces it implements, with the
// same parameters; Xojo refuses the class otherwise.
void Interpreter::check_interfaces(const ClassDecl &c, const ClassDecl &interface, int depth) {
  if (depth > 100) fail("expected interfaces that do not include themselves, found " + interface.name);
  for (const auto &entry : interface.methods)
    for (const Routine *wanted : entry.second) {
      Overloads have = overloads(&c, wanted->name);
      if (std::none_of(have.begin(), have.end(), [&](const Routine *r) { return same_parameters(*r, *wanted); }))
        fail("class " + c.name + " Implements " + interface.name + " but lacks its method '" + declaration_of(*wanted) + "'");
    }
  for (const TypeName &t : interface.interfaces) {
    const ClassDecl *up = script_interface(t.name);
    if (!up) fail("expected an interface after 'Implements', found '" + t.name + "'");
    check_interfaces(c, *up, depth + 1);
  }
}

const ClassDecl *Interpreter::module(const std::string &name) const {
  auto it = program.classes.find(lower(name));
  return it == program.classes.end() || !it->second->is_module ? nullptr : it->second.get();
}

// Null for an object that new_script_object did not register, such as a plain plug-in object;
// callers then treat it as the host's alone.
const ClassDecl *Interpreter::class_of_object(REALobject o) const {
  if (!o || instances_.empty()) return nullptr;
  auto it = instances_.find(o);
  return it == instances_.end() ? nullptr : it->second.cls;
}

// Null both for a class without Inherits and for one whose superclass belongs to the host;
// host_super tells the two apart.
const ClassDecl *Interpreter::script_super(const ClassDecl &c) const {
  return c.super.name.empty() ? nullptr : script_class(c.super.name);
}

// Climbs through the script's classes to the first superclass that is not one of them. If C
// Inherits B and B Inherits a plug-in class P, C gives P in the host's spelling. The result is
// empty for a chain without a host class, and the guard ends a circular one.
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

Overloads Interpreter::overloads(const ClassDecl *c, const std::string &name) const {
  std::string key = lower(name);
  Overloads all;
  for (int guard = 0; c && guard < 1000; ++guard, c = script_super(*c)) {
    auto it = c->methods.find(key);
    if (it != c->methods.end())
      for (const Routine *r : it->second)   // a subclass's method overrides one with the same parameters
        if (std::none_of(all.begin(), all.end(), [&](const Routine *o) { return same_parameters(*o, *r); }))
          all.push_back(r);
    if (c->is_module) break;
  }
  return all;
}

const Routine *Interpreter::find_method(const ClassDecl *c, const std::string &name) const {
  Overloads all = overloads(c, name);
  return all.empty() ? nullptr : all.front();
}

const Routine *Interpreter::find_method(const ClassDecl *c, const std::string &name, const std::vector<Arg> &args) const {
  return choose(overloads(c, name), args);
}

// How well the arguments fit a routine's parameters: -1 not at all, more for
// each argument of the parameter's own type than for one that converts.
int Interpreter::fit(const Routine &r, const std::vector<Arg> &args) const {
  size_t required = 0, fixed = r.params.size();
  bool rest = !r.params.empty() && r.params.back().paramarray;
  if (rest) --fixed;
  for (const Param &p : r.params)
    if (!p.default_value && !p.paramarray) ++required;
  if (args.size() < required || (!rest && args.size() > r.params.size())) return -1;
  int score = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    Type t = resolve(r.params[std::min(i, r.params.size() - 1)].type, false);
    if (i >= fixed) t = t.element();
    int fits = argument_fit(args[i].value, t);
    if (fits < 0) return -1;
    score += fits;
  }
  return score;
}

// The overload the arguments fit best; the first of several equal ones (the
// most derived class's); with one overload, that one, whose call reports
// what does not fit.
const Routine *Interpreter::best_overload(const Overloads &set, const std::vector<Arg> &args) const {
  const Routine *best = nullptr;
  int best_score = -1;
  for (const Routine *r : set) {
    int score = fit(*r, args);
    if (score > best_score) best = r, best_score = score;
  }
  return best;
}

const Routine *Interpreter::choose(const Overloads &set, const std::vector<Arg> &args) const {
  if (set.size() <= 1) return set.empty() ? nullptr : set.front();
  if (const Routine *best = best_overload(set, args)) return best;
  std::string found;
  for (const Arg &a : args) found += (found.empty() ? "" : ", ") + kind_name(a.value);
  fail("expected the arguments of one of the " + std::to_string(set.size()) + " overloads of " + set.front()->name +
       ", found (" + found + ")");
}

// A method named without an object inside a class: every method is virtual,
// so the object's own class is searched first; Shared methods are not.
const Routine *Interpreter::own_method(const Frame &f, const std::string &name, const std::vector<Arg> &args) const {
  if (f.self.kind == Value::Object)
    if (const ClassDecl *runtime = class_of_object(f.self.o.get()))
      if (const Routine *v = find_method(runtime, name, args))
        if (!v->shared) return v;
  return find_method(f.cls, name, args);
}

// Starts at the class the object was made as, not at the class that declares the event, so an
// implementation in a subclass hides the inherited one.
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
    if (!entry.second->is_module && !entry.second->is_interface) define_class(*entry.second, busy);
  for (const auto &entry : program.classes) {
    const ClassDecl &c = *entry.second;
    line = c.line;
    if (c.is_interface) {
      for (const TypeName &t : c.interfaces)
        if (!script_interface(t.name)) fail("expected an interface to aggregate, found '" + t.name + "'");
      continue;
    }
    for (const TypeName &t : c.interfaces) {
      const ClassDecl *i = script_interface(t.name);
      if (!i) fail("expected an interface after 'Implements', found '" + t.name + "'");
      check_interfaces(c, *i, 0);
    }
  }
  // Shared properties and module properties take their first values in
  // source order, before the main code runs.
  for (const auto &entry : program.classes) {
    const ClassDecl &c = *entry.second;
    line = c.line;
    if (c.is_interface) continue;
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

// Defines the superclass before the class itself, since the host needs an existing class to derive
// from. A class reached first through a subclass is met again by the loop in define_classes and
// then ends at the g_defined check.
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
      // busy holds the classes on the current path upwards. With A Inherits B and B Inherits A,
      // the path A, B, A fails at the second A. The erase afterwards lets two subclasses share one
      // superclass.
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
  // g_defined outlives the interpreter, so a later script in the process reuses the host class,
  // provided the superclass is the same. This test stands before the plug-in check so that such a
  // class is not taken for a plug-in's.
  if (known != g_defined.end()) {
    if (lower(known->second) != lower(super))
      fail("class " + c.name + " was defined with another superclass earlier in this process");
    return;
  }
  if (host.find_class(c.name)) fail("expected a class name of its own, found " + c.name + ", a class of the plug-ins");
  // Handlers are made for the events of the superclass whether or not the script implements them;
  // dispatch looks for the implementation when the event fires. A root class gets none.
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
    // For an object, fields already holds the properties of its superclasses, so a subclass that
    // repeats an inherited name fails too.
    if (fields.count(key)) fail("a second declaration of '" + p.var.name + "' in class " + c.name);
    Slot made = var_value(p.var, p.line);
    made.constant = p.constant;
    fields[key] = std::move(made);
  }
}

// ---------------------------------------------------------------- objects

Value Interpreter::new_script_object(const ClassDecl &c, std::vector<Arg> &args, bool construct) {
  // A property whose first value is a New of its own class makes objects
  // without end, in no call of the script's.
  check_stack();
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
  if (!construct) return self;
  if (const Routine *ctor = find_method(&c, "Constructor", args)) {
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
      // The host is the caller here, so no exception may pass through it. The error waits in
      // pending_error, and one that already waits is kept.
      if (!pending_error) pending_error = std::current_exception();
    }
    line = at;
    // The destructor may have made or freed other objects, so the old iterator is not used again.
    it = instances_.find(o);
    if (it == instances_.end()) return;
  }
  Instance gone = std::move(it->second);   // freed after the entry: its values may free objects
  instances_.erase(it);
}

// Looks in the object's own fields first, then in the shared properties from c upwards. The key
// must already be lower case. Null means no such property.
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
      // The property must be declared by this module before the outermost scope is read; otherwise
      // M.x would also reach globals and the properties of other modules.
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
  if (const Routine *m = find_method(&c, name, args)) {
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

// False leaves the name to the host superclass, as in script_get. A found property takes the value
// converted to its declared type.
bool Interpreter::script_set(const ClassDecl &c, const Value *self, const std::string &name, const Value &v) {
  Slot *s = member_slot(self, &c, lower(name));
  if (!s) return false;
  if (s->constant) fail("expected a property, found constant '" + name + "' of " + c.name);
  s->value = coerce(v, s->type, c.name + "." + name);
  return true;
}

}  // namespace xscript

namespace xscript {

// Operator_Convert: a Function of v's class that answers a t, or a Sub of
// t's class that takes v (made without its Constructor). While overloads are
// weighed (`probing_`), only whether one exists counts.
bool Interpreter::convert_by_operator(const Value &v, const Type &t, Value &out) const {
  if (t.array || t.base == Type::Variant || converting_depth_ > 16) return false;
  auto *self = const_cast<Interpreter *>(this);
  struct Depth {
    int &n;
    explicit Depth(int &n) : n(n) { ++n; }
    ~Depth() { --n; }
  } depth(converting_depth_);
  auto same_type = [&](const Type &r) {
    return r.base == t.base && !r.array && (t.base != Type::Object || lower(r.cls) == lower(t.cls));
  };
  if (v.kind == Value::Object && !(t.base == Type::Object && (t.cls.empty() || object_is_a(v.o.get(), t.cls)))) {
    if (const ClassDecl *c = class_of_object(v.o.get())) {
      for (const Routine *r : overloads(c, "Operator_Convert"))
        if (r->is_function && r->params.empty() && same_type(resolve(r->result, false))) {
          if (probing_) return true;
          std::vector<Arg> none;
          Value self_value = v;
          self_value.variant = false;
          out = self->call_routine(*r, none, &self_value);
          return true;
        }
    } else if (plugin_convert(*self, v, t, probing_, out)) {
      return true;
    }
  }
  const ClassDecl *target = t.base == Type::Object ? script_class(t.cls) : nullptr;
  if (!target || (v.kind == Value::Object && object_is_a(v.o.get(), t.cls)) || v.kind == Value::Nil) return false;
  std::vector<Arg> args{Arg{v, nullptr}};
  Overloads subs;
  for (const Routine *r : overloads(target, "Operator_Convert"))
    if (!r->is_function && r->params.size() == 1) subs.push_back(r);
  bool was_probing = probing_;
  probing_ = true;
  const Routine *from = best_overload(subs, args);
  probing_ = was_probing;
  if (!from) return false;
  if (probing_) return true;
  std::vector<Arg> none;
  out = self->new_script_object(*target, none, false);
  self->call_routine(*from, args, &out);
  return true;
}

}  // namespace xscript
