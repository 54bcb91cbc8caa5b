// Everyday Xojo constructs: declarations, expressions, built-ins and the
// framework classes, each a script and what it prints; what the runner does
// not run stops with the file, the line and "not supported by plughost".
#include "script_test.h"

#include "temp_folder.h"

namespace {

// Runs short Xojo scripts through the interpreter and compares the printed text, or the message
// they stop with, character by character. Two parameterized suites do most of the work: one pairs
// a source with its output, the other pairs a source with its error, and the case's name becomes
// part of the test's name. Separate tests cover what needs more than a source, such as a temporary
// folder, arguments, plug-in events or an uncaught exception. Scripts run as test.xs unless a test
// passes another name, which is why that name turns up in expected text.
struct OutputCase {
  const char *name;
  const char *source;
  const char *output;
};

// GoogleTest finds this function through the parameter's type, so it must stay in the same
// namespace as the struct. Without it, a parameter would be shown as the raw bytes of its
// pointers, which can differ from run to run.
void PrintTo(const OutputCase &c, std::ostream *os) { *os << c.name; }

// ScriptTest already brings the GoogleTest base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class Constructs : public ScriptTest, public ::testing::WithParamInterface<OutputCase> {};

// The whole output is compared at once, so an extra line, a lost newline or a wrong order fails
// the case just as a wrong value does.
TEST_P(Constructs, PrintWhatXojoWould) { EXPECT_EQ(output(GetParam().source), GetParam().output); }

// Some expected values follow from rules. An array's declared bound is its last index, so items(2)
// has three elements and joins to "x,y,". A Static variable keeps its value between calls: 10
// becomes 11, 12 and then the printed 13. Narrow integers wrap: UInt8 255 plus 1 is 0, Int8 127
// plus 1 is -128. Weekdays count from Sunday as 1, so Thursday 29 February 2024 is day 5, and day
// 31 + 29 = 60 of the year. Names must be unique within the suite and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Language, Constructs,
    ::testing::Values(
        OutputCase{"ClassesWithPropertiesMethodsAndSharedMembers",
                   "Class Counter\n  Var count As Integer\n  Private Var step_ As Integer = 2\n  Shared made As Integer\n"
                   "  Const kName = \"counter\"\n"
                   "  Sub Constructor(start As Integer)\n    count = start\n    made = made + 1\n  End Sub\n"
                   "  Public Sub Bump()\n    count = count + step_\n  End Sub\n"
                   "  Function Value() As Integer\n    Return Me.count\n  End Function\n"
                   "  Shared Function Made() As Integer\n    Return made\n  End Function\nEnd Class\n"
                   "Var c As New Counter(5)\nc.Bump\nc.Bump\nVar d As Counter = New Counter(0)\nd.count = 40\n"
                   "Print Str(c.Value) + \" \" + Str(d.Value) + \" \" + Str(Counter.Made) + \" \" + Counter.kName\n"
                   "Print Str(c IsA Counter) + Str(c Is d)\n",
                   "9 40 2 counter\nTrueFalse\n"},
        OutputCase{"PropertiesAreArraysAndReadTheirClassesConstants",
                   "Class Bag\n  Const kSize As Integer = 2\n  Var items(kSize) As String\n  Var label As String = \"bag of \" + Str(kSize + 1)\n"
                   "  Sub Put(i As Integer, s As String)\n    items(i) = s\n  End Sub\nEnd Class\n"
                   "Var b As New Bag\nb.Put 0, \"x\"\nb.items(1) = \"y\"\nPrint b.label + \": \" + Join(b.items, \",\") + \" \" + b.items(1)\n",
                   "bag of 3: x,y, y\n"},
        OutputCase{"InheritanceSuperAndDestructor",
                   "Class Animal\n  Var name As String\n  Sub Constructor(n As String)\n    name = n\n  End Sub\n"
                   "  Function Speak() As String\n    Return name + \" speaks\"\n  End Function\n"
                   "  Sub Destructor()\n    Print \"gone \" + name\n  End Sub\nEnd Class\n"
                   "Class Dog\n  Inherits Animal\n  Function Speak() As String\n    Return Super.Speak + \" woof\"\n  End Function\nEnd Class\n"
                   "Var a As Animal = New Dog(\"Rex\")\nPrint a.Speak\nPrint Str(a IsA Animal) + Str(a IsA Dog)\na = Nil\nPrint \"end\"\n",
                   "Rex speaks woof\nTrueTrue\ngone Rex\nend\n"},
        OutputCase{"OperatorCompareOrdersScriptObjects",
                   "Class Version\n  Var n As Integer\n  Sub Constructor(n As Integer)\n    Me.n = n\n  End Sub\n"
                   "  Function Operator_Compare(other As Version) As Integer\n    Return n - other.n\n  End Function\nEnd Class\n"
                   "Var a As New Version(2)\nVar b As New Version(10)\nPrint Str(a < b) + Str(a = New Version(2)) + Str(b <= a)\n"
                   "Var all() As Version = Array(b, a, New Version(5))\nall.Sort\nPrint Str(all(0).n) + Str(all(1).n) + Str(all(2).n)\n",
                   "TrueTrueFalse\n2510\n"},
        OutputCase{"ModulesAreGlobalAndQualified",
                   "Module Tools\n  Const kLimit As Integer = 3\n  Var calls As Integer\n"
                   "  Function Clamp(n As Integer) As Integer\n    calls = calls + 1\n    Return Min(n, kLimit)\n  End Function\nEnd Module\n"
                   "Print Str(Clamp(7)) + Str(Tools.Clamp(1)) + Str(Tools.calls) + Str(kLimit)\nTools.calls = 0\nPrint Str(calls)\n",
                   "3123\n0\n"},
        OutputCase{"StaticRedimCallAndParamArray",
                   "Function Next_() As Integer\n  Static n As Integer = 10\n  n = n + 1\n  Return n\nEnd Function\n"
                   "Call Next_\nCall Next_()\nPrint Str(Next_)\n"
                   "Var a() As String\nRedim a(2)\nPrint Str(a.Count)\nRedim a(-1)\nPrint Str(a.Count)\n"
                   "Function Total(ParamArray xs() As Integer) As Integer\n  Var t As Integer\n  For Each x As Integer In xs\n"
                   "    t = t + x\n  Next\n  Return t\nEnd Function\nPrint Str(Total) + \" \" + Str(Total(1, 2, 3)) + \" \" + Str(Total(Array(4, 5)))\n",
                   "13\n3\n0\n0 6 9\n"},
        OutputCase{"ConditionalCompilationAndPragmas",
                   "#Pragma DisableBackgroundTasks\n#If TargetMacOS Or TargetDesktop Then\nPrint \"mac\"\n#ElseIf TargetLinux And Not TargetWindows\n"
                   "Print \"linux\"\n#Else\nPrint \"other\"\n#EndIf\n#If DebugBuild\n  #If TargetWindows\nPrint \"no\"\n  #Else\nPrint \"debug\"\n  #EndIf\n#EndIf\n",
                   "linux\ndebug\n"},
        OutputCase{"InlineIfPairsAndLiterals",
                   "Function Loud(s As String) As String\n  Print \"ran \" + s\n  Return s\nEnd Function\n"
                   "Print If(2 > 1, Loud(\"yes\"), Loud(\"no\"))\nVar p As Pair = \"k\" : 42\nPrint p.Left + \"=\" + p.Right.StringValue\n"
                   "Var chain As Pair = 1 : 2 : 3\nPrint Str(chain.Right IsA Pair)\n"
                   "Print Str(&hFF) + \" \" + Str(&b101) + \" \" + Str(&o17) + \" \" + Str(&cFF8000) + \" \" + Hex(&c00FF00FF)\n",
                   "ran yes\nyes\nk=42\nTrue\n255 5 15 16744448 FF00FF\n"},
        OutputCase{"IntegersWrapAtTheirWidth",
                   "Var b As UInt8 = 255\nb = b + 1\nVar s As Int8 = 127\ns = s + 1\nVar w As UInt16 = 0\nw = w - 1\n"
                   "Var u As UInt64 = &hFFFFFFFFFFFFFFFF\nVar i As Int32 = &h7FFFFFFF\ni = i + 1\n"
                   "Print Str(b) + \" \" + Str(s) + \" \" + Str(w) + \" \" + Str(u) + \" \" + Str(i)\n",
                   "0 -128 65535 18446744073709551615 -2147483648\n"},
        OutputCase{"NilOrderingAndVariantOperands",
                   "Var o As Dictionary\nTry\n  If o < New Dictionary Then Print \"?\"\nCatch e As NilObjectException\n  Print e.Message\nEnd Try\n"
                   "Var v As Variant = 5\nPrint \"n=\" + v\nPrint v + \"!\"\nVar w As Variant = 2.5\nPrint Str(v + w)\n",
                   "The object is Nil: cannot compare with '<'\nn=5\n5!\n7.5\n"},
        OutputCase{"BuiltinFunctions",
                   "Print Format(1234.5, \"#,##0.00\") + \"|\" + Format(0.256, \"0.0%\") + \"|\" + Format(-3.5, \"0.0\") + \"|\" + Format(7, \"000\")\n"
                   "Print \"a\" + EndOfLine + \"b\"\nPrint Str(CDbl(\"2.5\") * 2) + CStr(True) + CStr(7) + Str(CType(2.9, Integer))\n"
                   "Print Str(Integer.FromString(\"42\") + 1) + \" \" + String.FromArray(Array(\"x\", \"y\"), \"-\")\n"
                   "Print Str(VarType(1)) + \" \" + Str(VarType(\"s\")) + \" \" + Str(VarType(Nil)) + \" \" + Str(VarType(1.5))\n"
                   "Print Titlecase(\"hello wORLD\") + \"|\" + LTrim(\"  x \") + \"|\" + RTrim(\" y  \") + \"|\"\n"
                   "Print Str(CountFields(\"a,b,,c\", \",\")) + NthField(\"a,b,,c\", \",\", 2) + NthField(\"a\", \",\", 5) + \"|\"\n"
                   "Print Str(StrComp(\"a\", \"B\", 0)) + Str(StrComp(\"a\", \"B\", 1)) + Str(StrComp(\"x\", \"X\", 1)) + \" \" + Oct(64)\n",
                   "1,234.50|25.6%|-3.5|007\na\nb\n5True72\n43 x-y\n3 8 0 5\nHello World|x | y|\n4b|\n1-10 100\n"},
        OutputCase{"StringMethods",
                   "Var s As String = \"Hello World\"\n"
                   "Print Str(s.Length) + s.Left(2) + s.Middle(6, 3) + s.Right(2) + Str(s.IndexOf(\"o\")) + Str(s.IndexOf(5, \"o\"))\n"
                   "Print s.Replace(\"o\", \"0\") + \" \" + s.ReplaceAll(\"o\", \"0\") + \" \" + s.Uppercase + s.Lowercase + \" \" + \"ab cd\".Titlecase\n"
                   "Print Str(s.BeginsWith(\"hello\")) + Str(s.EndsWith(\"LD\")) + Str(s.EndsWith(\"x\")) + \" \" + \"  t \".Trim + \"|\"\n"
                   "Print Str(\"12\".ToInteger + 1) + \" \" + Str(\"2.5\".ToDouble * 2) + \" \" + String.FromArray(s.Split(\" \"), \"+\")\n",
                   "11HeWorld47\nHell0 World Hell0 W0rld HELLO WORLDhello world Ab Cd\nTrueTrueFalse t|\n13 5 Hello+World\n"},
        OutputCase{"ArrayMethods",
                   "Var a() As Integer\na.AddRow 3\na.AddRow 1\na.Add 2\nPrint Str(a.FirstIndex) + Str(a.LastIndex) + Str(a.IndexOf(1)) + Str(a.IndexOf(9))\n"
                   "a.Sort\nPrint Str(a(0)) + Str(a(1)) + Str(a(2))\na.RemoveAt(0)\nPrint Str(a.Count) + Str(a(0))\n",
                   "021-1\n123\n22\n"},
        OutputCase{"DictionaryMethods",
                   "Var d As New Dictionary(\"a\" : 1, \"b\" : \"two\")\nd.Value(3) = 4.5\nPrint Str(d.KeyCount) + Str(d.HasKey(\"A\"))\n"
                   "For Each e As DictionaryEntry In d\n  Print e.Key.StringValue + \"=\" + e.Value.StringValue\nNext\n"
                   "d.Remove(\"a\")\nPrint Str(d.KeyCount) + \" \" + d.Lookup(\"a\", \"none\").StringValue\nd.RemoveAll\nPrint Str(d.KeyCount)\n",
                   "3True\na=1\nb=two\n3=4.5\n2 none\n0\n"},
        // A UInt64 above the Integer maximum stays unsigned in a Dictionary and a Variant array.
        OutputCase{"DictionaryKeepsUInt64",
                   "Var big As UInt64 = &hFFFFFFFFFFFFFFFF\nVar d As New Dictionary\nd.Value(\"u\") = big\n"
                   "Print d.Value(\"u\").StringValue + \" \" + Str(d.Value(\"u\").Type) + \" \" + Str(d.Value(\"u\").DoubleValue > 1e19)\n"
                   "Var back As UInt64 = d.Value(\"u\")\nPrint Str(back)\nVar i As Int64 = d.Value(\"u\")\nPrint Str(i)\n"
                   "Var all() As Variant = d.Values\nPrint all(0).StringValue\n",
                   "18446744073709551615 3 True\n18446744073709551615\n-1\n18446744073709551615\n"},
        OutputCase{"DateTime",
                   "Var t As New DateTime(2024, 2, 29, 13, 5, 7)\nPrint t.SQLDateTime + \" \" + t.SQLDate + \" \" + Str(t.DayOfWeek) + \" \" + Str(t.DayOfYear)\n"
                   "Var again As New DateTime(t.SecondsFrom1970)\nPrint Str(again.Year) + Str(again.Month) + Str(again.Day) + Str(again.Hour) + Str(again.Minute) + Str(again.Second)\n"
                   "Print Str(DateTime.Now.Year >= 2024)\nVar d As New Dictionary\nd.Value(\"when\") = t\nVar back As DateTime = d.Value(\"when\")\nPrint back.SQLDate\n"
                   "Print Str(back = t) + Str(t < DateTime.Now) + Str(again > New DateTime(2024, 2, 29))\n",
                   "2024-02-29 13:05:07 2024-02-29 5 60\n20242291357\nTrue\n2024-02-29\nTrueTrueTrue\n"},
        OutputCase{"SystemModule",
                   "Var t0 As Double = System.Microseconds\nApp.DoEvents(20)\nPrint Str(System.Microseconds - t0 >= 20000) + Str(System.Ticks >= 0)\n"
                   "Print System.CommandLine + \" \" + Str(Args.Count) + Args(0)\n",
                   "TrueTrue\ntest.xs 1test.xs\n"}),
    [](const ::testing::TestParamInfo<OutputCase> &info) { return std::string(info.param.name); });

// One file goes through its whole life here: written and read as text, extended and read as
// binary, listed with its folder and removed. The steps build on each other, so a changed early
// line shifts the lengths, positions and counts expected later.
TEST_F(ScriptTest, FolderItemsAndStreamsWorkOnFiles) {
  xhost_test::TempFolder dir{"xscript-files"};
  // The path becomes a string literal inside the script, so it must not contain a double quote.
  std::string setup = "Var root As New FolderItem(\"" + dir.path() + "\")\n";
  // "one" with its line end takes 4 bytes and "two" 3, so the length is 7. The 32-bit 258 is
  // appended at position 7, making 11 bytes; reading it back from 7 leaves the position at 11, the
  // end of the file. ChildAt counts from 0, so index 1 is sub, after notes.txt. Left(0) goes
  // through Parent but prints nothing, as the temporary folder's name is not fixed. After both
  // removals the count is 0, and opening a missing file raises IOException.
  EXPECT_EQ(output(setup +
                   "Var f As FolderItem = root.Child(\"notes.txt\")\nVar o As TextOutputStream = TextOutputStream.Create(f)\n"
                   "o.WriteLine \"one\"\no.Write \"two\"\no.Close\nVar i As TextInputStream = TextInputStream.Open(f)\n"
                   "While Not i.EndOfFile\n  Print \"> \" + i.ReadLine\nWend\ni.Close\n"
                   "Print Str(f.Length) + Str(f.Exists) + Str(f.IsFolder) + \" \" + f.Extension + Str(f.ModificationDateTime.Year > 2000)\n"
                   "Var b As BinaryStream = BinaryStream.Open(f, True)\nb.Position = b.Length\nb.WriteInt32 258\nb.Position = 7\n"
                   "Print Str(b.ReadInt32) + \" \" + Str(b.Length) + Str(b.EndOfFile)\nb.Close\n"
                   "root.Child(\"sub\").CreateFolder\nFor Each c As FolderItem In root.Children\n  Print c.Name\nNext\n"
                   "Print Str(root.Count) + root.ChildAt(1).Name + \" \" + root.Child(\"sub\").Parent.Name.Left(0)\n"
                   "root.Child(\"sub\").Remove\nf.Remove\nPrint Str(root.Count) + Str(f.Exists)\n"
                   "Try\n  Var missing As TextInputStream = TextInputStream.Open(root.Child(\"none\"))\nCatch e As IOException\n"
                   "  Print \"IOException\"\nEnd Try\n"),
            "> one\n> two\n7TrueFalse txtTrue\n258 11True\nnotes.txt\nsub\n2sub \n0False\nIOException\n");
}

// The home folder differs between machines, so the script compares the two paths itself and prints
// only the result.
TEST_F(ScriptTest, SpecialFoldersFollowTheEnvironment) {
  // For Documents only the name is checked, so the test also passes where that folder does not
  // exist; the temporary folder has to exist.
  EXPECT_EQ(output("Print Str(SpecialFolder.UserHome.NativePath = System.EnvironmentVariable(\"HOME\"))\n"
                   "Print SpecialFolder.Documents.Name + \" \" + Str(SpecialFolder.Temporary.Exists)\n"),
            "True\nDocuments True\n");
}

// Calls the runner directly, because the arguments travel in RunOptions and the script gets a name
// of its own, s.xs.
TEST_F(ScriptTest, ArgumentsReachTheScript) {
  std::ostringstream out, err;
  xscript::RunOptions options;
  // The second argument contains a space, to show that it stays one argument all the way into the
  // script.
  options.args = {"a", "b c"};
  int status = xscript::run_source(host(), "Print System.CommandLine\nFor Each a As String In Args\nPrint a\nNext\n", "s.xs", out,
                                   err, options);
  // The error text is attached here, so a script that stops early shows its reason and not just a
  // wrong status.
  EXPECT_EQ(status, 0) << err.str();
  // The script's name comes first in both forms, so two arguments give three lines from Args.
  // CommandLine puts quotes around the argument with the space, which keeps it apart from its
  // neighbours; Args holds it without quotes.
  EXPECT_EQ(out.str(), "s.xs a \"b c\"\ns.xs\na\nb c\n");
}

// A script class that subclasses a plug-in class implements its event; the
// plug-in's constructor runs through Super.Constructor.
TEST_F(ScriptTest, ScriptClassesSubclassPluginClassesAndImplementTheirEvents) {
  // Fire returns what the Ping handler returns. For Doubler that is 4 * 2 plus the Counter of 1,
  // so 9. Tripler inherits the handler but its constructor sets factor to 3, and its Counter is
  // still 0, so 5 * 3 gives 15, even through a variable of type TPBase. A plain TPBase has no
  // handler and gives -1, adding nothing to seen, which therefore reads 45. Made passes 4 + 1 to
  // the plug-in's constructor, and Own returns that 5.
  EXPECT_EQ(output("Module Log\n  Var seen As String\nEnd Module\n"
                   "Class Doubler\n  Inherits TPBase\n  Var factor As Integer = 2\n"
                   "  Event Ping(n As Integer) As Integer\n    seen = seen + Str(n)\n    Return n * factor + Me.Counter\n  End Event\n"
                   "End Class\n"
                   "Class Tripler Inherits Doubler\n  Sub Constructor()\n    factor = 3\n  End Sub\nEnd Class\n"
                   "Var d As New Doubler\nd.Counter = 1\nPrint Str(d.Fire(4))\nVar t As TPBase = New Tripler\nPrint Str(t.Fire(5))\n"
                   "Print Str(New TPBase().Fire(1)) + \" \" + Log.seen + \" \" + Str(t IsA TPBase)\n"
                   "Class Made Inherits TPDerived\n  Sub Constructor(n As Integer)\n    Super.Constructor(n + 1)\n  End Sub\nEnd Class\n"
                   "Print Str(New Made(4).Own)\n"),
            "9\n15\n-1 45 True\n5\n");
}

// Catch clauses are tried in order and match by class, including superclasses, for exceptions
// declared in the script as well as the framework's own.
TEST_F(ScriptTest, ScriptExceptionClassesAreRaisedAndCaughtByClass) {
  // BadNumber passes the OutOfBoundsException clause and stops at ParseError, its superclass. It
  // declares no constructor, so the inherited one takes the message and the number, printed
  // together as "not a number7". In the second part the message is set after construction, and the
  // handler must see the later value. The last part assigns the caught exception to an IOException
  // variable and still finds it to be a RuntimeException.
  EXPECT_EQ(output("Class ParseError Inherits RuntimeException\nEnd Class\nClass BadNumber Inherits ParseError\nEnd Class\n"
                   "Try\n  Raise New BadNumber(\"not a number\", 7)\nCatch e As OutOfBoundsException\n  Print \"wrong\"\n"
                   "Catch e As ParseError\n  Print e.Message + Str(e.ErrorNumber) + \" \" + Str(e IsA BadNumber) + Str(e IsA RuntimeException)\nEnd Try\n"
                   "Var err As New ParseError\nerr.Message = \"set later\"\nTry\n  Raise err\nCatch e As RuntimeException\n  Print e.Message\nEnd Try\n"
                   "Try\n  Var missing As TextInputStream = TextInputStream.Open(New FolderItem(\"/no/such/file\"))\n"
                   "Catch e As IOException\n  Var io As IOException = e\n  Print Str(io IsA RuntimeException)\nEnd Try\n"),
            "not a number7 TrueTrue\nset later\nTrue\n");
  // The class is declared below the Raise that uses it, so declarations have to be known before
  // the first statement runs.
  ScriptRun r = run("Print \"x\"\nRaise New BadNumber(\"no\")\nClass BadNumber Inherits RuntimeException\nEnd Class\n");
  // An exception that nobody catches ends with 2, apart from the 1 of a script using something the
  // runner does not accept.
  EXPECT_EQ(r.status, 2);
  // The message names the line of the Raise, the second one, and the object's own class rather
  // than RuntimeException.
  EXPECT_EQ(r.err, "test.xs:2: uncaught BadNumber: no\n");
}

// A handler bound inside a class must run on the object that bound it, since the text it collects
// is read back from that same object.
TEST_F(ScriptTest, AddHandlerBindsMethodsOfScriptObjects) {
  // The handler takes the sender first and the event's own parameters after it, so Ping's single n
  // becomes the second parameter. Fire(2) and Fire(3) return 20 and 30, printed without a gap as
  // 2030. The handler appended 2 and then 3 to heard, which gives 23 and shows that the two calls
  // reached the same Listener.
  EXPECT_EQ(output("Class Listener\n  Var heard As String\n  Var source As TPBase\n"
                   "  Sub Constructor()\n    source = New TPBase\n    AddHandler source.Ping, AddressOf OnPing\n  End Sub\n"
                   "  Function OnPing(sender As TPBase, n As Integer) As Integer\n    heard = heard + Str(n)\n    Return n * 10\n  End Function\n"
                   "End Class\nVar l As New Listener\nPrint Str(l.source.Fire(2)) + Str(l.source.Fire(3)) + \" \" + l.heard\n"),
            "2030 23\n");
}

// Here the handler is a function outside any class, so there is no object behind it, and the weak
// form must still bind and call it.
TEST_F(ScriptTest, AddHandlerTakesWeakAddressOf) {
  // Fire(1) passes 1 on as n, and the handler's 1 + 100 comes back through the plug-in as 101.
  EXPECT_EQ(output("Var o As New TPBase\nFunction OnPing(sender As TPBase, n As Integer) As Integer\n  Return n + 100\nEnd Function\n"
                   "AddHandler o.Ping, WeakAddressOf OnPing\nPrint Str(o.Fire(1))\n"),
            "101\n");
}

// The error is the complete expected text, with file name, line and final newline. Lines count
// from 1 within source, so adding a line above the faulty one means raising the number in error
// too.
struct UnsupportedCase {
  const char *name;
  const char *source;
  const char *error;
};

// The overload above takes only OutputCase, so this type needs its own to be shown by name.
void PrintTo(const UnsupportedCase &c, std::ostream *os) { *os << c.name; }

// A fixture has one parameter type, so error cases need a class of their own. It serves two lists
// of cases, one for constructs the runner does not have and one for wrong uses of those it has.
class Unsupported : public ScriptTest, public ::testing::WithParamInterface<UnsupportedCase> {};

TEST_P(Unsupported, SaySoWithFileAndLine) {
  ScriptRun r = run(GetParam().source);
  // Status 1 means the script was turned down, as opposed to the 2 of an exception that escapes at
  // run time.
  EXPECT_EQ(r.status, 1);
  // Comparing the whole error text also checks that nothing follows the first message: the runner
  // stops there instead of collecting further errors.
  EXPECT_EQ(r.err, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Language, Unsupported,
    ::testing::Values(
        UnsupportedCase{"Structure", "Structure Point\nx As Integer\nEnd Structure\n", "test.xs:1: 'Structure' is not supported by plughost\n"},
        UnsupportedCase{"Enum", "Enum Color\nRed\nEnd Enum\n", "test.xs:1: 'Enum' is not supported by plughost\n"},
        UnsupportedCase{"Delegate", "Delegate Sub Handler()\n", "test.xs:1: 'Delegate' is not supported by plughost\n"},
        UnsupportedCase{"Declare", "Declare Function getpid Lib \"libc\" () As Integer\n", "test.xs:1: 'Declare' is not supported by plughost\n"},
        UnsupportedCase{"GoTo", "Sub S()\nGoTo done\nEnd Sub\n", "test.xs:2: 'GoTo' is not supported by plughost\n"},
        UnsupportedCase{"RaiseEvent", "Class C\nSub S()\nRaiseEvent Changed\nEnd Sub\nEnd Class\n", "test.xs:3: 'RaiseEvent' is not supported by plughost\n"},
        UnsupportedCase{"ComputedProperty", "Class C\nComputedProperty Size As Integer\nEnd Class\n", "test.xs:2: 'ComputedProperty' is not supported by plughost\n"},
        UnsupportedCase{"OldExceptionBlock", "Sub S()\nPrint 1\nException err As RuntimeException\nEnd Sub\n", "test.xs:3: 'Exception' is not supported by plughost\n"},
        UnsupportedCase{"AssignsParameter", "Sub Put(k As String, Assigns v As Integer)\nEnd Sub\n", "test.xs:1: 'Assigns' is not supported by plughost\n"},
        UnsupportedCase{"TwoDimensions", "Var grid(2, 3) As Integer\n", "test.xs:1: an array of more than one dimension is not supported by plughost\n"},
        UnsupportedCase{"RedimTwoDimensions", "Var grid() As Integer\nRedim grid(2, 3)\n", "test.xs:2: an array of more than one dimension is not supported by plughost\n"},
        UnsupportedCase{"NestedClass", "Module M\nClass C\nEnd Class\nEnd Module\n", "test.xs:2: a Class inside a class or module is not supported by plughost\n"},
        UnsupportedCase{"InheritsABuiltinClass", "Class Mine Inherits Dictionary\nEnd Class\nPrint 1\n", "test.xs:1: a class that Inherits Dictionary is not supported by plughost\n"},
        UnsupportedCase{"TagLines", "#tag Class\nPrint 1\n", "test.xs:1: '#tag' is not supported by plughost\n"},
        UnsupportedCase{"OperatorLookup", "Class V\nFunction Operator_Lookup(name As String) As Integer\nReturn 1\nEnd Function\nEnd Class\n",
                        "test.xs:2: 'Operator_Lookup' is not supported by plughost\n"},
        UnsupportedCase{"MemberOfABuiltinClass", "Var m As New MemoryBlock(8)\n\nVar c As Color = m.ColorValue(0, 32)\n",
                        "test.xs:3: 'MemoryBlock.ColorValue' is not supported by plughost\n"},
        UnsupportedCase{"Handles", "Class C\nSub Tick() Handles Timer1.Action\nEnd Sub\nEnd Class\n", "test.xs:2: 'Handles' is not supported by plughost\n"}),
    [](const ::testing::TestParamInfo<UnsupportedCase> &info) { return std::string(info.param.name); });

// Wrong uses of interfaces, operators, overloads and the runner's own
// classes stop the same way, at the line, saying what was expected.
INSTANTIATE_TEST_SUITE_P(
    WrongUse, Unsupported,
    ::testing::Values(
        UnsupportedCase{"InterfaceMethodTheClassLacks",
                        "Interface Shape\nFunction Area() As Double\nSub Scale(k As Double)\nEnd Interface\n"
                        "Class Blob Implements Shape\nFunction Area() As Double\nReturn 1\nEnd Function\nEnd Class\nPrint 1\n",
                        "test.xs:5: class Blob Implements Shape but lacks its method 'Sub Scale(k As Double)'\n"},
        UnsupportedCase{"InterfaceMethodWithOtherParameters",
                        "Interface Shape\nFunction Area() As Double\nEnd Interface\n"
                        "Class Blob\nImplements Shape\nFunction Area(k As Double) As Double\nReturn k\nEnd Function\nEnd Class\n",
                        "test.xs:4: class Blob Implements Shape but lacks its method 'Function Area() As Double'\n"},
        UnsupportedCase{"NewOfAnInterface", "Interface Shape\nSub Draw()\nEnd Interface\n\nVar s As New Shape\n",
                        "test.xs:5: expected a class after 'New', found the interface Shape\n"},
        UnsupportedCase{"InterfaceMethodWithCode", "Interface Shape\nSub Draw()\nPrint 1\nEnd Sub\nEnd Interface\n",
                        "test.xs:3: expected 'End Sub' or 'End Function': an interface method has no code, found 'Print'\n"},
        UnsupportedCase{"OperandTheOperatorDoesNotTake",
                        "Class V\nFunction Operator_Add(o As V) As V\nReturn o\nEnd Function\nEnd Class\n"
                        "Var v As New V\nVar w As V = v + \"text\"\n",
                        "test.xs:7: expected two numbers or two strings for '+', found V and String\n"},
        UnsupportedCase{"ArgumentsNoOverloadTakes",
                        "Class P\nSub Show(s As String)\nEnd Sub\nSub Show(n As Integer)\nEnd Sub\nEnd Class\n"
                        "Var p As New P\np.Show(True)\n",
                        "test.xs:8: expected the arguments of one of the 2 overloads of Show, found (Boolean)\n"},
        UnsupportedCase{"TwoOverloadsWithTheSameParameters",
                        "Sub Show(s As String)\nEnd Sub\nSub Show(t As String)\nEnd Sub\n",
                        "test.xs:3: a second definition of 'Show' with the same parameters\n"},
        UnsupportedCase{"ExtendsInAClass", "Class C\nSub Twice(Extends n As Integer)\nEnd Sub\nEnd Class\n",
                        "test.xs:2: expected 'Extends' only in a method of a module\n"}),
    [](const ::testing::TestParamInfo<UnsupportedCase> &info) { return std::string(info.param.name); });

}  // namespace
