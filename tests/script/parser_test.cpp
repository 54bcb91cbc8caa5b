// Syntax: what the reader accepts, and the line and expectation it reports
// for what it does not.
#include "parser.h"

#include <gtest/gtest.h>

using namespace xscript;

// The list pins down what a token keeps. A string's text has lost its quotes, with the doubled
// quote inside reduced to one, while a number keeps its spelling and carries its value separately.
// The trailing comments leave no token, the underscore joins two lines so that no line end comes
// between "+" and "2", and the Rem line adds not even a line end. The last entry, with empty text,
// is the token that ends the list.
TEST(Lexer, ReadsLiteralsCommentsAndContinuations) {
  auto toks = tokenize("x = &hFF + 1.5e2 ' note\ny = \"a\"\"b\" // more\nz = 1 + _\n  2\nRem gone\n");
  std::vector<std::string> texts;
  for (const Token &t : toks) texts.push_back(t.kind == Tok::LineEnd ? "<eol>" : t.text);
  std::vector<std::string> want = {"x", "=", "&hFF", "+", "1.5e2", "<eol>", "y", "=", "a\"b", "<eol>",
                                   "z", "=", "1", "+", "2", "<eol>", ""};
  EXPECT_EQ(texts, want);
  EXPECT_EQ(toks[2].integer, 255);
  EXPECT_DOUBLE_EQ(toks[4].real, 150.0);
  EXPECT_EQ(toks[14].line, 4);  // the continued line keeps its own number
}

struct LexCase {
  const char *name;
  std::string source;
  std::vector<std::string> texts;   // the tokens, "<eol>" for a line end; empty: it fails
  // Compared with the whole of what(), and read only when texts is empty. A successful list still
  // has its closing "" entry, so an empty one is free to mean failure.
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of LexCase.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const LexCase &c, std::ostream *os) { *os << c.name; }

class LexerMends : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerMends, ReadTheSourceAsWritten) {
  const LexCase &c = GetParam();
  if (c.texts.empty()) {
    try {
      tokenize(c.source);
      // Reached only when tokenize returns, so a source that is wrongly accepted fails the test
      // instead of passing unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ScriptError &e) {
      EXPECT_EQ(e.what(), c.error);
    }
    // Leaves before the second tokenize below, which has no handler: there a ScriptError would
    // escape the test body.
    return;
  }
  std::vector<std::string> texts;
  for (const Token &t : tokenize(c.source)) texts.push_back(t.kind == Tok::LineEnd ? "<eol>" : t.text);
  EXPECT_EQ(texts, c.texts);
}

// NulByte passes its length, 5 characters plus the NUL, because a std::string built from the bare
// literal would stop before the NUL. In CarriageReturnLineEnds, "\r\n" gives one line end, a lone
// "\r" gives one too, and the last line gets one although nothing terminates it. The lambda turns
// each name into part of a test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lexer, LexerMends,
    ::testing::Values(
        LexCase{"ByteOrderMark", "\xEF\xBB\xBFx = 1\n", {"x", "=", "1", "<eol>", ""}, ""},
        LexCase{"CarriageReturnLineEnds", "a = 1\r\nb = \"s\"\rc = 3", {"a", "=", "1", "<eol>", "b", "=", "s", "<eol>", "c", "=", "3", "<eol>", ""}, ""},
        LexCase{"NulByte", std::string("x = 1\0", 6), {}, "unexpected character \\x00"},
        LexCase{"ControlByte", "x = \x01\n", {}, "unexpected character \\x01"},
        LexCase{"DoubleTooLarge", "x = 1e999\n", {}, "expected a Double, found 1e999, which is too large"},
        LexCase{"ColorLiteral", "c = &cFF8000\n", {"c", "=", "&cFF8000", "<eol>", ""}, ""},
        LexCase{"ColorLiteralDigits", "c = &cFF80\n", {}, "expected 6 or 8 hexadecimal digits after '&c', found 'FF80'"}),
    [](const ::testing::TestParamInfo<LexCase> &info) { return std::string(info.param.name); });

TEST(Lexer, CarriageReturnsCountLines) {
  auto toks = tokenize("a\rb\r\nc\n");
  EXPECT_EQ(toks[0].line, 1);
  EXPECT_EQ(toks[2].line, 2);
  EXPECT_EQ(toks[4].line, 3);
}

// The maps are keyed by lower-case names, so A, S, Ping and T are looked up as "a", "s", "ping"
// and "t", while super.name keeps the spelling of the source. B is declared nowhere and parse
// still succeeds.
TEST(Parser, ClassesAndModulesAreDeclarations) {
  Program p = parse("Class A Inherits B\nVar x As Integer\nShared Sub S()\nEnd Sub\nEvent Ping(n As Integer) As Integer\nReturn n\nEnd Event\n"
                    "End Class\nModule M\nSub T()\nEnd Sub\nEnd Module\n", "t.xs");
  ASSERT_EQ(p.classes.count("a"), 1u);
  const ClassDecl &a = *p.classes.at("a");
  EXPECT_EQ(a.super.name, "B");
  EXPECT_EQ(a.properties.size(), 1u);
  EXPECT_TRUE(a.methods.at("s").front()->shared);
  EXPECT_TRUE(a.events.at("ping")->is_function);
  EXPECT_EQ(p.routines.count("t"), 1u);  // module methods are global
  // A class method, even a shared one, stays out of the global routines.
  EXPECT_EQ(p.routines.count("s"), 0u);
}

// The two statements are the Var and the If; the print belongs to the If and is not counted in
// main.
TEST(Parser, KeywordsAreCaseInsensitive) {
  Program p = parse("VAR i AS integer = 1\nif i = 1 THEN\nprint \"x\"\nEND IF\n", "t.xs");
  ASSERT_EQ(p.main.size(), 2u);
  EXPECT_EQ(p.main[1]->kind, Stmt::If);
}

// The root of each tree is the operator applied last, and args[1] is its right operand. So y must
// be 1 + (2 * 3) and z must be "a" & (1 + 2). For x, a root of "=" with a Unary on its left means
// (Not a) = b; the other grouping would put the Unary at the root.
TEST(Parser, PrecedenceFollowsXojo) {
  // Not binds tighter than "=", "*" tighter than "+", "&" looser than "+".
  Program p = parse("x = Not a = b\ny = 1 + 2 * 3\nz = \"a\" & 1 + 2\n", "t.xs");
  const Expr &x = *p.main[0]->value;
  EXPECT_STREQ(op_text(x.op), "=");
  EXPECT_EQ(x.args[0]->kind, Expr::Unary);
  const Expr &y = *p.main[1]->value;
  EXPECT_STREQ(op_text(y.op), "+");
  EXPECT_STREQ(op_text(y.args[1]->op), "*");
  const Expr &z = *p.main[2]->value;
  EXPECT_STREQ(op_text(z.op), "&");
  EXPECT_STREQ(op_text(z.args[1]->op), "+");
}

// The parenthesis after Print opens an expression, not an argument list, so the single argument is
// the whole sum with "+" at its root. Without parentheses the arguments sit on the statement and
// the target is the bare member; in foo(3) the target is itself a Call expression.
TEST(Parser, CallStatementsWithoutParentheses) {
  Program p = parse("Print (1) + 2\nobj.Method 1, \"two\"\nfoo(3)\n", "t.xs");
  ASSERT_EQ(p.main.size(), 3u);
  EXPECT_EQ(p.main[0]->args.size(), 1u);
  EXPECT_STREQ(op_text(p.main[0]->args[0]->op), "+");
  EXPECT_EQ(p.main[1]->target->kind, Expr::Member);
  EXPECT_EQ(p.main[1]->args.size(), 2u);
  EXPECT_EQ(p.main[2]->target->kind, Expr::Call);
}

// Each lower-case name leads to a list of routines, since one name may have several definitions
// with different parameters; front() is the sole entry here.
TEST(Parser, RoutinesAreKeptByName) {
  Program p = parse("Sub Greet(name As String, ByRef n As Integer = 2)\nEnd Sub\n"
                    "Function Twice(x As Integer) As Integer\nReturn x * 2\nEnd Function\n", "t.xs");
  ASSERT_EQ(p.routines.count("greet"), 1u);
  const Routine &g = *p.routines.at("greet").front();
  EXPECT_EQ(g.params.size(), 2u);
  EXPECT_TRUE(g.params[1].byref);
  EXPECT_TRUE(g.params[1].default_value != nullptr);
  EXPECT_TRUE(p.routines.at("twice").front()->is_function);
}

struct SyntaxCase {
  const char *name;
  const char *source;
  // Counted from 1, and checked apart from the message, which does not contain it.
  int line;
  const char *message;
};

void PrintTo(const SyntaxCase &c, std::ostream *os) { *os << c.name; }

class SyntaxErrors : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxErrors, NameTheLineAndWhatWasExpected) {
  const SyntaxCase &c = GetParam();
  try {
    parse(c.source, "t.xs");
    ADD_FAILURE() << "no error for: " << c.source;
  } catch (const ScriptError &e) {
    EXPECT_EQ(e.line, c.line) << c.source;
    // Both sides are C strings, so one is made a std::string to compare the characters; EXPECT_EQ
    // on two pointers would compare addresses.
    EXPECT_EQ(std::string(e.what()), c.message) << c.source;
  }
}

// An error at a line end belongs to the line being ended, and a block still open at the end of the
// script is reported on the last line: 3 for IfWithoutEnd, not 4. SecondDefinition shows that A
// and a are one name, reported at the later definition in its own spelling. In HexWithoutDigits,
// "&h" with no digits is not a number, so the parser meets "&" where a value should stand.
INSTANTIATE_TEST_SUITE_P(
    Table, SyntaxErrors,
    ::testing::Values(
        SyntaxCase{"IfWithoutThen", "If x = 1\nEnd If\n", 1, "expected 'Then' after the condition of 'If', found the end of the line"},
        SyntaxCase{"IfWithoutEnd", "Var x As Integer\nIf x Then\nx = 1\n", 3, "expected 'End If' before the end of the script"},
        SyntaxCase{"OpenParenthesis", "x = (1 + 2\n", 1, "expected ')' to close '(', found the end of the line"},
        SyntaxCase{"VarWithoutName", "Var\n", 1, "expected a variable name, found the end of the line"},
        SyntaxCase{"VarWithoutType", "Var x\n", 1, "expected 'As' and a type, or '=' and a value, for 'x'"},
        SyntaxCase{"OpenString", "x = \"open\n", 1, "expected '\"' to end the string"},
        SyntaxCase{"StrayCharacter", "x = 1 $ 2\n", 1, "unexpected character '$'"},
        SyntaxCase{"NextOfAnotherVariable", "For i = 1 To 3\nNext j\n", 2, "expected 'Next' or 'Next i', found 'j'"},
        SyntaxCase{"ForWithoutTo", "For i = 1 Until 3\nNext\n", 1, "expected 'To' or 'DownTo' in 'For', found 'Until'"},
        SyntaxCase{"SelectWithoutCase", "Select Case x\nFoo\nEnd Select\n", 2, "expected 'Case' or 'End Select', found 'Foo'"},
        SyntaxCase{"EndWithoutBlock", "End If\n", 1, "'End' without the statement it closes"},
        SyntaxCase{"SecondDefinition", "Sub A()\nEnd Sub\nSub a()\nEnd Sub\n", 3, "a second definition of 'a' with the same parameters"},
        SyntaxCase{"SubInsideBlock", "If True Then\nSub A()\nEnd Sub\nEnd If\n", 2, "expected 'End' of the enclosing block before 'Sub'"},
        SyntaxCase{"AddHandlerWithoutEvent", "AddHandler x, AddressOf Y\n", 1, "expected object.EventName after 'AddHandler', found 'x'"},
        SyntaxCase{"CatchWithoutType", "Try\nCatch e As\nEnd Try\n", 2, "expected a type name after 'As', found the end of the line"},
        SyntaxCase{"MissingOperand", "x = 1 +\n", 1, "expected a value, found the end of the line"},
        SyntaxCase{"FunctionWithoutResultType", "Function F()\nEnd Function\n", 1, "expected 'As' and the result type of the Function, found the end of the line"},
        SyntaxCase{"HexWithoutDigits", "x = &h\n", 1, "expected a value, found '&'"}),
    [](const ::testing::TestParamInfo<SyntaxCase> &info) { return std::string(info.param.name); });
