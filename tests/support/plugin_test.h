// The fixture every plug-in test starts from.
//
//   class MyTest : public xhost_test::PluginTest {
//    protected:
//     xhost::Settings settings() override { return xhost_test::at_version(2019.0); }
//     std::vector<std::string> plugins() override { return {XHOST_TESSIK_PLUGIN}; }
//   };
//   TEST_F(MyTest, Something) { auto o = host().new_object("NSUUIDZRV"); ... }
//
// SetUp starts the process's Host with settings() and loads plugins() in
// order. TearDown fails the test when objects or strings made during the test
// are still alive, when a reference error was recorded, or when a raised
// exception was never delivered; the failure message is leak_report().
// Keep host handles (Obj, Str) in test-body locals, not in fixture members,
// so they are released before TearDown checks. The test body runs inside an
// autorelease pool of its own, drained before those checks, so platform
// objects the test autoreleases release their host references in time.
//
// One Host per process: ctest runs every test case in its own process
// (xhost_add_gtest). Run a test binary by hand with --gtest_filter=One.Test.
//
// Plug-in paths: XHOST_TEST_PLUGIN, XHOST_QUORVELCORE_PLUGIN and
// XHOST_TESSIK_PLUGIN are defined when those targets exist.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "xhost/host.h"
#include "real_entry_points.h"

#include <optional>

namespace xhost_test {

class PluginTest : public ::testing::Test {
 protected:
  virtual xhost::Settings settings() { return {}; }
  virtual std::vector<std::string> plugins() { return {}; }
  // Extra checks for a subclass; an unreleased handle it knows of, etc.
  void SetUp() override;
  void TearDown() override;
  xhost::Host &host() { return *host_; }
  // A host entry point as a plug-in reaches it, typed F (null when missing).
  template <class F>
  F entry(const char *name) {
    return reinterpret_cast<F>(host().resolver()(name));
  }

  // Host values through the entry points a plug-in uses (real_entry_points.h).
  // A MemoryBlock holding exactly these bytes, and the bytes of one.
  xhost::Obj block(const std::string &bytes);
  void *block_data(const xhost::Obj &block);
  int32_t variant_type(const xhost::Obj &variant);
  int64_t variant_integer(const xhost::Obj &variant);
  double variant_double(const xhost::Obj &variant);
  bool variant_boolean(const xhost::Obj &variant);
  // The text of a String Variant; "" for Nil.
  std::string variant_string(const xhost::Obj &variant);
  xhost::Obj variant_object(const xhost::Obj &variant);
  int64_t dictionary_count(const xhost::Obj &dictionary);
  // The value for a String key, or a null Obj when missing.
  xhost::Obj dictionary_value(const xhost::Obj &dictionary, const std::string &key);
  void dictionary_set(const xhost::Obj &dictionary, const xhost::Obj &key, const xhost::Obj &value);
  void dictionary_set(const xhost::Obj &dictionary, const std::string &key, const xhost::Obj &value);

 private:
  xhost::Host *host_ = nullptr;
  std::optional<xhost::AutoreleasePool> pool_;
  std::map<std::string, int64_t> objects_before_;
  int64_t strings_before_ = 0;
  size_t reference_errors_before_ = 0;
};

// Settings for a settings() override, the rest as in `base` (by default as a
// new Host has them): a host that does not answer `names` as well (entry
// points, global-method and object-method declarations), a host of another
// version, and one whose MemoryBlocks come out `bytes` shorter than asked.
xhost::Settings hiding(const std::set<std::string> &names, xhost::Settings base = {});
xhost::Settings at_version(double version, xhost::Settings base = {});
xhost::Settings with_shortfall(int64_t bytes, xhost::Settings base = {});

// "" when nothing leaked since the baseline, else a description.
std::string leaks_since(const xhost::Host &host, const std::map<std::string, int64_t> &objects_before,
                        int64_t strings_before, size_t reference_errors_before);

}  // namespace xhost_test

// Asserts that stmt throws a host exception of that class, message and
// ErrorNumber (0 unless given).
#define EXPECT_HOST_EXCEPTION_NUMBER(stmt, cls, msg, number)                                 \
  do {                                                                                        \
    try {                                                                                     \
      stmt;                                                                                   \
      ADD_FAILURE() << "expected " << (cls) << " from: " #stmt;                               \
    } catch (const xhost::HostException &host_exception_) {                                   \
      EXPECT_EQ(host_exception_.class_name, std::string(cls)) << "from: " #stmt;              \
      EXPECT_EQ(host_exception_.message, std::string(msg)) << "from: " #stmt;                 \
      EXPECT_EQ(host_exception_.error_number, int64_t(number)) << "from: " #stmt;             \
    }                                                                                         \
  } while (0)
#define EXPECT_HOST_EXCEPTION(stmt, cls, msg) EXPECT_HOST_EXCEPTION_NUMBER(stmt, cls, msg, 0)

// Asserts that stmt throws a HostError whose text contains `part`.
#define EXPECT_HOST_ERROR(stmt, part)                                                         \
  do {                                                                                        \
    try {                                                                                     \
      stmt;                                                                                   \
      ADD_FAILURE() << "expected a HostError from: " #stmt;                                   \
    } catch (const xhost::HostError &host_error_) {                                           \
      EXPECT_NE(std::string(host_error_.what()).find(part), std::string::npos)                \
          << host_error_.what();                                                              \
    }                                                                                         \
  } while (0)
