// Arrays: the layout plug-ins read directly, in both host generations, and
// every accessor.
#include "plugin_test.h"

#include <cstring>

namespace {

// Checks arrays from two sides: fixed offsets in the object's memory, as a plug-in reads them, and
// the accessor functions a plug-in looks up by name. The offset reads go through a helper that
// copies bytes out with memcpy, so unaligned positions such as 84 for an eight-byte type need no
// cast dereference. One fixture repeats the layout test per host version, taking its settings from
// the test parameter; the other uses the default settings for inserts, bounds and element kinds.
template <class T>
T at(const xhost::Obj &a, size_t offset) {
  T v{};
  std::memcpy(&v, reinterpret_cast<const char *>(a.get()) + offset, sizeof v);
  return v;
}

struct LayoutCase {
  double version;
  // When set, the upper bound field reads 0 instead of 4 and the plug-in's own array check is
  // expected to fail.
  bool broken;
  size_t ubound_offset;
  size_t dims_width;
};
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.version << (c.broken ? " broken" : ""); }

class ArrayLayout : public xhost_test::PluginTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // The version and the layout flag reach the host only through these settings, so each parameter
  // gets a host of its own kind.
  xhost::Settings settings() override {
    xhost::Settings s = xhost_test::at_version(GetParam().version);
    s.broken_array_layout = GetParam().broken;
    return s;
  }
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

TEST_P(ArrayLayout, FieldsSitWhereTheVersionSays) {
  // The second argument is the upper bound, not the count: 4 here is what the bound field holds
  // below.
  auto a = host().new_array(kREALArrayOfInteger, 4);
  EXPECT_EQ(at<int64_t>(a, 24), 1);
  EXPECT_NE(at<int64_t *>(a, 56), nullptr);
  // Starts at zero because the 2020 and 2019 cases copy only four bytes into it; the other four
  // would otherwise be indeterminate.
  int64_t dims = 0;
  std::memcpy(&dims, reinterpret_cast<const char *>(a.get()) + 64, GetParam().dims_width);
  EXPECT_EQ(dims, 1);
  EXPECT_EQ(at<int32_t>(a, GetParam().ubound_offset), GetParam().broken ? 0 : 4);
  EXPECT_EQ(host().call_shared<bool>("TPHost", "ArraySelfTest"), !GetParam().broken);
  EXPECT_EQ(host().arrays_created(), 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, ArrayLayout,
                         ::testing::Values(LayoutCase{2023.0, false, 84, 8}, LayoutCase{2020.0, false, 76, 4},
                                           LayoutCase{2023.0, true, 84, 8}, LayoutCase{2019.0, true, 76, 4}),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                           // The cast to int drops the fraction, since a test name may not contain
                           // a dot: 2023.0 becomes 2023, or 2023Broken. Names must stay unique
                           // within the suite.
                           return std::to_string(int(info.param.version)) + (info.param.broken ? "Broken" : "");
                         });

class Arrays : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

TEST_F(Arrays, ElementDataFollowsInserts) {
  auto squares = host().call_shared<xhost::Obj>("TPHost", "Squares", 5);
  EXPECT_EQ(host().integers_of(squares), (std::vector<int64_t>{0, 1, 4, 9, 16}));
  EXPECT_EQ(host().ubound(squares), 4);
  // Offsets 84 and 56 are those of the 2023 layout above, so this test depends on the default
  // settings keeping it.
  EXPECT_EQ(at<int32_t>(squares, 84), 4);
  EXPECT_EQ(at<int64_t *>(squares, 56)[3], 9);
  EXPECT_EQ(host().array_kind(squares), kREALArrayOfInteger);
  auto words = host().call_shared<xhost::Obj>("TPHost", "Words", "one two three");
  EXPECT_EQ(host().strings_of(words), (std::vector<std::string>{"one", "two", "three"}));
  // The empty middle element must survive as an element, hence the two adjacent commas.
  auto strings = host().string_array({"a", "", "c"});
  EXPECT_EQ(host().call_shared<std::string>("TPHost", "JoinStrings", strings), "a,,c");
  EXPECT_EQ(host().call_shared<std::string>("TPHost", "JoinStrings", host().new_array(kREALArrayOfString)), "");
}

TEST_F(Arrays, AccessorsCheckBoundsAndKinds) {
  auto r = host().resolver();
  auto a = host().integer_array({1, 2, 3});
  // Access takes two steps: the named function is given the array and returns the function that
  // reads its elements. The casts must match both signatures, as the compiler can't check them.
  auto get = reinterpret_cast<int64_t (*)(REALobject, int64_t)>(
      reinterpret_cast<void *(*)(REALobject)>(r("PluginIntegerArrayGetProc"))(a.get()));
  // Asking for the string inserter of an integer array gives null rather than a function of the
  // wrong element type.
  EXPECT_EQ(reinterpret_cast<void *(*)(REALobject)>(r("PluginStringArrayInsertProc"))(a.get()), nullptr);
  EXPECT_EQ(get(a.get(), 2), 3);
  EXPECT_HOST_EXCEPTION(host().invoke([&] { get(a.get(), 3); }), "OutOfBoundsException",
                        "Index 3 is outside the range 0 to 2");
  auto objects = host().new_array(kREALArrayOfObject);
  auto insert = reinterpret_cast<void (*)(REALobject, int64_t, REALobject)>(
      reinterpret_cast<void *(*)(REALobject)>(r("PluginObjectArrayInsertProc"))(objects.get()));
  auto element = host().new_object("TPHost");
  insert(objects.get(), 0, element.get());
  // Inserting at 0 moves the earlier element up, so the array becomes Nil, element.
  insert(objects.get(), 0, nullptr);
  auto got = host().objects_of(objects);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0]);
  EXPECT_EQ(got[1].get(), element.get());
  auto object_get = reinterpret_cast<REALobject (*)(REALobject, int64_t)>(r("XHArrayObjectGet"));
  xhost::Obj first = xhost::Obj::adopt(object_get(objects.get(), 1));
  EXPECT_EQ(first.get(), element.get());
  // An insert may also go to the end, so two elements allow 0 to 2, whereas a read of three
  // elements allows the same range.
  EXPECT_HOST_EXCEPTION(host().invoke([&] { insert(objects.get(), 5, nullptr); }), "OutOfBoundsException",
                        "Index 5 is outside the range 0 to 2");
  auto kind = reinterpret_cast<int32_t (*)(REALobject)>(r("XHArrayElementKind"));
  EXPECT_EQ(kind(objects.get()), kREALArrayOfObject);
  // An object that is no array has kind -1.
  EXPECT_EQ(kind(element.get()), -1);
  auto ubound = reinterpret_cast<int64_t (*)(REALobject)>(r("RuntimeUBound"));
  EXPECT_HOST_EXCEPTION(host().invoke([&] { ubound(nullptr); }), "NilObjectException", "The array is Nil");
}

}  // namespace
