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

struct Expr {
  enum Kind {
    Nil, Integer, Double, Boolean, String,  // literals
    Name,        // name
    Member,      // target.name
    Call,        // target(args): a call, an array element or a member with arguments
    Unary,       // op target: "-", "not"
    Binary,      // args[0] op args[1]
    New,         // New name(args)
    AddressOf,   // AddressOf name
    IsA,         // target IsA name
  } kind;
  int line = 0;
  int64_t integer = 0;
  double real = 0;
  bool boolean = false;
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
  struct Test { ExprPtr value, high; std::string is_op; };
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
    Exit, Continue, Return, AddHandler, RemoveHandler, Try, Raise,
  } kind;
  int line = 0;
  std::vector<VarDecl> vars;          // Var, Const
  ExprPtr target;                     // Assign left side, Call, For/ForEach variable name
  std::string op;                     // Assign: "=", "+=" ...; Exit: what; Do: "until"/"while" placement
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
  ExprPtr default_value;
};

struct Routine {
  std::string name;
  std::vector<Param> params;
  TypeName result;     // empty name for a Sub
  bool is_function = false;
  Block body;
  int line = 0;
};

struct Program {
  std::string file;
  Block main;
  std::map<std::string, std::unique_ptr<Routine>> routines;  // by lowercased name
};

}  // namespace xscript
