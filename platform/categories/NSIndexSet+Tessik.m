// NSIndexSet answers GNUstep gives differently:
// - A nil index set handed to the set operations crashes the platform here
//   (it reads through the nil object's storage). It stands for the empty
//   set, and nothing is sent for it.
// - The indexes run from 0 to NSNotFound - 1, as the platform documents. A
//   range that runs past them is refused with NSRangeException when a set
//   is made or a range added (GNUstep takes some, counting them wrongly, and
//   answers nil for others); a range that ends at NSNotFound - 1 holds it
//   (GNUstep answers nil); a set of the index NSNotFound is the empty set;
//   a shift that would move an index past NSNotFound - 1 is refused (GNUstep
//   empties the set).
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

static const NSUInteger kLargestIndex = NSNotFound - 1;

typedef id (*InitWithRangeIMP)(id, SEL, NSRange);
typedef id (*InitWithIndexIMP)(id, SEL, NSUInteger);
typedef void (*RangeIMP)(id, SEL, NSRange);
typedef void (*ShiftIMP)(id, SEL, NSUInteger, NSInteger);

static InitWithRangeIMP platformInitWithRange;
static RangeIMP platformAddRange;
static ShiftIMP platformShift;

static BOOL RunsPastLargestIndex(NSRange range) {
  return range.length > 0 && (range.location > kLargestIndex || range.length - 1 > kLargestIndex - range.location);
}

static const char *IndexSetClassName(id set) {
  return [set isKindOfClass:[NSMutableIndexSet class]] ? "NSMutableIndexSet" : "NSIndexSet";
}

static void RaiseRangeTooLarge(const char *className, SEL selector, NSRange range) {
  [NSException raise:NSRangeException
              format:@"*** -[%s %s]: Range {%lu, %lu} exceeds maximum index value of NSNotFound - 1", className,
                     sel_getName(selector), (unsigned long)range.location, (unsigned long)range.length];
}

static id InitWithIndexesInRange(id self, SEL _cmd, NSRange range) {
  if (RunsPastLargestIndex(range)) {
    const char *className = IndexSetClassName(self);
    [self release];
    RaiseRangeTooLarge(className, _cmd, range);
  }
  if (range.length == 0 || NSMaxRange(range) <= kLargestIndex) return platformInitWithRange(self, _cmd, range);
  // GNUstep's own addIndexesInRange: of the mutable class takes it; the two
  // classes share their storage, so it also fills a set being made.
  self = platformInitWithRange(self, _cmd, NSMakeRange(range.location, 0));
  if (self) platformAddRange(self, @selector(addIndexesInRange:), range);
  return self;
}

static id InitWithIndex(id self, SEL _cmd, NSUInteger index) {
  if (index == NSNotFound) return [self init];
  // Built by hand: GNUstep's NSMakeRange raises for a range that wraps.
  NSRange range = {index, 1};
  return [self initWithIndexesInRange:range];
}

static void AddIndexesInRange(id self, SEL _cmd, NSRange range) {
  if (RunsPastLargestIndex(range)) RaiseRangeTooLarge(IndexSetClassName(self), _cmd, range);
  platformAddRange(self, _cmd, range);
}

static void ShiftIndexes(id self, SEL _cmd, NSUInteger start, NSInteger delta) {
  const NSUInteger last = [self lastIndex];
  if (delta > 0 && last != NSNotFound && last >= start && (NSUInteger)delta > kLargestIndex - last)
    [NSException raise:NSRangeException
                format:@"*** -[NSMutableIndexSet shiftIndexesStartingAtIndex:by:]: Index %lu shifted by %ld exceeds "
                       @"maximum index value of NSNotFound - 1",
                       (unsigned long)last, (long)delta];
  platformShift(self, _cmd, start, delta);
}

@interface NSIndexSet (TessikNilSets)
@end

@implementation NSIndexSet (TessikNilSets)

+ (void)load {
  TessikExchangeMethods(self, @selector(containsIndexes:), @selector(tessik_containsIndexes:));
  TessikExchangeMethods(self, @selector(isEqualToIndexSet:), @selector(tessik_isEqualToIndexSet:));
  platformInitWithRange = (InitWithRangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(initWithIndexesInRange:), TESSIK_IMP(InitWithIndexesInRange));
  TessikReplaceMethod(self, NO, @selector(initWithIndex:), TESSIK_IMP(InitWithIndex));
}

// After the exchange these names reach the platform's own methods.
- (BOOL)tessik_containsIndexes:(NSIndexSet *)indexes {
  return indexes ? [self tessik_containsIndexes:indexes] : YES;
}

- (BOOL)tessik_isEqualToIndexSet:(NSIndexSet *)other {
  return other ? [self tessik_isEqualToIndexSet:other] : [self count] == 0;
}

@end

@interface NSMutableIndexSet (TessikNilSets)
@end

@implementation NSMutableIndexSet (TessikNilSets)

+ (void)load {
  TessikExchangeMethods(self, @selector(addIndexes:), @selector(tessik_addIndexes:));
  TessikExchangeMethods(self, @selector(removeIndexes:), @selector(tessik_removeIndexes:));
  platformAddRange = (RangeIMP)(void (*)(void))TessikReplaceMethod(self, NO, @selector(addIndexesInRange:),
                                                                   TESSIK_IMP(AddIndexesInRange));
  platformShift = (ShiftIMP)(void (*)(void))TessikReplaceMethod(self, NO, @selector(shiftIndexesStartingAtIndex:by:),
                                                                TESSIK_IMP(ShiftIndexes));
}

- (void)tessik_addIndexes:(NSIndexSet *)indexes {
  if (indexes) [self tessik_addIndexes:indexes];
}

- (void)tessik_removeIndexes:(NSIndexSet *)indexes {
  if (indexes) [self tessik_removeIndexes:indexes];
}

@end
