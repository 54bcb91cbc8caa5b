// plughost list: the listing of a good plug-in, and the record checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
  std::string out;
  int status;
};

ToolRun plughost(const std::string &args) {
  std::string command = std::string(XHOST_PLUGHOST) + " " + args + " 2>&1";
  FILE *p = popen(command.c_str(), "r");
  ToolRun r{"", -1};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(PlughostList, PrintsClassesAsTheIDEShowsThem) {
  ToolRun r = plughost(std::string("list ") + XHOST_TEST_PLUGIN);
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char *part : {"class TPDerived    (xhost_test_plugin.so)\n  superclass: TPBase\n",
                           "  instance data: 16 bytes at offset 80\n",
                           "    Handle As Integer    flags 0x6, direct field at offset 0\n",
                           "    Item(key as String) as Integer    flags 0x4, assignable\n",
                           "  events:\n    Ping(n as Integer) as Integer\n",
                           "  constants:\n    kAnswer = 42\n    kMask=&h10\n",
                           "  shared properties:\n    Shared As Integer    flags 0x26, attribute Hidden\n",
                           "    Destructor    flags 0x84\n"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin:\n" << r.out;
}

TEST(PlughostList, BrokenRecordsAreNamedAndFail) {
  ToolRun r = plughost(std::string("list ") + XHOST_BROKEN_PLUGIN);
  EXPECT_EQ(r.status, 1) << r.out;
  for (const char *part : {"broken record: class Child: superclass Parent is not registered before it",
                           "broken record: class Small: direct field Handle at offset 8 lies outside the 8 bytes of instance data",
                           "broken record: class Small: method \"broken(a)\" does not parse: expected \"As\" after parameter a",
                           "superclass: Parent (not registered)"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin:\n" << r.out;
}

TEST(PlughostList, MissingPluginAndUsage) {
  ToolRun missing = plughost("list /nonexistent/plugin.so");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot load plug-in /nonexistent/plugin.so"), std::string::npos) << missing.out;
  EXPECT_EQ(plughost("").status, 64);
  EXPECT_EQ(plughost("list").status, 64);
}

}  // namespace
