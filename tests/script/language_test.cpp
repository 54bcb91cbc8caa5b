// The language as scripts use it: each case is a script and what it prints;
// runtime errors name the file, the line and what was expected.
#include "script_test.h"

// Checks the core of the script language from two tables: scripts that must run and print a given
// text, and scripts that must fail with a given status and message. The suites Runs and Fails each
// turn a table row into one test, through output() or run() of the ScriptTest fixture. Two single
// tests at the end cover what a row cannot express: printed text that survives a later error, and
// input nested so deeply that it has to be built in code.
struct OutputCase {
  // Used as the test name suffix, so GoogleTest needs it unique within the table and free of
  // spaces and punctuation.
  const char *name;
  const char *source;
  // The exact text, final newline included. In the Strings case Heelllo is He, ell and lo: Mid
  // counts from 1, so Mid(s, 2, 3) is ell, while Middle counts from 0 and gets the same letters
  // with Middle(1, 3).
  const char *output;
};

// Makes failure messages show the case name. GoogleTest looks it up in the namespace of
// OutputCase, here the global one.
void PrintTo(const OutputCase &c, std::ostream *os) { *os << c.name; }

// Joins the script fixture with the table parameter. The class sits at global scope, so other
// sources linked into the same test program must not define a different global class called Runs.
class Runs : public ScriptTest, public ::testing::WithParamInterface<OutputCase> {};

// Checks only the printed text. Exceptions that a script catches itself belong in this table,
// since they leave the script running.
TEST_P(Runs, PrintsWhatXojoWould) { EXPECT_EQ(output(GetParam().source), GetParam().output); }

// In Arithmetic the power binds tighter than the minus sign, so -2 ^ 2 is -4, and &hFF + &b11 is
// 255 + 3. LiteralsAndLoopsAtTheIntegerLimits needs loops that end without stepping past the last
// Integer: from 9223372036854775800 in steps of 5 the loop prints that value and the one ending in
// 805, and another step would overflow. In Arrays, c = b shares the elements, so c(0) = 9 shows up
// in b(0). TryCatchFinally prints cleanup before the 1, because Finally runs before the returned
// value reaches the caller. SelectCase takes the first matching Case and ignores letter case in
// strings.
INSTANTIATE_TEST_SUITE_P(
    Language, Runs,
    ::testing::Values(
        OutputCase{"Arithmetic",
                   "Print Str(1 + 2 * 3)\nPrint Str(7 \\ 2) + \" \" + Str(7 Mod 3) + \" \" + Str(7 / 2)\n"
                   "Print Str(2 ^ 10)\nPrint Str(-2 ^ 2)\nPrint Str(&hFF + &b11)\nPrint Str(10 - 4 - 3)\n",
                   "7\n3 1 3.5\n1024\n-4\n258\n3\n"},
        OutputCase{"BooleansAndBitwise",
                   "Print Str(True And Not False)\nPrint Str(6 And 3) + \" \" + Str(6 Or 3) + \" \" + Str(6 Xor 3)\n"
                   "Print Str(Not 1 = 1)\nPrint Str(1 < 2 And 2 <= 2 And 3 <> 4)\n",
                   "True\n2 7 5\nFalse\nTrue\n"},
        OutputCase{"Strings",
                   "Var s As String = \"Hello\"\nPrint s + \", \" + \"World\"\nPrint s & 42 & True\n"
                   "Print Str(Len(\"h\u00e9llo\")) + \" \" + Str(LenB(\"h\u00e9llo\"))\n"
                   "Print Left(s, 2) + Mid(s, 2, 3) + Right(s, 2)\nPrint Uppercase(s) + Lowercase(\"\u00c9T\u00c9\")\n"
                   "Print Str(Asc(\"A\")) + Chr(66) + Hex(255) + Hex(-1)\nPrint Str(Val(\"12.5kg\") * 2) + Str(Val(\"&h10\"))\n"
                   "Print Str(\"abc\" = \"ABC\") + Str(\"a\" < \"B\")\nPrint s.Length.ToString + s.Middle(1, 3) + Str(s.IndexOf(\"LL\"))\n"
                   "Print Join(Split(\"a,b,,c\", \",\"), \"|\")\nPrint ReplaceAll(\"a-b-c\", \"-\", \"+\") + Trim(\"  x  \")\n",
                   "Hello, World\nHello42True\n5 6\nHeelllo\nHELLO\u00e9t\u00e9\n65BFFFFFFFFFFFFFFFFFF\n2516\n"
                   "TrueTrue\n5ell2\na|b||c\na+b+cx\n"},
        OutputCase{"DoublesPrintLikeStr",
                   "Print Str(1.0)\nPrint Str(0.1 + 0.2)\nPrint Str(1 / 3)\nPrint Str(1e20)\nVar i As Integer = 3.9\nPrint Str(i)\n",
                   "1\n0.3\n0.3333333\n1e+20\n3\n"},
        OutputCase{"IfElseIfElse",
                   "For i As Integer = 1 To 3\nIf i = 1 Then\nPrint \"one\"\nElseIf i = 2 Then\nPrint \"two\"\nElse\nPrint \"many\"\nEnd If\nNext\n"
                   "If 1 > 2 Then Print \"no\" Else Print \"single line\"\n",
                   "one\ntwo\nmany\nsingle line\n"},
        OutputCase{"SelectCase",
                   "For Each n As Integer In Array(1, 4, 7, 12, 20)\nSelect Case n\nCase 1, 2\nPrint \"small\"\n"
                   "Case 3 To 8\nPrint \"middle\"\nCase Is >= 15\nPrint \"large\"\nCase Else\nPrint \"other\"\nEnd Select\nNext\n"
                   "Select Case \"B\"\nCase \"a\"\nPrint \"a\"\nCase \"b\"\nPrint \"b matches B\"\nEnd Select\n",
                   "small\nmiddle\nmiddle\nother\nlarge\nb matches B\n"},
        OutputCase{"Loops",
                   "Var s As String\nFor i As Integer = 10 DownTo 1 Step 3\ns = s + Str(i) + \" \"\nNext\nPrint s\n"
                   "Var n As Integer = 0\nWhile n < 3\nn = n + 1\nWend\nPrint Str(n)\n"
                   "Do\nn = n - 1\nLoop Until n = 0\nPrint Str(n)\n"
                   "Do Until n = 5\nn += 1\nIf n = 2 Then Continue\nIf n = 4 Then Exit\nPrint \"n\" + Str(n)\nLoop\n"
                   "For x As Double = 0 To 1 Step 0.5\nPrint Str(x)\nNext\n",
                   "10 7 4 1 \n3\n0\nn1\nn3\n0\n0.5\n1\n"},
        OutputCase{"LiteralsAndLoopsAtTheIntegerLimits",
                   "Print Str(&hFFFFFFFFFFFFFFFF) + \" \" + Str(-9223372036854775808)\nVar a(-1) As Integer\nPrint Str(a.Count)\n"
                   "For i As Integer = &h7FFFFFFFFFFFFFFE To &h7FFFFFFFFFFFFFFF\nPrint Str(i)\nNext\n"
                   "For i As Integer = -9223372036854775807 DownTo -9223372036854775807 - 1\nPrint Str(i)\nNext\n"
                   "For i As Integer = 9223372036854775800 To 9223372036854775807 Step 5\nPrint Str(i)\nNext\n",
                   "-1 -9223372036854775808\n0\n9223372036854775806\n9223372036854775807\n"
                   "-9223372036854775807\n-9223372036854775808\n9223372036854775800\n9223372036854775805\n"},
        OutputCase{"ExitNamesItsLoop",
                   "For i As Integer = 1 To 3\nFor j As Integer = 1 To 3\nIf j = 2 Then Continue For\nIf i = 2 Then Exit For\n"
                   "Print Str(i) + Str(j)\nNext\nNext\n"
                   "Var k As Integer\nWhile True\nk = k + 1\nFor j As Integer = 1 To 10\nIf k = 3 Then Exit While\nNext\nWend\nPrint Str(k)\n",
                   "11\n13\n31\n33\n3\n"},
        OutputCase{"SubsAndFunctions",
                   "Function Fact(n As Integer) As Integer\nIf n <= 1 Then Return 1\nReturn n * Fact(n - 1)\nEnd Function\n"
                   "Sub Greet(name As String, greeting As String = \"Hello\")\nPrint greeting + \" \" + name\nEnd Sub\n"
                   "Sub Twice(ByRef n As Integer)\nn = n * 2\nEnd Sub\n"
                   "Print Str(Fact(10))\nGreet \"Ann\"\nGreet(\"Bob\", \"Hi\")\nVar v As Integer = 21\nTwice v\nPrint Str(v)\n"
                   "Var arr() As Integer = Array(5, 6)\nTwice arr(1)\nPrint Str(arr(1))\n",
                   "3628800\nHello Ann\nHi Bob\n42\n12\n"},
        OutputCase{"TopLevelVariablesAreSeenBySubs",
                   "Var total As Integer\nSub AddTo(n As Integer)\ntotal = total + n\nEnd Sub\nAddTo 2\nAddTo 3\nPrint Str(total)\n",
                   "5\n"},
        OutputCase{"Arrays",
                   "Var a() As String\na.Add(\"x\")\na.Add \"y\"\na.AddAt(0, \"w\")\nPrint Str(a.LastIndex) + Str(a.Ubound) + Str(a.Count) + Str(Ubound(a))\n"
                   "Print a(0) + a(1) + a(2)\na(1) = \"X\"\na.RemoveAt(0)\nPrint Join(a, \",\") + Str(a.IndexOf(\"y\"))\n"
                   "Var b(2) As Integer\nb(2) = 7\nPrint Str(b.Count) + Str(b(0)) + Str(b(2))\n"
                   "Var c() As Integer = b\nc(0) = 9\nPrint Str(b(0))\n"
                   "Var s() As String = Array(\"b\", \"C\", \"a\")\ns.Sort\nPrint Join(s, \"\")\n"
                   "Var n() As Double = Array(2.5, -1.0, 2.0)\nn.Sort\nPrint Str(n(0)) + Str(n.Pop) + Str(n.Count)\n",
                   "2232\nwxy\nX,y1\n307\n9\nabC\n-12.52\n"},
        OutputCase{"TryCatchFinally",
                   "Var a() As Integer\nTry\nPrint Str(a(3))\nCatch e As OutOfBoundsException\nPrint \"caught \" + e.Message\n"
                   "Finally\nPrint \"finally\"\nEnd Try\n"
                   "Try\nRaise New RuntimeException(\"mine\", 7)\nCatch e As RuntimeException\nPrint e.Message + Str(e.ErrorNumber)\nEnd Try\n"
                   "Sub Deep()\nVar d As Dictionary\nPrint Str(d.Count)\nEnd Sub\n"
                   "Try\nDeep\nCatch err As NilObjectException\nPrint \"nil: \" + err.Message\nEnd Try\n"
                   "Function F() As Integer\nTry\nReturn 1\nFinally\nPrint \"cleanup\"\nEnd Try\nEnd Function\nPrint Str(F())\n",
                   "caught Index 3 is outside the array (0 to -1)\nfinally\nmine7\nnil: The object is Nil: cannot read 'Count'\ncleanup\n1\n"},
        OutputCase{"Variants",
                   "Var v As Variant = \"12\"\nVar i As Integer = v\nPrint Str(i + 1)\nv = 3.5\nVar s As String = v\nPrint s\n"
                   "v = True\nPrint v.StringValue + Str(v.Type) + Str(v.IntegerValue)\nv = Nil\nPrint Str(v.IsNull)\n"
                   "Var w As Variant = 5\nPrint Str(w = \"5\")\n",
                   "13\n3.5\nTrue111\nTrue\nTrue\n"},
        OutputCase{"Dictionary",
                   "Var d As New Dictionary\nd.Value(\"a\") = 1\nd.Value(\"b\") = \"two\"\nd.Value(3) = 4.5\n"
                   "Print Str(d.Count) + Str(d.HasKey(\"a\")) + Str(d.HasKey(\"z\"))\nVar n As Integer = d.Value(\"a\")\nPrint Str(n)\n"
                   "Print d.Value(\"b\").StringValue\nFor Each k As Variant In d.Keys\nPrint k.StringValue\nNext\n"
                   "Print d.Lookup(\"zz\", \"none\").StringValue\n"
                   "Try\nPrint d.Value(\"zz\").StringValue\nCatch e As KeyNotFoundException\nPrint e.Message\nEnd Try\n",
                   "3TrueFalse\n1\ntwo\na\nb\n3\nnone\nThe key 'zz' is not in the Dictionary\n"},
        OutputCase{"MemoryBlock",
                   "Var m As New MemoryBlock(4)\nm.Byte(0) = 72\nm.Byte(1) = &h69\nPrint Str(m.Size) + \" \" + m.StringValue(0, 2)\n"
                   "m.StringValue(2, 2) = \"!?\"\nPrint Str(m.Byte(3))\n"
                   "Try\nm.Byte(4) = 1\nCatch e As OutOfBoundsException\nPrint e.Message\nEnd Try\n",
                   "4 Hi\n63\nByte: bytes 4 to 4 are outside the MemoryBlock of 4 bytes\n"},
        OutputCase{"FolderItem",
                   "Var f As New FolderItem(\"/tmp\")\nPrint f.NativePath + \" \" + Str(f.Exists) + Str(f.IsFolder)\n"
                   "Var c As FolderItem = f.Child(\"surely-not-here.xs\")\nPrint c.Name + \" \" + Str(c.Exists) + \" \" + c.Parent.NativePath\n",
                   "/tmp TrueTrue\nsurely-not-here.xs False /tmp\n"},
        OutputCase{"Encodings",
                   "Var s As String = ConvertEncoding(\"\u00e9\", Encodings.UTF16LE)\nPrint Str(s.Bytes) + \" \" + Str(s.Encoding = Encodings.UTF16LE)\n"
                   "Print s + \"!\"\nVar m As String = DefineEncoding(Chr(&hE9), Encodings.UTF8)\nPrint Str(Len(s + m))\n",
                   "2 True\n\u00e9!\n2\n"},
        OutputCase{"ConstantsAndCompoundAssignment",
                   "Const kLimit = 3\nConst kName As String = \"n\"\nVar x As Integer = 1\nx += kLimit\nx *= 2\nx -= 1\nPrint kName + Str(x)\n"
                   "Var t As String = \"a\"\nt += \"b\"\nPrint t\n",
                   "n7\nab\n"}),
    [](const ::testing::TestParamInfo<OutputCase> &info) { return std::string(info.param.name); });

// A script that must fail. Unlike a row of the first table it states the exit status, because this
// table mixes two kinds of failure.
struct ErrorCase {
  // Becomes the suffix of the test name, under the same rules as in the table above.
  const char *name;
  const char *source;
  // Either 1, for a script that breaks a rule of the language, or 2, for an exception that no
  // Catch took. Each row with status 2 has the word uncaught in its message.
  int status;
  const char *error;
};

// Prints the case name in failure messages, where GoogleTest would otherwise dump the bytes of the
// struct.
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

// A suite of its own, because a parameterized fixture has one parameter type.
class Fails : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

// Holds each failure to the same form: file, line, then what was expected or which exception went
// uncaught.
TEST_P(Fails, WithFileLineAndWhatWasExpected) {
  // The script runs once and both checks read the same result, so the status and the message
  // belong together.
  ScriptRun r = run(GetParam().source);
  // Checked without stopping the test, so a wrong status still lets the message be compared below.
  EXPECT_EQ(r.status, GetParam().status);
  // An exact match, so extra messages after the first error make the case fail as well.
  EXPECT_EQ(r.err, GetParam().error);
}

// An array bound is the last index, so the count is one more: &h7FFFFFFFFFFFFFF is
// 576460752303423487 and HugeArray reports 576460752303423488 elements. With the largest Integer
// as bound the count is 9223372036854775808, which does not fit a signed 64-bit number and must
// not turn negative in the message. A bound of -1 means an empty array, so -2 is the first one
// refused. ReturnValueFromSub fails although S is never called, so that rule is checked without
// running the body. CatchOfAnotherClass keeps the line of the Raise, even though the exception
// passed through a Try.
INSTANTIATE_TEST_SUITE_P(
    Language, Fails,
    ::testing::Values(
        ErrorCase{"Syntax", "Print \"a\"\nIf True\nEnd If\n", 1,
                  "test.xs:2: expected 'Then' after the condition of 'If', found the end of the line\n"},
        ErrorCase{"UnknownName", "Var x As Integer\nx = y + 1\n", 1,
                  "test.xs:2: expected a variable, method or class, found unknown name 'y'\n"},
        ErrorCase{"UnknownType", "\nVar x As Integr\n", 1, "test.xs:2: expected a type, found unknown type 'Integr'\n"},
        ErrorCase{"AssignWrongType", "Var x As Integer\nx = \"five\"\n", 1, "test.xs:2: 'x': expected Integer, found String\n"},
        ErrorCase{"AddStringAndNumber", "Var s As String = \"a\" + 1\n", 1,
                  "test.xs:1: expected two numbers or two strings for '+', found String and Integer\n"},
        ErrorCase{"TooFewArguments", "Sub S(a As Integer, b As Integer)\nEnd Sub\n\nS 1\n", 1,
                  "test.xs:4: expected 2 arguments for S, found 1\n"},
        ErrorCase{"ArgumentType", "Function F(a As Integer) As Integer\nReturn a\nEnd Function\nPrint Str(F(\"x\"))\n", 1,
                  "test.xs:4: argument 1 ('a') of F: expected Integer, found String\n"},
        ErrorCase{"BuiltinArguments", "Print Left(\"abc\")\n", 1, "test.xs:1: expected 2 arguments for Left, found 1\n"},
        ErrorCase{"ByRefNeedsAVariable", "Sub S(ByRef a As Integer)\nEnd Sub\nS 1 + 2\n", 1,
                  "test.xs:3: expected a variable for ByRef parameter 'a' of S\n"},
        ErrorCase{"ByRefOfAnotherType", "Sub S(ByRef a As Integer)\nEnd Sub\nVar d As Double\nS d\n", 1,
                  "test.xs:4: ByRef parameter 'a' of S: expected a variable of type Integer, found Double\n"},
        ErrorCase{"ByRefOfAVariant", "Sub S(ByRef a As String)\nEnd Sub\nVar v As Variant = \"x\"\nS v\n", 1,
                  "test.xs:4: ByRef parameter 'a' of S: expected a variable of type String, found Variant\n"},
        ErrorCase{"NotAMember", "Var a() As Integer\nPrint Str(a.Size)\n", 1,
                  "test.xs:2: expected a member of Integer(), found 'Size'\n"},
        ErrorCase{"ConditionNotBoolean", "If 1 Then\nEnd If\n", 1, "test.xs:1: expected a Boolean condition, found Integer\n"},
        ErrorCase{"AssignToConstant", "Const k = 1\nk = 2\n", 1, "test.xs:2: expected a variable, found constant 'k'\n"},
        ErrorCase{"ReturnValueFromSub", "Sub S()\nIf False Then Return 1\nEnd Sub\n", 1,
                  "test.xs:2: expected 'Return' without a value outside a Function\n"},
        ErrorCase{"ReturnWithoutValueFromFunction", "Function F() As Integer\nReturn\nEnd Function\n", 1,
                  "test.xs:2: expected a value after 'Return' in Function F\n"},
        ErrorCase{"ReturnAtTheTopLevel", "Print \"a\"\nReturn\n", 1, "test.xs:2: expected 'Return' inside a Sub or Function\n"},
        ErrorCase{"ExitAtTheTopLevel", "Print \"a\"\nIf True Then Exit\n", 1,
                  "test.xs:2: expected 'Exit' inside a loop, Sub or Function\n"},
        ErrorCase{"ExitForOutsideAFor", "While False\nExit For\nWend\n", 1, "test.xs:2: expected 'Exit For' inside a For loop\n"},
        ErrorCase{"ExitFunctionFromASub", "Sub S()\nExit Function\nEnd Sub\n", 1,
                  "test.xs:2: expected 'Exit Function' inside a Function\n"},
        ErrorCase{"ContinueOutsideALoop", "Sub S()\nContinue\nEnd Sub\n", 1, "test.xs:2: expected 'Continue' inside a loop\n"},
        ErrorCase{"RunawayRecursion", "Sub R()\nR\nEnd Sub\nR\n", 1,
                  "test.xs:2: expected fewer nested calls: R called itself too deeply\n"},
        ErrorCase{"UncaughtException", "Print \"before\"\nVar a() As Integer\nPrint Str(a(0))\nPrint \"after\"\n", 2,
                  "test.xs:3: uncaught OutOfBoundsException: Index 0 is outside the array (0 to -1)\n"},
        ErrorCase{"UncaughtRaise", "Raise New NilObjectException(\"gone\")\n", 2, "test.xs:1: uncaught NilObjectException: gone\n"},
        ErrorCase{"CatchOfAnotherClass", "Try\nRaise New NilObjectException(\"x\")\nCatch e As OutOfBoundsException\nEnd Try\n", 2,
                  "test.xs:2: uncaught NilObjectException: x\n"},
        ErrorCase{"HugeArray", "Var a(&h7FFFFFFFFFFFFFF) As Integer\n", 2,
                  "test.xs:1: uncaught OutOfMemoryException: Cannot make an array of 576460752303423488 elements\n"},
        ErrorCase{"HugeMemoryBlock", "Var n As Integer = 1\nVar m As New MemoryBlock(&h7FFFFFFFFFFFFFF0)\n", 2,
                  "test.xs:2: uncaught OutOfMemoryException: Cannot allocate a MemoryBlock of 9223372036854775792 bytes\n"},
        ErrorCase{"HexLiteralTooLarge", "Var n As Integer\nn = &h1FFFFFFFFFFFFFFFF\n", 1,
                  "test.xs:2: expected an Integer of 64 bits, found &h1FFFFFFFFFFFFFFFF, which is too large\n"},
        ErrorCase{"DecimalLiteralTooLarge", "Var n As Integer = 9223372036854775809\n", 1,
                  "test.xs:1: expected an Integer of 64 bits, found 9223372036854775809, which is too large\n"},
        ErrorCase{"ArrayBoundAtTheIntegerMaximum", "\nVar a(&h7FFFFFFFFFFFFFFF) As Integer\n", 2,
                  "test.xs:2: uncaught OutOfMemoryException: Cannot make an array of 9223372036854775808 elements\n"},
        ErrorCase{"NegativeArrayBound", "Var a(-2) As Integer\n", 1, "test.xs:1: expected a bound of -1 or more for 'a', found -2\n"},
        ErrorCase{"DivisionByZero", "Var z As Integer\nPrint Str(1 \\ z)\n", 2, "test.xs:2: uncaught RuntimeException: Division by zero\n"}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

// An unknown name stops the script only after the lines before it have run, so their output must
// reach the caller.
TEST_F(ScriptTest, OutputBeforeAnErrorIsKept) {
  // The first Print is valid and the second uses a name that is not declared anywhere.
  ScriptRun r = run("Print \"one\"\nPrint Str(nope)\n");
  // The failing Print leaves nothing behind, not even an empty line.
  EXPECT_EQ(r.out, "one\n");
  // The kept output does not soften the result: the run still counts as failed.
  EXPECT_EQ(r.status, 1);
}

// A reader that calls itself for each nested level would use up the stack on such input, so it
// needs a limit that ends in an ordinary error.
TEST_F(ScriptTest, DeepNestingStopsTheReaderNotTheProcess) {
  // The parentheses are never closed. The expected message is about nesting, so the limit has to
  // take effect before the reader could notice the missing ones.
  ScriptRun r = run("Var x As Integer = " + std::string(5000, '(') + "1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "test.xs:1: expected fewer nested parentheses and operators\n");
  // A chain of 5000 minus signs nests without a single parenthesis, so prefix operators must count
  // towards the limit too. The number would not suit a Boolean variable either, but the depth
  // error has to come first.
  r = run("Var b As Boolean = " + std::string(5000, '-') + "1\n");
  // The wording is the same for both scripts, as one message speaks for parentheses and operators.
  EXPECT_EQ(r.err, "test.xs:1: expected fewer nested parentheses and operators\n");
}
