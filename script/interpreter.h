// Runs a parsed script against the classes the host has registered.
#pragma once

#include "ast.h"
#include "lexer.h"
#include "stack_guard.h"
#include "value.h"
#include "xscript/script.h"

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace xscript {

// A script exception on its way to a Catch (or out of the script).
struct Thrown {
  Value exception;   // kind Exception
  int line;
};

// An argument with the expression it came from, for ByRef write-back.
struct Arg {
  Value value;
  const Expr *place = nullptr;   // set when the argument can be assigned to
};

// Helpers the interpreter's files share.
inline std::string lower(const std::string &s) { return lowercase_ascii(s); }
// Nil, objects, exceptions, arrays and the runner's own objects compare by
// identity ("Is", "=" and "<>").
bool is_reference(const Value &v);
bool same_reference(const Value &l, const Value &r);
class Interpreter;
bool truth(Interpreter &in, const Value &v, const char *what);

class Interpreter {
 public:
  Interpreter(xhost::Host &host, const Program &program, std::ostream &out, RunOptions options = {});
  ~Interpreter();

  // Runs the main code; throws ScriptError or Thrown.
  void run();

  xhost::Host &host;
  const Program &program;
  std::ostream &out;
  RunOptions options;
  int line = 0;   // the statement being run

  // ---- failures
  [[noreturn]] void fail(const std::string &message) const;
  // Fails when the script nests too deeply for the stack left.
  void check_stack() const { stack_.check(line); }
  // Raises a script exception of a host exception class.
  [[noreturn]] void raise(const std::string &cls, const std::string &message);
  // The OutOfMemoryException that memory running out raises at the current line.
  Thrown out_of_memory();

  // ---- types and conversions
  // `strict` false: a class the host does not know is any object (types
  // named in plug-in records).
  Type resolve(const TypeName &t, bool strict = true) const;
  Type resolve(const std::string &text, bool strict = true) const;  // "String()", "integer", a class
  Value default_of(const Type &t) const;
  // Converts v to the type as assigning does; false (and why) when it cannot.
  bool convert(const Value &v, const Type &t, Value &out, std::string *why = nullptr) const;
  // Converts or fails naming `what` ("argument 1 of Foo").
  Value coerce(const Value &v, const Type &t, const std::string &what) const;
  // How an argument fits a parameter type: -1 not, 1 by conversion, 2 as its own type.
  int argument_fit(const Value &v, const Type &t) const;
  // A ByRef argument is a variable of the parameter's own type; false (and
  // why) when it is not.
  bool byref_fits(const Value &v, const Type &t, std::string *why = nullptr) const;
  std::string utf8(const Value &string) const;        // a String's text as UTF-8
  std::string display(const Value &v) const;          // Print and Str
  bool is_exception_class(const std::string &cls) const;
  bool exception_is_a(const ExceptionData &e, const std::string &cls) const;

  // ---- calls; `self` is Me for a method of a script class
  Value call_routine(const Routine &r, std::vector<Arg> &args, const Value *self = nullptr);
  // Writes ByRef results back to the argument expressions.
  void write_back(std::vector<Arg> &args, const std::vector<bool> &byref);

  // ---- events: the script Sub bound to an object's event (null if none)
  const Routine *handler_for(REALobject o, const std::string &event) const;
  // The Event implementation of the object's script class (null if none).
  const Routine *event_implementation(REALobject o, const std::string &event) const;

  // ---- script classes and modules (classes.cpp)
  const ClassDecl *script_class(const std::string &name) const;   // a Class, not a Module
  const ClassDecl *module(const std::string &name) const;
  const ClassDecl *script_interface(const std::string &name) const;
  // Whether script class c (or a superclass) implements the interface.
  bool implements(const ClassDecl *c, const ClassDecl &interface) const;
  // IsA, casts and conversions: a host class, or an interface of the script.
  bool object_is_a(REALobject o, const std::string &cls) const;
  const ClassDecl *class_of_object(REALobject o) const;           // null for other objects
  // `construct` false: no Constructor runs (Operator_Convert makes the object).
  Value new_script_object(const ClassDecl &c, std::vector<Arg> &args, bool construct = true);
  bool convert_by_operator(const Value &v, const Type &t, Value &out) const;
  // Members of a script object or of a class's shared members (`self` null).
  bool script_get(const ClassDecl &c, const Value *self, const std::string &name, std::vector<Arg> &args,
                  bool parens, Value &result);
  bool script_set(const ClassDecl &c, const Value *self, const std::string &name, const Value &v);
  // An object of a script class is going away: its Destructor runs, its fields go.
  void object_destroyed(REALobject o);
  // What AddHandler bound: a Sub, or a method of a script object (Me).
  struct Binding {
    const Routine *routine = nullptr;
    Value target;                    // AddressOf: the object, held
    REALobject weak_target = nullptr;  // WeakAddressOf: the object, not held
  };
  std::map<std::pair<REALobject, std::string>, Binding> handlers;
  const Binding *binding_for(REALobject o, const std::string &event) const;
  // An error inside an event handler, raised again once the plug-in call returns.
  std::exception_ptr pending_error;
  void raise_pending();
  bool on_script_thread() const { return std::this_thread::get_id() == thread_; }

  // Arrays being converted for the host, to refuse one inside itself.
  std::set<const ArrayData *> converting;

  // Evaluation, used by the member and built-in tables.
  Value eval(const Expr &e);
  void assign(const Expr &target, Value v);

 private:
  struct Slot {
    Value value;
    Type type;
    bool constant = false;
    Slot *alias = nullptr;   // Static: the variable lives in statics_
  };
  using Scope = std::map<std::string, Slot>;
  struct Frame {
    std::vector<Scope> scopes;
    const Routine *routine = nullptr;
    Value result;
    Value self;                       // Me, in a method of a script class
    const ClassDecl *cls = nullptr;   // the class (or module) of the routine
  };
  std::vector<Frame> frames_;
  // Pushes a frame for the scope it lives in and pops it when the scope ends
  // (by return or by throw), unless the code has popped it already.
  class PushedFrame {
   public:
    PushedFrame(Interpreter &in, Frame frame) : in_(in) {
      in_.frames_.push_back(std::move(frame));
      depth_ = in_.frames_.size();
    }
    ~PushedFrame() {
      if (in_.frames_.size() == depth_) in_.frames_.pop_back();
    }
    PushedFrame(const PushedFrame &) = delete;
    PushedFrame &operator=(const PushedFrame &) = delete;

   private:
    Interpreter &in_;
    size_t depth_;
  };
  // Fields of script objects, by object; shared properties by class.
  struct Instance {
    const ClassDecl *cls;
    Scope fields;
  };
  std::map<REALobject, Instance> instances_;
  std::map<const ClassDecl *, Scope> shared_;
  // Static variables, one per declaration.
  std::map<const VarDecl *, Slot> statics_;
  bool ending_ = false;   // the run is over: script objects die without their Destructor
  void define_classes();
  void define_class(const ClassDecl &c, std::set<const ClassDecl *> &busy);
  void check_interfaces(const ClassDecl &c, const ClassDecl &interface, int depth);
  void init_fields(const ClassDecl &c, Scope &fields, bool shared);
  Slot *member_slot(const Value *self, const ClassDecl *c, const std::string &name);
  // Methods of a class and its superclasses, a subclass's overriding methods first.
  Overloads overloads(const ClassDecl *c, const std::string &name) const;
  const Routine *find_method(const ClassDecl *c, const std::string &name) const;   // the first of the name
  const Routine *find_method(const ClassDecl *c, const std::string &name, const std::vector<Arg> &args) const;
  const Routine *own_method(const Frame &f, const std::string &name, const std::vector<Arg> &args) const;
  int fit(const Routine &r, const std::vector<Arg> &args) const;

 public:
  const Routine *choose(const Overloads &set, const std::vector<Arg> &args) const;
  const Routine *best_overload(const Overloads &set, const std::vector<Arg> &args) const;   // null when none fits
  // Operator_Add, Operator_Convert ... of an object's class (script or plug-in) taking args; false when it has none.
  bool call_operator(const Value &self, const std::string &method, std::vector<Arg> &args, Value &result);

 private:
  const ClassDecl *script_super(const ClassDecl &c) const;
  std::string host_super(const ClassDecl &c) const;   // the nearest plug-in ancestor, or ""
  StackGuard stack_;
  mutable bool probing_ = false;       // weighing overloads: conversions are not run
  mutable int converting_depth_ = 0;   // Operator_Convert inside Operator_Convert
  // Every array made, so that arrays holding each other are freed when the run ends.
  mutable std::vector<std::weak_ptr<ArrayData>> arrays_;
  mutable size_t next_prune_ = 1024;
  void free_arrays();
  std::thread::id thread_ = std::this_thread::get_id();

  enum class Flow { Normal, Exit, Continue, Return };
  std::string exit_what_;   // "for", "do", "while", "sub", "" ...

  Slot *find_slot(const std::string &name);
  void declare(const std::string &name, Type type, Value value, bool constant = false);

  Flow exec_block(const Block &b, bool new_scope = true);
  Flow exec(const Stmt &s);
  Flow exec_var(const Stmt &s);
  Slot var_value(const VarDecl &v, int at);
  Flow exec_if(const Stmt &s);
  Flow exec_select(const Stmt &s);
  Flow exec_for(const Stmt &s);
  Flow exec_for_each(const Stmt &s);
  Flow for_each_iterated(const Stmt &s, const Value &iterable);
  Flow exec_while(const Stmt &s);
  Flow exec_do(const Stmt &s);
  Flow exec_try(const Stmt &s);
  Flow exec_call(const Stmt &s);
  Flow exec_redim(const Stmt &s);
  Flow exec_static(const Stmt &s);
  void exec_add_handler(const Stmt &s, bool add);
  Flow loop_body(const Block &body, const char *loop, bool &stop);

  std::vector<Arg> eval_args(const std::vector<ExprPtr> &exprs);
  Value eval_name(const Expr &e);
  Value eval_call(const Expr &e);
  Value eval_member(const Expr &target, const std::string &name, std::vector<Arg> &args, bool parens);
  Value eval_new(const Expr &e);
  Value eval_binary(const Expr &e);
  Value binary_step(const Expr &e, Value l);   // e's operator on l and e's right operand
  Value eval_super(const std::string &name, std::vector<Arg> &args, bool parens);
  bool call_extension(const Expr &target, const Value &self, const std::string &name, std::vector<Arg> &args,
                      Value &result);
  Value eval_unary(const Expr &e);
  Value call_named(const std::string &name, std::vector<Arg> &args);
  bool is_a(const Value &v, const std::string &cls);   // v IsA cls
  // ClassName(value): the object as that class; IllegalCastException when it is not one.
  Value cast(const std::string &cls, const Value &v);
  void assign_member(const Expr &target, const std::string &name, std::vector<Arg> &args, Value v);
  // A Name that is not a variable but a class or module: its name, else "".
  std::string static_receiver(const Expr &target);
  int64_t index_of(ArrayData &a, const Value &index);

 public:
  Value index_array(const Value &array, std::vector<Arg> &args);   // a(i)
  Value operate(Op op, Value l, Value r);  // a binary operator on two values
  // Comparison for the operator `op`: <0, 0, >0. Booleans, and objects without
  // Operator_Compare, compare only for "=" and "<>".
  int compare(const Value &l, const Value &r, Op op);
  Value concat(const Value &l, const Value &r);
  Value make_exception(const std::string &cls, const std::string &message, int64_t number = 0);
  Value make_array(Type element, std::vector<Value> items = {});
  // New of a class: the runner's own, a script class or a plug-in class.
  Value construct(const Type &t, std::vector<Arg> &args);
  ArrayData &array_of(const Value &v, const char *what);
};

// The interpreter running now, for event handlers; null between runs.
Interpreter *current_interpreter();

}  // namespace xscript
