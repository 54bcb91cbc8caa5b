// plughost list: the listing of a good plug-in in the IDE form and as
// records, and the record checks. The listing of the family and Tessik is
// compared whole with a golden file (tests/tools).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the plughost executable as a child process and checks its exit status and printed text for
// a good plug-in, a broken one, a missing one and incomplete command lines. plughost() returns
// output and status together, and expect_parts() then searches the output for fragments, so
// unrelated lines may change without failing a test. The expected statuses are 0 for a clean
// listing, 1 for broken records, 2 for a plug-in that cannot be loaded and 64 for wrong usage.
struct ToolRun {
  std::string out;
  int status;
};

// The shell splits args into words, so one string can carry the command, its options and the path.
// Standard error is folded into standard output, which lets the tests find error messages in the
// same text.
ToolRun plughost(const std::string &args) {
  std::string command = std::string(XHOST_PLUGHOST) + " " + args + " 2>&1";
  FILE *p = popen(command.c_str(), "r");
  ToolRun r{"", -1};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  // Reading to the end comes first, so the child is never stuck on a full pipe while pclose waits
  // for it. The exit code is only meaningful after a normal exit; a child ended by a signal gives
  // -1, which matches no expected status.
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Each part is searched from the start of the output, so the order of the parts is not checked. A
// missing part does not stop the loop, and the whole output is printed with it.
void expect_parts(const ToolRun &r, std::initializer_list<const char *> parts) {
  for (const char *part : parts) EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin:\n" << r.out;
}

TEST(PlughostList, PrintsClassesAsTheIDEShowsThem) {
  ToolRun r = plughost(std::string("list ") + XHOST_TEST_PLUGIN);
  EXPECT_EQ(r.status, 0) << r.out;
  // Fragments that span lines also fix what stands next to what: the reading form of Item must be
  // followed directly by the one with Assigns. The 18 inherited members depend on what TPBase
  // declares, so a change there can change this text.
  expect_parts(r, {"// xhost_test_plugin.so\n\nClass TPBase\n\n  Property Counter As Integer\n",
                   "  Function Item(key As String) As Integer\n"
                   "  Sub Item(key As String, Assigns value As Integer)\n",
                   "  Sub Bump(ByRef n As Integer, by As Integer = 1)\n",
                   "  Function Mix(a As Int32, b As Double, c As Single, d As Boolean) As Double\n",
                   "\n  Shared Function HostVersion() As Double\n",
                   "\n  Event Ping(n As Integer) As Integer\n",
                   "\n  Const kAnswer As Integer = 42\n  Const kMask As Integer = &h10\nEnd Class\n",
                   "Class TPDerived\n  Inherits TPBase\n\n  Sub Constructor(n As Integer)\n  Function Own() As Integer\n"
                   "\n  // inherits 18 members from TPBase\nEnd Class\n",
                   "  Shared Function JoinStrings(a() As String) As String\n",
                   "  Shared Function Squares(n As Integer) As Integer()\n"});
  // Hidden members: the shared property with the Hidden attribute and the
  // Destructor method with the hidden flag.
  EXPECT_EQ(r.out.find("Shared Property Shared"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Destructor"), std::string::npos) << r.out;
  // With --inherited, the members a superclass hands down, one by one.
  expect_parts(plughost(std::string("list --inherited ") + XHOST_TEST_PLUGIN),
               {"  Function Own() As Integer\n\n  // Inherited from TPBase\n  Property Counter As Integer\n"});
}

TEST(PlughostList, RecordsShowFlagsAndOffsets) {
  ToolRun r = plughost(std::string("list --records ") + XHOST_TEST_PLUGIN);
  EXPECT_EQ(r.status, 0) << r.out;
  // This form shows what the IDE form hides: the shared property with its attribute, and
  // Destructor. Constants appear as their declaration text, so kMask=&h10 keeps its missing
  // spaces.
  expect_parts(r, {"class TPDerived    (xhost_test_plugin.so)\n  superclass: TPBase\n",
                   "  instance data: 16 bytes at offset 80\n",
                   "    Handle As Integer    flags 0x6, direct field at offset 0\n",
                   "    Item(key as String) as Integer    flags 0x4, assignable\n",
                   "  events:\n    Ping(n as Integer) as Integer\n",
                   "  constants:\n    kAnswer = 42\n    kMask=&h10\n",
                   "  shared properties:\n    Shared As Integer    flags 0x26, attribute Hidden\n",
                   "    Destructor    flags 0x84\n"});
}

TEST(PlughostList, BrokenRecordsAreNamedAndFail) {
  for (const char *form : {"list ", "list --records "}) {
    ToolRun r = plughost(form + std::string(XHOST_BROKEN_PLUGIN));
    EXPECT_EQ(r.status, 1) << r.out;
    // Child is registered before Parent, so its superclass is unknown at that moment even though
    // Parent follows. Small has 8 bytes of data, offsets 0 to 7, so a field at offset 8 starts
    // just past the end.
    expect_parts(r, {"broken record: class Child: superclass Parent is not registered before it",
                     "broken record: class Small: direct field Handle at offset 8 lies outside the 8 bytes of instance data",
                     "broken record: class Small: method \"broken(a)\" does not parse: expected \"As\" after parameter a"});
  }
  // A fault does not cut the listing short: the broken classes are still printed, with a note in
  // place of what could not be resolved.
  expect_parts(plughost(std::string("list --records ") + XHOST_BROKEN_PLUGIN), {"superclass: Parent (not registered)"});
  expect_parts(plughost(std::string("list ") + XHOST_BROKEN_PLUGIN),
               {"Class Child\n  Inherits Parent\nEnd Class\n", "  // does not parse: broken(a)\n"});
}

TEST(PlughostList, MissingPluginAndUsage) {
  ToolRun missing = plughost("list /nonexistent/plugin.so");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot load plug-in /nonexistent/plugin.so"), std::string::npos) << missing.out;
  // Without a plug-in path the command line itself is wrong, which gives 64 rather than the 2 of a
  // path that fails to load. An option does not count as the path.
  EXPECT_EQ(plughost("").status, 64);
  EXPECT_EQ(plughost("list").status, 64);
  EXPECT_EQ(plughost("list --records").status, 64);
}

}  // namespace
