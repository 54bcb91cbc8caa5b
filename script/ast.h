// The parsed script: expressions, statements and the Subs and Functions.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xscript {

// A type as written: "Integer", "String()", "NSUUIDZRV".
struct TypeName {
  std::string name;    // as written, without "()"; empty for none given
  bool array = false;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// Operators, as the parser resolved them.
enum class Op {
  None,
  Add, Subtract, Multiply, Divide, IntDivide, Modulo, Power, Concat,
  And, Or, Xor, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Is,
  Negate, Not,
};
// How an operator is written, for messages: "+", "Mod", "<>".
const char *op_text(Op op);

struct Expr {
  enum Kind {
    Nil, Integer, Double, Boolean, String,  // literals
    Name,        // name
    Member,      // target.name
    Call,        // target(args): a call, an array element or a member with arguments
    Unary,       // op target: "-", "not"
    Binary,      // args[0] op args[1]
    New,         // New name(args)
    AddressOf,   // AddressOf / WeakAddressOf name
    IsA,         // target IsA name
    IfThen,      // If(args[0], args[1], args[2]): only the chosen branch runs
    Pair,        // args[0] : args[1]
    Me,          // Me / Self: the object whose method runs
    Super,       // Super.name: the superclass's member
    TypeRef,     // a type named where a value goes: CType(x, Integer)
  } kind;
  Op op = Op::None;   // Unary, Binary
  int line = 0;
  int64_t integer = 0;
  double real = 0;
  bool boolean = false;   // Boolean literal; AddressOf: WeakAddressOf
  std::string text;   // String literal, Name/Member/New/AddressOf/IsA name, operator
  ExprPtr target;
  std::vector<ExprPtr> args;

  Expr() = default;
  Expr(const Expr &) = delete;
  Expr &operator=(const Expr &) = delete;
  // Frees a deep tree (1 + 1 + ... leans left one level per term) without
  // recursing once per level: children are detached before they are freed.
  ~Expr() {
    std::vector<ExprPtr> pending;
    auto detach = [&pending](Expr &e) {
      if (e.target) pending.push_back(std::move(e.target));
      for (ExprPtr &a : e.args)
        if (a) pending.push_back(std::move(a));
    };
    detach(*this);
    while (!pending.empty()) {
      ExprPtr e = std::move(pending.back());
      pending.pop_back();
      detach(*e);
    }
  }
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct VarDecl {
  std::string name;
  TypeName type;
  std::vector<ExprPtr> bounds;   // Var a(3) As Integer
  bool sized_array = false;      // a() or a(n)
  bool is_new = false;           // As New Class(args)
  std::vector<ExprPtr> new_args;
  ExprPtr init;
};

struct CaseClause {
  // Each test: a value, a range (value To high) or "Is op value".
  struct Test { ExprPtr value, high; Op is_op = Op::None; std::string isa; };   // isa: Case IsA Class
  std::vector<Test> tests;   // empty for Case Else
  Block body;
};

struct CatchClause {
  std::string var;      // may be empty
  std::string cls;      // empty: every exception
  Block body;
  int line = 0;
};

struct Stmt {
  enum Kind {
    Var, Const, Assign, Call, If, Select, For, ForEach, While, Do,
    Exit, Continue, Return, AddHandler, RemoveHandler, Try, Raise, Redim, Static,
  } kind;
  int line = 0;
  std::vector<VarDecl> vars;          // Var, Const
  ExprPtr target;                     // Assign left side, Call, For/ForEach variable name
  std::string op;                     // Exit and Continue: the block they leave
  Op assign_op = Op::None;            // Assign: the operator of +=, -= ...
  ExprPtr value;                      // Assign right side, Return, Raise, Select subject, For Each collection
  std::vector<ExprPtr> args;          // Call arguments without parentheses
  // If: conditions[i] guards blocks[i]; a trailing extra block is the Else.
  std::vector<ExprPtr> conditions;
  std::vector<Block> blocks;
  std::vector<CaseClause> cases;      // Select
  // For: target is the variable; from/to/step. ForEach: value is the collection.
  std::string var;
  TypeName var_type;
  ExprPtr from, to, step;
  bool down = false;
  // Do: condition at the top or bottom, "until" or "while".
  ExprPtr cond;
  bool cond_at_top = false;
  bool until = false;
  Block body;
  std::vector<CatchClause> catches;   // Try
  Block finally;
  bool has_finally = false;
  ExprPtr handler;                    // AddHandler: AddressOf
};

struct Param {
  std::string name;
  TypeName type;
  bool byref = false;
  bool paramarray = false;   // ParamArray: the rest of the arguments as an array
  bool extends = false;      // Extends: the value before the '.' of a call
  ExprPtr default_value;
};

struct ClassDecl;

struct Routine {
  std::string name;
  std::vector<Param> params;
  TypeName result;     // empty name for a Sub
  bool is_function = false;
  bool shared = false;       // Shared member of a class: no Me
  bool is_event = false;     // an Event implementation of a class
  const ClassDecl *owner = nullptr;   // the class it is a method of
  Block body;
  int line = 0;
};
// The methods of one name: overloads that differ in their parameters.
using Overloads = std::vector<const Routine *>;
// Whether two routines take parameters of the same types (one overrides or repeats the other).
bool same_parameters(const Routine &a, const Routine &b);

// A property of a class or module: Var, Dim or Property lines; constants too.
struct PropertyDecl {
  VarDecl var;
  bool shared = false;
  bool constant = false;
  int line = 0;
};

// Class ... End Class, Module ... End Module (`is_module`), or Interface ...
// End Interface (`is_interface`: methods without code).
struct ClassDecl {
  std::string name;
  TypeName super;                          // Inherits; empty for none
  bool is_module = false;
  bool is_interface = false;
  std::vector<TypeName> interfaces;        // Implements (a class), or the interfaces an interface aggregates
  std::vector<PropertyDecl> properties;    // in source order
  std::map<std::string, Overloads> methods;        // lowercased name
  std::map<std::string, const Routine *> events;   // lowercased event name
  int line = 0;
};

struct Program {
  std::string file;
  Block main;
  std::map<std::string, Overloads> routines;     // global, by lowercased name; module methods too
  std::map<std::string, Overloads> extensions;   // module methods with Extends, by lowercased name
  std::map<std::string, std::unique_ptr<ClassDecl>> classes;  // classes and modules, lowercased
  std::vector<std::unique_ptr<Routine>> all_routines;        // owns every Sub, Function and Event
};

}  // namespace xscript
