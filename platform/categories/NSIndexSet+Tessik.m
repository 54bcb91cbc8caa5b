// A nil index set handed to the set operations crashes the platform here
// (it reads through the nil object's storage). It stands for the empty set,
// and nothing is sent for it.
#import <Foundation/Foundation.h>

#include <objc/runtime.h>

@interface NSIndexSet (TessikNilSets)
@end

static void Exchange(Class cls, SEL platform, SEL checked) {
  Method platformMethod = class_getInstanceMethod(cls, platform);
  Method checkedMethod = class_getInstanceMethod(cls, checked);
  if (platformMethod && checkedMethod) method_exchangeImplementations(platformMethod, checkedMethod);
}

@implementation NSIndexSet (TessikNilSets)

+ (void)load {
  Exchange(self, @selector(containsIndexes:), @selector(tessik_containsIndexes:));
  Exchange(self, @selector(isEqualToIndexSet:), @selector(tessik_isEqualToIndexSet:));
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
  Exchange(self, @selector(addIndexes:), @selector(tessik_addIndexes:));
  Exchange(self, @selector(removeIndexes:), @selector(tessik_removeIndexes:));
}

- (void)tessik_addIndexes:(NSIndexSet *)indexes {
  if (indexes) [self tessik_addIndexes:indexes];
}

- (void)tessik_removeIndexes:(NSIndexSet *)indexes {
  if (indexes) [self tessik_removeIndexes:indexes];
}

@end
