// Host arrays to and from platform arrays. Elements are read straight from the
// host array's memory once a self-test has shown the layout is as expected.
#include "convert/arrays.h"

#include "convert/strings.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/objects.h"

#import <Foundation/Foundation.h>

uint8_t ArrayAccessTested;
uint8_t ArrayAccessSuccess;

namespace {

// Layout of a host array object that direct reading relies on.
constexpr size_t kRefCountOffset = 24;
constexpr size_t kDataOffset = 56;
constexpr size_t kDimensionCountOffset = 64;
constexpr size_t kUpperBoundOffset = 84;
constexpr size_t kUpperBoundOffsetBefore2021 = 76;
constexpr double kWideLayoutVersion = 2021.0;

constexpr int64_t kTestUpperBound = 1234;
constexpr int64_t kTestValue0 = 12345;
constexpr int64_t kTestValue9 = 123456;

template <class T>
T FieldAt(const void *array, size_t offset) {
  return *reinterpret_cast<const T *>(static_cast<const char *>(array) + offset);
}

int64_t *ElementDataOf(const void *array) { return FieldAt<int64_t *>(array, kDataOffset); }

int64_t UpperBoundOf(const void *array) {
  auto ubound = HOST_ENTRY(RuntimeUBound);
  return ubound ? ubound((REALobject)array) : 0;
}

void RunArrayAccessTestOnce() {
  if (ArrayAccessTested) return;
  DEBUG_LINE(" %f", "TestArray", rbversion_rbversion);
  ArrayAccessTested = 1;
  ArrayAccessSuccess = 0;
  auto create = HOST_ENTRY(RuntimeArrayCreateSingleDimBoundedArray);
  HostObject<REALarrayInteger> testArray = HostObject<REALarrayInteger>::adopt(
      create ? reinterpret_cast<REALarrayInteger>(create(kREALArrayOfInteger, kTestUpperBound)) : nullptr);
  TestArray(testArray.get());
}

enum class ElementPath { Missing, Direct, Accessor };

// The steps every element read shares: the bounds check, the self-test on the
// first read of the process, and the choice of the reading path.
ElementPath PrepareElementRead(const void *array, int64_t index) {
  int64_t upperBound = UpperBoundOf(array);
  if (index < 0 || upperBound < index) {
    RaiseOutOfBoundsException(index, upperBound + 1);
    return ElementPath::Missing;
  }
  RunArrayAccessTestOnce();
  return ArrayAccessSuccess && ElementDataOf(array) ? ElementPath::Direct : ElementPath::Accessor;
}

int64_t IntegerAt(REALarrayInteger array, int64_t index) {
  auto getProc = HOST_ENTRY(PluginIntegerArrayGetProc);
  IntegerArrayGetFn get = getProc ? getProc(array) : nullptr;
  return get ? get(array, index) : 0;
}

// The first failing check of the test array's layout writes its line.
bool TestArrayLayout(REALarrayInteger array) {
  bool wide = rbversion_rbversion >= kWideLayoutVersion;
  int64_t refCount = FieldAt<int64_t>(array, kRefCountOffset);
  if (refCount != 1) {
    DEBUG_LINE(" %lld", "refCount wrong", (long long)refCount);
    return false;
  }
  int64_t dimensions = wide ? FieldAt<int64_t>(array, kDimensionCountOffset)
                            : FieldAt<int32_t>(array, kDimensionCountOffset);
  if (dimensions != 1) {
    DEBUG_LINE(" %lld", "DimensionCount wrong", (long long)dimensions);
    return false;
  }
  int64_t upperBound = FieldAt<int32_t>(array, wide ? kUpperBoundOffset : kUpperBoundOffsetBefore2021);
  if (upperBound != kTestUpperBound) {
    DEBUG_LINE(" %lld", "ubound wrong", (long long)upperBound);
    return false;
  }
  const int64_t *data = ElementDataOf(array);
  if (!data) {
    DEBUG_LINE("", "data is nil");
    return false;
  }
  if (data[0] != kTestValue0) {
    DEBUG_LINE(" %lld", "Index 0 failed", (long long)data[0]);
    return false;
  }
  if (data[9] != kTestValue9) {
    DEBUG_LINE(" %lld", "Index 9 failed", (long long)data[9]);
    return false;
  }
  return true;
}

}  // namespace

void TestArray(REALarrayInteger array) {
  if (!array) {
    DEBUG_LINE("", "Failed to allocate array");
    return;
  }
  if (!HOST_ENTRY(RuntimeUBound)) {
    DEBUG_LINE("", "ubound failed");
    return;
  }
  int64_t upperBound = UpperBoundOf(array);
  if (upperBound != kTestUpperBound) {
    DEBUG_LINE(" %lld", "ubound failed", (long long)upperBound);
    return;
  }
  auto setProc = HOST_ENTRY(PluginIntegerArraySetProc);
  if (IntegerArraySetFn set = setProc ? setProc(array) : nullptr) {
    set(array, kTestValue0, 0);
    if (upperBound > 8)
      set(array, kTestValue9, 9);
    else
      RaiseOutOfBoundsException(9, upperBound + 1);
  }
  const struct {
    int64_t index, expected;
    const char *failure;
  } readBack[] = {{0, kTestValue0, "Index 0 failed"}, {1, 0, "Index 1 failed"}, {9, kTestValue9, "Index 9 failed"}};
  for (const auto &check : readBack) {
    int64_t value = IntegerAt(array, check.index);
    if (value != check.expected) {
      DEBUG_LINE(" %lld", check.failure, (long long)value);
      return;
    }
  }
  if (TestArrayLayout(array)) ArrayAccessSuccess = 1;
}

REALstring ReadStringArrayElement(REALarrayString array, int64_t index) {
  switch (PrepareElementRead(array, index)) {
    case ElementPath::Missing:
      return nullptr;
    case ElementPath::Direct: {
      REALstring element = reinterpret_cast<REALstring>(ElementDataOf(array)[index]);
      LockStringZRV(element);
      return element;
    }
    case ElementPath::Accessor:
      break;
  }
  auto read = HOST_ENTRY(RuntimeDirectReadStringArray);
  return read ? read(array, index) : nullptr;
}

int64_t ReadIntegerArrayElement(REALarrayInteger array, int64_t index) {
  switch (PrepareElementRead(array, index)) {
    case ElementPath::Missing:
      return 0;
    case ElementPath::Direct:
      return ElementDataOf(array)[index];
    case ElementPath::Accessor:
      break;
  }
  return IntegerAt(array, index);
}

NSMutableArray *StringsOfHostArray(REALarrayString array) {
  if (!array) return nil;
  int64_t upperBound = UpperBoundOf(array);
  NSMutableArray *strings = [NSMutableArray arrayWithCapacity:(NSUInteger)(upperBound < 0 ? 0 : upperBound + 1)];
  if (!strings || upperBound < 0) return strings;
  for (int64_t i = 0; i <= upperBound; i++) {
    HostString element = HostString::adopt(ReadStringArrayElement(array, i));
    if (!element) continue;
    if (NSString *string = [(NSString *)RBString2CFString(element.get()) autorelease]) [strings addObject:string];
  }
  return strings;
}

namespace {

// Inserts each item of `items` at 0, 1, ... through the host's insert
// procedure for `array` (the entry point `insertEntry` looks up what hands it
// out), as the element `make` gives with one reference, owned by an `Owner`
// for the insertion.
template <class Owner, class Array, class InsertEntry, class Make>
void FillHostArray(Array array, NSArray *items, InsertEntry insertEntry, Make make) {
  if (!array || !items) return;
  auto insertProc = insertEntry();
  auto insert = insertProc ? insertProc(array) : nullptr;
  int64_t i = 0;
  NSEnumerator *walk = [items objectEnumerator];
  for (id item = [walk nextObject]; item; item = [walk nextObject], i++) {
    Owner element = Owner::adopt(make(item));
    if (insert) insert(array, i, element.get());
  }
}

// An element that needs no reference: an Integer.
struct PlainInteger {
  int64_t value;
  static PlainInteger adopt(int64_t v) { return {v}; }
  int64_t get() const { return value; }
};

}  // namespace

void FillIntegerArray(REALarrayInteger array, NSArray *numbers) {
  FillHostArray<PlainInteger>(array, numbers, ::entry::PluginIntegerArrayInsertProc,
                              [](id item) { return int64_t([item intValue]); });
}

void FillStringArray(REALarrayString array, NSArray *strings) {
  FillHostArray<HostString>(array, strings, ::entry::PluginStringArrayInsertProc,
                            [](id item) { return CFString2RBString((CFStringRef)item); });
}

void FillNSBundleArray(REALarrayObject array, NSArray *bundles) {
  FillHostArray<HostObject<>>(array, bundles, ::entry::PluginObjectArrayInsertProc, NewNSBundleZRV);
}
