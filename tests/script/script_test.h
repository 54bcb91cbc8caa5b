// Runs script text in the test's host and keeps what it printed.
#pragma once

#include "plugin_test.h"
#include "xscript/script.h"

#include <sstream>

struct ScriptRun {
  int status;
  std::string out, err;
};

class ScriptTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override {
#ifdef XHOST_TEST_PLUGIN
    return {XHOST_TEST_PLUGIN};
#else
    return {};
#endif
  }
  ScriptRun run(const std::string &source) {
    std::ostringstream out, err;
    int status = xscript::run_source(host(), source, "test.xs", out, err);
    return {status, out.str(), err.str()};
  }
  // Runs a script that must succeed and answers its output.
  std::string output(const std::string &source) {
    ScriptRun r = run(source);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};
