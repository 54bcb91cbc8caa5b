// The thermal state that thermal zones laid out as /sys/class/thermal imply.
#import "TessikPlatform/NSProcessInfo+Tessik.h"

#include "pool_test_base.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Trip {
  long long temperature;
  const char *type;
};

struct Zone {
  const char *temperature;  // nullptr: no temp file
  std::vector<Trip> trips;
};

struct Case {
  const char *what;
  std::vector<Zone> zones;
  long expected;
};

class ThermalZones : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    char pattern[] = "/tmp/tessik-thermal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    PlatformTest::TearDown();
  }
  // A fresh tree under root_ holding the zones (and a cooling device, which
  // is no zone).
  std::string Lay(const std::vector<Zone> &zones) {
    const std::string tree = root_ + "/t" + std::to_string(trees_++);
    std::filesystem::create_directories(tree + "/cooling_device0");
    std::ofstream(tree + "/cooling_device0/cur_state") << "3\n";
    for (size_t z = 0; z < zones.size(); z++) {
      const std::string zone = tree + "/thermal_zone" + std::to_string(z);
      std::filesystem::create_directories(zone);
      if (zones[z].temperature) std::ofstream(zone + "/temp") << zones[z].temperature << "\n";
      for (size_t t = 0; t < zones[z].trips.size(); t++) {
        std::ofstream(zone + "/trip_point_" + std::to_string(t) + "_temp") << zones[z].trips[t].temperature << "\n";
        std::ofstream(zone + "/trip_point_" + std::to_string(t) + "_type") << zones[z].trips[t].type << "\n";
      }
    }
    return tree;
  }

  std::string root_;
  int trees_ = 0;
};

TEST_F(ThermalZones, StateOfTheHighestReachedTripPoint) {
  const std::vector<Trip> laptop = {{60000, "active"}, {80000, "passive"}, {95000, "hot"}, {105000, "critical"}};
  const Case cases[] = {
      {"no zones", {}, -1},
      {"a zone without trip points", {{"45000", {}}}, -1},
      {"a zone whose temperature cannot be read", {{nullptr, laptop}}, -1},
      {"below every trip point", {{"45000", laptop}}, 0},
      {"fans running", {{"60000", laptop}}, 1},
      {"throttling", {{"85000", laptop}}, 2},
      {"hot", {{"95000", laptop}}, 3},
      {"past critical", {{"110000", laptop}}, 3},
      {"a critical point alone", {{"50000", {{100000, "critical"}}}}, 0},
      {"the hottest of two zones", {{"30000", laptop}, {"81000", laptop}}, 2},
      {"a zone without trips beside one with", {{"99000", {}}, {"61000", laptop}}, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TessikThermalStateOfZones(Lay(c.zones).c_str()), c.expected) << c.what;
  EXPECT_EQ(TessikThermalStateOfZones((root_ + "/absent").c_str()), -1);
}

}  // namespace
