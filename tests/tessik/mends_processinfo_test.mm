// The operating system's version numbers and the thermal state through
// NSProcessInfoZRV, as the running system reports them. macOS answers both
// itself, from facts of its own.
#include "plugin_test.h"

#import <Foundation/Foundation.h>

#include <stdio.h>

#include <filesystem>
#include <string>

using xhost::Obj;

namespace {

#if !defined(__APPLE__)

class SystemFactsTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }
  Obj info() { return host().call_shared<Obj>("NSProcessInfoZRV", "processInfo"); }
};

// Whether the system reports a thermal zone with a trip point.
bool SystemReportsTripPoints() {
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator("/sys/class/thermal", error))
    if (entry.path().filename().string().rfind("thermal_zone", 0) == 0 &&
        std::filesystem::exists(entry.path() / "trip_point_0_temp") && std::filesystem::exists(entry.path() / "temp"))
      return true;
  return false;
}

TEST_F(SystemFactsTest, VersionNumbersAreThoseTheVersionStringBeginsWith) {
  Obj p = info();
  const std::string text = host().get<std::string>(p, "operatingSystemVersionString");
  long long expected[3] = {0, 0, 0};
  ASSERT_GE(sscanf(text.c_str(), "%lld.%lld.%lld", &expected[0], &expected[1], &expected[2]), 1) << text;
  EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionMajor"), expected[0]) << text;
  EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionMinor"), expected[1]) << text;
  EXPECT_EQ(host().get<int64_t>(p, "operationSystemVersionPatch"), expected[2]) << text;
  int64_t major = -7, minor = -7, patch = -7;
  host().call(p, "operationSystemVersion", &major, &minor, &patch);
  EXPECT_EQ(major, expected[0]);
  EXPECT_EQ(minor, expected[1]);
  EXPECT_EQ(patch, expected[2]);
  // A wrapper that holds no process object still answers -1.
  Obj empty = host().new_object("NSProcessInfoZRV");
  EXPECT_EQ(host().get<int64_t>(empty, "operationSystemVersionMajor"), -1);
}

TEST_F(SystemFactsTest, ThermalStateIsAnsweredWhereTheSystemReportsTripPoints) {
  const int64_t state = host().get<int64_t>(info(), "thermalState");
  if (SystemReportsTripPoints()) {
    EXPECT_GE(state, 0);
    EXPECT_LE(state, 3);
  } else {
    EXPECT_EQ(state, -1);
  }
}

#endif

}  // namespace
