// NSIndexSetZRV and NSMutableIndexSetZRV through the host: construction,
// queries at and around the ends, Integer arrays, the text form, the mutable
// operations, equality and copies, and nil sets handed to the set operations.
#include "plugin_test.h"

#include <stdint.h>

#include <string>
#include <vector>

using xhost::Obj;

namespace {

constexpr int64_t kNotFound = INT64_MAX;

class IndexSetTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj range(int64_t start, int64_t length, const char *cls = "NSIndexSetZRV") {
    return host().construct(cls, "Constructor(StartIndex as integer, Length as integer)", start, length);
  }
  Obj mutableSet() { return host().construct("NSMutableIndexSetZRV", "Constructor"); }
  std::vector<int64_t> values(const Obj &set) { return host().integers_of(host().call<Obj>(set, "Values")); }
  std::string text(const Obj &set) { return host().call<std::string>(set, "Operator_Convert"); }
  int64_t query(const Obj &set, const char *name, int64_t index) {
    return host().call<int64_t>(set, std::string(name) + "(index as integer) as integer", index);
  }
};

TEST_F(IndexSetTest, BuiltFromAnIndexARangeASetOrNothing) {
  auto &h = host();
  Obj one = h.construct("NSIndexSetZRV", "Constructor(index as integer)", int64_t(7));
  EXPECT_EQ(values(one), std::vector<int64_t>{7});
  EXPECT_EQ(values(range(3, 4)), (std::vector<int64_t>{3, 4, 5, 6}));
  Obj copied = h.construct("NSIndexSetZRV", "Constructor(indexes as NSIndexSetZRV)", range(1, 2));
  EXPECT_EQ(values(copied), (std::vector<int64_t>{1, 2}));
  Obj fromNil = h.construct("NSIndexSetZRV", "Constructor(indexes as NSIndexSetZRV)", Obj());
  EXPECT_EQ(h.call<int64_t>(fromNil, "count"), 0);
  Obj empty = h.construct("NSMutableIndexSetZRV", "Constructor");
  EXPECT_EQ(h.call<int64_t>(empty, "count"), 0);
  EXPECT_EQ(values(h.call_shared<Obj>("NSIndexSetZRV", "indexSetWithIndexesInRange", int64_t(10), int64_t(3))),
            (std::vector<int64_t>{10, 11, 12}));
  EXPECT_EQ(values(h.call_shared<Obj>("NSIndexSetZRV", "indexSetWithIndex", int64_t(0))), std::vector<int64_t>{0});
  Obj none = h.call_shared<Obj>("NSIndexSetZRV", "indexSet");
  ASSERT_TRUE(none);
  EXPECT_EQ(h.class_of(none.get()), "NSIndexSetZRV");
  EXPECT_NE(h.get<int64_t>(one, "Handle"), 0);
}

TEST_F(IndexSetTest, SecondConstructorIsRefused) {
  Obj set = range(0, 2);
  const int64_t before = host().get<int64_t>(set, "Handle");
  EXPECT_HOST_EXCEPTION(host().call(set, "Constructor(index as integer)", int64_t(5)),
                        "UnsupportedOperationException",
                        "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(host().get<int64_t>(set, "Handle"), before);
  Obj mutable_ = mutableSet();
  EXPECT_HOST_EXCEPTION(host().call(mutable_, "Constructor"), "UnsupportedOperationException",
                        "Constructor called too often. Object is already initialized.");
}

TEST_F(IndexSetTest, QueriesAtAndAroundTheEnds) {
  Obj set = range(5, 3);  // 5, 6, 7
  Obj empty = host().call_shared<Obj>("NSIndexSetZRV", "indexSet");
  struct Case {
    const char *name;
    int64_t index, expected;
  };
  const Case cases[] = {
      {"indexGreaterThanIndex", 4, 5},           {"indexGreaterThanIndex", 7, kNotFound},
      {"indexGreaterThanIndex", 6, 7},           {"indexLessThanIndex", 5, kNotFound},
      {"indexLessThanIndex", 8, 7},              {"indexGreaterThanOrEqualToIndex", 7, 7},
      {"indexGreaterThanOrEqualToIndex", 8, kNotFound}, {"indexLessThanOrEqualToIndex", 5, 5},
      {"indexLessThanOrEqualToIndex", 4, kNotFound},
  };
  for (const Case &c : cases) EXPECT_EQ(query(set, c.name, c.index), c.expected) << c.name << " " << c.index;
  EXPECT_EQ(host().call<int64_t>(set, "firstIndex"), 5);
  EXPECT_EQ(host().call<int64_t>(set, "lastIndex"), 7);
  for (const char *name : {"firstIndex", "lastIndex"}) EXPECT_EQ(host().call<int64_t>(empty, name), kNotFound);
  for (const char *name : {"indexGreaterThanIndex", "indexLessThanIndex", "indexGreaterThanOrEqualToIndex",
                           "indexLessThanOrEqualToIndex"})
    EXPECT_EQ(query(empty, name, 3), kNotFound) << name;

  EXPECT_TRUE(host().call<bool>(set, "containsIndex", int64_t(7)));
  EXPECT_FALSE(host().call<bool>(set, "containsIndex", int64_t(8)));
  EXPECT_TRUE(host().call<bool>(set, "containsIndexesInRange", int64_t(5), int64_t(3)));
  EXPECT_FALSE(host().call<bool>(set, "containsIndexesInRange", int64_t(5), int64_t(4)));
  EXPECT_TRUE(host().call<bool>(set, "intersectsIndexesInRange", int64_t(0), int64_t(6)));
  EXPECT_FALSE(host().call<bool>(set, "intersectsIndexesInRange", int64_t(0), int64_t(5)));
  EXPECT_EQ(host().call<int64_t>(set, "countOfIndexesInRange", int64_t(6), int64_t(100)), 2);
  EXPECT_TRUE(host().call<bool>(set, "containsIndexes", range(6, 2)));
  EXPECT_FALSE(host().call<bool>(set, "containsIndexes", range(6, 3)));
}

TEST_F(IndexSetTest, ValuesOfEmptySparseAndLargeSets) {
  Obj emptyValues = host().call<Obj>(host().call_shared<Obj>("NSIndexSetZRV", "indexSet"), "Values");
  ASSERT_TRUE(emptyValues);
  EXPECT_EQ(host().ubound(emptyValues), -1);

  Obj sparse = mutableSet();
  for (int64_t index : {200, 0, 100}) host().call(sparse, "addIndex", index);
  EXPECT_EQ(values(sparse), (std::vector<int64_t>{0, 100, 200}));

  const std::vector<int64_t> large = values(range(1000, 100000));
  ASSERT_EQ(large.size(), 100000u);
  EXPECT_EQ(large.front(), 1000);
  EXPECT_EQ(large.back(), 100999);
  for (size_t i = 1; i < large.size(); i++) ASSERT_EQ(large[i], large[i - 1] + 1);
}

// The indexes run from 0 to NSNotFound - 1: a range past them is refused
// when a set is made or a range added, and a set of NSNotFound is empty.
TEST_F(IndexSetTest, RangesPastTheLargestIndexAreRefused) {
  auto &h = host();
  const std::string refused = "A Cocoa NSRangeException was not handled: *** -[";
  const std::string tooLarge = " exceeds maximum index value of NSNotFound - 1";
  struct Case {
    int64_t start, length;
    const char *range;
  } cases[] = {
      {-5, 3, "{18446744073709551611, 3}"},
      {0, -1, "{0, 18446744073709551615}"},
      {kNotFound, 1, "{9223372036854775807, 1}"},
      {kNotFound - 1, 2, "{9223372036854775806, 2}"},
      {-1, 5, "{18446744073709551615, 5}"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.range);
    const std::string made = refused + "NSIndexSet initWithIndexesInRange:]: Range " + c.range + tooLarge;
    EXPECT_HOST_EXCEPTION(range(c.start, c.length), "NSExceptionZRV", made);
    EXPECT_HOST_EXCEPTION(h.call_shared<Obj>("NSIndexSetZRV", "indexSetWithIndexesInRange", c.start, c.length),
                          "NSExceptionZRV", made);
    EXPECT_HOST_EXCEPTION(range(c.start, c.length, "NSMutableIndexSetZRV"), "NSExceptionZRV",
                          refused + "NSMutableIndexSet initWithIndexesInRange:]: Range " + c.range + tooLarge);
    Obj set = range(1, 2, "NSMutableIndexSetZRV");
    EXPECT_HOST_EXCEPTION(h.call(set, "addIndexesInRange", c.start, c.length), "NSExceptionZRV",
                          refused + "NSMutableIndexSet addIndexesInRange:]: Range " + c.range + tooLarge);
    EXPECT_EQ(values(set), (std::vector<int64_t>{1, 2}));
  }
  EXPECT_HOST_EXCEPTION(h.construct("NSIndexSetZRV", "Constructor(index as integer)", int64_t(-1)), "NSExceptionZRV",
                        refused + "NSIndexSet initWithIndexesInRange:]: Range {18446744073709551615, 1}" + tooLarge);

  // The largest index itself is a member like any other.
  Obj last = range(kNotFound - 3, 3);
  EXPECT_EQ(values(last), (std::vector<int64_t>{kNotFound - 3, kNotFound - 2, kNotFound - 1}));
  Obj lastOne = h.construct("NSIndexSetZRV", "Constructor(index as integer)", kNotFound - 1);
  EXPECT_EQ(h.call<int64_t>(lastOne, "count"), 1);
  EXPECT_EQ(h.call<int64_t>(lastOne, "firstIndex"), kNotFound - 1);

  for (Obj none : {h.construct("NSIndexSetZRV", "Constructor(index as integer)", kNotFound),
                   h.construct("NSMutableIndexSetZRV", "Constructor(index as integer)", kNotFound),
                   h.call_shared<Obj>("NSIndexSetZRV", "indexSetWithIndex", kNotFound)}) {
    EXPECT_EQ(h.call<int64_t>(none, "count"), 0);
    EXPECT_EQ(h.call<int64_t>(none, "firstIndex"), kNotFound);
    EXPECT_EQ(h.call<int64_t>(none, "lastIndex"), kNotFound);
  }
}

TEST_F(IndexSetTest, AShiftPastTheLargestIndexIsRefused) {
  auto &h = host();
  Obj set = range(0, 5, "NSMutableIndexSetZRV");
  EXPECT_HOST_EXCEPTION(h.call(set, "shiftIndexes", int64_t(0), kNotFound), "NSExceptionZRV",
                        "A Cocoa NSRangeException was not handled: *** -[NSMutableIndexSet "
                        "shiftIndexesStartingAtIndex:by:]: Index 4 shifted by 9223372036854775807 exceeds maximum "
                        "index value of NSNotFound - 1");
  EXPECT_EQ(values(set), (std::vector<int64_t>{0, 1, 2, 3, 4}));
  h.call(set, "shiftIndexes", int64_t(5), kNotFound);  // no index moves
  h.call(set, "shiftIndexes", int64_t(3), kNotFound - 5);
  EXPECT_EQ(values(set), (std::vector<int64_t>{0, 1, 2, kNotFound - 2, kNotFound - 1}));
}

// More indexes than the machine's memory holds: refused before anything is
// allocated, in every build.
TEST_F(IndexSetTest, ValuesBeyondMemoryRaiseOutOfMemory) {
  Obj huge = range(0, int64_t(1) << 40);
  EXPECT_EQ(host().call<int64_t>(huge, "count"), int64_t(1) << 40);
  EXPECT_HOST_EXCEPTION(host().call<Obj>(huge, "Values"), "OutOfMemoryException",
                        "Failed to allocate 8796093022208 bytes of memory for index values.");
}

// A host whose arrays fail the layout self-test (here: no set operation for
// the test to write with) gets the values through the insert operation.
class IndexSetInsertingTest : public IndexSetTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"PluginIntegerArraySetProc"}); }
};

TEST_F(IndexSetInsertingTest, ValuesComeThroughTheInsertOperation) {
  Obj sparse = mutableSet();
  for (int64_t index : {7, 3, 1000}) host().call(sparse, "addIndex", index);
  EXPECT_EQ(values(sparse), (std::vector<int64_t>{3, 7, 1000}));
  EXPECT_EQ(values(range(5, 3)), (std::vector<int64_t>{5, 6, 7}));
}

TEST_F(IndexSetTest, TextFormListsTwentyIndexesThenTheLast) {
  struct Case {
    int64_t start, length;
    std::string expected;
  };
  std::string twenty;
  for (int i = 0; i < 20; i++) twenty += (i ? ", " : "") + std::to_string(i);
  const Case cases[] = {
      {0, 0, ""},
      {1, 3, "1, 2, 3"},
      {0, 20, twenty},
      {0, 21, twenty + " ... 20"},
      {0, 1000, twenty + " ... 999"},
  };
  for (const Case &c : cases) EXPECT_EQ(text(range(c.start, c.length)), c.expected) << c.length;
  Obj sparse = mutableSet();
  for (int64_t index : {0, 100, 200}) host().call(sparse, "addIndex", index);
  EXPECT_EQ(text(sparse), "0, 100, 200");
}

TEST_F(IndexSetTest, MutableOperations) {
  auto &h = host();
  Obj set = range(0, 10, "NSMutableIndexSetZRV");
  h.call(set, "removeIndex", int64_t(0));
  h.call(set, "removeIndexesInRange", int64_t(3), int64_t(2));
  EXPECT_EQ(values(set), (std::vector<int64_t>{1, 2, 5, 6, 7, 8, 9}));
  h.call(set, "addIndexesInRange", int64_t(20), int64_t(2));
  h.call(set, "addIndexes", range(40, 1));
  h.call(set, "removeIndexes", range(5, 4));
  EXPECT_EQ(values(set), (std::vector<int64_t>{1, 2, 9, 20, 21, 40}));
  h.call(set, "shiftIndexes", int64_t(20), int64_t(5));
  EXPECT_EQ(values(set), (std::vector<int64_t>{1, 2, 9, 25, 26, 45}));
  // A negative delta reaches the platform unchanged: indexes move down and
  // those shifted onto the ones below the start replace them.
  h.call(set, "shiftIndexes", int64_t(25), int64_t(-16));
  EXPECT_EQ(values(set), (std::vector<int64_t>{1, 2, 9, 10, 29}));
  h.call(set, "removeAllIndexes");
  EXPECT_EQ(h.call<int64_t>(set, "count"), 0);
}

TEST_F(IndexSetTest, NilSetsStandForTheEmptySet) {
  auto &h = host();
  Obj set = range(0, 3, "NSMutableIndexSetZRV");
  Obj empty = h.call_shared<Obj>("NSIndexSetZRV", "indexSet");
  EXPECT_TRUE(h.call<bool>(set, "containsIndexes", Obj()));
  EXPECT_FALSE(h.call<bool>(set, "isEqualToIndexSet", Obj()));
  EXPECT_TRUE(h.call<bool>(empty, "isEqualToIndexSet", Obj()));
  h.call(set, "addIndexes", Obj());
  h.call(set, "removeIndexes", Obj());
  EXPECT_EQ(values(set), (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(IndexSetTest, EqualityAndCopies) {
  auto &h = host();
  Obj set = range(2, 3, "NSMutableIndexSetZRV");
  EXPECT_TRUE(h.call<bool>(set, "isEqualToIndexSet", range(2, 3)));
  EXPECT_FALSE(h.call<bool>(set, "isEqualToIndexSet", range(2, 4)));

  Obj copy = h.call<Obj>(set, "copy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(h.class_of(copy.get()), "NSIndexSetZRV");
  Obj mutableCopy = h.call<Obj>(range(2, 3), "mutableCopy");
  ASSERT_TRUE(mutableCopy);
  EXPECT_EQ(h.class_of(mutableCopy.get()), "NSMutableIndexSetZRV");
  Obj second = h.call<Obj>(set, "mutableCopy");
  EXPECT_NE(second.get(), mutableCopy.get());

  // Copies are independent of the set they came from.
  h.call(set, "addIndex", int64_t(50));
  h.call(mutableCopy, "addIndex", int64_t(60));
  EXPECT_EQ(values(copy), (std::vector<int64_t>{2, 3, 4}));
  EXPECT_EQ(values(mutableCopy), (std::vector<int64_t>{2, 3, 4, 60}));

  // The same platform set comes back as the same host object.
  Obj shared = h.call_shared<Obj>("NSIndexSetZRV", "indexSet");
  Obj again = h.call<Obj>(shared, "copy");
  EXPECT_EQ(again.get(), shared.get());
}

TEST_F(IndexSetTest, UnconstructedSetAnswersNeutralValues) {
  Obj set = host().new_object("NSMutableIndexSetZRV");
  EXPECT_EQ(host().call<int64_t>(set, "count"), 0);
  EXPECT_EQ(host().ubound(host().call<Obj>(set, "Values")), -1);
  EXPECT_EQ(text(set), "");
  EXPECT_FALSE(host().call<Obj>(set, "copy"));
  host().call(set, "addIndex", int64_t(3));
}

}  // namespace
