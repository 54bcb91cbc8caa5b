/*
 * Runs each test between two readings of the host's live objects, live strings and reference
 * errors. SetUp starts the host, loads the plug-ins and takes the first reading; TearDown drains
 * the pool, collects a pending exception and compares. The value helpers in between resolve host
 * entry points by name at each call and wrap returned references in owning handles, so a test's
 * own calls are counted like a plug-in's.
 */
#include "plugin_test.h"

#include <string.h>

namespace xhost_test {

xhost::Settings hiding(const std::set<std::string> &names, xhost::Settings base) {
  // Adds to what base already hides, so these helpers nest: hiding({"A"}, at_version(2019.0))
  // keeps both the hidden name and the version.
  base.hidden.insert(names.begin(), names.end());
  return base;
}

xhost::Settings at_version(double version, xhost::Settings base) {
  base.version = version;
  return base;
}

xhost::Settings with_shortfall(int64_t bytes, xhost::Settings base) {
  base.memoryblock_shortfall = bytes;
  return base;
}

std::string leaks_since(const xhost::Host &host, const std::map<std::string, int64_t> &objects_before,
                        int64_t strings_before, size_t reference_errors_before) {
  return host.leaks_since({objects_before, strings_before, reference_errors_before});
}

// The host's entry point of that name, typed by the host's table.
#define HOST_VALUE_ENTRY(name) reinterpret_cast<REAL_ENTRY_TYPE(name)>(host().resolver()(#name))

xhost::Obj PluginTest::block(const std::string &bytes) {
  xhost::Obj made = host().memoryblock(bytes.size());
  if (!bytes.empty()) memcpy(block_data(made), bytes.data(), bytes.size());
  return made;
}

void *PluginTest::block_data(const xhost::Obj &block) {
  return HOST_VALUE_ENTRY(memoryBlockGetPtr)(reinterpret_cast<REALmemoryBlock>(block.get()));
}

int32_t PluginTest::variant_type(const xhost::Obj &variant) { return HOST_VALUE_ENTRY(XHVariantType)(variant.get()); }

int64_t PluginTest::variant_integer(const xhost::Obj &variant) {
  return HOST_VALUE_ENTRY(XHVariantInteger)(variant.get());
}

double PluginTest::variant_double(const xhost::Obj &variant) { return HOST_VALUE_ENTRY(XHVariantDouble)(variant.get()); }

bool PluginTest::variant_boolean(const xhost::Obj &variant) {
  return HOST_VALUE_ENTRY(XHVariantBoolean)(variant.get()) != 0;
}

std::string PluginTest::variant_string(const xhost::Obj &variant) {
  // adopt takes over the reference the entry point returns; if it were never released, TearDown
  // would count the string as left over.
  return host().utf8(xhost::Str::adopt(HOST_VALUE_ENTRY(XHVariantString)(variant.get())));
}

xhost::Obj PluginTest::variant_object(const xhost::Obj &variant) {
  return xhost::Obj::adopt(HOST_VALUE_ENTRY(XHVariantObject)(variant.get()));
}

int64_t PluginTest::dictionary_count(const xhost::Obj &dictionary) {
  return HOST_VALUE_ENTRY(XHDictionaryCount)(dictionary.get());
}

xhost::Obj PluginTest::dictionary_value(const xhost::Obj &dictionary, const std::string &key) {
  xhost::Obj k = host().variant_string(key);
  return xhost::Obj::adopt(HOST_VALUE_ENTRY(XHDictionaryValue)(dictionary.get(), k.get()));
}

void PluginTest::dictionary_set(const xhost::Obj &dictionary, const xhost::Obj &key, const xhost::Obj &value) {
  HOST_VALUE_ENTRY(XHDictionarySetValue)(dictionary.get(), key.get(), value.get());
}

void PluginTest::dictionary_set(const xhost::Obj &dictionary, const std::string &key, const xhost::Obj &value) {
  dictionary_set(dictionary, host().variant_string(key), value);
}

void PluginTest::SetUp() {
  // Here the throw is the good path: get() raises HostError while no host runs. If one does,
  // FAIL() returns at once, host_ stays null and TearDown skips its checks.
  try {
    xhost::Host::get();
    FAIL() << "a host is already running in this process; run one test case per process "
              "(ctest does, or use --gtest_filter)";
  } catch (const xhost::HostError &) {
  }
  host_ = &xhost::Host::start(settings());
  for (auto &p : plugins()) host_->load(p);
  // The baseline comes after the plug-ins load, so whatever loading leaves alive is not blamed on
  // the test.
  objects_before_ = host_->live_objects();
  strings_before_ = host_->live_strings();
  reference_errors_before_ = host_->reference_errors().size();
  pool_.emplace();
}

void PluginTest::TearDown() {
  if (!host_) return;
  pool_.reset();  // what the test body autoreleased goes before the check
  // pending lives only for this if statement, so its reference is gone before the leaks are
  // counted.
  if (xhost::Obj pending = host_->take_pending_exception())
    ADD_FAILURE() << "an exception of class " << host_->class_of(pending.get()) << " was raised and never delivered";
  std::string leaks = leaks_since(*host_, objects_before_, strings_before_, reference_errors_before_);
  if (!leaks.empty()) ADD_FAILURE() << "host references left at the end of the test:\n" << leaks;
}

}  // namespace xhost_test
