// Expressions: names, calls, members, New, and the operators the parser
// resolved.
#include "interpreter.h"

#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace xscript {

// ------------------------------------------------------------- expressions

Value Interpreter::eval(const Expr &e) {
  // The current line is state shared by the whole interpreter, and evaluating a child node moves
  // it to that child's line. That is why the methods below store e.line, or a saved copy, again
  // after evaluating an operand and before a step that can fail.
  line = e.line;
  check_stack();
  switch (e.kind) {
    case Expr::Nil: return Value{};
    case Expr::Integer: return Value::integer(e.integer);
    case Expr::Double: return Value::real(e.real);
    case Expr::Boolean: return Value::boolean(e.boolean);
    case Expr::String: return Value::string(e.text);
    case Expr::Name: return eval_name(e);
    // A member read without parentheses passes an empty argument list and parens = false, while
    // eval_call passes true for the same target. The flag travels on to script_get and plugin_get,
    // so obj.Name and obj.Name() stay distinguishable there.
    case Expr::Member: {
      std::vector<Arg> none;
      return eval_member(*e.target, e.text, none, false);
    }
    case Expr::Call: return eval_call(e);
    case Expr::Unary: return eval_unary(e);
    case Expr::Binary: return eval_binary(e);
    case Expr::New: return eval_new(e);
    case Expr::AddressOf: {
      // A method of the running class wins over a program routine with the same name. There are no
      // arguments to choose an overload by, so the first routine listed under the lower-cased name
      // is taken. The value refers to the Routine itself and makes no copy of it.
      const Routine *r = find_method(frames_.back().cls, e.text);
      auto it = program.routines.find(lower(e.text));
      if (!r && it != program.routines.end()) r = it->second.front();
      if (!r) fail("expected a Sub or Function after 'AddressOf', found unknown name '" + e.text + "'");
      Value v;
      v.kind = Value::Routine;
      v.routine = r;
      return v;
    }
    case Expr::IfThen: {
      // Only the chosen branch is evaluated: args[1] when the condition is true and args[2] when
      // it is false. Side effects and errors of the other branch therefore don't occur.
      bool c = truth(*this, eval(*e.args[0]), "condition of If()");
      return eval(*e.args[c ? 1 : 2]);
    }
    case Expr::Pair: {
      // Two locals fix the order, left before right. As arguments of one call, C++ would leave the
      // order of the two evaluations open.
      Value l = eval(*e.args[0]);
      Value r = eval(*e.args[1]);
      return make_pair(std::move(l), std::move(r));
    }
    case Expr::Me: {
      // The search runs from the innermost frame outwards and passes through frames that belong to
      // no routine. It ends at the first routine's frame, so a shared method, whose frame gets no
      // self from call_routine, can't pick up the Me of its caller.
      for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        if (it->self.kind == Value::Object) return it->self;
        if (it->routine) break;
      }
      fail("expected 'Me' inside a method of a class");
    }
    // Super has no value of its own. eval_call, eval_member and assign_member each recognise it
    // before they would evaluate their target, so this case is met only when Super stands alone.
    case Expr::Super: fail("expected '.' and a member after 'Super'");
    case Expr::TypeRef: fail("expected a value, found the type " + e.text);
    case Expr::IsA: {
      Value v = eval(*e.target);
      line = e.line;
      return Value::boolean(is_a(v, e.text));
    }
  }
  return Value{};
}

// A variable is looked up before anything callable, so without parentheses a local hides a method
// or function of the same name. A name that is no variable becomes a call without arguments.
Value Interpreter::eval_name(const Expr &e) {
  if (Slot *s = find_slot(e.text)) {
    Value v = s->value;
    // The copy is marked as a Variant because the declared type is lost once the value leaves its
    // slot, and compare and operate convert only marked operands. An array of Variants is not
    // marked itself; index_array marks its elements as they are read.
    if (s->type.base == Type::Variant && !s->type.array) v.variant = true;
    return v;
  }
  std::vector<Arg> none;
  return call_named(e.text, none);
}

// A method of the running class, a routine or a built-in function by name.
Value Interpreter::call_named(const std::string &name, std::vector<Arg> &args) {
  // call_routine puts the line back after the body, but its write_back then runs assign, which
  // moves the line to the ByRef argument's expression. The saved number undoes that for the
  // caller.
  int at = line;
  const Frame &f = frames_.back();
  if (const Routine *m = own_method(f, name, args)) {
    // f refers to an element of frames_, and call_routine pushes another frame there. Copying self
    // first keeps the object independent of what the push does to the container.
    Value self = f.self;
    Value v = call_routine(*m, args, m->shared ? nullptr : &self);
    line = at;
    return v;
  }
  // In a method: members the plug-in superclass has, with Me as the object.
  if (f.cls && f.self.kind == Value::Object) {
    Value result, self = f.self;
    std::string sup = host_super(*f.cls);
    // This method receives no parens flag, so a non-empty argument list stands in for it.
    if (!sup.empty() && plugin_get(*this, sup, &self, name, args, !args.empty(), result)) return result;
  }
  // Routines of the program come before built-in functions, so a script can replace a built-in by
  // declaring its name. Names are compared in lower case.
  auto it = program.routines.find(lower(name));
  if (it != program.routines.end()) {
    Value v = call_routine(*choose(it->second, args), args);
    line = at;
    return v;
  }
  Value result;
  if (call_builtin(*this, name, args, result)) return result;
  // A variable name with arguments is an array access, as in a(2). It is tried only after methods,
  // routines and built-ins, so with parentheses one of those hides an array of the same name, the
  // reverse of the order in eval_name.
  if (Slot *s = find_slot(name)) {
    if (s->value.kind == Value::Array) return index_array(s->value, args);
    fail("expected a method or an array, found " + s->type.text() + " variable '" + name + "'");
  }
  // With exactly one argument, an interface or host class name used like a function is a cast of
  // that argument. The declared spelling of the name goes to cast, whatever case the script used.
  if (args.size() == 1) {
    if (const ClassDecl *i = script_interface(name)) return cast(i->name, args[0].value);
    if (const xhost::ClassInfo *c = host.find_class(name)) return cast(c->name, args[0].value);
  }
  fail("expected a variable, method or class, found unknown name '" + name + "'");
}

// A resolved type without a class name accepts every object. Native values have no inheritance
// here and match by class name alone, ignoring case. Nil and plain values such as numbers give
// false rather than an error.
bool Interpreter::is_a(const Value &v, const std::string &cls) {
  Type t = resolve(TypeName{cls, false});
  if (v.kind == Value::Object) return t.cls.empty() || object_is_a(v.o.get(), t.cls);
  if (v.kind == Value::Exception) return exception_is_a(*v.e, t.cls);
  if (v.kind == Value::Native) return t.cls.empty() || lower(t.cls) == lower(v.n->class_name());
  return false;
}

// Nil casts to every class and stays Nil. An object or exception of the wrong class raises
// IllegalCastException, while a value that is no object at all goes to fail. The result loses its
// Variant mark, since the cast has given it a definite type.
Value Interpreter::cast(const std::string &cls, const Value &v) {
  Value out = v;
  out.variant = false;
  if (v.kind == Value::Nil) return out;
  if (v.kind == Value::Object || v.kind == Value::Exception) {
    bool is = v.kind == Value::Object ? object_is_a(v.o.get(), cls) : exception_is_a(*v.e, cls);
    if (is) return out;
    raise("IllegalCastException", "A " + kind_name(v) + " cannot be cast to " + cls);
  }
  fail("expected an object to cast to " + cls + ", found " + kind_name(v));
}

// Runs a routine in a frame of its own: arguments are gathered and coerced, the body runs, ByRef
// results are copied into args and then assigned to the caller's expressions. Callers that need
// the final ByRef values can read them from args, which is changed in place.
Value Interpreter::call_routine(const Routine &r, std::vector<Arg> &args, const Value *self) {
  int at = line;
  size_t required = 0;
  bool rest = !r.params.empty() && r.params.back().paramarray;
  // A parameter with a default and a ParamArray can both be left out. For (a, b = 2, ParamArray c)
  // the count is 1.
  for (const Param &p : r.params)
    if (!p.default_value && !p.paramarray) ++required;
  if (rest) {  // ParamArray: the arguments from there on become one array
    const Param &p = r.params.back();
    Type element = resolve(p.type).element();
    size_t first = r.params.size() - 1;
    // An array given in exactly the ParamArray position is passed through as it is. Otherwise the
    // trailing values are packed: for (a, ParamArray n) called with 1, 2, 3, first is 1, items
    // becomes 2 and 3, and args ends as 1 and the array. Without trailing values the array is
    // empty.
    if (!(args.size() == r.params.size() && args.back().value.kind == Value::Array)) {
      std::vector<Value> items;
      for (size_t i = first; i < args.size(); ++i)
        items.push_back(coerce(args[i].value, element, "argument " + std::to_string(i + 1) + " ('" + p.name + "') of " + r.name));
      // Elements are stored without the Variant mark; index_array sets it again on reading when
      // the element type is Variant.
      for (Value &v : items) v.variant = false;
      if (args.size() > first) args.resize(first);
      args.push_back(Arg{make_array(element, std::move(items)), nullptr});
    }
  }
  if (args.size() < required || args.size() > r.params.size())
    fail("expected " + argument_count(required, rest ? size_t(-1) : r.params.size()) + " for " + r.name + ", found " +
         std::to_string(args.size()));
  // Runaway recursion in a script ends here with a message. The test counts frames already on the
  // stack, so a call is refused once more than 1000 are there.
  if (frames_.size() > 1000) fail("expected fewer nested calls: " + r.name + " called itself too deeply");
  Frame frame;
  frame.routine = &r;
  frame.cls = r.owner;
  if (self && !r.shared) frame.self = *self;
  // Parameters go into this first scope. The ByRef copy after the body reads them from
  // scopes.front(), so they must stay in the outermost scope of the frame.
  frame.scopes.emplace_back();
  std::vector<Type> types;
  for (size_t i = 0; i < r.params.size(); ++i) {
    const Param &p = r.params[i];
    Type t = resolve(p.type);
    if (p.paramarray) t.array = true;
    types.push_back(t);
    Value v;
    if (i < args.size()) {
      // A ByRef argument needs an expression that can be assigned to, and its value must fit the
      // parameter type before coercion, because the result goes back into the caller's variable.
      if (p.byref && !args[i].place) fail("expected a variable for ByRef parameter '" + p.name + "' of " + r.name);
      std::string why;
      if (p.byref && !byref_fits(args[i].value, t, &why))
        fail("ByRef parameter '" + p.name + "' of " + r.name + ": " + why);
      v = coerce(args[i].value, t, "argument " + std::to_string(i + 1) + " ('" + p.name + "') of " + r.name);
    } else {
      // A default is evaluated anew for each call that omits the argument. The new frame isn't
      // pushed yet, so names in the default are looked up from the caller's frame.
      v = coerce(eval(*p.default_value), t, "the default of '" + p.name + "' of " + r.name);
    }
    frame.scopes.back()[lower(p.name)] = Slot{v, t, false};
  }
  // A function whose body never sets a result returns the default value of its declared type.
  if (r.is_function) frame.result = default_of(resolve(r.result));
  PushedFrame pushed(*this, std::move(frame));
  Flow f = exec_block(r.body, false);
  line = at;
  // Leaving by 'Exit Sub', 'Exit Function' or an exit without a word is a normal end. Another
  // word, or a Continue, has come up through the whole body without meeting its loop, so it is an
  // error of the script.
  if (f == Flow::Exit && !exit_what_.empty() && exit_what_ != "sub" && exit_what_ != "function")
    fail("'Exit " + exit_what_ + "' outside of a " + exit_what_ + " loop in " + r.name);
  if (f == Flow::Continue) fail("'Continue' outside of a loop in " + r.name);
  Frame &done = frames_.back();
  std::vector<bool> byref;
  for (size_t i = 0; i < args.size(); ++i) {
    byref.push_back(r.params[i].byref);
    // The parameter's last value replaces the argument's before the frame goes away, since
    // write_back runs when the callee's variables no longer exist.
    if (r.params[i].byref) args[i].value = done.scopes.front()[lower(r.params[i].name)].value;
  }
  Value result = std::move(done.result);
  // The frame must go before write_back. The ByRef expressions belong to the caller, and with the
  // callee's frame still on top a local of the same name could receive the assignment instead.
  frames_.pop_back();
  write_back(args, byref);
  return result;
}

// Assigns in argument order, so when one variable is passed for two ByRef parameters the later one
// decides its final value. Arguments without a place, such as a packed ParamArray, are skipped.
void Interpreter::write_back(std::vector<Arg> &args, const std::vector<bool> &byref) {
  for (size_t i = 0; i < args.size() && i < byref.size(); ++i)
    if (byref[i] && args[i].place) assign(*args[i].place, args[i].value);
}

Value Interpreter::eval_call(const Expr &e) {
  const Expr &t = *e.target;
  // CType(value, Type): the second argument names a type.
  if (t.kind == Expr::Name && lower(t.text) == "ctype" && e.args.size() == 2 && e.args[1]->kind == Expr::Name) {
    Value v = eval(*e.args[0]);
    line = e.line;
    v.variant = true;
    return coerce(v, resolve(TypeName{e.args[1]->text, false}), "CType");
  }
  // Arguments are evaluated before the object they are passed to: in First().Run(Second()), Second
  // runs before First.
  std::vector<Arg> args = eval_args(e.args);
  line = e.line;
  if (t.kind == Expr::Name) return call_named(t.text, args);
  if (t.kind == Expr::Member) {
    if (t.target->kind == Expr::Super) return eval_super(t.text, args, true);
    return eval_member(*t.target, t.text, args, true);
  }
  // Whatever else stands before '(' must produce an array. In f(1)(2) the inner call returns the
  // array and 2 is its index.
  Value v = eval(t);
  line = e.line;
  if (v.kind == Value::Array) return index_array(v, args);
  fail("expected an array or a method before '(', found " + kind_name(v));
}

// Returns the array's own data rather than a copy, so assign can store elements through the
// reference. The caller keeps the value alive while it uses the result.
ArrayData &Interpreter::array_of(const Value &v, const char *what) {
  if (v.kind != Value::Array) fail(std::string("expected an array ") + what + ", found " + kind_name(v));
  return *v.a;
}

// Indexes start at 0. For three elements 0 to 2 are accepted and 3 raises OutOfBoundsException; an
// empty array accepts none and reports the range as 0 to -1. The size is cast to a signed type so
// that a negative index compares correctly.
int64_t Interpreter::index_of(ArrayData &a, const Value &index) {
  Value i;
  if (!convert(index, Type{Type::Integer}, i)) fail("expected an Integer index, found " + kind_name(index));
  if (i.i < 0 || i.i >= int64_t(a.items.size()))
    raise("OutOfBoundsException", "Index " + std::to_string(i.i) + " is outside the array (0 to " +
                                      std::to_string(int64_t(a.items.size()) - 1) + ")");
  return i.i;
}

// Arrays have one dimension here, so precisely one index is required. The element is copied and
// marked when the array holds Variants, as eval_name does for a Variant variable.
Value Interpreter::index_array(const Value &array, std::vector<Arg> &args) {
  if (args.size() != 1) fail("expected one index, found " + std::to_string(args.size()));
  ArrayData &a = array_of(array, "");
  Value v = a.items[size_t(index_of(a, args[0].value))];
  if (a.element.base == Type::Variant) v.variant = true;
  return v;
}

// Decides whether the name before a '.' means a type or module rather than a value. An empty
// result tells the caller to evaluate the target. A variable or routine of the same name wins, so
// declaring one hides the class. Script names are returned in their declared spelling.
std::string Interpreter::static_receiver(const Expr &target) {
  if (target.kind != Expr::Name || find_slot(target.text)) return "";
  if (program.routines.count(lower(target.text))) return "";
  if (const ClassDecl *c = script_class(target.text)) return c->name;
  if (const ClassDecl *m = module(target.text)) return m->name;
  if (is_builtin_module(target.text)) return target.text;
  if (const xhost::ClassInfo *c = host.find_class(target.text)) return c->name;
  return "";
}

// A member is looked up either on a type, with a null self, or on an evaluated object. Each lookup
// step returns false when it doesn't know the name, so the order of the steps decides which member
// hides another.
Value Interpreter::eval_member(const Expr &target, const std::string &name, std::vector<Arg> &args, bool parens) {
  int at = line;
  Value result;
  if (target.kind == Expr::Super) return eval_super(name, args, parens);
  std::string statics = static_receiver(target);
  if (!statics.empty()) {
    if (const ClassDecl *c = script_class(statics)) {
      if (script_get(*c, nullptr, name, args, parens, result)) return result;
      // A script class may extend a plug-in class, so a shared member that the script class lacks
      // is sought in that superclass before the name is rejected.
      std::string sup = host_super(*c);
      if (!sup.empty() && plugin_get(*this, sup, nullptr, name, args, parens, result)) return result;
      fail("expected a shared method, shared property or constant of " + statics + ", found '" + name + "'");
    }
    if (const ClassDecl *m = module(statics)) {
      if (script_get(*m, nullptr, name, args, parens, result)) return result;
      fail("expected a member of module " + statics + ", found '" + name + "'");
    }
    if (is_builtin_module(statics)) {
      if (builtin_module_get(*this, statics, name, args, result)) return result;
      fail("expected a member of " + statics + ", found '" + name + "'");
    }
    if (plugin_get(*this, statics, nullptr, name, args, parens, result)) return result;
    fail("expected a shared method, shared property or constant of " + statics + ", found '" + name + "'");
  }
  Value self = eval(target);
  line = at;
  if (self.kind == Value::Object)
    if (const ClassDecl *c = class_of_object(self.o.get()))
      if (script_get(*c, &self, name, args, parens, result)) return result;
  if (builtin_get(*this, self, name, args, result)) return result;
  // For a value that is no object, extension methods come straight after the built-in members. For
  // an object they wait until the plug-in class has been asked, so a member of the class is never
  // hidden by an extension.
  if (self.kind != Value::Object && call_extension(target, self, name, args, result)) return result;
  if (self.kind == Value::Exception && self.e->object) self = Value::object(self.e->object);  // e.Reason
  if (self.kind == Value::Object) {
    std::string cls = visible_class(host, self.o.get());
    if (plugin_get(*this, cls, &self, name, args, parens, result)) return result;
    if (call_extension(target, self, name, args, result)) return result;
    fail("expected a method or property of " + cls + ", found '" + name + "'");
  }
  // Nil gets this far only after the built-in members and extension methods have declined it, so
  // an extension method can still be called on Nil.
  if (self.kind == Value::Nil)
    raise("NilObjectException", "The object is Nil: cannot read '" + name + "'");
  fail("expected a member of " + kind_name(self) + ", found '" + name + "'");
}

// The value has already been evaluated when this runs. Besides assignments it serves write_back,
// which passes the caller's expression for a ByRef argument.
void Interpreter::assign(const Expr &target, Value v) {
  line = target.line;
  switch (target.kind) {
    case Expr::Name: {
      Slot *s = find_slot(target.text);
      if (!s) fail("expected a declared variable, found unknown name '" + target.text + "'");
      if (s->constant) fail("expected a variable, found constant '" + target.text + "'");
      // The variable keeps its declared type: the value is coerced to it, and a value that can't
      // be coerced leaves the old content in place.
      s->value = coerce(v, s->type, "'" + target.text + "'");
      return;
    }
    case Expr::Member: {
      std::vector<Arg> none;
      assign_member(*target.target, target.text, none, std::move(v));
      return;
    }
    case Expr::Call: {
      // A call on the left is either a member with arguments or an array element. The index is
      // evaluated first, then the array expression, and the element is stored through the array's
      // shared data.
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

// Follows the lookup of eval_member for writing: types and modules first, then script properties,
// built-in members and plug-in members.
void Interpreter::assign_member(const Expr &target, const std::string &name, std::vector<Arg> &args, Value v) {
  int at = line;
  std::string statics = static_receiver(target);
  if (!statics.empty()) {
    const ClassDecl *c = script_class(statics);
    if (!c) c = module(statics);
    if (c && args.empty() && script_set(*c, nullptr, name, v)) return;
    // A plug-in class is addressed by its own name, a script class through its plug-in superclass.
    // Built-in modules are excluded because they are no plug-in classes.
    std::string sup = c ? host_super(*c) : statics;
    if (!sup.empty() && !is_builtin_module(sup) && plugin_set(*this, sup, nullptr, name, args, v)) return;
    fail("expected a shared property of " + statics + ", found '" + name + "'");
  }
  Value self = target.kind == Expr::Super ? frames_.back().self : eval(target);
  line = at;
  if (self.kind == Value::Object)
    if (const ClassDecl *c = class_of_object(self.o.get())) {
      if (args.empty() && script_set(*c, &self, name, v)) return;
      Value property;
      std::vector<Arg> none;
      // For obj.items(i) = v the property is first read without arguments, then v is stored in the
      // array it returned. The property itself is not assigned, so no setter is involved.
      if (!args.empty() && script_get(*c, &self, name, none, false, property)) {  // obj.items(i) = v
        if (property.kind != Value::Array) fail(c->name + "." + name + ": expected no arguments for a property");
        if (args.size() != 1) fail("expected one index, found " + std::to_string(args.size()));
        ArrayData &a = *property.a;
        a.items[size_t(index_of(a, args[0].value))] = coerce(v, a.element, "element of " + a.element.text() + "()");
        return;
      }
    }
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
  return construct(resolve(TypeName{e.text, false}), args);
}

// Interfaces are refused before the lookups because they have no instances. Built-in classes come
// next, then script classes, and a name that is neither is left to the plug-in.
Value Interpreter::construct(const Type &t, std::vector<Arg> &args) {
  if (t.base != Type::Object || t.cls.empty() || t.array) fail("expected a class after 'New', found " + t.text());
  if (script_interface(t.cls)) fail("expected a class after 'New', found the interface " + t.cls);
  Value made;
  if (builtin_new(*this, t.cls, args, made)) return made;
  if (const ClassDecl *c = script_class(t.cls)) return new_script_object(*c, args);
  return plugin_construct(*this, t.cls, args);
}

// Super.name(args): the member of the superclass, with Me as the object.
// value.Name(args): a module method whose first parameter, marked Extends,
// takes the value (a ByRef one writes back to the expression before the '.').
bool Interpreter::call_extension(const Expr &target, const Value &self, const std::string &name,
                                 std::vector<Arg> &args, Value &result) {
  auto it = program.extensions.find(lower(name));
  if (it == program.extensions.end()) return false;
  // The receiver becomes the first argument and its expression the place, so overload choice,
  // coercion and ByRef work as for an ordinary parameter.
  std::vector<Arg> all{Arg{self, &target}};
  all.insert(all.end(), args.begin(), args.end());
  const Routine *r = best_overload(it->second, all);
  if (!r) return false;
  int at = line;
  result = call_routine(*r, all, nullptr);
  line = at;
  for (size_t i = 0; i < args.size(); ++i) args[i] = all[i + 1];
  return true;
}

// The search starts at the superclass of the class that owns the running method, not at the class
// of the object. That lets an override call the version it replaces, even when the object belongs
// to a class derived further.
Value Interpreter::eval_super(const std::string &name, std::vector<Arg> &args, bool parens) {
  const Frame &f = frames_.back();
  if (!f.cls || f.self.kind != Value::Object) fail("expected 'Super' inside a method of a class");
  Value self = f.self, result;
  if (const ClassDecl *sup = script_super(*f.cls)) {
    if (script_get(*sup, &self, name, args, parens, result)) return result;
  }
  std::string sup = host_super(*f.cls);
  if (!sup.empty()) {
    // The object already exists while a script constructor runs, so the plug-in constructor is
    // applied to it instead of making a second object. The call yields Nil.
    if (lower(name) == "constructor") {
      plugin_construct_on(*this, sup, self, args);
      return Value{};
    }
    if (plugin_get(*this, sup, &self, name, args, parens, result)) return result;
  }
  fail("expected a member of the superclass of " + f.cls->name + ", found '" + name + "'");
}

Value Interpreter::eval_unary(const Expr &e) {
  Value v = eval(*e.target);
  line = e.line;
  Value overloaded;
  std::vector<Arg> none;
  if (v.kind == Value::Object && call_operator(v, e.op == Op::Negate ? "Operator_Negate" : "Operator_Not", none, overloaded))
    return overloaded;
  if (e.op == Op::Negate) {
    // Negating through uint64_t makes the smallest Integer wrap to itself. Negating it as a signed
    // number would overflow, which C++ leaves undefined.
    if (v.kind == Value::Integer) return Value::integer(int64_t(0 - uint64_t(v.i)));
    if (v.kind == Value::Double) return Value::real(-v.d);
    fail("expected a number after '-', found " + kind_name(v));
  }
  if (v.kind == Value::Boolean) return Value::boolean(!v.b);
  // Not on an Integer inverts every bit, so Not 5 is -6.
  if (v.kind == Value::Integer) return Value::integer(~v.i);
  fail("expected a Boolean or Integer after 'Not', found " + kind_name(v));
}

// Strings in the same encoding are joined byte for byte and keep it. Otherwise both are converted
// to UTF-8 first, since bytes of two encodings in one string couldn't be read back.
Value Interpreter::concat(const Value &l, const Value &r) {
  if (l.encoding == r.encoding) return Value::string(l.s + r.s, l.encoding);
  return Value::string(utf8(l) + utf8(r));
}


// Returns a negative number, 0 or a positive number for operate to test. For Booleans and for
// object identity only 0 and 1 occur, and they carry no order, so those steps are limited to '='
// and '<>'.
int Interpreter::compare(const Value &l, const Value &r, Op op) {
  bool ordered = !(op == Op::Equal || op == Op::NotEqual);
  if (l.is_number() && r.is_number()) {
    // Two Integers are compared exactly. As doubles, 9007199254740992 and 9007199254740993 would
    // become equal.
    if (l.kind == Value::Integer && r.kind == Value::Integer) return l.i < r.i ? -1 : l.i > r.i ? 1 : 0;
    double a = l.number(), b = r.number();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (l.kind == Value::String && r.kind == Value::String) {
    // Comparison ignores case and the encoding of the bytes: "ABC" equals "abc".
    std::u32string a = fold_case(utf8(l)), b = fold_case(utf8(r));
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (l.variant || r.variant) {  // Variants compare as the other side's type
    Value a, b;
    // A Variant "5" against the Integer 10 makes Double the common type; if convert accepts the
    // text, 5.0 and 10.0 are compared and the result is -1. The last condition stops the method
    // from calling itself again with two Variants.
    const Value &typed = l.variant ? r : l;
    Type t = typed.kind == Value::String ? Type{Type::String}
             : typed.is_number()         ? Type{Type::Double}
             : typed.kind == Value::Boolean ? Type{Type::Boolean} : Type{};
    if (t.base != Type::Variant && convert(l, t, a) && convert(r, t, b) && !(a.variant && b.variant))
      return compare(a, b, op);
  }
  if (l.kind == Value::Boolean && r.kind == Value::Boolean && !ordered) return l.b == r.b ? 0 : 1;
  double ls, rs;
  if (date_seconds(l, ls) && date_seconds(r, rs)) return ls < rs ? -1 : ls > rs ? 1 : 0;  // DateTimes by their time
  if (l.kind == Value::Object) {  // Operator_Compare of the object's class
    // Only the left object's operator is asked, and just the sign of its Integer result counts.
    std::vector<Arg> args{Arg{r, nullptr}};
    Value v;
    if (call_operator(l, "Operator_Compare", args, v)) {
      if (v.kind != Value::Integer) fail(kind_name(l) + ".Operator_Compare: expected an Integer result, found " + kind_name(v));
      return v.i < 0 ? -1 : v.i > 0 ? 1 : 0;
    }
  }
  // An ordering needs an object that has one: Nil has none.
  if (ordered && (l.kind == Value::Nil || r.kind == Value::Nil) && is_reference(l) && is_reference(r))
    raise("NilObjectException", std::string("The object is Nil: cannot compare with '") + op_text(op) + "'");
  if (is_reference(l) && is_reference(r) && !ordered) return same_reference(l, r) ? 0 : 1;
  fail(std::string("expected two values that '") + op_text(op) + "' can compare, found " + kind_name(l) + " and " +
       kind_name(r));
}

Value Interpreter::eval_binary(const Expr &e) {
  // A left-associative chain (1 + 2 + 3 ...) leans left one level per term:
  // evaluate its leftmost operand, then each operator upwards, without recursing.
  std::vector<const Expr *> spine;
  const Expr *leftmost = &e;
  // For 1 + 2 + 3 the spine holds the outer '+' and then the inner one. Walking it backwards takes
  // l from 1 to 3 to 6, so a long chain doesn't deepen the C++ stack.
  for (; leftmost->kind == Expr::Binary; leftmost = leftmost->args[0].get()) spine.push_back(leftmost);
  Value l = eval(*leftmost);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) l = binary_step(**it, std::move(l));
  return l;
}

Value Interpreter::binary_step(const Expr &e, Value l) {
  // Only a Boolean on the left can settle the result early. An Integer needs both operands for its
  // bits, and an object may overload the operator, so those go on to operate.
  if ((e.op == Op::And || e.op == Op::Or) && l.kind == Value::Boolean) {  // short-circuit
    line = e.line;
    if (e.op == Op::And && !l.b) return Value::boolean(false);
    if (e.op == Op::Or && l.b) return Value::boolean(true);
    Value r = eval(*e.args[1]);
    line = e.line;
    return Value::boolean(truth(*this, r, (std::string("after '") + op_text(e.op) + "'").c_str()));
  }
  Value r = eval(*e.args[1]);
  line = e.line;
  return operate(e.op, std::move(l), std::move(r));
}

namespace {
// The method that overloads a binary operator, or null.
const char *operator_method(Op op) {
  // Comparisons, Is and '&' have no entry and give null. Comparisons reach an object's
  // Operator_Compare through compare instead.
  switch (op) {
    case Op::Add: return "Operator_Add";
    case Op::Subtract: return "Operator_Subtract";
    case Op::Multiply: return "Operator_Multiply";
    case Op::Divide: return "Operator_Divide";
    case Op::IntDivide: return "Operator_IntegerDivide";
    case Op::Modulo: return "Operator_Modulo";
    case Op::Power: return "Operator_Power";
    case Op::And: return "Operator_And";
    case Op::Or: return "Operator_Or";
    case Op::Xor: return "Operator_XOr";
    default: return nullptr;
  }
}
}  // namespace

// Returns false when no overload fits, so operate can go on to the next candidate. A script class
// is asked first and then its plug-in superclass; without such a superclass the search ends.
bool Interpreter::call_operator(const Value &self, const std::string &method, std::vector<Arg> &args, Value &result) {
  if (self.kind != Value::Object) return false;
  std::string cls;
  if (const ClassDecl *c = class_of_object(self.o.get())) {
    if (const Routine *r = best_overload(overloads(c, method), args)) {
      result = call_routine(*r, args, &self);
      return true;
    }
    cls = host_super(*c);
    if (cls.empty()) return false;
  } else {
    cls = visible_class(host, self.o.get());
  }
  return plugin_operator(*this, cls, self, method, args, result);
}

Value Interpreter::operate(Op op, Value l, Value r) {
  const char *sign = op_text(op);
  auto need_numbers = [&]() {
    if (!l.is_number() || !r.is_number()) {
      Value a, b;
      // Conversion is allowed only when a Variant takes part, so a plain String never turns into a
      // number. The lambda changes l and r themselves: the Integer 2 and a convertible Variant "3"
      // become 2 and 3.0, and their sum is the Double 5.0.
      if ((l.variant || r.variant) && convert(l, Type{Type::Double}, a) && convert(r, Type{Type::Double}, b)) {
        l = l.is_number() ? l : a;
        r = r.is_number() ? r : b;
        return;
      }
      fail(std::string("expected numbers for '") + sign + "', found " + kind_name(l) + " and " + kind_name(r));
    }
  };
  auto integers = [&]() {
    need_numbers();
    return std::make_pair(l.kind == Value::Integer ? l.i : int64_t(l.d), r.kind == Value::Integer ? r.i : int64_t(r.d));
  };
  // A Variant beside a String is its text: "n=" + v.
  auto as_text = [&](const Value &v) { return v.kind == Value::String ? v : Value::string(display(v)); };
  bool ints = l.kind == Value::Integer && r.kind == Value::Integer;
  Value overloaded;
  if (l.kind == Value::Native && date_operator(*this, op, l, r, overloaded)) return overloaded;
  if (l.kind == Value::Object && block_operator(*this, op, l, r, overloaded)) return overloaded;
  if (const char *method = operator_method(op); method && (l.kind == Value::Object || r.kind == Value::Object)) {
    // The left operand's Operator_Add ..., else the right one's Operator_AddRight ...
    std::vector<Arg> right{Arg{r, nullptr}}, left{Arg{l, nullptr}};
    // For 3 - obj the left side has no operator, so obj.Operator_SubtractRight(3) is called. The
    // separate name tells the method that its operand stood on the left.
    if (call_operator(l, method, right, overloaded)) return overloaded;
    if (call_operator(r, std::string(method) + "Right", left, overloaded)) return overloaded;
  }
  switch (op) {
    case Op::Add:
      if (l.kind == Value::String && r.kind == Value::String) return concat(l, r);
      if ((l.kind == Value::String && r.variant) || (r.kind == Value::String && l.variant))
        return concat(as_text(l), as_text(r));
      if (!(l.is_number() && r.is_number()) && !(l.variant || r.variant))
        fail("expected two numbers or two strings for '+', found " + kind_name(l) + " and " + kind_name(r));
      need_numbers();
      ints = l.kind == Value::Integer && r.kind == Value::Integer;
      // Integer sums wrap around at 64 bits because they are formed unsigned: the largest Integer
      // plus 1 gives the smallest. Subtraction and multiplication do the same.
      return ints ? Value::integer(int64_t(uint64_t(l.i) + uint64_t(r.i))) : Value::real(l.number() + r.number());
    case Op::Subtract:
    case Op::Multiply:
      need_numbers();
      ints = l.kind == Value::Integer && r.kind == Value::Integer;
      if (op == Op::Subtract)
        return ints ? Value::integer(int64_t(uint64_t(l.i) - uint64_t(r.i))) : Value::real(l.number() - r.number());
      return ints ? Value::integer(int64_t(uint64_t(l.i) * uint64_t(r.i))) : Value::real(l.number() * r.number());
    case Op::Divide:
      need_numbers();
      // '/' gives a Double even for two Integers: 7 / 2 is 3.5.
      return Value::real(l.number() / r.number());
    case Op::Power:
      need_numbers();
      return Value::real(std::pow(l.number(), r.number()));
    case Op::IntDivide:
    case Op::Modulo: {
      auto [a, b] = integers();
      if (b == 0) raise("RuntimeException", "Division by zero");
      // Dividing the smallest Integer by -1 overflows in C++ and can stop the process, so -1 is
      // handled apart: the quotient is a wrapping negation and the remainder is 0.
      if (b == -1) return Value::integer(op == Op::Modulo ? 0 : int64_t(0 - uint64_t(a)));
      return Value::integer(op == Op::Modulo ? a % b : a / b);
    }
    case Op::Concat: return concat(as_text(l), as_text(r));
    case Op::And:
    case Op::Or:
    case Op::Xor:
      if (l.kind == Value::Boolean && r.kind == Value::Boolean)
        return Value::boolean(op == Op::And ? (l.b && r.b) : op == Op::Or ? (l.b || r.b) : l.b != r.b);
      // Integers are combined bit by bit: 6 And 3 is 2, 6 Or 3 is 7, and 6 Xor 3 is 5.
      if (ints) return Value::integer(op == Op::And ? (l.i & r.i) : op == Op::Or ? (l.i | r.i) : (l.i ^ r.i));
      fail(std::string("expected Booleans or Integers for '") + sign + "', found " + kind_name(l) + " and " + kind_name(r));
    case Op::Is:
      // A Variant holding a value is not Nil, and not the same as any object.
      if ((l.variant && !is_reference(l) && is_reference(r)) || (r.variant && !is_reference(r) && is_reference(l)))
        return Value::boolean(false);
      if (!is_reference(l) || !is_reference(r))
        fail("expected objects for 'Is', found " + kind_name(l) + " and " + kind_name(r));
      return Value::boolean(same_reference(l, r));
    case Op::Equal: return Value::boolean(compare(l, r, op) == 0);
    case Op::NotEqual: return Value::boolean(compare(l, r, op) != 0);
    case Op::Less: return Value::boolean(compare(l, r, op) < 0);
    case Op::Greater: return Value::boolean(compare(l, r, op) > 0);
    case Op::LessEqual: return Value::boolean(compare(l, r, op) <= 0);
    case Op::GreaterEqual: return Value::boolean(compare(l, r, op) >= 0);
    default: fail(std::string("expected a binary operator, found '") + sign + "'");
  }
}

}  // namespace xscript
