// NSIndexSetZRV and NSMutableIndexSetZRV: sorted sets of non-negative
// integers, their queries, Integer arrays and text form, and the changes of
// the mutable form.
#include "frame/class_file.h"

#include <stdio.h>
#include <unistd.h>

STANDARD_LIFECYCLE(NSIndexSet)

// Indexes listed in full by the text form before it cuts to " ... last".
constexpr NSUInteger kListedIndexes = 20;

// The range as the host gives it; the platform decides what it accepts
// (NSMakeRange may raise for one that wraps).
static NSRange RangeOf(NSUInteger start, NSUInteger length) { return NSRange{start, length}; }

static NSRange FirstToLast(NSIndexSet *set) {
  return NSMakeRange([set firstIndex], [set lastIndex] - [set firstIndex] + 1);
}

// ---------------------------------------------------------------- values

// Where a host Integer array keeps its elements, once the layout self-test
// of the array conversions has passed.
constexpr size_t kArrayElementDataOffset = 56;

// A host Integer array of upper bound count - 1 that the set's indexes are
// copied straight into, when the host lays its arrays out as the self-test
// expects; otherwise null.
static REALarrayInteger FilledDirectly(NSIndexSet *set, NSUInteger count) {
  auto create = HOST_ENTRY(RuntimeArrayCreateSingleDimBoundedArray);
  if (!create) return nullptr;
  auto array = HostObject<REALarrayInteger>::adopt((REALarrayInteger)create(kREALArrayOfInteger, int64_t(count) - 1));
  if (!array) return nullptr;
  ReadIntegerArrayElement(array.get(), 0);  // settles the self-test, once per process
  if (!ArrayAccessSuccess) return nullptr;
  auto *slots = *reinterpret_cast<NSUInteger **>(reinterpret_cast<char *>(array.get()) + kArrayElementDataOffset);
  if (!slots) return nullptr;
  NSRange range = FirstToLast(set);
  if ([set getIndexes:slots maxCount:count inIndexRange:&range] != count) return nullptr;
  return array.release();
}

// Whether the indexes fit in the machine's memory at all: a larger request
// is refused before anything is allocated, as an allocator may abort
// instead of failing on it.
static bool IndexesFitInMemory(NSUInteger count) {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return true;
  return count <= NSUInteger(pages) / sizeof(NSUInteger) * NSUInteger(pageSize);
}

// Hand-written: the indexes go straight into the host array's memory where
// its layout allows, and a count too large for memory raises.
static REALarrayInteger GetValues(REALobject self) {
  NSIndexSet *set = WrappedAs<NSIndexSet>(self);
  const NSUInteger count = guarded<NSUInteger>(0, [&] { return [set count]; });
  const bool fits = IndexesFitInMemory(count);
  if (count > 0 && fits)
    if (REALarrayInteger direct = guarded<REALarrayInteger>(nullptr, [&] { return FilledDirectly(set, count); }))
      return direct;
  return (REALarrayInteger)GuardedFilledArray(kREALArrayOfInteger, [&](REALobject array) {
    if (!array || count == 0) return;
    auto buffer = ScopedMemory<NSUInteger>::adopt(fits ? (NSUInteger *)calloc(count, sizeof(NSUInteger)) : nullptr);
    if (!buffer) {
      char message[99];
      snprintf(message, sizeof message, "Failed to allocate %lld bytes of memory for index values.",
               (long long)(count * sizeof(NSUInteger)));
      RaiseException("OutOfMemoryException", message);
      return;
    }
    NSRange range = FirstToLast(set);
    const NSUInteger copied = [set getIndexes:buffer.get() maxCount:count inIndexRange:&range];
    auto insertProc = HOST_ENTRY(PluginIntegerArrayInsertProc);
    IntegerArrayInsertFn insert = insertProc ? insertProc((REALarrayInteger)array) : nullptr;
    if (!insert) return;
    for (NSUInteger i = 0; i < copied; i++)
      insert((REALarrayInteger)array, (int64_t)i, (int64_t)buffer.get()[i]);
  });
}

static NSString *Operator_Convert_String(NSIndexSet *set) {
  const NSUInteger count = [set count];
  if (count == 0) return nil;
  NSUInteger first[kListedIndexes] = {0};
  NSRange range = FirstToLast(set);
  const NSUInteger listed =
      [set getIndexes:first maxCount:MIN(count, kListedIndexes) inIndexRange:&range];
  NSMutableArray *pieces = [NSMutableArray arrayWithCapacity:30];
  for (NSUInteger i = 0; i < listed; i++)
    [pieces addObject:[NSString stringWithFormat:@"%lu", (unsigned long)first[i]]];
  NSString *text = [pieces componentsJoinedByString:@", "];
  if (count > kListedIndexes)
    text = [NSString stringWithFormat:@"%@ ... %lu", text, (unsigned long)[set lastIndex]];
  return text;
}

// A mutable copy is always an NSMutableIndexSetZRV.
template <>
struct HostWrapper<NSMutableIndexSet> {
  static constexpr bool kDeclared = true;
  static constexpr const char *kHostClassName = "NSMutableIndexSetZRV";
  static REALobject New(NSMutableIndexSet *p) { return NewWrapperOfClassZRV(kHostClassName, p); }
};

// ---------------------------------------------------------------- constructors

// Both classes: a new set that init makes of an allocated one.
template <class SetClass>
static SetClass *NewSetWithSet(NSIndexSet *indexes) {
  return [[SetClass alloc] initWithIndexSet:indexes];
}

template <class SetClass>
static SetClass *NewSetWithRange(NSUInteger start, NSUInteger length) {
  return [[SetClass alloc] initWithIndexesInRange:RangeOf(start, length)];
}

template <class SetClass>
static SetClass *NewSetWithIndex(NSUInteger index) {
  return [[SetClass alloc] initWithIndex:index];
}

template <class SetClass>
static SetClass *NewEmptySet() {
  return [[SetClass alloc] init];
}

// ---------------------------------------------------------------- tables

static REALproperty NSIndexSetProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSIndexSetMethods[] = {
    RB_METHOD(GetValues, "Values as integer()"),
    RB_METHOD(Member<Operator_Convert_String>, "Operator_Convert as string"),
    RB_METHOD(Member<CopyOf<NSIndexSet>>, "copy as NSIndexSetZRV"),
    RB_METHOD((Member<MutableCopyOf<NSMutableIndexSet, NSIndexSet>>), "mutableCopy as NSMutableIndexSetZRV"),
    RB_METHOD(Constructor<NewSetWithSet<NSIndexSet>>, "Constructor(indexes as NSIndexSetZRV)"),
    RB_METHOD(Constructor<NewSetWithRange<NSIndexSet>>, "Constructor(StartIndex as integer, Length as integer)"),
    RB_METHOD(Constructor<NewSetWithIndex<NSIndexSet>>, "Constructor(index as integer)"),
    RB_METHOD(Constructor<NewEmptySet<NSIndexSet>>, "Constructor"),
    RB_METHOD(Member<[](NSIndexSet *set) { return [set firstIndex]; }>, "firstIndex as integer"),
    RB_METHOD(Member<[](NSIndexSet *set) { return [set lastIndex]; }>, "lastIndex as integer"),
    RB_METHOD(Member<[](NSIndexSet *set) { return [set count]; }>, "count as integer"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger index) { return [set indexGreaterThanIndex:index]; }>,
              "indexGreaterThanIndex(index as integer) as integer"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger index) { return [set indexLessThanIndex:index]; }>,
              "indexLessThanIndex(index as integer) as integer"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger index) { return [set indexGreaterThanOrEqualToIndex:index]; }>,
              "indexGreaterThanOrEqualToIndex(index as integer) as integer"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger index) { return [set indexLessThanOrEqualToIndex:index]; }>,
              "indexLessThanOrEqualToIndex(index as integer) as integer"),
    RB_METHOD(Member<[](NSIndexSet *set, NSIndexSet *other) -> bool { return [set isEqualToIndexSet:other]; }>,
              "isEqualToIndexSet(other as NSIndexSetZRV) as boolean"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger index) -> bool { return [set containsIndex:index]; }>,
              "containsIndex(index as integer) as boolean"),
    RB_METHOD(Member<[](NSIndexSet *set, NSIndexSet *indexes) -> bool { return [set containsIndexes:indexes]; }>,
              "containsIndexes(indexes as NSIndexSetZRV) as boolean"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger start, NSUInteger length) -> bool {
                return [set intersectsIndexesInRange:RangeOf(start, length)];
              }>,
              "intersectsIndexesInRange(StartIndex as integer, Length as integer) as boolean"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger start, NSUInteger length) -> bool {
                return [set containsIndexesInRange:RangeOf(start, length)];
              }>,
              "containsIndexesInRange(StartIndex as integer, Length as integer) as boolean"),
    RB_METHOD(Member<[](NSIndexSet *set, NSUInteger start, NSUInteger length) {
                return [set countOfIndexesInRange:RangeOf(start, length)];
              }>,
              "countOfIndexesInRange(StartIndex as integer, Length as integer) as integer"),
};

static REALmethodDefinition NSIndexSetSharedMethods[] = {
    RB_METHOD(Shared<[](NSUInteger start, NSUInteger length) -> NSIndexSet * {
                return [NSIndexSet indexSetWithIndexesInRange:RangeOf(start, length)];
              }>,
              "indexSetWithIndexesInRange(StartIndex as integer, Length as integer) as NSIndexSetZRV"),
    RB_METHOD(Shared<[](NSUInteger index) -> NSIndexSet * { return [NSIndexSet indexSetWithIndex:index]; }>,
              "indexSetWithIndex(index as integer) as NSIndexSetZRV"),
    RB_METHOD(Shared<[]() -> NSIndexSet * { return [NSIndexSet indexSet]; }>, "indexSet as NSIndexSetZRV"),
};

REALclassDefinition NSIndexSetZRVClass =
    RB_CLASS_RECORD("NSIndexSetZRV", STANDARD_WRAPPER_RECORD(NSIndexSet), RB_PROPERTIES(NSIndexSetProperties),
                    RB_METHODS(NSIndexSetMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSIndexSetSharedMethods));

static REALmethodDefinition NSMutableIndexSetMethods[] = {
    RB_METHOD(Constructor<NewSetWithSet<NSMutableIndexSet>>, "Constructor(indexes as NSIndexSetZRV)"),
    RB_METHOD(Constructor<NewSetWithRange<NSMutableIndexSet>>,
              "Constructor(StartIndex as integer, Length as integer)"),
    RB_METHOD(Constructor<NewSetWithIndex<NSMutableIndexSet>>, "Constructor(index as integer)"),
    RB_METHOD(Constructor<NewEmptySet<NSMutableIndexSet>>, "Constructor"),
    RB_METHOD(Member<[](NSMutableIndexSet *set) { [set removeAllIndexes]; }>, "removeAllIndexes"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSUInteger index) { [set addIndex:index]; }>,
              "addIndex(index as integer)"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSUInteger index) { [set removeIndex:index]; }>,
              "removeIndex(index as integer)"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSIndexSet *indexes) { [set addIndexes:indexes]; }>,
              "addIndexes(indexes as NSIndexSetZRV)"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSIndexSet *indexes) { [set removeIndexes:indexes]; }>,
              "removeIndexes(indexes as NSIndexSetZRV)"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSUInteger start, NSInteger delta) {
                [set shiftIndexesStartingAtIndex:start by:delta];
              }>,
              "shiftIndexes(StartingAtIndex as integer, delta as integer)"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSUInteger start, NSUInteger length) {
                [set addIndexesInRange:RangeOf(start, length)];
              }>,
              "addIndexesInRange(StartIndex as integer, Length as integer)"),
    RB_METHOD(Member<[](NSMutableIndexSet *set, NSUInteger start, NSUInteger length) {
                [set removeIndexesInRange:RangeOf(start, length)];
              }>,
              "removeIndexesInRange(StartIndex as integer, Length as integer)"),
};

REALclassDefinition NSMutableIndexSetZRVClass =
    RB_CLASS_RECORD("NSMutableIndexSetZRV", .superName = "NSIndexSetZRV",
                    RB_METHODS(NSMutableIndexSetMethods), .mFlags = kRBFlagsMember);
