// Fixture for the family's tests: the host with QuorvelCore loaded; the
// readers for Variants and Dictionaries come with the shared fixture.
#pragma once

#include "plugin_test.h"

#include <cstdint>
#include <string>
#include <vector>

class FamilyTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN}; }

  int64_t live(const std::string &cls);
};
