// A nil index set handed to the set operations crashes the platform here
// (it reads through the nil object's storage). It stands for the empty set,
// and nothing is sent for it.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

@interface NSIndexSet (TessikNilSets)
@end

@implementation NSIndexSet (TessikNilSets)

+ (void)load {
  TessikExchangeMethods(self, @selector(containsIndexes:), @selector(tessik_containsIndexes:));
  TessikExchangeMethods(self, @selector(isEqualToIndexSet:), @selector(tessik_isEqualToIndexSet:));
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
}

- (void)tessik_addIndexes:(NSIndexSet *)indexes {
  if (indexes) [self tessik_addIndexes:indexes];
}

- (void)tessik_removeIndexes:(NSIndexSet *)indexes {
  if (indexes) [self tessik_removeIndexes:indexes];
}

@end
