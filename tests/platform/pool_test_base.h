// Each platform test runs inside its own autorelease pool.
#pragma once

#import <Foundation/Foundation.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = [[NSAutoreleasePool alloc] init]; }
  void TearDown() override { [pool_ release]; }

 private:
  NSAutoreleasePool *pool_ = nil;
};

// The UTF-16 units of a platform string.
inline std::vector<uint16_t> UnitsOf(CFStringRef text) {
  NSString *string = (NSString *)text;
  std::vector<uint16_t> units([string length]);
  if (!units.empty()) [string getCharacters:(unichar *)units.data() range:NSMakeRange(0, units.size())];
  return units;
}

inline std::string UTF8Of(CFStringRef text) {
  return text ? std::string([(NSString *)text UTF8String]) : std::string("(null)");
}
