// Calls into a plug-in's classes through their records: overloads, defaults,
// ByRef, properties, assignable methods, shared members, constants, arrays,
// exceptions and events.
#include "script_test.h"

namespace {
const char *const kSetup = "Var o As New TPBase\n";
}

// Echo has one declaration for String and one for Integer, and the # in the result shows that the
// Integer one ran for 5.
TEST_F(ScriptTest, MethodsChooseTheOverloadByArgumentTypes) {
  EXPECT_EQ(output(std::string(kSetup) +
                   "Print o.Echo(\"hi\") + \" \" + o.Echo(5)\nPrint Str(o.Add(2, 3)) + \" \" + Str(o.Mix(1, 2.5, 0.5, True))\n"
                   "Print Str(o.Negate(False))\n"),
            "hi #5\n5 1004\nTrue\n");
}

// n starts at 1, the default step of 1 makes it 2, and the explicit 5 makes it 7. The array
// element goes from 0 to 3, so an element can be passed ByRef just like a variable. The calls are
// written both with and without parentheses.
TEST_F(ScriptTest, ByRefParametersAndDefaultsComeBack) {
  EXPECT_EQ(output(std::string(kSetup) + "Var n As Integer = 1\no.Bump n\no.Bump(n, 5)\nVar a(0) As Integer\no.Bump a(0), 3\n"
                                         "Print Str(n) + \" \" + Str(a(0))\n"),
            "7 3\n");
}

// Counter is set to 41 and then read and written in one statement, giving the 42 between box and
// 5. Shared members and constants are reached through the class name, and tpbase.KANSWER shows
// that neither the class nor the member name depends on case.
TEST_F(ScriptTest, PropertiesAssignablesSharedMembersAndConstants) {
  EXPECT_EQ(output(std::string(kSetup) +
                   "o.Name = \"box\"\no.Counter = 41\no.Counter = o.Counter + 1\no.Item(\"k\") = 5\n"
                   "Print o.Name + Str(o.Counter) + Str(o.Item(\"k\"))\n"
                   "TPBase.Shared = 3\nPrint Str(TPBase.Shared) + Str(tpbase.KANSWER) + Str(TPBase.kMask)\n"
                   "Print Str(TPBase.RecordVersion > 8)\n"),
            "box425\n34216\nTrue\n");
}

// Values are joined without spaces, so 49 is a count of 4 followed by element 3, which is 9. The
// last line checks that a string's encoding survives the trip into the plug-in.
TEST_F(ScriptTest, ArraysMemoryBlocksAndFolderItemsCrossTheBoundary) {
  EXPECT_EQ(output("Var sq() As Integer = TPHost.Squares(4)\nPrint Str(sq.Count) + Str(sq(3))\n"
                   "For Each w As String In TPHost.Words(\"red green blue\")\nPrint w\nNext\n"
                   "Print TPHost.JoinStrings(Array(\"a\", \"b\", \"c\"))\n"
                   "Var m As MemoryBlock = TPHost.MakeBlock(3)\nPrint Str(m.Size)\n"
                   "Print TPHost.PathOf(New FolderItem(\"/tmp/x\"))\n"
                   "Print Str(TPHost.EncodingOf(ConvertEncoding(\"a\", Encodings.UTF16BE)) = Encodings.UTF16BE)\n"),
            "49\nred\ngreen\nblue\na,b,c\n3\n/tmp/x\nTrue\n");
}

// The output reads as 5, 3, True, False, True. d and e are separate objects, so Is yields False
// for them and True only for e with itself.
TEST_F(ScriptTest, ConstructorsAndSubclasses) {
  EXPECT_EQ(output("Var d As New TPDerived(5)\nVar e As TPBase = New TPDerived(6)\n"
                   "Print Str(d.Own) + Str(d.Add(1, 2)) + Str(d IsA TPBase) + Str(d Is e) + Str(e Is e)\n"),
            "53TrueFalseTrue\n");
}

// Casting Nil gives Nil rather than an error, and a Variant holding the object casts like a typed
// variable. An object of the wrong class raises an exception the script can catch.
TEST_F(ScriptTest, CastsCheckTheClass) {
  EXPECT_EQ(output("Var e As TPBase = New TPDerived(6)\nPrint Str(TPDerived(e).Own)\nVar n As TPBase\n"
                   "Print Str(TPDerived(n) Is Nil)\nVar v As Variant = e\nVar d As TPDerived = TPDerived(v)\nPrint Str(d.Own)\n"
                   "Try\nPrint Str(TPDerived(New TPBase).Own)\nCatch x As IllegalCastException\nPrint x.Message\nEnd Try\n"),
            "6\nTrue\n6\nA TPBase cannot be cast to TPDerived\n");
  // A value that isn't an object at all stops the script with status 1, instead of raising
  // IllegalCastException.
  ScriptRun r = run("Print Str(TPDerived(5))\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "test.xs:1: expected an object to cast to TPDerived, found Integer\n");
}

// Catch clauses are tried in order: the NilObjectException clause doesn't match and is passed
// over, and a Catch without a type takes whatever arrives. The 0 after too far is the ErrorNumber.
TEST_F(ScriptTest, HostExceptionsAreCaughtByClass) {
  EXPECT_EQ(output(std::string(kSetup) +
                   "Try\no.Fail(\"OutOfBoundsException\", \"too far\")\nCatch e As NilObjectException\nPrint \"wrong\"\n"
                   "Catch e As OutOfBoundsException\nPrint e.Message + Str(e.ErrorNumber)\nEnd Try\n"
                   "Try\no.Fail(\"NilObjectException\", \"gone\")\nCatch e\nPrint \"any: \" + e.Message\nEnd Try\n"),
            "too far0\nany: gone\n");
  ScriptRun r = run(std::string(kSetup) + "o.Fail(\"UnsupportedOperationException\", \"no\")\n");
  // Status 2 marks an exception nobody caught, while errors found by the runner itself end with 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "test.xs:2: uncaught UnsupportedOperationException: no\n");
}

// Fire returns -1 when no handler is bound, as before AddHandler, after RemoveHandler, and on
// other, because a binding belongs to one object and not to the class. With the handler bound,
// Fire(4) returns 4 * 2 = 8. seen ends as 4!, which proves the handler ran once and received the
// right sender.
TEST_F(ScriptTest, EventsReachTheSubBoundByAddHandler) {
  EXPECT_EQ(output(std::string(kSetup) +
                   "Var seen As String\n"
                   "Function OnPing(sender As TPBase, n As Integer) As Integer\nseen = seen + Str(n) + sender.Name\nReturn n * 2\nEnd Function\n"
                   "o.Name = \"!\"\nPrint Str(o.Fire(1))\nAddHandler o.Ping, AddressOf OnPing\nPrint Str(o.Fire(4))\n"
                   "Var other As New TPBase\nPrint Str(other.Fire(3))\n"
                   "RemoveHandler o.Ping, AddressOf OnPing\nPrint Str(o.Fire(5)) + \" \" + seen\n"),
            "-1\n8\n-1\n-1 4!\n");
}

// The array in the handler is empty, so a(2) raises while the plug-in's Fire is still running. The
// exception surfaces in the script at the statement that called Fire, where the surrounding Try
// catches it; Fire's result is never printed.
TEST_F(ScriptTest, AnErrorInAHandlerStopsTheScriptAfterTheCall) {
  ScriptRun r = run(std::string(kSetup) +
                    "Function OnPing(sender As TPBase, n As Integer) As Integer\nVar a() As Integer\nReturn a(n)\nEnd Function\n"
                    "AddHandler o.Ping, AddressOf OnPing\nTry\nPrint Str(o.Fire(2))\nCatch e As OutOfBoundsException\n"
                    "Print \"caught after the call\"\nEnd Try\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "caught after the call\n");
}

struct MemberError {
  const char *name;
  const char *source;
  const char *error;
};

void PrintTo(const MemberError &c, std::ostream *os) { *os << c.name; }

// Takes WithParamInterface instead of TestWithParam because ScriptTest already brings the
// googletest base class, which must not be inherited twice.
class MemberErrors : public ScriptTest, public ::testing::WithParamInterface<MemberError> {};

// The whole error text is compared, including the file and line prefix, so each source counts its
// lines from 2.
TEST_P(MemberErrors, NameTheMember) {
  ScriptRun r = run(std::string(kSetup) + GetParam().source);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Plugin, MemberErrors,
    ::testing::Values(
        MemberError{"ArgumentType", "Print Str(o.Add(\"x\", 1))\n",
                    "test.xs:2: TPBase.Add: argument 1 ('a') expected Integer, found String (Add(a as Integer, b as Integer) as Integer)\n"},
        MemberError{"ArgumentCount", "Print Str(o.Add(1))\n",
                    "test.xs:2: TPBase.Add: expected 2 arguments (Add(a as Integer, b as Integer) as Integer), found 1\n"},
        MemberError{"NoOverloadFits", "Print o.Echo(True)\n",
                    "test.xs:2: TPBase.Echo: no declaration takes (Boolean); expected one of:\n"
                    "  Echo(s as String) as String\n  Echo(n as Integer) as String\n"},
        MemberError{"ByRefOfAnotherType", "Var d As Double = 1\no.Bump d\n",
                    "test.xs:3: TPBase.Bump: ByRef parameter 'n' expected a variable of type Integer, found Double "
                    "(Bump(ByRef n as Integer, by as Integer = 1))\n"},
        MemberError{"UnknownMember", "Print o.Nope\n", "test.xs:2: expected a method or property of TPBase, found 'Nope'\n"},
        MemberError{"InstanceMemberOnTheClass", "Print Str(TPBase.Add(1, 2))\n",
                    "test.xs:2: TPBase.Add: expected an object, it is not a shared member\n"},
        MemberError{"ConstructorArguments", "Var d As New TPDerived\n",
                    "test.xs:2: TPDerived.Constructor: expected 1 argument (Constructor(n as Integer)), found 0\n"},
        MemberError{"WrongObjectClass", "Var d As TPDerived = o\n", "test.xs:2: 'd': expected TPDerived, found TPBase\n"},
        MemberError{"HandlerSignature", "Sub OnPing(n As Integer)\nEnd Sub\nAddHandler o.Ping, AddressOf OnPing\n",
                    "test.xs:4: expected OnPing to take the object and 1 parameters of event 'Ping(n as Integer) as Integer', found 1 parameters\n"},
        MemberError{"NotAnEvent", "Sub OnPing(o As TPBase)\nEnd Sub\nAddHandler o.Add, AddressOf OnPing\n",
                    "test.xs:4: expected an event of TPBase, found 'Add'\n"}),
    [](const ::testing::TestParamInfo<MemberError> &info) { return std::string(info.param.name); });
