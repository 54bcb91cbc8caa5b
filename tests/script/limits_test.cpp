// Scripts that push the runner's limits stop with an error, never a crash:
// deep nesting, arrays inside themselves, arrays nested very deeply.
#include "script_test.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace {

std::string repeat(const std::string &piece, int times, const std::string &separator = "") {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? separator : "") + piece;
  return out;
}

bool ends_with(const std::string &s, const std::string &end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

const char *const kTooDeep = "the script nests too deeply\n";

}  // namespace

TEST_F(ScriptTest, ALongLeftAssociativeChainRuns) {
  EXPECT_EQ(output("Var x As Integer = " + repeat("1", 15000, " + ") + "\nPrint Str(x)\n"), "15000\n");
  EXPECT_EQ(output("Var s As String = " + repeat("\"a\"", 15000, " & ") + "\nPrint Str(s.Length)\n"), "15000\n");
  EXPECT_EQ(output("Var b As Boolean = " + repeat("True", 15000, " And ") + "\nPrint Str(b)\n"), "True\n");
}

struct DeepCase {
  const char *name;
  std::string source;
  const char *error_end;
};

void PrintTo(const DeepCase &c, std::ostream *os) { *os << c.name; }

class TooDeep : public ScriptTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(TooDeep, StopsWithTheLine) {
  ScriptRun r = run(GetParam().source);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("test.xs:", 0), 0u) << r.err;
  EXPECT_TRUE(ends_with(r.err, GetParam().error_end)) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TooDeep,
    ::testing::Values(
        DeepCase{"PowerChain", "Var x As Double = " + repeat("1", 15000, " ^ ") + "\n",
                 "expected fewer nested parentheses and operators\n"},
        DeepCase{"PlusSigns", "Var x As Integer = " + repeat("+", 15000) + "1\n",
                 "expected fewer nested parentheses and operators\n"},
        DeepCase{"NestedIfs", repeat("If True Then\n", 100000) + "Print 1\n" + repeat("End If\n", 100000), kTooDeep},
        DeepCase{"NestedLoops", repeat("While False\n", 100000) + repeat("Wend\n", 100000), kTooDeep},
        DeepCase{"APropertyMakingItsOwnClass", "Class Node\n  Var child As New Node\nEnd Class\nVar n As New Node\n",
                 kTooDeep}),
    [](const ::testing::TestParamInfo<DeepCase> &info) { return std::string(info.param.name); });

// Runs scripts on a thread of a small stack.
class SmallStack : public ScriptTest {
 protected:
  ScriptRun run_on_stack(size_t bytes, const std::string &source) {
    struct Job {
      SmallStack *test;
      const std::string &source;
      ScriptRun result;
    } job{this, source, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    auto body = [](void *p) -> void * {
      Job &j = *static_cast<Job *>(p);
      j.result = j.test->run(j.source);
      return nullptr;
    };
    int rc = pthread_create(&thread, &attr, body, &job);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(rc, 0);
    if (rc == 0) pthread_join(thread, nullptr);
    return job.result;
  }
};

// Recursion within the call limit, each call deep in operators: the runner
// stops it rather than overflow the stack.
TEST_F(SmallStack, DeepRecursionStops) {
  std::string operators = "n";
  for (int i = 0; i < 150; ++i) operators = "(1 + " + operators + ")";
  ScriptRun r = run_on_stack(size_t(4) << 20, "Function F(n As Integer) As Integer\nIf n = 0 Then Return 0\nReturn F(n - 1) + " +
                                                  operators + "\nEnd Function\nPrint Str(F(990))\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.rfind("test.xs:2: ", 0) == 0 || r.err.rfind("test.xs:3: ", 0) == 0) << r.err;
  EXPECT_TRUE(ends_with(r.err, std::string("expected fewer nested blocks, calls and operators: ") + kTooDeep)) << r.err;
}

TEST_F(ScriptTest, AnArrayInsideItselfIsRefusedWhereItWouldRecurse) {
  ScriptRun r = run("Var a() As Variant\na.Add(New Dictionary)\na.Add(a)\nPrint Str(a.Count) + Str(a(1).Count)\n"
                    "Var d As New Dictionary\nd.Value(\"a\") = a\n");
  EXPECT_EQ(r.out, "22\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "test.xs:6: expected an array that does not contain itself, found Variant() inside itself\n");
  // Arrays holding each other are freed when the run ends: the fixture finds no Dictionary left.
  EXPECT_EQ(output("Var a() As Variant\nVar b() As Variant\na.Add(b)\nb.Add(a)\nb.Add(New Dictionary)\nPrint Str(a(0).Count)\n"),
            "2\n");
}

TEST_F(ScriptTest, AnArrayNestedVeryDeeplyIsFreed) {
  EXPECT_EQ(output("Var b As Variant\nFor i As Integer = 1 To 300000\nVar c() As Variant\nc.Add(b)\nb = c\nNext\n"
                   "b = Nil\nPrint \"freed\"\n"),
            "freed\n");
}

TEST_F(ScriptTest, MemoryRunningOutRaisesOutOfMemoryException) {
  EXPECT_EQ(output("Try\nVar m As New MemoryBlock(&h7FFFFFFFFFFFFFF0)\nCatch e As OutOfMemoryException\n"
                   "Print e.Message\nEnd Try\n"),
            "Cannot allocate a MemoryBlock of 9223372036854775792 bytes\n");
#ifdef TESSIK_SANITIZE
  // AddressSanitizer's shadow takes terabytes of address space, so a limit
  // near what the process uses cannot be set, and its operator new ends the
  // process when memory runs out instead of throwing std::bad_alloc.
  GTEST_SKIP() << "an address-space limit cannot run under AddressSanitizer";
#endif
  // A string doubled until the address space, limited here, runs out.
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = pages * size_t(sysconf(_SC_PAGESIZE)) + (size_t(512) << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  ScriptRun r = run("Var s As String = \"x\"\nTry\nWhile True\ns = s + s\nWend\n"
                    "Catch e As OutOfMemoryException\nPrint \"caught: \" + e.Message\nEnd Try\n"
                    "s = \"\"\nWhile True\ns = s + s + \"x\"\nWend\n");
  setrlimit(RLIMIT_AS, &before);
  EXPECT_EQ(r.out, "caught: Out of memory\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "test.xs:11: uncaught OutOfMemoryException: Out of memory\n");
}
