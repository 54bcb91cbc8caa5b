/*
 * Reads a script's tokens into a Program by recursive descent, with one cursor over the token
 * list. parse runs the lexer and the conditionals, then calls statement until the End token;
 * statement picks a reader by the leading word, and readers of blocks call back into it. Top-level
 * statements go to program.main, while routines and classes are filed in the program's tables. The
 * open loops, the block depth and the current routine are shared state that the checks on Exit,
 * Return and nested declarations rely on. A fault throws ScriptError and ends the reading.
 */
#include "parser.h"

#include "conditional.h"
#include "stack_guard.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <new>
#include <set>

namespace xscript {
namespace {

// Words that begin or end blocks and cannot name a variable.
const std::set<std::string> kReserved = {
    "addhandler", "addressof", "and", "as", "byref", "byval", "case", "catch", "const",
    "continue", "dim", "do", "downto", "each", "else", "elseif", "end", "exit", "false",
    "finally", "for", "function", "if", "in", "is", "isa", "loop", "mod", "new", "next",
    "nil", "not", "or", "raise", "removehandler", "return", "select", "step", "sub",
    "then", "to", "true", "try", "until", "var", "wend", "while", "xor", "class", "module",
    "me", "self", "super", "redim", "static", "paramarray", "weakaddressof", "inherits"};

// Constructs the runner does not run: a statement or declaration starting
// with one of these words stops with "not supported by plughost".
const std::set<std::string> kUnsupported = {
    "structure", "enum", "delegate", "declare", "goto", "gosub", "raiseevent",
    "namespace", "using", "computedproperty", "operator", "exception",
    "assigns", "optional", "attributes"};

// Operator methods the runner does not call.
const std::set<std::string> kUnsupportedOperators = {"operator_lookup", "operator_subscript", "operator_redim"};

// Operators by how they are written (words in lower case).
const std::map<std::string, Op> kOps = {
    {"+", Op::Add},       {"-", Op::Subtract}, {"*", Op::Multiply},  {"/", Op::Divide},    {"\\", Op::IntDivide},
    {"mod", Op::Modulo},  {"^", Op::Power},    {"&", Op::Concat},    {"and", Op::And},     {"or", Op::Or},
    {"xor", Op::Xor},     {"=", Op::Equal},    {"<>", Op::NotEqual}, {"<", Op::Less},      {">", Op::Greater},
    {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"is", Op::Is}};

// toks is expected to end with an End token: cur() indexes without a check, and the loops stop on
// that token instead of testing pos against the size. Names are compared in their lowercased form,
// so keywords passed to the helpers are written in lower case.
struct Parser {
  std::vector<Token> toks;
  size_t pos = 0;
  Program *program = nullptr;
  int depth = 0;   // blocks open around the statement being read
  const Routine *routine_ = nullptr;      // the Sub or Function being read, null at the top level
  std::vector<std::string> open_;          // "for", "while", "do", "select" around the statement
  StackGuard stack;

  const Token &cur() const { return toks[pos]; }
  const Token &at(size_t ahead) const { return toks[std::min(pos + ahead, toks.size() - 1)]; }
  int line() const { return cur().line; }

  bool is_word(const char *w, size_t ahead = 0) const {
    const Token &t = at(ahead);
    return t.kind == Tok::Name && t.lower == w;
  }
  bool is_sym(const char *s, size_t ahead = 0) const {
    const Token &t = at(ahead);
    return t.kind == Tok::Symbol && t.text == s;
  }
  bool at_line_end() const { return cur().kind == Tok::LineEnd || cur().kind == Tok::End; }

  [[noreturn]] void fail(const std::string &expected) const {
    throw ScriptError(line(), "expected " + expected + ", found " + describe(cur()));
  }
  bool accept_word(const char *w) {
    if (!is_word(w)) return false;
    ++pos;
    return true;
  }
  bool accept_sym(const char *s) {
    if (!is_sym(s)) return false;
    ++pos;
    return true;
  }
  void expect_word(const char *w, const std::string &what) {
    if (!accept_word(w)) fail(what);
  }
  void expect_sym(const char *s, const std::string &what) {
    if (!accept_sym(s)) fail(what);
  }
  // Consumes a line end but leaves End in place, so the loops that watch for the end of the script
  // still see it.
  void expect_line_end() {
    if (cur().kind == Tok::LineEnd) { ++pos; return; }
    if (cur().kind == Tok::End) return;
    fail("the end of the statement");
  }
  // Reserved words are refused here, so they cannot name variables, routines, types or parameters.
  // A member after '.' is read by postfix without this check and may be such a word.
  std::string expect_name(const std::string &what) {
    if (cur().kind != Tok::Name || kReserved.count(cur().lower)) fail(what);
    return toks[pos++].text;
  }

  // Reads a dotted name and an optional "()": A.B() gives the name "A.B" with array set. A '('
  // must be closed at once, so array bounds and constructor arguments are left to other readers.
  TypeName parse_type() {
    TypeName t;
    t.name = expect_name("a type name after 'As'");
    while (accept_sym(".")) t.name += "." + expect_name("a type name after '.'");
    if (accept_sym("(")) {
      expect_sym(")", "')' after '(' of an array type");
      t.array = true;
    }
    return t;
  }

  // ---------------------------------------------------------- expressions

  ExprPtr node(Expr::Kind k) {
    // The line is that of the token under the cursor, which is why binary takes the operator's
    // line as an argument: by the time both operands are read, the cursor has moved on.
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->line = line();
    return e;
  }
  ExprPtr binary(const std::string &op, ExprPtr l, ExprPtr r, int ln) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Binary;
    e->line = ln;
    e->op = kOps.at(op);
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
  }

  int nesting = 0;   // expressions inside expressions, bounded so the reader's stack is
  // Holds one nesting level while in scope. Level 200 is accepted and 201 refused; a parenthesis
  // costs one level through expression, and a unary sign or '^' one more. The stack check stands
  // beside the count because one level passes through many calls.
  struct Nested {
    Parser &p;
    explicit Nested(Parser &p) : p(p) {
      if (++p.nesting > 200) throw ScriptError(p.line(), "expected fewer nested parentheses and operators");
      p.stack.check(p.line());
    }
    ~Nested() { --p.nesting; }
  };
  ExprPtr expression() {
    Nested in(*this);
    ExprPtr l = or_expr();
    if (is_sym(":")) {  // a Pair: right to left, as a : b : c is a : (b : c)
      auto p = node(Expr::Pair);
      ++pos;
      p->args.push_back(std::move(l));
      p->args.push_back(expression());
      return p;
    }
    return l;
  }

  // The operator at the current token when it is one of `ops` (words in
  // lower case, symbols as written), else null.
  const char *binary_op_at(std::initializer_list<const char *> ops) const {
    for (const char *op : ops)
      if (is_word(op) || is_sym(op)) return op;
    return nullptr;
  }
  // One left-associative level: operands read by `operand`, joined by any of `ops`.
  ExprPtr left_assoc(ExprPtr (Parser::*operand)(), std::initializer_list<const char *> ops) {
    // The loop folds to the left: 10 - 4 - 3 becomes (10 - 4) - 3, which is 3. The operator's line
    // is saved before the cursor passes it.
    ExprPtr l = (this->*operand)();
    while (const char *op = binary_op_at(ops)) {
      int ln = line();
      ++pos;
      l = binary(op, std::move(l), (this->*operand)(), ln);
    }
    return l;
  }

  // From here the methods run from loosest to tightest: or and xor, and, comparison, &, + and -,
  // mod, integer division, * and /, unary, ^. A binary level reads its operands with the next one,
  // so 2 + 3 * 4 reaches additive as 2 and the finished product 3 * 4.
  ExprPtr or_expr() { return left_assoc(&Parser::and_expr, {"or", "xor"}); }
  ExprPtr and_expr() { return left_assoc(&Parser::comparison, {"and"}); }
  // Written out instead of using left_assoc because IsA takes a type name on its right, not an
  // operand. Both kinds share the loop, so they chain to the left: a = b = c is (a = b) = c.
  ExprPtr comparison() {
    ExprPtr l = concat();
    for (;;) {
      int ln = line();
      if (const char *op = binary_op_at({"=", "<>", "<", ">", "<=", ">=", "is"})) {
        ++pos;
        l = binary(op, std::move(l), concat(), ln);
      } else if (is_word("isa")) {
        ++pos;
        auto e = node(Expr::IsA);
        e->line = ln;
        e->target = std::move(l);
        e->text = parse_type().name;
        l = std::move(e);
      } else {
        return l;
      }
    }
  }
  ExprPtr concat() { return left_assoc(&Parser::additive, {"&"}); }
  ExprPtr additive() { return left_assoc(&Parser::modulo, {"+", "-"}); }
  ExprPtr modulo() { return left_assoc(&Parser::int_divide, {"mod"}); }
  ExprPtr int_divide() { return left_assoc(&Parser::multiplicative, {"\\"}); }
  ExprPtr multiplicative() { return left_assoc(&Parser::unary, {"*", "/"}); }
  // Minus and Not apply to what unary reads next, which includes a power: -2 ^ 2 is the negation
  // of 2 ^ 2, so -4. Not binds more tightly than comparison, so Not a = b compares (Not a) with b.
  ExprPtr unary() {
    if (is_sym("-") || is_word("not")) {
      auto e = node(Expr::Unary);
      e->op = is_sym("-") ? Op::Negate : Op::Not;
      ++pos;
      Nested in(*this);
      e->target = unary();
      return e;
    }
    if (accept_sym("+")) {
      Nested in(*this);
      return unary();
    }
    return power();
  }
  // The right operand is read by unary, which allows 2 ^ -1 and makes the operator
  // right-associative: 2 ^ 3 ^ 2 is 2 ^ (3 ^ 2), that is 2 ^ 9.
  ExprPtr power() {
    ExprPtr l = postfix(false);
    if (is_sym("^")) {
      int ln = line();
      ++pos;
      Nested in(*this);
      return binary("^", std::move(l), unary(), ln);
    }
    return l;
  }

  // Consumes the matching ')' as well. After a comma an expression must follow, so a trailing
  // comma fails.
  std::vector<ExprPtr> call_args() {  // after '('
    std::vector<ExprPtr> args;
    if (accept_sym(")")) return args;
    for (;;) {
      args.push_back(expression());
      if (accept_sym(")")) return args;
      expect_sym(",", "',' or ')' in the argument list");
    }
  }

  // Index just past the ')' matching the '(' at pos.
  size_t after_parens() const {
    // The search stays on the current line: an unclosed '(' returns the index of the line end,
    // whose token is not a '.', and postfix then leaves the parenthesis to its caller. The local
    // depth counts parentheses and hides the member of the same name.
    int depth = 0;
    for (size_t i = pos; i < toks.size(); ++i) {
      if (toks[i].kind == Tok::LineEnd || toks[i].kind == Tok::End) return i;
      if (toks[i].kind != Tok::Symbol) continue;
      if (toks[i].text == "(") ++depth;
      if (toks[i].text == ")" && --depth == 0) return i + 1;
    }
    return toks.size() - 1;
  }

  // A primary followed by ".name" and "(args)". With `callee_only`, a final
  // "(...)" not followed by "." is left for the caller: in "Print (a) + b"
  // the arguments are everything after the name.
  ExprPtr postfix(bool callee_only) {
    ExprPtr e = primary();
    for (;;) {
      if (is_sym(".")) {
        ++pos;
        auto m = node(Expr::Member);
        // The token kind alone is checked, so reserved words are allowed as member names, as in
        // obj.Next.
        if (cur().kind != Tok::Name) fail("a member name after '.'");
        m->text = toks[pos++].text;
        m->target = std::move(e);
        e = std::move(m);
      } else if (is_sym("(")) {
        if (callee_only) {
          size_t after = after_parens();
          // In "list(0).Add x" the ')' is followed by '.', so the call belongs to the callee and
          // is read here. In "Print (a) + b" it is followed by '+', so the cursor stays on the
          // '('.
          if (!(toks[after].kind == Tok::Symbol && toks[after].text == ".")) return e;
        }
        auto c = node(Expr::Call);
        ++pos;
        c->args = call_args();
        c->target = std::move(e);
        e = std::move(c);
      } else {
        return e;
      }
    }
  }

  ExprPtr primary() {
    const Token &t = cur();
    switch (t.kind) {
      case Tok::Integer: {
        auto e = node(Expr::Integer);
        e->integer = t.integer;
        ++pos;
        return e;
      }
      case Tok::Double: {
        auto e = node(Expr::Double);
        e->real = t.real;
        ++pos;
        return e;
      }
      case Tok::String: {
        auto e = node(Expr::String);
        e->text = t.text;
        ++pos;
        return e;
      }
      case Tok::Symbol:
        if (t.text == "(") {
          ++pos;
          ExprPtr e = expression();
          expect_sym(")", "')' to close '('");
          return e;
        }
        fail("a value");
      case Tok::Name: {
        if (t.lower == "true" || t.lower == "false") {
          auto e = node(Expr::Boolean);
          e->boolean = t.lower == "true";
          ++pos;
          return e;
        }
        if (t.lower == "nil") {
          ++pos;
          return node(Expr::Nil);
        }
        if (t.lower == "new") {
          auto e = node(Expr::New);
          ++pos;
          e->text = parse_class_name();
          if (accept_sym("(")) e->args = call_args();
          return e;
        }
        if (t.lower == "addressof" || t.lower == "weakaddressof") {
          auto e = node(Expr::AddressOf);
          e->boolean = t.lower == "weakaddressof";
          ++pos;
          e->text = expect_name("the name of a Sub or Function after '" + t.text + "'");
          // Obj.Method: the method of a class; the runner binds by name.
          while (accept_sym(".")) e->text = expect_name("a method name after '.'");
          return e;
        }
        // This form appears inside expressions; an If that is the first word of a statement has
        // already been taken by statement, even when '(' follows it.
        if (t.lower == "if" && is_sym("(", 1)) {  // If(condition, a, b)
          auto e = node(Expr::IfThen);
          pos += 2;
          e->args = call_args();
          if (e->args.size() != 3)
            throw ScriptError(e->line, "expected 3 arguments for If(condition, a, b), found " + std::to_string(e->args.size()));
          return e;
        }
        if (t.lower == "me" || t.lower == "self") {
          ++pos;
          return node(Expr::Me);
        }
        if (t.lower == "super") {
          ++pos;
          // The '.' is checked but not consumed, since postfix needs it to attach the member.
          if (!is_sym(".")) fail("'.' and a member after 'Super'");
          return node(Expr::Super);
        }
        if (kReserved.count(t.lower)) fail("a value");
        auto e = node(Expr::Name);
        e->text = t.text;
        ++pos;
        return e;
      }
      default:
        fail("a value");
    }
  }

  // Unlike parse_type, leaves '(' alone, because after New it opens the constructor's arguments
  // and not an array type.
  std::string parse_class_name() {
    std::string name = expect_name("a class name after 'New'");
    while (is_sym(".") && at(1).kind == Tok::Name) {
      pos += 1;
      name += "." + toks[pos++].text;
    }
    return name;
  }

  // ----------------------------------------------------------- statements

  // Words that end the block being read.
  bool block_ends(const std::set<std::string> &enders) const {
    if (cur().kind == Tok::End) return true;
    return cur().kind == Tok::Name && enders.count(cur().lower);
  }

  // Reads statements up to one of the enders and leaves that word unconsumed, so the caller can
  // tell Else from End. enders holds lowercase words. Reaching the end of the script is an error
  // here, since a block must be closed.
  Block block(const std::set<std::string> &enders, const char *what) {
    Block b;
    // Raised for the whole block and lowered on exceptions too; statement refuses Sub, Function,
    // Class and the like while depth is above zero.
    struct Depth { int &d; Depth(int &d) : d(d) { ++d; } ~Depth() { --d; } } guard(depth);
    stack.check(line());
    for (;;) {
      if (cur().kind == Tok::LineEnd) { ++pos; continue; }
      if (cur().kind == Tok::End)
        throw ScriptError(line(), std::string("expected ") + what + " before the end of the script");
      if (block_ends(enders)) return b;
      if (auto s = statement()) b.push_back(std::move(s));
    }
  }

  void expect_end(const char *word, const char *what) {
    expect_word("end", what);
    expect_word(word, what);
    expect_line_end();
  }

  std::unique_ptr<Stmt> stmt(Stmt::Kind k) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->line = line();
    return s;
  }

  // Returns null for a Sub or Function definition (kept in the program).
  std::unique_ptr<Stmt> statement() {
    const Token &t = cur();
    if (t.kind == Tok::Name) {
      const std::string &w = t.lower;
      if (w == "var" || w == "dim") return var_statement();
      if (w == "const") return const_statement();
      if (w == "if") return if_statement();
      if (w == "select") return select_statement();
      if (w == "for") return for_statement();
      if (w == "while") return while_statement();
      if (w == "do") return do_statement();
      if (w == "try") return try_statement();
      // Comes after the words tested above and before simple_statement, so a line starting with
      // such a word is refused by name rather than read as a call.
      if (kUnsupported.count(w)) unsupported(line(), "'" + t.text + "'");
      if (w == "sub" || w == "function" || w == "class" || w == "module" || w == "interface" || is_modifier(w)) {
        if (depth > 0) throw ScriptError(line(), "expected 'End' of the enclosing block before '" + t.text + "'");
        declaration(nullptr);
        return nullptr;
      }
      if (w == "static") {
        if (!routine_) throw ScriptError(line(), "expected 'Static' inside a Sub or Function");
        auto s = var_statement();
        s->kind = Stmt::Static;
        return s;
      }
      if (w == "redim") {
        auto s = stmt(Stmt::Redim);
        ++pos;
        // The array and its new bound are read as if they were a call: Redim a(5) gives a Call on
        // the Name a with the argument 5.
        s->target = postfix(false);
        if (s->target->kind != Expr::Call || s->target->args.empty())
          fail("an array and its new bound after 'Redim'");
        if (s->target->args.size() > 1) unsupported(s->line, "an array of more than one dimension");
        expect_line_end();
        return s;
      }
      if (w == "call") {
        auto s = stmt(Stmt::Call);
        ++pos;
        s->target = postfix(false);
        if (s->target->kind != Expr::Call && s->target->kind != Expr::Member && s->target->kind != Expr::Name)
          fail("a method call after 'Call'");
        expect_line_end();
        return s;
      }
      if (w == "exit" || w == "continue") {
        auto s = stmt(w == "exit" ? Stmt::Exit : Stmt::Continue);
        ++pos;
        // An optional word names what to leave: "Exit For" stores "for" in op, and a bare Exit
        // leaves op empty. check_leaving then tests it against the open blocks.
        if (cur().kind == Tok::Name &&
            (is_word("for") || is_word("do") || is_word("while") || is_word("sub") ||
             is_word("function") || is_word("select")))
          s->op = toks[pos++].lower;
        check_leaving(*s, t.text);
        expect_line_end();
        return s;
      }
      if (w == "return") {
        auto s = stmt(Stmt::Return);
        ++pos;
        if (!at_line_end()) s->value = expression();
        if (!routine_) throw ScriptError(s->line, "expected 'Return' inside a Sub or Function");
        if (s->value && !routine_->is_function)
          throw ScriptError(s->line, "expected 'Return' without a value outside a Function");
        if (!s->value && routine_->is_function)
          throw ScriptError(s->line, "expected a value after 'Return' in Function " + routine_->name);
        expect_line_end();
        return s;
      }
      if (w == "raise") {
        auto s = stmt(Stmt::Raise);
        ++pos;
        s->value = expression();
        expect_line_end();
        return s;
      }
      if (w == "addhandler" || w == "removehandler") {
        auto s = stmt(w == "addhandler" ? Stmt::AddHandler : Stmt::RemoveHandler);
        ++pos;
        s->target = postfix(false);
        if (s->target->kind != Expr::Member) {
          pos = pos > 0 ? pos - 1 : 0;
          fail("object.EventName after '" + t.text + "'");
        }
        expect_sym(",", "',' after the event");
        s->handler = expression();
        if (s->handler->kind != Expr::AddressOf) fail("'AddressOf' and the name of a Sub");
        expect_line_end();
        return s;
      }
      if (w == "end" || w == "else" || w == "elseif" || w == "case" || w == "next" ||
          w == "wend" || w == "loop" || w == "catch" || w == "finally")
        throw ScriptError(line(), "'" + t.text + "' without the statement it closes");
    }
    return simple_statement();
  }

  // Exit and Continue leave a block that is open around them.
  void check_leaving(const Stmt &s, const std::string &word) const {
    // Searches the whole list of open blocks, not just the innermost, so Exit For is accepted in a
    // While loop that stands inside a For loop.
    auto open = [&](const char *what) { return std::find(open_.begin(), open_.end(), what) != open_.end(); };
    bool in_loop = open("for") || open("while") || open("do");
    std::string what = word + (s.op.empty() ? "" : " " + std::string(1, char(s.op[0] - 'a' + 'A')) + s.op.substr(1));
    bool ok;
    // A bare Exit is valid in a loop or, outside loops, in a routine; a bare Continue needs a
    // loop. An open Select does not count for either. Continue cannot name a Sub, a Function or a
    // Select.
    if (s.op.empty()) ok = in_loop || (s.kind == Stmt::Exit && routine_);
    else if (s.op == "sub" || s.op == "function") ok = s.kind == Stmt::Exit && routine_ && routine_->is_function == (s.op == "function");
    else ok = open(s.op.c_str()) && (s.kind == Stmt::Exit || s.op != "select");
    static const std::map<std::string, const char *> places = {
        {"", "a loop"},          {"for", "a For loop"}, {"while", "a While loop"}, {"do", "a Do loop"},
        {"select", "a Select Case"}, {"sub", "a Sub"},  {"function", "a Function"}};
    if (!ok)
      throw ScriptError(s.line, "expected '" + what + "' inside " +
                                    (s.op.empty() && s.kind == Stmt::Exit ? "a loop, Sub or Function" : places.at(s.op)));
  }
  // Reads a block inside a loop or Select of that kind.
  Block block_of(const char *kind, const std::set<std::string> &enders, const char *what) {
    // kind must be one of the strings check_leaving looks for. It is popped before the caller
    // reads the closing line.
    open_.push_back(kind);
    Block b = block(enders, what);
    open_.pop_back();
    return b;
  }

  // Assignment or call.
  std::unique_ptr<Stmt> simple_statement() {
    int ln = line();
    // Remembered because the line may have to be read twice: first as a whole target, then, if
    // neither an assignment operator nor the end of the line follows, again as a name with
    // arguments.
    size_t start = pos;
    // postfix does not read operators, so the first '=' is left for the assignment; in a = b = c
    // the value is the comparison b = c.
    ExprPtr e = postfix(false);
    if (cur().kind == Tok::Symbol &&
        (cur().text == "=" || cur().text == "+=" || cur().text == "-=" || cur().text == "*=" ||
         cur().text == "/=")) {
      auto s = stmt(Stmt::Assign);
      s->line = ln;
      const std::string &op = toks[pos++].text;
      // The first character gives the operator: "+=" looks up "+" and stores Op::Add, while a
      // plain "=" stores Op::None.
      s->assign_op = op == "=" ? Op::None : kOps.at(op.substr(0, 1));
      s->target = std::move(e);
      s->value = expression();
      expect_line_end();
      return s;
    }
    auto s = stmt(Stmt::Call);
    s->line = ln;
    if (at_line_end()) {
      s->target = std::move(e);
      expect_line_end();
      return s;
    }
    // Arguments without parentheses: name arg, arg
    pos = start;
    // The rewind matters for "Print (a) + b": the first pass took (a) as the call's arguments and
    // stopped at '+'. With callee_only the target is just Print, and the argument list starts at
    // the '('.
    s->target = postfix(true);
    if (s->target->kind != Expr::Name && s->target->kind != Expr::Member)
      fail("an assignment or a call");
    for (;;) {
      s->args.push_back(expression());
      if (at_line_end()) break;
      expect_sym(",", "',' or the end of the statement");
    }
    expect_line_end();
    return s;
  }

  // Reads one declared name with its optional parts, in the order bounds, type or New, value. The
  // caller has moved past the keyword or the comma. A variable's missing type is left empty for
  // var_statement and declaration to fill in or refuse.
  VarDecl one_var(bool is_const) {
    VarDecl v;
    v.name = expect_name(is_const ? "a name after 'Const'" : "a variable name");
    if (!is_const && accept_sym("(")) {
      v.sized_array = true;
      if (!accept_sym(")")) {
        for (;;) {
          v.bounds.push_back(expression());
          if (accept_sym(")")) break;
          expect_sym(",", "',' or ')' after an array bound");
        }
      }
      if (v.bounds.size() > 1) unsupported(line(), "an array of more than one dimension");
    }
    if (accept_word("as")) {
      if (!is_const && accept_word("new")) {
        v.is_new = true;
        v.type.name = parse_class_name();
        if (accept_sym("(")) v.new_args = call_args();
      } else {
        v.type = parse_type();
      }
    }
    if (accept_sym("=")) v.init = expression();
    if (is_const && !v.init) fail("'=' and the value of the constant");
    return v;
  }

  std::unique_ptr<Stmt> var_statement() {
    auto s = stmt(Stmt::Var);
    ++pos;
    for (;;) {
      s->vars.push_back(one_var(false));
      if (!accept_sym(",")) break;
    }
    // Var a, b As Integer: names without a type take the next one's.
    for (size_t i = s->vars.size(); i-- > 1;) {
      // Walking backwards lets a type spread over several names: in Var a, b, c As Integer, b
      // takes its type from c, then a from b.
      VarDecl &v = s->vars[i - 1];
      const VarDecl &next = s->vars[i];
      // A following As New passes nothing on, so Var a, b As New Thing is refused below because a
      // has no type.
      if (v.type.name.empty() && !v.init && !v.is_new && !next.is_new) v.type = next.type;
    }
    for (const VarDecl &v : s->vars)
      if (v.type.name.empty() && !v.init && !v.is_new)
        throw ScriptError(s->line, "expected 'As' and a type, or '=' and a value, for '" + v.name + "'");
    expect_line_end();
    return s;
  }

  std::unique_ptr<Stmt> const_statement() {
    auto s = stmt(Stmt::Const);
    ++pos;
    s->vars.push_back(one_var(true));
    expect_line_end();
    return s;
  }

  // conditions and blocks run in parallel, and a final block without a condition is the Else: If,
  // ElseIf and Else give 2 conditions and 3 blocks. A one-line If fills the same lists.
  std::unique_ptr<Stmt> if_statement() {
    auto s = stmt(Stmt::If);
    ++pos;
    s->conditions.push_back(expression());
    expect_word("then", "'Then' after the condition of 'If'");
    if (!at_line_end()) {
      // One-line If: If c Then statement [Else statement]
      Block then_block;
      then_block.push_back(single_line_statement());
      s->blocks.push_back(std::move(then_block));
      if (accept_word("else")) {
        Block else_block;
        else_block.push_back(single_line_statement());
        s->blocks.push_back(std::move(else_block));
      }
      expect_line_end();
      return s;
    }
    expect_line_end();
    const std::set<std::string> enders = {"elseif", "else", "end"};
    s->blocks.push_back(block(enders, "'End If'"));
    for (;;) {
      // "Else If" written as two words counts as ElseIf and needs no End If of its own. The pos +=
      // 2 inside the condition skips both words; its result is not zero, so the test holds.
      if (accept_word("elseif") || (is_word("else") && is_word("if", 1) && (pos += 2))) {
        s->conditions.push_back(expression());
        expect_word("then", "'Then' after the condition of 'ElseIf'");
        expect_line_end();
        s->blocks.push_back(block(enders, "'End If'"));
      } else if (is_word("else") && !is_word("if", 1)) {
        ++pos;
        expect_line_end();
        s->blocks.push_back(block({"end"}, "'End If'"));
        break;
      } else {
        break;
      }
    }
    expect_end("if", "'End If'");
    return s;
  }

  // The statement after Then or Else on one line: stops before Else.
  std::unique_ptr<Stmt> single_line_statement() {
    size_t end = pos;
    while (toks[end].kind != Tok::LineEnd && toks[end].kind != Tok::End &&
           !(toks[end].kind == Tok::Name && toks[end].lower == "else"))
      ++end;
    Token saved = toks[end];
    // The statement readers insist on a line end, so the token that stops this one is disguised as
    // a line end while it is read. In "If a Then Return Else Beep", Return meets the disguised
    // Else and sees that it has no value.
    toks[end].kind = Tok::LineEnd;
    std::unique_ptr<Stmt> s;
    if (is_word("if") || is_word("for") || is_word("while") || is_word("do") || is_word("select") ||
        is_word("try") || is_word("sub") || is_word("function") || is_word("var") ||
        is_word("dim"))
      fail("a simple statement after 'Then'");
    s = statement();
    // statement has consumed the disguised token; the cursor returns to it so that if_statement
    // can see the Else or the real line end again.
    pos = end;
    toks[end] = saved;
    return s;
  }

  std::unique_ptr<Stmt> select_statement() {
    auto s = stmt(Stmt::Select);
    ++pos;
    expect_word("case", "'Case' after 'Select'");
    s->value = expression();
    expect_line_end();
    while (cur().kind == Tok::LineEnd) ++pos;
    while (is_word("case") || is_word("else")) {
      bool otherwise = accept_word("else");   // Else, or Case Else
      if (!otherwise) {
        ++pos;
        otherwise = accept_word("else");
      }
      CaseClause c;
      if (!otherwise) {
        // Tests are separated by commas: Case 1, 3 To 5, Is > 10 gives three, one with value 1,
        // one with value 3 and high 5, one with is_op Greater and value 10.
        for (;;) {
          CaseClause::Test t;
          if (accept_word("isa")) {
            t.isa = parse_type().name;
            c.tests.push_back(std::move(t));
            if (!accept_sym(",")) break;
            continue;
          }
          if (accept_word("is")) {
            if (cur().kind != Tok::Symbol ||
                !(cur().text == "=" || cur().text == "<>" || cur().text == "<" ||
                  cur().text == ">" || cur().text == "<=" || cur().text == ">="))
              fail("a comparison after 'Case Is'");
            t.is_op = kOps.at(toks[pos++].text);
          }
          t.value = expression();
          if (t.is_op == Op::None && accept_word("to")) t.high = expression();
          c.tests.push_back(std::move(t));
          if (!accept_sym(",")) break;
        }
      }
      expect_line_end();
      c.body = block_of("select", {"case", "else", "end"}, "'End Select'");
      s->cases.push_back(std::move(c));
    }
    if (!is_word("end")) fail("'Case' or 'End Select'");
    expect_end("select", "'End Select'");
    return s;
  }

  std::unique_ptr<Stmt> for_statement() {
    ++pos;
    if (accept_word("each")) {
      auto s = stmt(Stmt::ForEach);
      s->var = expect_name("a variable name after 'For Each'");
      if (accept_word("as")) s->var_type = parse_type();
      expect_word("in", "'In' after the variable of 'For Each'");
      s->value = expression();
      expect_line_end();
      // For Each is pushed as "for" too, so Exit For and Continue For are accepted in both forms.
      s->body = block_of("for", {"next"}, "'Next'");
      next_line(s->var);
      return s;
    }
    auto s = stmt(Stmt::For);
    s->var = expect_name("a variable name after 'For'");
    if (accept_word("as")) s->var_type = parse_type();
    expect_sym("=", "'=' after the variable of 'For'");
    s->from = expression();
    if (accept_word("downto")) {
      s->down = true;
    } else {
      expect_word("to", "'To' or 'DownTo' in 'For'");
    }
    s->to = expression();
    if (accept_word("step")) s->step = expression();
    expect_line_end();
    s->body = block_of("for", {"next"}, "'Next'");
    next_line(s->var);
    return s;
  }

  // A name after Next is optional, but if given it must match the loop's variable regardless of
  // case: a loop over i closes with Next, Next i or Next I.
  void next_line(const std::string &var) {
    expect_word("next", "'Next'");
    if (cur().kind == Tok::Name) {
      if (cur().lower != lowercase_ascii(var)) fail("'Next' or 'Next " + var + "'");
      ++pos;
    }
    expect_line_end();
  }

  std::unique_ptr<Stmt> while_statement() {
    auto s = stmt(Stmt::While);
    ++pos;
    s->cond = expression();
    expect_line_end();
    s->body = block_of("while", {"wend"}, "'Wend'");
    expect_word("wend", "'Wend'");
    expect_line_end();
    return s;
  }

  std::unique_ptr<Stmt> do_statement() {
    auto s = stmt(Stmt::Do);
    ++pos;
    // The condition may stand after Do or after Loop, not both; cond_at_top records which. Until
    // and While differ in the until flag alone. With neither, cond stays null and the loop has no
    // condition of its own.
    if (is_word("until") || is_word("while")) {
      s->until = is_word("until");
      s->cond_at_top = true;
      ++pos;
      s->cond = expression();
    }
    expect_line_end();
    s->body = block_of("do", {"loop"}, "'Loop'");
    expect_word("loop", "'Loop'");
    if (is_word("until") || is_word("while")) {
      if (s->cond) fail("the end of the statement ('Do' already has a condition)");
      s->until = is_word("until");
      ++pos;
      s->cond = expression();
    }
    expect_line_end();
    return s;
  }

  // The order is fixed: the body, then the Catch clauses, then at most one Finally. The body and
  // the Catch blocks stop at Catch, Finally or End; the Finally block stops at End alone, so a
  // Catch after Finally is refused.
  std::unique_ptr<Stmt> try_statement() {
    auto s = stmt(Stmt::Try);
    ++pos;
    expect_line_end();
    s->body = block({"catch", "finally", "end"}, "'End Try'");
    while (is_word("catch")) {
      CatchClause c;
      c.line = line();
      ++pos;
      // Both parts are optional: Catch, Catch e, Catch e As SomeError and Catch As SomeError are
      // accepted, and parts left out stay empty.
      if (!at_line_end()) {
        if (!is_word("as")) c.var = expect_name("a variable name or 'As' after 'Catch'");
        if (accept_word("as")) c.cls = parse_type().name;
      }
      expect_line_end();
      c.body = block({"catch", "finally", "end"}, "'End Try'");
      s->catches.push_back(std::move(c));
    }
    if (accept_word("finally")) {
      expect_line_end();
      s->has_finally = true;
      s->finally = block({"end"}, "'End Try'");
    }
    expect_end("try", "'End Try'");
    return s;
  }

  // Shared is the one modifier that declaration acts on; the access words are read and dropped.
  static bool is_modifier(const std::string &w) {
    return w == "public" || w == "private" || w == "protected" || w == "global" || w == "shared";
  }

  // A Sub, Function, Class or Module at the top level, or a member inside
  // `cls` (a class or module being read).
  void declaration(ClassDecl *cls) {
    bool shared = false;
    while (cur().kind == Tok::Name && is_modifier(cur().lower)) {
      if (cur().lower == "shared") shared = true;
      ++pos;
    }
    const Token &t = cur();
    const std::string w = t.kind == Tok::Name ? t.lower : "";
    if (kUnsupported.count(w)) unsupported(line(), "'" + t.text + "'");
    if (w == "sub" || w == "function") {
      if (shared && !cls) fail("'Sub' or 'Function' after 'Shared' inside a class");
      const Token &name = at(1);
      std::string lowered = name.kind == Tok::Name ? name.lower : "";
      if (cls && kUnsupportedOperators.count(lowered)) unsupported(name.line, "'" + name.text + "'");
      std::unique_ptr<Routine> r = routine(cls, false);
      r->shared = shared || (cls && cls->is_module);
      add_routine(cls, std::move(r));
      return;
    }
    if (w == "class" || w == "module" || w == "interface") {
      if (cls) unsupported(line(), "a " + t.text + " inside a class or module");
      class_declaration();
      return;
    }
    if (!cls) {
      if (shared) fail("'Sub' or 'Function' after 'Shared' inside a class");
      fail("'Sub', 'Function', 'Class' or 'Module' after '" + toks[pos - 1].text + "'");
    }
    if (w == "event") {
      if (cls->is_module) fail("'Sub', 'Function' or a property in a module, not 'Event'");
      std::unique_ptr<Routine> r = routine(cls, true);
      std::string key = lowercase_ascii(r->name);
      if (cls->events.count(key)) throw ScriptError(r->line, "a second implementation of event '" + r->name + "'");
      // The table holds a plain pointer, while all_routines owns the routine. Moving the
      // unique_ptr does not move the Routine itself, so the pointer stays valid.
      cls->events[key] = r.get();
      program->all_routines.push_back(std::move(r));
      return;
    }
    // A property needs no keyword: an unreserved name starts one too, so "count As Integer" is a
    // declaration in a class. Keywords are skipped below, while a bare name is left for one_var.
    if (w == "const" || w == "property" || w == "var" || w == "dim" || (t.kind == Tok::Name && !kReserved.count(w))) {
      bool constant = w == "const";
      if (w == "const" || w == "property" || w == "var" || w == "dim") ++pos;
      // Marks where this line's names start, so the type filling below does not reach properties
      // from earlier lines.
      size_t first = cls->properties.size();
      for (;;) {
        PropertyDecl p;
        p.line = line();
        p.constant = constant;
        p.shared = shared || constant || cls->is_module;   // a class's constants belong to the class
        p.var = one_var(constant);
        cls->properties.push_back(std::move(p));
        if (constant || !accept_sym(",")) break;
      }
      // Var a, b As Integer: the type written last is every name's before it.
      for (size_t i = cls->properties.size(); i-- > first;) {
        // Goes backwards like var_statement, but filling and refusing happen in one pass: a name
        // without a type or value that finds no type on its right is an error at once.
        VarDecl &v = cls->properties[i].var;
        bool typed = !v.type.name.empty() || v.init || v.is_new;
        if (!typed && i + 1 < cls->properties.size() && !cls->properties[i + 1].var.type.name.empty() &&
            !cls->properties[i + 1].var.is_new)
          v.type = cls->properties[i + 1].var.type;
        else if (!typed)
          throw ScriptError(cls->properties[i].line, "expected 'As' and a type, or '=' and a value, for '" + v.name + "'");
      }
      expect_line_end();
      return;
    }
    fail(std::string("a property, 'Sub', 'Function'") + (cls->is_module ? "" : ", 'Event'") + " or 'End " +
         (cls->is_module ? "Module" : "Class") + "'");
  }

  // Overloads of a name differ in their parameters.
  static void add_overload(Overloads &set, const Routine *r, const std::string &where) {
    for (const Routine *other : set)
      if (same_parameters(*other, *r))
        throw ScriptError(r->line, "a second definition of '" + r->name + "' with the same parameters" + where);
    set.push_back(r);
  }

  void add_routine(ClassDecl *cls, std::unique_ptr<Routine> r) {
    // A routine is filed by lowercased name in up to two tables: in its class or module, and, for
    // a module or the top level, in the program's routines, or in extensions if its first
    // parameter is marked Extends. A method of a class stays in the class.
    std::string key = lowercase_ascii(r->name);
    bool extension = !r->params.empty() && r->params.front().extends;
    if (extension && cls && !cls->is_module) throw ScriptError(r->line, "expected 'Extends' only in a method of a module");
    if (cls) add_overload(cls->methods[key], r.get(), " in " + cls->name);
    if (extension) add_overload(program->extensions[key], r.get(), "");
    else if (!cls || cls->is_module) add_overload(program->routines[key], r.get(), "");
    program->all_routines.push_back(std::move(r));
  }

  void class_declaration() {
    auto c = std::make_unique<ClassDecl>();
    c->line = line();
    c->is_module = is_word("module");
    c->is_interface = is_word("interface");
    const char *word = c->is_module ? "module" : c->is_interface ? "interface" : "class";
    const char *end_what = c->is_module ? "'End Module'" : c->is_interface ? "'End Interface'" : "'End Class'";
    ++pos;
    c->name = expect_name(std::string("a name after '") + toks[pos - 1].text + "'");
    bool is_class = !c->is_module && !c->is_interface;
    if (is_class && accept_word("inherits")) c->super = parse_type();
    if (!c->is_module && accept_word("implements")) implements_list(*c);
    expect_line_end();
    for (;;) {
      if (cur().kind == Tok::LineEnd) { ++pos; continue; }
      if (cur().kind == Tok::End) throw ScriptError(line(), std::string("expected ") + end_what + " before the end of the script");
      if (is_word("end")) break;
      // Inherits and Implements may also stand on lines of their own inside the body. A second
      // Inherits is refused, whichever place the first had, while Implements lists add up.
      if (is_class && is_word("inherits")) {
        ++pos;
        if (!c->super.name.empty()) fail("one 'Inherits' for class " + c->name);
        c->super = parse_type();
        expect_line_end();
        continue;
      }
      if (!c->is_module && accept_word("implements")) {
        implements_list(*c);
        expect_line_end();
        continue;
      }
      if (c->is_interface) interface_method(*c);
      else declaration(c.get());
    }
    expect_end(word, end_what);
    std::string key = lowercase_ascii(c->name);
    // Classes, modules and interfaces share one table keyed without case, so a module and a class
    // of the same name clash too. The entry is made after the whole body has been read.
    if (program->classes.count(key)) throw ScriptError(c->line, "a second definition of '" + c->name + "'");
    program->classes[key] = std::move(c);
  }

  void implements_list(ClassDecl &c) {
    do c.interfaces.push_back(parse_type());
    while (accept_sym(","));
  }

  // Sub or Function of an interface: its declaration, and at most an empty
  // body closed by 'End Sub' or 'End Function' (as the IDE's text form writes it).
  void interface_method(ClassDecl &c) {
    while (cur().kind == Tok::Name && is_modifier(cur().lower)) ++pos;
    if (!is_word("sub") && !is_word("function")) fail("'Sub', 'Function' or 'End Interface' in an interface");
    std::unique_ptr<Routine> r = routine(&c, false, true);
    add_overload(c.methods[lowercase_ascii(r->name)], r.get(), " in " + c.name);
    program->all_routines.push_back(std::move(r));
  }

  // Reads from the keyword to the closing line, or for an interface the declaration and its
  // optional empty body. Modifiers are already consumed. The caller files the result: the owner is
  // set here, but no table is touched.
  std::unique_ptr<Routine> routine(const ClassDecl *cls, bool event, bool signature_only = false) {
    auto r = std::make_unique<Routine>();
    r->line = line();
    r->owner = cls;
    r->is_event = event;
    // An event starts as a Sub and becomes a function further down if "As" and a type follow the
    // parameters.
    if (event) r->is_function = false;
    else r->is_function = is_word("function");
    ++pos;
    r->name = event ? expect_name("an event name after 'Event'")
                    : expect_name(r->is_function ? "a name after 'Function'" : "a name after 'Sub'");
    if (accept_sym("(") && !accept_sym(")")) {
      for (;;) {
        Param p;
        if (is_word("assigns") || is_word("optional")) unsupported(line(), "'" + cur().text + "'");
        if (accept_word("extends")) {
          if (!r->params.empty()) throw ScriptError(r->line, "expected 'Extends' on the first parameter of " + r->name);
          p.extends = true;
        }
        if (accept_word("byref")) p.byref = true;
        else if (accept_word("paramarray")) p.paramarray = true;
        else accept_word("byval");
        p.name = expect_name("a parameter name");
        bool array = false;
        if (accept_sym("(")) {
          expect_sym(")", "')' after '(' of an array parameter");
          array = true;
        }
        expect_word("as", "'As' and the type of parameter '" + p.name + "'");
        p.type = parse_type();
        p.type.array = p.type.array || array;
        if (accept_sym("=")) p.default_value = expression();
        bool last = accept_sym(")");
        if (p.paramarray && !last) throw ScriptError(r->line, "expected 'ParamArray' on the last parameter of " + r->name);
        r->params.push_back(std::move(p));
        if (last) break;
        expect_sym(",", "',' or ')' in the parameter list");
      }
    }
    if (accept_word("as")) {
      if (!r->is_function && !event) fail("the end of the statement ('Sub' has no result; use 'Function')");
      r->result = parse_type();
      r->is_function = true;
    } else if (r->is_function) {
      fail("'As' and the result type of the Function");
    }
    if (is_word("handles")) unsupported(line(), "'Handles'");
    expect_line_end();
    if (signature_only) {
      while (cur().kind == Tok::LineEnd) ++pos;
      // Two words are needed to tell the End Sub of an empty body from the End Interface that
      // closes the whole interface, which is left for class_declaration.
      if (is_word("end") && (is_word("sub", 1) || is_word("function", 1))) {
        pos += 2;
        expect_line_end();
      } else if (!is_word("end") && !is_word("sub") && !is_word("function") &&
                 !(cur().kind == Tok::Name && is_modifier(cur().lower))) {
        fail("'End Sub' or 'End Function': an interface method has no code");
      }
      return r;
    }
    // routine_ tells Return, Static and Exit which routine they are in, and goes back to its
    // former value after the body so that code at the top level sees null again.
    const Routine *outer = routine_;
    routine_ = r.get();
    const char *what = event ? "'End Event'" : r->is_function ? "'End Function'" : "'End Sub'";
    r->body = block({"end"}, what);
    routine_ = outer;
    if (event && is_word("end") && (is_word("sub", 1) || is_word("function", 1))) {
      pos += 2;  // Event ... End Sub, as the IDE's text form writes it
      expect_line_end();
    } else {
      expect_end(event ? "event" : r->is_function ? "function" : "sub", what);
    }
    return r;
  }
};

}  // namespace

// Compares type names without case, array marks and ParamArray. Parameter names, ByRef, defaults
// and the result type do not count: Foo(a As Integer) and Foo(ByRef b As integer) clash, while
// Foo(a As Integer()) is a separate overload.
bool same_parameters(const Routine &a, const Routine &b) {
  if (a.params.size() != b.params.size()) return false;
  for (size_t i = 0; i < a.params.size(); ++i) {
    const Param &x = a.params[i], &y = b.params[i];
    if (lowercase_ascii(x.type.name) != lowercase_ascii(y.type.name) || x.type.array != y.type.array ||
        x.paramarray != y.paramarray)
      return false;
  }
  return true;
}

Program parse(std::string_view source, const std::string &file) {
  Program program;
  program.file = file;
  Parser p;
  try {
    // Conditionals are resolved on the tokens before the first statement is read, so the parser
    // works on the result of that step alone.
    p.toks = apply_conditionals(tokenize(source));
    p.program = &program;
    while (p.cur().kind != Tok::End) {
      if (p.cur().kind == Tok::LineEnd) { ++p.pos; continue; }
      if (auto s = p.statement()) program.main.push_back(std::move(s));
    }
  } catch (const std::bad_alloc &) {
    throw ScriptError(p.toks.empty() ? 1 : p.line(), "stopped: out of memory while reading the script");
  }
  return program;
}

}  // namespace xscript
