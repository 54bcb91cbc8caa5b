#include "interpreter.h"

#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace xscript {

namespace {
Interpreter *g_current = nullptr;

std::string lower(const std::string &s) { return lowercase_ascii(s); }

bool is_place(const Expr &e) {
  return e.kind == Expr::Name || e.kind == Expr::Member || e.kind == Expr::Call;
}

// Nil, objects, exceptions and arrays compare by identity ("Is", "=" and "<>").
bool is_reference(const Value &v) {
  return v.kind == Value::Nil || v.kind == Value::Object || v.kind == Value::Exception || v.kind == Value::Array;
}
bool same_reference(const Value &l, const Value &r) {
  return l.kind == r.kind && (l.kind == Value::Nil || (l.kind == Value::Object && l.o.get() == r.o.get()) ||
                              (l.kind == Value::Exception && l.e == r.e) || (l.kind == Value::Array && l.a == r.a));
}
}  // namespace

Interpreter *current_interpreter() { return g_current; }

std::string Type::text() const {
  static const char *const names[] = {"Integer", "Double", "Boolean", "String", "Variant", "Object"};
  std::string t = base == Object && !cls.empty() ? cls : names[base];
  return array ? t + "()" : t;
}

std::string kind_name(const Value &v) {
  switch (v.kind) {
    case Value::Nil: return "Nil";
    case Value::Integer: return "Integer";
    case Value::Double: return "Double";
    case Value::Boolean: return "Boolean";
    case Value::String: return "String";
    case Value::Object: return visible_class(xhost::Host::get(), v.o.get());
    case Value::Array: return v.a->element.text() + "()";
    case Value::Exception: return v.e->cls;
    case Value::Routine: return "AddressOf";
  }
  return "?";
}

Interpreter::Interpreter(xhost::Host &host, const Program &program, std::ostream &out)
    : host(host), program(program), out(out) {
  frames_.push_back(Frame{{Scope{}}});
}

Interpreter::~Interpreter() {
  free_arrays();
  if (g_current == this) g_current = nullptr;
}

void Interpreter::free_arrays() {
  std::vector<std::shared_ptr<ArrayData>> alive;
  for (const auto &w : arrays_)
    if (auto a = w.lock()) alive.push_back(std::move(a));
  arrays_.clear();
  // Held here, no array is freed while the others are emptied.
  std::vector<std::vector<Value>> contents;
  for (auto &a : alive) contents.push_back(std::move(a->items));
  contents.clear();
}

void Interpreter::run() {
  Interpreter *previous = g_current;
  g_current = this;
  // An object has a handler for an event only when AddHandler bound one;
  // events from other threads find none.
  host.set_event_filter([this](REALobject o, const std::string &event) {
    return on_script_thread() && handler_for(o, event) != nullptr;
  });
  struct Restore {
    Interpreter *p;
    ~Restore() {
      g_current = p;
      xhost::Host::get().set_event_filter(nullptr);
    }
  } restore{previous};
  stack_ = StackGuard();
  Flow f = exec_block(program.main, false);
  if (f == Flow::Exit && !exit_what_.empty() && exit_what_ != "sub")
    fail("'Exit " + exit_what_ + "' outside of a " + exit_what_ + " loop");
  if (f == Flow::Continue) fail("'Continue' outside of a loop");
  // Values of the script drop their host references before the host is asked
  // what is still alive.
  frames_.clear();
  handlers.clear();
  free_arrays();
}

// ------------------------------------------------------------------ failures

void Interpreter::fail(const std::string &message) const { throw ScriptError(line, message); }

Value Interpreter::make_exception(const std::string &cls, const std::string &message, int64_t number) {
  Value v;
  v.kind = Value::Exception;
  v.e = std::make_shared<ExceptionData>();
  v.e->cls = cls;
  v.e->message = message;
  v.e->number = number;
  return v;
}

void Interpreter::raise(const std::string &cls, const std::string &message) {
  throw Thrown{make_exception(cls, message), line};
}

Thrown Interpreter::out_of_memory() { return Thrown{make_exception("OutOfMemoryException", "Out of memory"), line}; }

void Interpreter::raise_pending() {
  if (pending_error) {
    std::exception_ptr e = pending_error;
    pending_error = nullptr;
    std::rethrow_exception(e);
  }
}

// ----------------------------------------------------------------- types

Type Interpreter::resolve(const std::string &text, bool strict) const {
  TypeName t;
  t.name = text;
  while (!t.name.empty() && t.name.back() == ' ') t.name.pop_back();
  if (t.name.size() > 2 && t.name.compare(t.name.size() - 2, 2, "()") == 0) {
    t.array = true;
    t.name.resize(t.name.size() - 2);
  }
  return resolve(t, strict);
}

Type Interpreter::resolve(const TypeName &tn, bool strict) const {
  static const std::map<std::string, Type::Base> scalars = {
      {"integer", Type::Integer}, {"int8", Type::Integer},   {"int16", Type::Integer},
      {"int32", Type::Integer},   {"int64", Type::Integer},  {"uint8", Type::Integer},
      {"uint16", Type::Integer},  {"uint32", Type::Integer}, {"uint64", Type::Integer},
      {"ptr", Type::Integer},     {"double", Type::Double},  {"single", Type::Double},
      {"currency", Type::Double}, {"boolean", Type::Boolean}, {"string", Type::String},
      {"cstring", Type::String},  {"text", Type::String},    {"variant", Type::Variant},
      {"auto", Type::Variant},    {"object", Type::Object}};
  Type t;
  t.array = tn.array;
  auto it = scalars.find(lower(tn.name));
  if (it != scalars.end()) {
    t.base = it->second;
    return t;
  }
  t.base = Type::Object;
  if (!host.find_class(tn.name) && !is_builtin_class(tn.name) && !is_exception_class(tn.name)) {
    if (strict) fail("expected a type, found unknown type '" + tn.name + "'");
    return t;
  }
  t.cls = tn.name;
  return t;
}

Value Interpreter::default_of(const Type &t) const {
  if (t.array) {
    Value v;
    v.kind = Value::Array;
    v.a = std::make_shared<ArrayData>();
    v.a->element = t.element();
    if (arrays_.size() >= next_prune_) {
      arrays_.erase(std::remove_if(arrays_.begin(), arrays_.end(), [](const auto &w) { return w.expired(); }),
                    arrays_.end());
      next_prune_ = 2 * arrays_.size() + 1024;
    }
    arrays_.push_back(v.a);
    return v;
  }
  switch (t.base) {
    case Type::Integer: return Value::integer(0);
    case Type::Double: return Value::real(0);
    case Type::Boolean: return Value::boolean(false);
    case Type::String: return Value::string("");
    default: return Value{};
  }
}

Value Interpreter::make_array(Type element, std::vector<Value> items) {
  element.array = true;
  Value v = default_of(element);
  v.a->items = std::move(items);
  return v;
}

bool Interpreter::is_exception_class(const std::string &cls) const {
  for (const xhost::ClassInfo *c = host.find_class(cls); c; c = c->super)
    if (lower(c->name) == "runtimeexception") return true;
  return false;
}

bool Interpreter::exception_is_a(const ExceptionData &e, const std::string &cls) const {
  std::string want = lower(cls);
  if (want == "runtimeexception" || lower(e.cls) == want) return true;
  for (const xhost::ClassInfo *c = host.find_class(e.cls); c; c = c->super)
    if (lower(c->name) == want) return true;
  return false;
}


bool Interpreter::convert(const Value &v, const Type &t, Value &out, std::string *why) const {
  auto refuse = [&](const std::string &reason) {
    if (why) *why = reason;
    return false;
  };
  auto mismatch = [&]() { return refuse("expected " + t.text() + ", found " + kind_name(v)); };
  if (t.array) {
    if (v.kind != Value::Array) return mismatch();
    const Type &have = v.a->element;
    Type want = t.element();
    bool same = have.base == want.base &&
                (want.base != Type::Object || want.cls.empty() || lower(have.cls) == lower(want.cls));
    if (!same && !v.variant && want.base != Type::Variant) return mismatch();
    out = v;
    out.variant = false;
    return true;
  }
  switch (t.base) {
    case Type::Variant:
      out = v;
      out.variant = true;
      return true;
    case Type::Integer:
      if (v.kind == Value::Integer) out = Value::integer(v.i);
      else if (v.kind == Value::Double) out = Value::integer(int64_t(v.d));
      else if (v.variant && v.kind == Value::String) out = Value::integer(int64_t(leading_number(utf8(v))));
      else if (v.variant && v.kind == Value::Boolean) out = Value::integer(v.b ? 1 : 0);
      else if (v.variant && v.kind == Value::Nil) out = Value::integer(0);
      else return mismatch();
      return true;
    case Type::Double:
      if (v.is_number()) out = Value::real(v.number());
      else if (v.variant && v.kind == Value::String) out = Value::real(leading_number(utf8(v)));
      else if (v.variant && v.kind == Value::Boolean) out = Value::real(v.b ? 1 : 0);
      else if (v.variant && v.kind == Value::Nil) out = Value::real(0);
      else return mismatch();
      return true;
    case Type::Boolean:
      if (v.kind == Value::Boolean) out = Value::boolean(v.b);
      else if (v.variant && v.is_number()) out = Value::boolean(v.number() != 0);
      else if (v.variant && v.kind == Value::String)
        out = Value::boolean(lower(utf8(v)) == "true" || leading_number(utf8(v)) != 0);
      else if (v.variant && v.kind == Value::Nil) out = Value::boolean(false);
      else return mismatch();
      return true;
    case Type::String:
      if (v.kind == Value::String) out = Value::string(v.s, v.encoding);
      else if (v.variant && (v.is_number() || v.kind == Value::Boolean)) out = Value::string(display(v));
      else if (v.variant && v.kind == Value::Nil) out = Value::string("");
      else return mismatch();
      return true;
    case Type::Object:
      if (v.kind == Value::Nil) {
        out = Value{};
        return true;
      }
      if (v.kind == Value::Object) {
        if (!t.cls.empty() && !host.is_a(v.o.get(), t.cls)) return mismatch();
      } else if (v.kind == Value::Exception) {
        if (!t.cls.empty() && !exception_is_a(*v.e, t.cls)) return mismatch();
      } else if (!(v.kind == Value::Array && t.cls.empty())) {
        return mismatch();
      }
      out = v;
      out.variant = false;
      return true;
  }
  return mismatch();
}

bool Interpreter::byref_fits(const Value &v, const Type &t, std::string *why) const {
  bool fits;
  if (t.array) {
    fits = v.kind == Value::Array && !v.variant && v.a->element.base == t.base;
  } else {
    switch (t.base) {
      case Type::Variant: fits = v.variant; break;
      case Type::Integer: fits = v.kind == Value::Integer && !v.variant; break;
      case Type::Double: fits = v.kind == Value::Double && !v.variant; break;
      case Type::Boolean: fits = v.kind == Value::Boolean && !v.variant; break;
      case Type::String: fits = v.kind == Value::String && !v.variant; break;
      case Type::Object: {
        Value out;
        fits = !v.variant && (v.kind == Value::Object || v.kind == Value::Nil || v.kind == Value::Exception) &&
               convert(v, t, out);
        break;
      }
    }
  }
  if (!fits && why) *why = "expected a variable of type " + t.text() + ", found " + (v.variant ? "Variant" : kind_name(v));
  return fits;
}

Value Interpreter::coerce(const Value &v, const Type &t, const std::string &what) const {
  Value out;
  std::string why;
  if (!convert(v, t, out, &why)) fail(what + ": " + why);
  return out;
}

std::string Interpreter::utf8(const Value &v) const {
  if (v.encoding == kREALEncodingUTF8 || v.encoding == kREALEncodingASCII ||
      v.encoding == kREALEncodingNone)
    return v.s;
  xhost::Str s = host.str_bytes(v.s.data(), v.s.size(), v.encoding);
  return host.utf8(s.get());
}

std::string format_double(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", d);
  return buf;
}

std::string Interpreter::display(const Value &v) const {
  switch (v.kind) {
    case Value::Nil: return "";
    case Value::Integer: return std::to_string(v.i);
    case Value::Double: return format_double(v.d);
    case Value::Boolean: return v.b ? "True" : "False";
    case Value::String: return utf8(v);
    default: fail("expected a String, found " + kind_name(v));
  }
}

// ----------------------------------------------------------------- scopes

Interpreter::Slot *Interpreter::find_slot(const std::string &name) {
  std::string key = lower(name);
  Frame &f = frames_.back();
  for (auto it = f.scopes.rbegin(); it != f.scopes.rend(); ++it) {
    auto s = it->find(key);
    if (s != it->end()) return &s->second;
  }
  if (frames_.size() > 1) {  // the script's top-level variables
    auto s = frames_.front().scopes.front().find(key);
    if (s != frames_.front().scopes.front().end()) return &s->second;
  }
  return nullptr;
}

void Interpreter::declare(const std::string &name, Type type, Value value, bool constant) {
  Scope &scope = frames_.back().scopes.back();
  std::string key = lower(name);
  if (scope.count(key)) fail("a second declaration of '" + name + "' in the same block");
  scope[key] = Slot{std::move(value), std::move(type), constant};
}

// -------------------------------------------------------------- statements

Interpreter::Flow Interpreter::exec_block(const Block &b, bool new_scope) {
  if (new_scope) frames_.back().scopes.emplace_back();
  struct Pop {
    Interpreter *in;
    bool active;
    size_t depth;
    ~Pop() {
      if (active && in->frames_.size() >= depth && !in->frames_.empty()) in->frames_.back().scopes.pop_back();
    }
  } pop{this, new_scope, frames_.size()};
  for (const auto &s : b) {
    Flow f = exec(*s);
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt &s) {
  line = s.line;
  check_stack();
  switch (s.kind) {
    case Stmt::Var: return exec_var(s);
    case Stmt::Const: {
      const VarDecl &v = s.vars[0];
      Value value = eval(*v.init);
      Type t;
      if (!v.type.name.empty()) {
        t = resolve(v.type);
        value = coerce(value, t, "constant '" + v.name + "'");
      } else {
        t = value.kind == Value::Integer ? Type{Type::Integer}
            : value.kind == Value::Double ? Type{Type::Double}
            : value.kind == Value::Boolean ? Type{Type::Boolean}
            : value.kind == Value::String ? Type{Type::String}
                                          : Type{};
      }
      declare(v.name, t, value, true);
      return Flow::Normal;
    }
    case Stmt::Assign: {
      Value v = eval(*s.value);
      if (s.op != "=") {  // x += y is x = x + y
        Value current = eval(*s.target);
        line = s.line;
        v = operate(s.op.substr(0, 1), std::move(current), std::move(v));
      }
      assign(*s.target, std::move(v));
      return Flow::Normal;
    }
    case Stmt::Call: return exec_call(s);
    case Stmt::If: return exec_if(s);
    case Stmt::Select: return exec_select(s);
    case Stmt::For: return exec_for(s);
    case Stmt::ForEach: return exec_for_each(s);
    case Stmt::While: return exec_while(s);
    case Stmt::Do: return exec_do(s);
    case Stmt::Try: return exec_try(s);
    case Stmt::Exit:
      exit_what_ = s.op;
      return Flow::Exit;
    case Stmt::Continue:
      exit_what_ = s.op;
      return Flow::Continue;
    case Stmt::Return: {
      const Routine *r = frames_.back().routine;
      if (s.value) {
        if (!r || !r->is_function) fail("expected 'Return' without a value outside a Function");
        Value v = eval(*s.value);  // may call routines: frames_ moves
        line = s.line;
        frames_.back().result = coerce(v, resolve(r->result), "the result of " + r->name);
      } else if (r && r->is_function) {
        fail("expected a value after 'Return' in Function " + r->name);
      }
      return Flow::Return;
    }
    case Stmt::AddHandler:
    case Stmt::RemoveHandler:
      exec_add_handler(s, s.kind == Stmt::AddHandler);
      return Flow::Normal;
    case Stmt::Raise: {
      Value v = eval(*s.value);
      line = s.line;
      if (v.kind != Value::Exception) fail("expected an exception after 'Raise', found " + kind_name(v));
      throw Thrown{v, s.line};
    }
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_var(const Stmt &s) {
  for (const VarDecl &v : s.vars) {
    line = s.line;
    if (v.is_new) {
      Value made;
      TypeName tn = v.type;
      Type t = resolve(tn);
      std::vector<Arg> args = eval_args(v.new_args);
      line = s.line;
      if (!builtin_new(*this, t.cls, args, made)) made = plugin_construct(*this, t.cls, args);
      declare(v.name, t, made);
      continue;
    }
    Type t;
    Value value;
    if (!v.type.name.empty()) {
      t = resolve(v.type);
      if (v.sized_array) t.array = true;
      value = default_of(t);
      if (!v.bounds.empty()) {
        if (v.bounds.size() > 1) fail("expected one array bound; arrays here have one dimension");
        Value ub = eval(*v.bounds[0]);
        line = s.line;
        if (ub.kind != Value::Integer) fail("expected an Integer bound for '" + v.name + "'");
        if (ub.i < -1) fail("expected a bound of -1 or more for '" + v.name + "', found " + std::to_string(ub.i));
        uint64_t count = uint64_t(ub.i) + 1;   // no overflow at the Integer maximum
        Value element = default_of(t.element());
        try {
          if (count > value.a->items.max_size()) throw std::length_error("array");
          value.a->items.assign(size_t(count), element);
        } catch (const std::exception &) {  // bad_alloc, length_error
          raise("OutOfMemoryException", "Cannot make an array of " + std::to_string(count) + " elements");
        }
      }
      if (v.init) value = coerce(eval(*v.init), t, "'" + v.name + "'");
    } else {
      value = eval(*v.init);
      line = s.line;
      switch (value.kind) {
        case Value::Integer: t.base = Type::Integer; break;
        case Value::Double: t.base = Type::Double; break;
        case Value::Boolean: t.base = Type::Boolean; break;
        case Value::String: t.base = Type::String; break;
        case Value::Array: t = value.a->element; t.array = true; break;
        case Value::Object: t.base = Type::Object; t.cls = visible_class(host, value.o.get()); break;
        case Value::Exception: t.base = Type::Object; t.cls = value.e->cls; break;
        default: fail("expected a value with a type for '" + v.name + "', found " + kind_name(value));
      }
      if (value.variant) t = Type{};
    }
    declare(v.name, t, std::move(value));
  }
  return Flow::Normal;
}

namespace {
bool truth(Interpreter &in, const Value &v, const char *what) {
  Value b;
  if (!in.convert(v, Type{Type::Boolean}, b)) in.fail(std::string("expected a Boolean ") + what + ", found " + kind_name(v));
  return b.b;
}
}  // namespace

Interpreter::Flow Interpreter::exec_if(const Stmt &s) {
  for (size_t i = 0; i < s.conditions.size(); ++i) {
    line = s.conditions[i]->line;
    if (truth(*this, eval(*s.conditions[i]), "condition")) return exec_block(s.blocks[i]);
  }
  if (s.blocks.size() > s.conditions.size()) return exec_block(s.blocks.back());
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_select(const Stmt &s) {
  Value subject = eval(*s.value);
  for (const CaseClause &c : s.cases) {
    bool hit = c.tests.empty();
    for (const auto &t : c.tests) {
      if (hit) break;
      Value v = eval(*t.value);
      line = t.value->line;
      if (t.high) {
        Value high = eval(*t.high);
        hit = compare(subject, v, ">=") >= 0 && compare(subject, high, "<=") <= 0;
      } else {
        std::string op = t.is_op.empty() ? "=" : t.is_op;
        int c2 = compare(subject, v, op);
        hit = op == "=" ? c2 == 0 : op == "<>" ? c2 != 0 : op == "<" ? c2 < 0 : op == ">" ? c2 > 0
              : op == "<=" ? c2 <= 0 : c2 >= 0;
      }
    }
    if (hit) {
      Flow f = exec_block(c.body);
      if (f == Flow::Exit && exit_what_ == "select") return Flow::Normal;
      return f;
    }
  }
  return Flow::Normal;
}

// Runs a loop body; `stop` tells the loop to end. Exit and Continue name the
// loop they belong to, or the innermost one.
Interpreter::Flow Interpreter::loop_body(const Block &body, const char *loop, bool &stop) {
  Flow f = exec_block(body);
  stop = false;
  if (f == Flow::Exit && (exit_what_.empty() || exit_what_ == loop)) {
    stop = true;
    return Flow::Normal;
  }
  if (f == Flow::Continue && (exit_what_.empty() || exit_what_ == loop)) return Flow::Normal;
  if (f != Flow::Normal) stop = true;
  return f;
}

Interpreter::Flow Interpreter::exec_for(const Stmt &s) {
  frames_.back().scopes.emplace_back();
  struct Pop {
    Interpreter *in;
    ~Pop() { in->frames_.back().scopes.pop_back(); }
  } pop{this};
  Value from = eval(*s.from);
  Value to = eval(*s.to);
  Value step = s.step ? eval(*s.step) : Value::integer(1);
  line = s.line;
  if (!from.is_number() || !to.is_number() || !step.is_number())
    fail("expected numbers in 'For " + s.var + "'");
  if (s.down) {
    if (step.kind == Value::Integer) step.i = -std::llabs(step.i);
    else step.d = -std::fabs(step.d);
  }
  if (!s.var_type.name.empty()) {
    Type t = resolve(s.var_type);
    declare(s.var, t, coerce(from, t, "'" + s.var + "'"));
  }
  Slot *slot = find_slot(s.var);
  if (!slot) fail("expected a declared variable or 'As' after 'For', found unknown name '" + s.var + "'");
  if (slot->type.base != Type::Integer && slot->type.base != Type::Double)
    fail("expected a number variable in 'For', found " + slot->type.text());
  slot->value = coerce(from, slot->type, "'" + s.var + "'");
  double st = step.number();
  if (st == 0) fail("expected a Step other than 0");
  auto past_end = [&](const Value &cur) {
    if (cur.kind == Value::Integer && to.kind == Value::Integer) return st > 0 ? cur.i > to.i : cur.i < to.i;
    return st > 0 ? cur.number() > to.number() : cur.number() < to.number();
  };
  for (;;) {
    slot = find_slot(s.var);
    if (past_end(slot->value)) break;
    bool stop;
    Flow f = loop_body(s.body, "for", stop);
    if (stop) return f;
    slot = find_slot(s.var);
    Value next;
    if (slot->value.kind == Value::Integer && step.kind == Value::Integer) {
      int64_t n;
      // A step past the Integer range is past any Integer end as well.
      if (__builtin_add_overflow(slot->value.i, step.i, &n)) break;
      next = Value::integer(n);
    } else {
      next = Value::real(slot->value.number() + st);
    }
    slot->value = coerce(next, slot->type, "'" + s.var + "'");
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_for_each(const Stmt &s) {
  Value collection = eval(*s.value);
  line = s.line;
  if (collection.kind != Value::Array) fail("expected an array after 'In', found " + kind_name(collection));
  std::shared_ptr<ArrayData> a = collection.a;
  frames_.back().scopes.emplace_back();
  struct Pop {
    Interpreter *in;
    ~Pop() { in->frames_.back().scopes.pop_back(); }
  } pop{this};
  Type t = s.var_type.name.empty() ? a->element : resolve(s.var_type);
  if (!s.var_type.name.empty()) declare(s.var, t, default_of(t));
  Slot *slot = find_slot(s.var);
  if (!slot) fail("expected a declared variable or 'As' after 'For Each', found unknown name '" + s.var + "'");
  for (size_t i = 0; i < a->items.size(); ++i) {
    line = s.line;
    slot = find_slot(s.var);
    slot->value = coerce(a->items[i], slot->type, "'" + s.var + "'");
    bool stop;
    Flow f = loop_body(s.body, "for", stop);
    if (stop) return f;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::exec_while(const Stmt &s) {
  for (;;) {
    line = s.line;
    if (!truth(*this, eval(*s.cond), "condition after 'While'")) return Flow::Normal;
    bool stop;
    Flow f = loop_body(s.body, "while", stop);
    if (stop) return f;
  }
}

Interpreter::Flow Interpreter::exec_do(const Stmt &s) {
  auto done = [&]() {
    line = s.cond->line;
    bool c = truth(*this, eval(*s.cond), "condition of 'Do'");
    return s.until ? c : !c;
  };
  for (;;) {
    if (s.cond && s.cond_at_top && done()) return Flow::Normal;
    bool stop;
    Flow f = loop_body(s.body, "do", stop);
    if (stop) return f;
    if (s.cond && !s.cond_at_top && done()) return Flow::Normal;
  }
}

Interpreter::Flow Interpreter::exec_try(const Stmt &s) {
  Flow f = Flow::Normal;
  auto run_finally = [&]() {
    if (!s.has_finally) return;
    std::string saved = exit_what_;
    Flow ff = exec_block(s.finally);
    if (ff != Flow::Normal) f = ff;
    else exit_what_ = saved;
  };
  size_t scopes = frames_.back().scopes.size();
  size_t frames = frames_.size();
  std::optional<Thrown> raised;
  try {
    f = exec_block(s.body);
  } catch (Thrown &t) {
    raised = std::move(t);
  } catch (const std::bad_alloc &) {
    raised = out_of_memory();
  } catch (const std::length_error &) {
    raised = out_of_memory();
  }
  if (raised) {
    Thrown &t = *raised;
    // Unwind scopes and frames left open by the raise.
    frames_.resize(frames);
    frames_.back().scopes.resize(scopes);
    const CatchClause *hit = nullptr;
    for (const CatchClause &c : s.catches) {
      if (c.cls.empty() || exception_is_a(*t.exception.e, c.cls)) {
        hit = &c;
        break;
      }
    }
    if (!hit) {
      run_finally();
      throw t;
    }
    Value caught = t.exception;
    try {
      frames_.back().scopes.emplace_back();
      if (!hit->var.empty()) {
        line = hit->line;
        Type type{Type::Object};
        type.cls = hit->cls.empty() ? "RuntimeException" : hit->cls;
        declare(hit->var, type, caught);
      }
      f = exec_block(hit->body, false);
      frames_.back().scopes.pop_back();
    } catch (Thrown &) {
      frames_.resize(frames);
      frames_.back().scopes.resize(scopes);
      run_finally();
      throw;
    }
  }
  run_finally();
  return f;
}

std::vector<Arg> Interpreter::eval_args(const std::vector<ExprPtr> &exprs) {
  std::vector<Arg> args;
  for (const auto &e : exprs) args.push_back(Arg{eval(*e), is_place(*e) ? e.get() : nullptr});
  return args;
}

Interpreter::Flow Interpreter::exec_call(const Stmt &s) {
  const Expr &t = *s.target;
  if (s.args.empty() && t.kind == Expr::Call) {
    eval(t);  // foo(1, 2) or obj.m(x): the result is dropped
    return Flow::Normal;
  }
  std::vector<Arg> args = eval_args(s.args);
  line = s.line;
  if (t.kind == Expr::Name) call_named(t.text, args);
  else if (t.kind == Expr::Member) eval_member(*t.target, t.text, args, !s.args.empty());
  else fail("expected a method call, found an expression");
  return Flow::Normal;
}

void Interpreter::exec_add_handler(const Stmt &s, bool add) {
  const Expr &ev = *s.target;
  Value o = eval(*ev.target);
  line = s.line;
  if (o.kind != Value::Object) fail("expected an object before '." + ev.text + "', found " + kind_name(o));
  std::string cls = visible_class(host, o.o.get());
  const xhost::Member *m = plugin_event(*this, cls, ev.text);
  if (!m) fail("expected an event of " + cls + ", found '" + ev.text + "'");
  auto it = program.routines.find(lower(s.handler->text));
  if (it == program.routines.end()) fail("expected a Sub for 'AddressOf', found unknown name '" + s.handler->text + "'");
  const Routine &r = *it->second;
  auto key = std::make_pair(o.o.get(), lower(m->decl.name));
  if (!add) {
    handlers.erase(key);
    return;
  }
  if (r.params.size() != m->decl.params.size() + 1)
    fail("expected " + r.name + " to take the object and " + std::to_string(m->decl.params.size()) +
         " parameters of event '" + m->text + "', found " + std::to_string(r.params.size()) + " parameters");
  const xhost::ClassInfo *ci = host.find_class(host.class_of(o.o.get()));
  if (!ci || ci->handlers.empty())
    fail("expected an object made with New in the script for AddHandler, found one made by the plug-in");
  handlers[key] = &r;
}

const Routine *Interpreter::handler_for(REALobject o, const std::string &event) const {
  auto it = handlers.find(std::make_pair(o, lower(event)));
  return it == handlers.end() ? nullptr : it->second;
}

// ------------------------------------------------------------- expressions

Value Interpreter::eval(const Expr &e) {
  line = e.line;
  check_stack();
  switch (e.kind) {
    case Expr::Nil: return Value{};
    case Expr::Integer: return Value::integer(e.integer);
    case Expr::Double: return Value::real(e.real);
    case Expr::Boolean: return Value::boolean(e.boolean);
    case Expr::String: return Value::string(e.text);
    case Expr::Name: return eval_name(e);
    case Expr::Member: {
      std::vector<Arg> none;
      return eval_member(*e.target, e.text, none, false);
    }
    case Expr::Call: return eval_call(e);
    case Expr::Unary: return eval_unary(e);
    case Expr::Binary: return eval_binary(e);
    case Expr::New: return eval_new(e);
    case Expr::AddressOf: {
      auto it = program.routines.find(lower(e.text));
      if (it == program.routines.end()) fail("expected a Sub or Function after 'AddressOf', found unknown name '" + e.text + "'");
      Value v;
      v.kind = Value::Routine;
      v.routine = it->second.get();
      return v;
    }
    case Expr::IsA: {
      Value v = eval(*e.target);
      line = e.line;
      Type t = resolve(TypeName{e.text, false});
      if (v.kind == Value::Object) return Value::boolean(t.cls.empty() || host.is_a(v.o.get(), t.cls));
      if (v.kind == Value::Exception) return Value::boolean(exception_is_a(*v.e, t.cls));
      return Value::boolean(false);
    }
  }
  return Value{};
}

Value Interpreter::eval_name(const Expr &e) {
  if (Slot *s = find_slot(e.text)) {
    Value v = s->value;
    if (s->type.base == Type::Variant && !s->type.array) v.variant = true;
    return v;
  }
  std::vector<Arg> none;
  return call_named(e.text, none);
}

// A routine or a built-in function by name.
Value Interpreter::call_named(const std::string &name, std::vector<Arg> &args) {
  int at = line;
  auto it = program.routines.find(lower(name));
  if (it != program.routines.end()) {
    Value v = call_routine(*it->second, args);
    line = at;
    return v;
  }
  Value result;
  if (call_builtin(*this, name, args, result)) return result;
  if (Slot *s = find_slot(name)) {
    if (s->value.kind == Value::Array) return index_array(s->value, args);
    fail("expected a method or an array, found " + s->type.text() + " variable '" + name + "'");
  }
  if (args.size() == 1) {
    if (const xhost::ClassInfo *c = host.find_class(name)) return cast(c->name, args[0].value);
  }
  fail("expected a variable, method or class, found unknown name '" + name + "'");
}

Value Interpreter::cast(const std::string &cls, const Value &v) {
  Value out = v;
  out.variant = false;
  if (v.kind == Value::Nil) return out;
  if (v.kind == Value::Object || v.kind == Value::Exception) {
    bool is = v.kind == Value::Object ? host.is_a(v.o.get(), cls) : exception_is_a(*v.e, cls);
    if (is) return out;
    raise("IllegalCastException", "A " + kind_name(v) + " cannot be cast to " + cls);
  }
  fail("expected an object to cast to " + cls + ", found " + kind_name(v));
}

Value Interpreter::call_routine(const Routine &r, std::vector<Arg> &args) {
  int at = line;
  size_t required = 0;
  for (const Param &p : r.params)
    if (!p.default_value) ++required;
  if (args.size() < required || args.size() > r.params.size())
    fail("expected " + argument_count(required, r.params.size()) + " for " + r.name + ", found " +
         std::to_string(args.size()));
  if (frames_.size() > 1000) fail("expected fewer nested calls: " + r.name + " called itself too deeply");
  Frame frame;
  frame.routine = &r;
  frame.scopes.emplace_back();
  std::vector<Type> types;
  for (size_t i = 0; i < r.params.size(); ++i) {
    const Param &p = r.params[i];
    Type t = resolve(p.type);
    types.push_back(t);
    Value v;
    if (i < args.size()) {
      if (p.byref && !args[i].place) fail("expected a variable for ByRef parameter '" + p.name + "' of " + r.name);
      std::string why;
      if (p.byref && !byref_fits(args[i].value, t, &why))
        fail("ByRef parameter '" + p.name + "' of " + r.name + ": " + why);
      v = coerce(args[i].value, t, "argument " + std::to_string(i + 1) + " ('" + p.name + "') of " + r.name);
    } else {
      v = coerce(eval(*p.default_value), t, "the default of '" + p.name + "' of " + r.name);
    }
    frame.scopes.back()[lower(p.name)] = Slot{v, t, false};
  }
  if (r.is_function) frame.result = default_of(resolve(r.result));
  frames_.push_back(std::move(frame));
  struct PopFrame {
    Interpreter *in;
    size_t depth;
    ~PopFrame() {
      if (in->frames_.size() == depth) in->frames_.pop_back();
    }
  } pop{this, frames_.size()};
  Flow f = exec_block(r.body, false);
  line = at;
  if (f == Flow::Exit && !exit_what_.empty() && exit_what_ != "sub" && exit_what_ != "function")
    fail("'Exit " + exit_what_ + "' outside of a " + exit_what_ + " loop in " + r.name);
  if (f == Flow::Continue) fail("'Continue' outside of a loop in " + r.name);
  Frame &done = frames_.back();
  std::vector<bool> byref;
  for (size_t i = 0; i < args.size(); ++i) {
    byref.push_back(r.params[i].byref);
    if (r.params[i].byref) args[i].value = done.scopes.front()[lower(r.params[i].name)].value;
  }
  Value result = std::move(done.result);
  frames_.pop_back();
  write_back(args, byref);
  return result;
}

void Interpreter::write_back(std::vector<Arg> &args, const std::vector<bool> &byref) {
  for (size_t i = 0; i < args.size() && i < byref.size(); ++i)
    if (byref[i] && args[i].place) assign(*args[i].place, args[i].value);
}

Value Interpreter::eval_call(const Expr &e) {
  std::vector<Arg> args = eval_args(e.args);
  line = e.line;
  const Expr &t = *e.target;
  if (t.kind == Expr::Name) return call_named(t.text, args);
  if (t.kind == Expr::Member) return eval_member(*t.target, t.text, args, true);
  Value v = eval(t);
  line = e.line;
  if (v.kind == Value::Array) return index_array(v, args);
  fail("expected an array or a method before '(', found " + kind_name(v));
}

ArrayData &Interpreter::array_of(const Value &v, const char *what) {
  if (v.kind != Value::Array) fail(std::string("expected an array ") + what + ", found " + kind_name(v));
  return *v.a;
}

int64_t Interpreter::index_of(ArrayData &a, const Value &index) {
  Value i;
  if (!convert(index, Type{Type::Integer}, i)) fail("expected an Integer index, found " + kind_name(index));
  if (i.i < 0 || i.i >= int64_t(a.items.size()))
    raise("OutOfBoundsException", "Index " + std::to_string(i.i) + " is outside the array (0 to " +
                                      std::to_string(int64_t(a.items.size()) - 1) + ")");
  return i.i;
}

Value Interpreter::index_array(const Value &array, std::vector<Arg> &args) {
  if (args.size() != 1) fail("expected one index, found " + std::to_string(args.size()));
  ArrayData &a = array_of(array, "");
  Value v = a.items[size_t(index_of(a, args[0].value))];
  if (a.element.base == Type::Variant) v.variant = true;
  return v;
}

std::string Interpreter::static_receiver(const Expr &target) {
  if (target.kind != Expr::Name || find_slot(target.text)) return "";
  if (program.routines.count(lower(target.text))) return "";
  if (is_builtin_module(target.text)) return target.text;
  if (const xhost::ClassInfo *c = host.find_class(target.text)) return c->name;
  return "";
}

Value Interpreter::eval_member(const Expr &target, const std::string &name, std::vector<Arg> &args, bool parens) {
  int at = line;
  Value result;
  std::string statics = static_receiver(target);
  if (!statics.empty()) {
    if (is_builtin_module(statics)) {
      if (builtin_module_get(*this, statics, name, args, result)) return result;
      fail("expected a member of " + statics + ", found '" + name + "'");
    }
    if (plugin_get(*this, statics, nullptr, name, args, parens, result)) return result;
    fail("expected a shared method, shared property or constant of " + statics + ", found '" + name + "'");
  }
  Value self = eval(target);
  line = at;
  if (builtin_get(*this, self, name, args, result)) return result;
  if (self.kind == Value::Exception && self.e->object) self = Value::object(self.e->object);  // e.Reason
  if (self.kind == Value::Object) {
    std::string cls = visible_class(host, self.o.get());
    if (plugin_get(*this, cls, &self, name, args, parens, result)) return result;
    fail("expected a method or property of " + cls + ", found '" + name + "'");
  }
  if (self.kind == Value::Nil)
    raise("NilObjectException", "The object is Nil: cannot read '" + name + "'");
  fail("expected a member of " + kind_name(self) + ", found '" + name + "'");
}

void Interpreter::assign(const Expr &target, Value v) {
  line = target.line;
  switch (target.kind) {
    case Expr::Name: {
      Slot *s = find_slot(target.text);
      if (!s) fail("expected a declared variable, found unknown name '" + target.text + "'");
      if (s->constant) fail("expected a variable, found constant '" + target.text + "'");
      s->value = coerce(v, s->type, "'" + target.text + "'");
      return;
    }
    case Expr::Member: {
      std::vector<Arg> none;
      assign_member(*target.target, target.text, none, std::move(v));
      return;
    }
    case Expr::Call: {
      std::vector<Arg> args = eval_args(target.args);
      line = target.line;
      const Expr &t = *target.target;
      if (t.kind == Expr::Member) {
        assign_member(*t.target, t.text, args, std::move(v));
        return;
      }
      Value arr = eval(t);
      line = target.line;
      if (args.size() != 1) fail("expected one index, found " + std::to_string(args.size()));
      ArrayData &a = array_of(arr, "before '(' in an assignment");
      int64_t i = index_of(a, args[0].value);
      a.items[size_t(i)] = coerce(v, a.element, "element of " + a.element.text() + "()");
      return;
    }
    default:
      fail("expected a variable, property or array element on the left of '='");
  }
}

void Interpreter::assign_member(const Expr &target, const std::string &name, std::vector<Arg> &args, Value v) {
  int at = line;
  std::string statics = static_receiver(target);
  if (!statics.empty()) {
    if (!is_builtin_module(statics) && plugin_set(*this, statics, nullptr, name, args, v)) return;
    fail("expected a shared property of " + statics + ", found '" + name + "'");
  }
  Value self = eval(target);
  line = at;
  if (builtin_set(*this, self, name, args, v)) return;
  if (self.kind == Value::Object) {
    std::string cls = visible_class(host, self.o.get());
    if (plugin_set(*this, cls, &self, name, args, v)) return;
    fail("expected a property or assignable method of " + cls + ", found '" + name + "'");
  }
  if (self.kind == Value::Nil) raise("NilObjectException", "The object is Nil: cannot set '" + name + "'");
  fail("expected an object before '." + name + "', found " + kind_name(self));
}

Value Interpreter::eval_new(const Expr &e) {
  std::vector<Arg> args = eval_args(e.args);
  line = e.line;
  Type t = resolve(TypeName{e.text, false});
  if (t.base != Type::Object || t.cls.empty()) fail("expected a class after 'New', found " + e.text);
  Value made;
  if (builtin_new(*this, t.cls, args, made)) return made;
  return plugin_construct(*this, t.cls, args);
}

Value Interpreter::eval_unary(const Expr &e) {
  Value v = eval(*e.target);
  line = e.line;
  if (e.text == "-") {
    if (v.kind == Value::Integer) return Value::integer(int64_t(0 - uint64_t(v.i)));
    if (v.kind == Value::Double) return Value::real(-v.d);
    fail("expected a number after '-', found " + kind_name(v));
  }
  if (v.kind == Value::Boolean) return Value::boolean(!v.b);
  if (v.kind == Value::Integer) return Value::integer(~v.i);
  fail("expected a Boolean or Integer after 'Not', found " + kind_name(v));
}

Value Interpreter::concat(const Value &l, const Value &r) {
  if (l.encoding == r.encoding) return Value::string(l.s + r.s, l.encoding);
  return Value::string(utf8(l) + utf8(r));
}


int Interpreter::compare(const Value &l, const Value &r, const std::string &op) {
  bool ordered = !(op == "=" || op == "<>");
  if (l.is_number() && r.is_number()) {
    if (l.kind == Value::Integer && r.kind == Value::Integer) return l.i < r.i ? -1 : l.i > r.i ? 1 : 0;
    double a = l.number(), b = r.number();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (l.kind == Value::String && r.kind == Value::String) {
    std::u32string a = fold_case(utf8(l)), b = fold_case(utf8(r));
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (l.variant || r.variant) {  // Variants compare as the other side's type
    Value a, b;
    const Value &typed = l.variant ? r : l;
    Type t = typed.kind == Value::String ? Type{Type::String}
             : typed.is_number()         ? Type{Type::Double}
             : typed.kind == Value::Boolean ? Type{Type::Boolean} : Type{};
    if (t.base != Type::Variant && convert(l, t, a) && convert(r, t, b) && !(a.variant && b.variant))
      return compare(a, b, op);
  }
  if (l.kind == Value::Boolean && r.kind == Value::Boolean && !ordered) return l.b == r.b ? 0 : 1;
  if (l.kind == Value::Object) {
    int result;
    if (plugin_compare(*this, l, r, result)) return result;
  }
  if (is_reference(l) && is_reference(r) && !ordered) return same_reference(l, r) ? 0 : 1;
  fail("expected two values that '" + op + "' can compare, found " + kind_name(l) + " and " + kind_name(r));
}

Value Interpreter::eval_binary(const Expr &e) {
  // A left-associative chain (1 + 2 + 3 ...) leans left one level per term:
  // evaluate its leftmost operand, then each operator upwards, without recursing.
  std::vector<const Expr *> spine;
  const Expr *leftmost = &e;
  for (; leftmost->kind == Expr::Binary; leftmost = leftmost->args[0].get()) spine.push_back(leftmost);
  Value l = eval(*leftmost);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) l = binary_step(**it, std::move(l));
  return l;
}

Value Interpreter::binary_step(const Expr &e, Value l) {
  const std::string &op = e.text;
  if (op == "and" || op == "or") {
    if (l.kind == Value::Boolean) {  // short-circuit
      line = e.line;
      if (op == "and" && !l.b) return Value::boolean(false);
      if (op == "or" && l.b) return Value::boolean(true);
      Value r = eval(*e.args[1]);
      line = e.line;
      return Value::boolean(truth(*this, r, ("after '" + std::string(op == "and" ? "And" : "Or") + "'").c_str()));
    }
  }
  Value r = eval(*e.args[1]);
  line = e.line;
  return operate(op, std::move(l), std::move(r));
}

Value Interpreter::operate(const std::string &op, Value l, Value r) {
  auto need_numbers = [&]() {
    if (!l.is_number() || !r.is_number()) {
      Value a, b;
      if ((l.variant || r.variant) && convert(l, Type{Type::Double}, a) && convert(r, Type{Type::Double}, b)) {
        l = l.is_number() ? l : a;
        r = r.is_number() ? r : b;
        return;
      }
      fail("expected numbers for '" + op + "', found " + kind_name(l) + " and " + kind_name(r));
    }
  };
  auto integers = [&]() {
    need_numbers();
    return std::make_pair(l.kind == Value::Integer ? l.i : int64_t(l.d), r.kind == Value::Integer ? r.i : int64_t(r.d));
  };
  bool ints = l.kind == Value::Integer && r.kind == Value::Integer;
  if (op == "+") {
    if (l.kind == Value::String && r.kind == Value::String) return concat(l, r);
    if (!(l.is_number() && r.is_number()) && !(l.variant || r.variant))
      fail("expected two numbers or two strings for '+', found " + kind_name(l) + " and " + kind_name(r));
    need_numbers();
    ints = l.kind == Value::Integer && r.kind == Value::Integer;
    return ints ? Value::integer(int64_t(uint64_t(l.i) + uint64_t(r.i))) : Value::real(l.number() + r.number());
  }
  if (op == "-" || op == "*") {
    need_numbers();
    ints = l.kind == Value::Integer && r.kind == Value::Integer;
    if (op == "-") return ints ? Value::integer(int64_t(uint64_t(l.i) - uint64_t(r.i))) : Value::real(l.number() - r.number());
    return ints ? Value::integer(int64_t(uint64_t(l.i) * uint64_t(r.i))) : Value::real(l.number() * r.number());
  }
  if (op == "/") {
    need_numbers();
    return Value::real(l.number() / r.number());
  }
  if (op == "^") {
    need_numbers();
    return Value::real(std::pow(l.number(), r.number()));
  }
  if (op == "\\" || op == "mod") {
    auto [a, b] = integers();
    if (b == 0) raise("RuntimeException", "Division by zero");
    if (b == -1) return Value::integer(op == "mod" ? 0 : int64_t(0 - uint64_t(a)));
    return Value::integer(op == "mod" ? a % b : a / b);
  }
  if (op == "&") {
    auto text = [&](const Value &v) {
      return v.kind == Value::String ? v : Value::string(display(v));
    };
    return concat(text(l), text(r));
  }
  if (op == "and" || op == "or" || op == "xor") {
    if (l.kind == Value::Boolean && r.kind == Value::Boolean) return Value::boolean(l.b != r.b);  // xor
    if (ints) return Value::integer(op == "and" ? (l.i & r.i) : op == "or" ? (l.i | r.i) : (l.i ^ r.i));
    fail("expected Booleans or Integers for '" + op + "', found " + kind_name(l) + " and " + kind_name(r));
  }
  if (op == "is") {
    if (!is_reference(l) || !is_reference(r))
      fail("expected objects for 'Is', found " + kind_name(l) + " and " + kind_name(r));
    return Value::boolean(same_reference(l, r));
  }
  int c = compare(l, r, op);
  if (op == "=") return Value::boolean(c == 0);
  if (op == "<>") return Value::boolean(c != 0);
  if (op == "<") return Value::boolean(c < 0);
  if (op == ">") return Value::boolean(c > 0);
  if (op == "<=") return Value::boolean(c <= 0);
  return Value::boolean(c >= 0);
}

}  // namespace xscript
