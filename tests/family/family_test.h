// Fixture for the family's tests: the host with QuorvelCore loaded, and
// readers for the Variants and Dictionaries the core part answers.
#pragma once

#include "plugin_test.h"

#include <cstdint>
#include <string>
#include <vector>

class FamilyTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN}; }

  int32_t variant_type(const xhost::Obj &variant);
  int64_t variant_integer(const xhost::Obj &variant);
  double variant_double(const xhost::Obj &variant);
  bool variant_boolean(const xhost::Obj &variant);
  std::string variant_string(const xhost::Obj &variant);
  xhost::Obj variant_object(const xhost::Obj &variant);

  int64_t dictionary_count(const xhost::Obj &dictionary);
  // The value for a String key, or a null Obj when missing.
  xhost::Obj dictionary_value(const xhost::Obj &dictionary, const std::string &key);
  void dictionary_set(const xhost::Obj &dictionary, const xhost::Obj &key, const xhost::Obj &value);

  int64_t live(const std::string &cls);
};
