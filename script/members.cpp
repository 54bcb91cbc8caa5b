// Members of plug-in classes, reached through their records: overloads are
// chosen by the declared parameter types, values converted by the declared
// types, and the call made by the host (through libffi).
#include "runtime.h"

namespace xscript {

using HValue = xhost::Host::Value;
using xhost::Member;
using xhost::MemberKind;

namespace {

Type record_type(Interpreter &in, const std::string &text) { return in.resolve(text, false); }

// Messages name the class that declares the member when the record knows it, so a member found
// through cls but declared elsewhere is reported under its owner.
std::string owner_name(const Member &m, const std::string &cls) { return m.owner ? m.owner->name : cls; }

// Counts the parameters without a default, which gives the lower end of the accepted argument
// count; the parameter count is the upper end. With three parameters of which the last has a
// default, calls with 2 or 3 arguments pass the count check.
size_t required_params(const Member &m) {
  size_t n = 0;
  for (const auto &p : m.decl.params)
    if (!p.has_default) ++n;
  return n;
}

// How well args fit the member's parameters: -1 when they do not.
int fit_score(Interpreter &in, const Member &m, const std::vector<Arg> &args) {
  if (args.size() < required_params(m) || args.size() > m.decl.params.size()) return -1;
  // Starting at 1 keeps a match above the -1 of a misfit even when there are no arguments to add
  // to the score. If two arguments fit with 2 and 0, the score is 3.
  int score = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const xhost::Param &p = m.decl.params[i];
    Type t = record_type(in, p.type);
    // A ByRef parameter needs an argument that has a place, since invoke writes the value back
    // after the call, and its value must also pass byref_fits.
    if (p.byref && (!args[i].place || !in.byref_fits(args[i].value, t))) return -1;
    int fits = in.argument_fit(args[i].value, t);
    if (fits < 0) return -1;
    score += fits;
  }
  return score;
}

std::string arg_kinds(const std::vector<Arg> &args) {
  std::string s = "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + kind_name(args[i].value);
  return s + ")";
}

// The best-fitting member of those given, or null.
const Member *best_fit(Interpreter &in, const std::vector<const Member *> &candidates, const std::vector<Arg> &args) {
  const Member *best = nullptr;
  int best_score = -1;
  for (const Member *m : candidates) {
    int s = fit_score(in, *m, args);
    // Strictly greater, so of two members with equal scores the earlier one in the list wins. A
    // misfit at -1 is not picked even as the first candidate: best stays null when no member fits.
    if (s > best_score) {
      best = m;
      best_score = s;
    }
  }
  return best;
}

// The overload that takes args; fails naming the member and its declarations.
const Member &choose(Interpreter &in, const std::string &cls, const std::vector<const Member *> &candidates,
                     const std::vector<Arg> &args) {
  if (const Member *m = best_fit(in, candidates, args)) return *m;
  const Member &first = *candidates.front();
  std::string name = owner_name(first, cls) + "." + first.decl.name;
  // With a single candidate the fit is retraced in the order count, ByRef, conversion, so the
  // message can name the exact argument and the reason. With several, the fall-through lists the
  // declarations next to the kinds of the arguments. candidates must not be empty, as the messages
  // start from its front.
  if (candidates.size() == 1) {
    const Member &m = first;
    if (args.size() < required_params(m) || args.size() > m.decl.params.size())
      in.fail(name + ": expected " + argument_count(required_params(m), m.decl.params.size()) + " (" + m.text +
              "), found " + std::to_string(args.size()));
    for (size_t i = 0; i < args.size(); ++i) {
      const xhost::Param &p = m.decl.params[i];
      if (p.byref && !args[i].place)
        in.fail(name + ": expected a variable for ByRef parameter '" + p.name + "' (" + m.text + ")");
      std::string why;
      if (p.byref && !in.byref_fits(args[i].value, record_type(in, p.type), &why))
        in.fail(name + ": ByRef parameter '" + p.name + "' " + why + " (" + m.text + ")");
      Value out;
      if (!in.convert(args[i].value, record_type(in, p.type), out, &why))
        in.fail(name + ": argument " + std::to_string(i + 1) + " ('" + p.name + "') " + why + " (" + m.text + ")");
    }
  }
  std::string list;
  for (const Member *m : candidates) list += "\n  " + m->text;
  in.fail(name + ": no declaration takes " + arg_kinds(args) + "; expected one of:" + list);
}

// Arguments in the host's form, after conversion to the declared types.
std::vector<HValue> host_args(Interpreter &in, const Member &m, const std::vector<Arg> &args) {
  // Indexing params by argument position stays in range because the member has already been
  // matched to args by fit_score, or args is empty. Parameters left to their defaults get no
  // entry: the result is as long as args, not as decl.params.
  std::vector<HValue> out;
  for (size_t i = 0; i < args.size(); ++i) {
    Type t = record_type(in, m.decl.params[i].type);
    out.push_back(to_host(in, in.coerce(args[i].value, t, "argument " + std::to_string(i + 1) + " of " + m.text), t));
  }
  return out;
}

// Runs a host call: host exceptions become script exceptions, host errors
// script errors naming the member; an error in an event handler during the
// call is raised once it returns.
template <class F>
auto guarded(Interpreter &in, F &&fn) -> decltype(fn()) {
  // fn must return a value, as its result is held while raise_pending runs; setters with nothing
  // to give back therefore return 0. The check comes after fn so that an error stored by an event
  // handler surfaces here rather than being lost behind a normal result.
  try {
    auto result = fn();
    in.raise_pending();
    return result;
  } catch (xhost::HostException &e) {
    // The host's own exception takes precedence: a pending handler error is dropped here, or it
    // would surface at a later, unrelated call.
    in.pending_error = nullptr;
    Value ex = in.make_exception(e.class_name, e.message, e.error_number);
    ex.e->object = e.object;
    throw Thrown{ex, in.line};
  } catch (xhost::HostError &e) {
    in.pending_error = nullptr;
    in.fail(e.what());
  }
}

// Converts the arguments, makes the call under guarded, then reads ByRef arguments back out of
// hargs, which the host may have changed in place. args must already fit m, as choose or best_fit
// establishes. self is null when the member is reached through the class rather than an object.
Value invoke(Interpreter &in, const Member &m, const Value *self, std::vector<Arg> &args) {
  std::vector<HValue> hargs = host_args(in, m, args);
  const xhost::Obj *me = self ? &self->o : nullptr;
  HValue r = guarded(in, [&] { return in.host.call_member(m, me, hargs); });
  std::vector<bool> byref;
  for (size_t i = 0; i < args.size(); ++i) {
    byref.push_back(m.decl.params[i].byref);
    if (byref.back()) args[i].value = from_host(in, std::move(hargs[i]), record_type(in, m.decl.params[i].type));
  }
  in.write_back(args, byref);
  if (m.decl.result.empty()) return Value{};
  return from_host(in, std::move(r), record_type(in, m.decl.result));
}

// Keeps the order of all, which matters to callers that take the front or let best_fit settle a
// tie by position.
std::vector<const Member *> of_kinds(const std::vector<const Member *> &all, std::initializer_list<MemberKind> kinds) {
  std::vector<const Member *> out;
  for (const Member *m : all)
    for (MemberKind k : kinds)
      if (m->kind == k) out.push_back(m);
  return out;
}

// A literal of a record (a constant or a default): number, string, Boolean.
Value literal(const std::string &text) {
  // The text is read with the script's own lexer, and the first token, after an optional minus
  // sign, decides the kind: "-5" gives the Symbol "-" and the Integer 5, hence -5, and "True"
  // gives a Boolean. Text that the lexer rejects, or that starts with some other token, comes back
  // unchanged as a string.
  std::vector<Token> toks;
  try {
    toks = tokenize(text);
  } catch (ScriptError &) {
    return Value::string(text);
  }
  bool negative = !toks.empty() && toks[0].kind == Tok::Symbol && toks[0].text == "-";
  const Token &t = toks[negative ? 1 : 0];
  if (t.kind == Tok::Integer) return Value::integer(negative ? -t.integer : t.integer);
  if (t.kind == Tok::Double) return Value::real(negative ? -t.real : t.real);
  if (t.kind == Tok::String) return Value::string(t.text);
  if (t.kind == Tok::Name && (t.lower == "true" || t.lower == "false")) return Value::boolean(t.lower == "true");
  return Value::string(text);
}

}  // namespace

bool plugin_get(Interpreter &in, const std::string &cls, const Value *self, const std::string &name,
                std::vector<Arg> &args, bool parens, Value &result) {
  // False here means that the host does not know the class or the name and that no member has been
  // called, so the caller can look elsewhere. Wrong use of a known member is reported through
  // in.fail instead.
  if (!in.host.find_class(cls)) return false;
  std::vector<const Member *> all = in.host.members_named(cls, name);
  if (all.empty()) return false;
  std::vector<const Member *> methods = self ? of_kinds(all, {MemberKind::Method, MemberKind::SharedMethod})
                                             : of_kinds(all, {MemberKind::SharedMethod});
  std::vector<const Member *> props = self ? of_kinds(all, {MemberKind::Property, MemberKind::SharedProperty})
                                           : of_kinds(all, {MemberKind::SharedProperty});
  std::string full = cls + "." + all.front()->decl.name;
  // A property is read when there are neither arguments nor parentheses, and it then comes before
  // a method of the same name; with parentheses or arguments the methods are tried first.
  if (!props.empty() && args.empty() && !parens) {
    const Member &m = *props.front();
    HValue v = guarded(in, [&] { return in.host.get_member(m, self ? &self->o : nullptr); });
    result = from_host(in, std::move(v), record_type(in, m.decl.result));
    return true;
  }
  if (!methods.empty()) {
    result = invoke(in, choose(in, cls, methods, args), self, args);
    return true;
  }
  if (!props.empty()) in.fail(full + ": expected no arguments for a property, found " + std::to_string(args.size()));
  for (const Member *m : all) {
    if (m->kind == MemberKind::Constant) {
      if (!args.empty()) in.fail(full + ": expected no arguments for a constant");
      result = literal(m->constant_value);
      return true;
    }
    if (m->kind == MemberKind::Event)
      in.fail(full + " is an event: expected 'AddHandler' to handle it, not a call");
  }
  if (!self) in.fail(full + ": expected an object, it is not a shared member");
  return false;
}

bool plugin_set(Interpreter &in, const std::string &cls, const Value *self, const std::string &name,
                std::vector<Arg> &args, const Value &value) {
  if (!in.host.find_class(cls)) return false;
  std::vector<const Member *> all = in.host.members_named(cls, name);
  if (all.empty()) return false;
  std::string full = cls + "." + all.front()->decl.name;
  const xhost::Obj *me = self ? &self->o : nullptr;
  // With no arguments the target may be a plain property. With arguments, as in obj.Name(1) = x,
  // or when no property qualifies, the value goes to a method that has a setter.
  if (args.empty()) {
    std::vector<const Member *> props = self ? of_kinds(all, {MemberKind::Property, MemberKind::SharedProperty})
                                             : of_kinds(all, {MemberKind::SharedProperty});
    if (!props.empty()) {
      const Member &m = *props.front();
      if (!m.setter && !m.direct_field()) in.fail(full + " is read-only: expected a property that can be set");
      Type t = record_type(in, m.decl.result);
      HValue v = to_host(in, in.coerce(value, t, full), t);
      guarded(in, [&] {
        in.host.set_member(m, me, std::move(v));
        return 0;
      });
      return true;
    }
  }
  std::vector<const Member *> assignable;
  for (const Member *m : of_kinds(all, {MemberKind::Method}))
    if (m->setter) assignable.push_back(m);
  if (assignable.empty()) in.fail(full + ": expected a property or assignable method to assign to");
  if (!self) in.fail(full + ": expected an object for an assignable method");
  const Member &m = choose(in, cls, assignable, args);
  std::vector<HValue> hargs = host_args(in, m, args);
  // For an assignable method the declared result type is the type of the assigned value, which is
  // converted apart from args; those fill the parameters alone.
  Type t = record_type(in, m.decl.result);
  HValue v = to_host(in, in.coerce(value, t, full), t);
  guarded(in, [&] {
    in.host.set_assignable(m, self->o, hargs, std::move(v));
    return 0;
  });
  return true;
}

bool plugin_has_constructor(Interpreter &in, const std::string &cls) {
  return !of_kinds(in.host.members_named(cls, "Constructor"), {MemberKind::Method}).empty();
}

void plugin_construct_on(Interpreter &in, const std::string &cls, const Value &self, std::vector<Arg> &args) {
  std::vector<const Member *> ctors = of_kinds(in.host.members_named(cls, "Constructor"), {MemberKind::Method});
  if (ctors.empty()) {
    if (!args.empty()) in.fail(cls + " has no Constructor: expected no arguments");
    return;
  }
  invoke(in, choose(in, cls, ctors, args), &self, args);
}

Value plugin_construct(Interpreter &in, const std::string &cls, std::vector<Arg> &args) {
  const xhost::ClassInfo *info = in.host.find_class(cls);
  if (!info) in.fail("expected a class after 'New', found unknown class '" + cls + "'");
  std::vector<const Member *> ctors = of_kinds(in.host.members_named(info->name, "Constructor"), {MemberKind::Method});
  if (ctors.empty() && !args.empty())
    in.fail(info->name + " has no Constructor: expected 'New " + info->name + "' without arguments");
  // The overload is chosen before the object is made, so arguments that fit no Constructor fail
  // without creating anything in the host.
  const Member *ctor = ctors.empty() ? nullptr : &choose(in, info->name, ctors, args);
  std::string made_class = instance_class(in, info->name);
  Value made = guarded(in, [&] { return Value::object(in.host.new_object(made_class)); });
  if (made.kind != Value::Object) in.fail("the host could not make a " + info->name);
  // Handlers are keyed by object address, so entries left from a dead object at the same address
  // would answer events of the new one. They go before the Constructor runs, because entries made
  // for this object during it must stay.
  for (auto it = in.handlers.begin(); it != in.handlers.end();)  // a new object at a reused address
    it = it->first.first == made.o.get() ? in.handlers.erase(it) : std::next(it);
  if (ctor) invoke(in, *ctor, &made, args);
  return made;
}

// Uses best_fit rather than choose: operands that no overload takes give false, not a script
// error, so the caller can treat the operator otherwise.
bool plugin_operator(Interpreter &in, const std::string &cls, const Value &self, const std::string &method,
                     std::vector<Arg> &args, Value &result) {
  if (!in.host.find_class(cls)) return false;
  std::vector<const Member *> ops = of_kinds(in.host.members_named(cls, method), {MemberKind::Method});
  const Member *m = best_fit(in, ops, args);
  if (!m) return false;
  result = invoke(in, *m, &self, args);
  return true;
}

// Looks for an Operator_Convert without parameters whose result is t itself: the same base, not an
// array, and for objects the same class name regardless of case, with no regard to subclasses.
// When probing, it answers without running the plug-in's method and leaves result untouched.
bool plugin_convert(Interpreter &in, const Value &v, const Type &t, bool probing, Value &result) {
  std::string cls = visible_class(in.host, v.o.get());
  if (!in.host.find_class(cls)) return false;
  for (const Member *m : of_kinds(in.host.members_named(cls, "Operator_Convert"), {MemberKind::Method})) {
    Type r = record_type(in, m->decl.result);
    if (!m->decl.params.empty() || m->decl.result.empty() || r.array || r.base != t.base ||
        (t.base == Type::Object && lower(r.cls) != lower(t.cls)))
      continue;
    if (probing) return true;
    std::vector<Arg> none;
    result = invoke(in, *m, &v, none);
    return true;
  }
  return false;
}

const Member *plugin_event(Interpreter &in, const std::string &cls, const std::string &name) {
  if (!in.host.find_class(cls)) return nullptr;
  for (const Member *m : in.host.members_named(cls, name))
    if (m->kind == MemberKind::Event) return m;
  return nullptr;
}

// ------------------------------------------------------------- conversions

namespace {
// Arrays inside Variant elements come back here through host_variant, so the stack is checked and
// in.converting holds the arrays being converted at the moment. An array that contains itself is
// found when its second insert fails; the same array appearing twice side by side is accepted, as
// its entry is gone once the first conversion returns.
xhost::Obj host_array(Interpreter &in, const Value &v, const Type &t) {
  const ArrayData &a = *v.a;
  in.check_stack();
  if (!in.converting.insert(&a).second)
    in.fail("expected an array that does not contain itself, found " + t.text() + " inside itself");
  // Declared after the insert has succeeded, so a rejected repeat does not remove the entry that
  // belongs to the outer conversion. The destructor clears the entry on return and on exceptions
  // alike.
  struct Done {
    Interpreter &in;
    const ArrayData *a;
    ~Done() { in.converting.erase(a); }
  } done{in, &a};
  Type element = t.element();
  switch (element.base) {
    case Type::String: {
      xhost::Obj arr = in.host.new_array(kREALArrayOfString);
      auto insert = host_entry<void (*(*)(REALobject))(REALobject, int64_t, REALstring)>(in, "PluginStringArrayInsertProc")(arr.get());
      for (size_t i = 0; i < a.items.size(); ++i) insert(arr.get(), int64_t(i), host_string(in, a.items[i]).get());
      return arr;
    }
    case Type::Integer: {
      std::vector<int64_t> values;
      for (const Value &x : a.items) values.push_back(x.i);
      return in.host.integer_array(values);
    }
    case Type::Object:
    case Type::Variant: {
      xhost::Obj arr = in.host.new_array(kREALArrayOfObject);
      auto insert = host_entry<void (*(*)(REALobject))(REALobject, int64_t, REALobject)>(in, "PluginObjectArrayInsertProc")(arr.get());
      for (size_t i = 0; i < a.items.size(); ++i) {
        xhost::Obj o = element.base == Type::Variant ? host_variant(in, a.items[i]) : a.items[i].o;
        insert(arr.get(), int64_t(i), o.get());
      }
      return arr;
    }
    default:
      in.fail("expected an array of String, Integer, Variant or objects, found " + t.text());
  }
}

Value script_array(Interpreter &in, const xhost::Obj &arr, const Type &t) {
  in.check_stack();
  Type element = t.element();
  if (!arr) return in.make_array(element);
  std::vector<Value> items;
  int kind = in.host.array_kind(arr);
  if (kind == kREALArrayOfString) {
    // The array's actual kind wins over the declared element type, except that Variant is kept
    // since it can hold the same values.
    if (element.base != Type::String && element.base != Type::Variant) element = Type{Type::String};
    for (const std::string &s : in.host.strings_of(arr)) items.push_back(Value::string(s));
  } else if (kind == kREALArrayOfInteger) {
    if (element.base != Type::Integer && element.base != Type::Variant) element = Type{Type::Integer};
    for (int64_t i : in.host.integers_of(arr)) items.push_back(Value::integer(i));
  } else if (kind == kREALArrayOfObject) {
    for (xhost::Obj &o : in.host.objects_of(arr)) {
      if (element.base == Type::Variant && o && in.host.is_a(o.get(), "Variant")) items.push_back(variant_value(in, o.get()));
      else items.push_back(Value::object(std::move(o)));
    }
  } else {
    in.fail("expected an array from the plug-in, found " + in.host.class_of(arr.get()));
  }
  for (Value &x : items) x.variant = false;
  return in.make_array(element, std::move(items));
}
}  // namespace

xhost::Str host_string(Interpreter &in, const Value &v) {
  return in.host.str_bytes(v.s.data(), v.s.size(), v.encoding);
}

Value script_string(Interpreter &in, const xhost::Str &s) {
  return Value::string(in.host.bytes(s.get()), s ? in.host.encoding(s.get()) : uint32_t(kREALEncodingUTF8));
}

xhost::Obj host_variant(Interpreter &in, const Value &v) {
  xhost::Host &h = in.host;
  switch (v.kind) {
    case Value::Nil: return xhost::Obj();
    case Value::Integer:
      // The script keeps unsigned integers in the signed field v.i, and the cast restores the
      // value. With v.i = -1 and is_unsigned set, the Variant receives 18446744073709551615.
      if (v.is_unsigned)
        return xhost::Obj::adopt(host_entry<REALobject (*)(uint64_t)>(in, "XHNewVariantUInt64")(uint64_t(v.i)));
      return h.variant_integer(v.i);
    case Value::Double: return h.variant_double(v.d);
    case Value::Boolean: return h.variant_boolean(v.b);
    case Value::String:
      return xhost::Obj::adopt(host_entry<REALobject (*)(REALstring)>(in, "XHNewVariantString")(host_string(in, v).get()));
    // An object that already is a Variant is passed as it stands instead of being wrapped a second
    // time.
    case Value::Object: return h.is_a(v.o.get(), "Variant") ? v.o : h.variant_object(v.o);
    case Value::Array: {
      Type t = v.a->element;
      t.array = true;
      return h.variant_object(host_array(in, v, t));
    }
    case Value::Exception: return v.e->object ? h.variant_object(v.e->object) : xhost::Obj();
    case Value::Routine: in.fail("expected a value for a Variant, found AddressOf");
    case Value::Native: {
      double seconds;
      if (date_seconds(v, seconds)) return xhost::Obj::adopt(host_entry<REALobject (*)(double)>(in, "XHNewVariantDate")(seconds));
      in.fail("expected a value the plug-in can hold in a Variant, found " + kind_name(v));
    }
  }
  return xhost::Obj();
}

// The reverse of host_variant: the type code picks the accessor, and v.variant is set last because
// the assignments in the switch replace the whole Value. A null var gives a default Value with the
// flag set.
Value variant_value(Interpreter &in, REALobject var) {
  Value v;
  if (!var) {
    v.variant = true;
    return v;
  }
  int32_t type = host_entry<int32_t (*)(REALobject)>(in, "XHVariantType")(var);
  switch (type) {
    case kREALVariantNil: break;
    case kREALVariantInt32:
    case kREALVariantInt64:
      v = Value::integer(host_entry<int64_t (*)(REALobject)>(in, "XHVariantInteger")(var));
      v.is_unsigned = host_entry<int (*)(REALobject)>(in, "XHVariantIsUnsigned")(var) != 0;
      break;
    case kREALVariantDouble: v = Value::real(host_entry<double (*)(REALobject)>(in, "XHVariantDouble")(var)); break;
    case kREALVariantDate:  // a date (file attributes, say) reads as a DateTime
      v = date_time(host_entry<double (*)(REALobject)>(in, "XHVariantDouble")(var));
      break;
    case kREALVariantBoolean: v = Value::boolean(host_entry<int (*)(REALobject)>(in, "XHVariantBoolean")(var) != 0); break;
    case kREALVariantString: {
      xhost::Str s = xhost::Str::adopt(host_entry<REALstring (*)(REALobject)>(in, "XHVariantString")(var));
      v = script_string(in, s);
      break;
    }
    default: {
      xhost::Obj o = xhost::Obj::adopt(host_entry<REALobject (*)(REALobject)>(in, "XHVariantObject")(var));
      if (type >= kREALVariantArray && o) v = script_array(in, o, in.resolve("Variant()"));
      else v = Value::object(std::move(o));
    }
  }
  v.variant = true;
  return v;
}

// The kind of v decides the form; t matters for arrays and Variants alone, so callers coerce v to
// t first. A Nil, or a non-array where t is an array, leaves the HValue in its default state.
HValue to_host(Interpreter &in, const Value &v, const Type &t) {
  HValue h;
  if (t.array) {
    if (v.kind == Value::Array) {
      h.kind = HValue::Object;
      h.o = host_array(in, v, t);
    }
    return h;
  }
  if (t.base == Type::Variant) {
    h.o = host_variant(in, v);
    // host_variant gives a null object for Nil, which must be reported as Nil and not as an
    // Object.
    h.kind = h.o ? HValue::Object : HValue::Nil;
    return h;
  }
  switch (v.kind) {
    case Value::Integer: h.kind = HValue::Integer; h.i = v.i; break;
    case Value::Double: h.kind = HValue::Double; h.d = v.d; break;
    case Value::Boolean: h.kind = HValue::Boolean; h.b = v.b; break;
    case Value::String: h.kind = HValue::String; h.s = host_string(in, v); break;
    case Value::Object: h.kind = HValue::Object; h.o = v.o; break;
    case Value::Exception:
      if (v.e->object) {
        h.kind = HValue::Object;
        h.o = v.e->object;
      }
      break;
    default: break;
  }
  return h;
}

// Nil becomes the default of the declared type, and an Integer for a declared Double is widened, 3
// to 3.0. The other kinds keep the form in which the host delivered them.
Value from_host(Interpreter &in, HValue h, const Type &t) {
  if (t.array) return script_array(in, h.o, t);
  if (t.base == Type::Variant) {
    if (h.kind == HValue::Object && in.host.is_a(h.o.get(), "Variant")) return variant_value(in, h.o.get());
    // A value that is not wrapped in a Variant object goes through the ordinary conversion;
    // Type::Object is passed so that the call does not come back to this branch.
    Value v = from_host(in, std::move(h), Type{Type::Object});
    v.variant = true;
    return v;
  }
  switch (h.kind) {
    case HValue::Nil: return in.default_of(t);
    case HValue::Integer: return t.base == Type::Double ? Value::real(double(h.i)) : Value::integer(h.i);
    case HValue::Double: return Value::real(h.d);
    case HValue::Boolean: return Value::boolean(h.b);
    case HValue::String: return script_string(in, h.s);
    case HValue::Object: return Value::object(std::move(h.o));
  }
  return Value{};
}

}  // namespace xscript
