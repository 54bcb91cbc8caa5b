// Host arrays read into and filled from platform arrays, with the layout
// self-test deciding between direct reading and the host's accessors.
#include "convert_test_support.h"

namespace convert_test {
namespace {

// One row of the host table. Only version and brokenLayout reach the host settings; name serves as
// the test suffix and as the text printed for the parameter.
struct ArrayHost {
  const char *name;
  double version;
  bool brokenLayout;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ArrayHost. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const ArrayHost &h, std::ostream *os) { *os << h.name; }

// The first and third rows differ only in brokenLayout, so a test that passes for one and fails
// for the other points to the layout and not to the version.
const ArrayHost kArrayHosts[] = {
    {"Layout2021", 2023.0, false},
    {"Layout2020", 2020.0, false},
    {"BrokenLayout", 2023.0, true},
};

// Every host gives the same elements; a layout that fails the self-test is
// read through the accessors.
class ArraysOnHost : public ProbeTest, public ::testing::WithParamInterface<ArrayHost> {
 protected:
  // The version defaults come first and the layout flag is set on top of them, so the flag holds
  // for whichever version the row names.
  xhost::Settings settings() override {
    xhost::Settings s = xhost_test::at_version(GetParam().version);
    s.broken_array_layout = GetParam().brokenLayout;
    return s;
  }
};

// An empty element is the null string handle, which the platform array leaves out.
TEST_P(ArraysOnHost, StringArrayRoundTrips) {
  // Four elements go in and three come out, in the same order. The accented one checks that text
  // beyond ASCII survives both directions.
  Obj a = host().string_array({"one", "", "caf\u00e9", "three"});
  Obj copy = probe<Obj>("StringArray", a);
  EXPECT_EQ(host().strings_of(copy), (std::vector<std::string>{"one", "caf\u00e9", "three"}));
}

// Elements never assigned are null handles, which add nothing.
TEST_P(ArraysOnHost, NullElementsAreLeftOut) {
  // The number is the upper bound, not the count: 2 gives the elements 0 to 2, so three null
  // handles are skipped to reach the count of 0.
  Obj a = host().new_array(kREALArrayOfString, 2);
  EXPECT_EQ(probe<int64_t>("StringArrayCount", a), 0);
}

// The negative value in the middle shows that the sign is kept when an element is widened to
// int64_t, and the three indexes show that the element stride is right.
TEST_P(ArraysOnHost, IntegerElements) {
  Obj a = host().integer_array({5, -6, 7});
  EXPECT_EQ(probe<int64_t>("IntegerAt", a, int64_t(0)), 5);
  EXPECT_EQ(probe<int64_t>("IntegerAt", a, int64_t(1)), -6);
  EXPECT_EQ(probe<int64_t>("IntegerAt", a, int64_t(2)), 7);
}

// The log is opened before the first read, because the self-test writes its lines only then. The
// creation count is taken after the string array exists, so the one extra array seen after the
// read is the one the self-test makes.
TEST_P(ArraysOnHost, SelfTestRunsOnceOnTheFirstRead) {
  DebugLog log(host());
  Obj a = host().string_array({"x"});
  int64_t created = host().arrays_created();
  EXPECT_EQ(probe<int64_t>("StringArrayCount", a), 1);
  EXPECT_EQ(host().arrays_created(), created + 1);
  EXPECT_EQ(probe<int64_t>("StringArrayCount", a), 1);
  Obj numbers = host().integer_array({1});
  EXPECT_EQ(probe<int64_t>("IntegerAt", numbers, int64_t(0)), 1);
  // Still one more than at the start, although the test has made an integer array of its own since
  // then. Arrays from that helper are thus not counted, and the integer read relies on the
  // self-test that the string read has already run.
  EXPECT_EQ(host().arrays_created(), created + 1);
  char line[64];
  // %f writes six decimals, so version 2023.0 is expected as "ZRV Debug: TestArray 2023.000000".
  snprintf(line, sizeof line, "ZRV Debug: TestArray %f", GetParam().version);
  std::vector<std::string> expected = {line};
  // Only a broken layout adds a second line. The whole log is compared, so a repeated self-test or
  // any other debug line makes the test fail too.
  if (GetParam().brokenLayout) expected.push_back("ZRV Debug: ubound wrong 0");
  EXPECT_EQ(log.lines(), expected);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ArraysOnHost, ::testing::ValuesIn(kArrayHosts),
                         [](const auto &info) { return std::string(info.param.name); });

class Arrays : public ProbeTest {};

// An upper bound of -1 makes an array without elements. The probe keeps the two cases apart: 0 for
// an empty array, -1 for none at all.
TEST_F(Arrays, EmptyAndNilArrays) {
  Obj empty = host().new_array(kREALArrayOfString, -1);
  EXPECT_EQ(probe<int64_t>("StringArrayCount", empty), 0);
  EXPECT_EQ(probe<int64_t>("StringArrayCount", Obj()), -1);
}

// A nil source must neither clear nor extend the target, so the element put in beforehand has to
// be the only one afterwards.
TEST_F(Arrays, FillingFromNilLeavesTheArrayAlone) {
  Obj a = host().string_array({"kept"});
  probe<void>("FillFromNil", a);
  EXPECT_EQ(host().strings_of(a), std::vector<std::string>{"kept"});
}

// Three elements make 2 the last valid index, so 3 and -1 are the nearest wrong values on either
// side. The two blanks after "index" belong to the expected message.
TEST_F(Arrays, IndexOutsideTheArrayRaises) {
  Obj a = host().integer_array({1, 2, 3});
  EXPECT_HOST_EXCEPTION(probe<int64_t>("IntegerAt", a, int64_t(3)), "OutOfBoundsException",
                        "The parameter index  is too big. Range is 0 to 2, but value is 3.");
  EXPECT_HOST_EXCEPTION(probe<int64_t>("IntegerAt", a, int64_t(-1)), "OutOfBoundsException",
                        "The parameter index  is too small. Range is 0 to 2, but value is -1.");
  // With upper bound -1 even index 0 lies above the range, so the message says "too big" with the
  // range 0 to -1.
  Obj empty = host().new_array(kREALArrayOfInteger, -1);
  EXPECT_HOST_EXCEPTION(probe<int64_t>("IntegerAt", empty, int64_t(0)), "OutOfBoundsException",
                        "The parameter index  is too big. Range is 0 to -1, but value is 0.");
}

// Without the accessors a failed self-test leaves nothing to read with.
class WithoutAccessors : public ProbeTest {
 protected:
  // Both settings are needed: with an intact layout the elements would be read directly, and the
  // hidden accessors would never be missed.
  xhost::Settings settings() override {
    xhost::Settings s = xhost_test::hiding({"RuntimeDirectReadStringArray", "PluginIntegerArrayGetProc"});
    s.broken_array_layout = true;
    return s;
  }
};

// Missing elements show up as plain zeros, not as an exception: the count is 0, not the -1 of a
// nil array, and the stored 9 is read as 0.
TEST_F(WithoutAccessors, ElementsAreMissing) {
  Obj a = host().string_array({"a", "b"});
  EXPECT_EQ(probe<int64_t>("StringArrayCount", a), 0);
  Obj numbers = host().integer_array({9});
  EXPECT_EQ(probe<int64_t>("IntegerAt", numbers, int64_t(0)), 0);
}

// Without a test array the self-test fails, and the accessors serve.
class WithoutTestArray : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"RuntimeArrayCreateSingleDimBoundedArray"}); }
};

// The layout is not marked as broken here; the self-test fails only because its array cannot be
// made. A count of 2 shows that both elements are still found.
TEST_F(WithoutTestArray, ReadsThroughTheAccessors) {
  DebugLog log(host());
  Obj a = host().string_array({"a", "b"});
  EXPECT_EQ(probe<int64_t>("StringArrayCount", a), 2);
  EXPECT_TRUE(logged(log, "ZRV Debug: Failed to allocate array")) << log.text();
}

// Without the insert operation the host array is left short.
class WithoutStringInsert : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"PluginStringArrayInsertProc"}); }
};

// The source keeps its two strings; only the step that adds them to the new array is missing.
TEST_F(WithoutStringInsert, FilledArrayStaysEmpty) {
  Obj a = host().string_array({"a", "b"});
  Obj copy = probe<Obj>("StringArray", a);
  EXPECT_TRUE(host().strings_of(copy).empty());
}

// With the core part's instance dictionary one bundle has one host object.
class BundleArrays : public ProbeTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter decides whether the core plugin is loaded, and it is listed ahead of the probe.
  std::vector<std::string> plugins() override {
    if (GetParam()) return {XHOST_QUORVELCORE_PLUGIN, TESSIK_PROBE_PATH};
    return {TESSIK_PROBE_PATH};
  }
};

// The size is asserted before the elements are indexed. The last check compares handles, not
// contents: the two wrappers are the same object with the core part and two objects without it.
TEST_P(BundleArrays, WrapsEachBundle) {
  Obj bundles = probe<Obj>("MainBundleTwice");
  std::vector<Obj> wrappers = host().objects_of(bundles);
  ASSERT_EQ(wrappers.size(), 2u);
  EXPECT_EQ(host().class_of(wrappers[0].get()), "NSBundleZRV");
  EXPECT_EQ(wrappers[0].get() == wrappers[1].get(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(CorePart, BundleArrays, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "WithCorePart" : "WithoutCorePart"; });

}  // namespace
}  // namespace convert_test
