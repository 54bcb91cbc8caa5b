// NSFileManager as the plug-in relies on it: the attribute key NSFileBusy,
// and no directory enumerator for a nil path or a path where nothing exists
// (the platform here answers an empty walk or raises for nil).
#import <Foundation/Foundation.h>
#include <objc/runtime.h>

NSString *const NSFileBusy = @"NSFileBusy";

@implementation NSFileManager (Tessik)

+ (void)load {
  Method platform = class_getInstanceMethod(self, @selector(enumeratorAtPath:));
  Method checked = class_getInstanceMethod(self, @selector(tessik_enumeratorAtPath:));
  if (platform && checked) method_exchangeImplementations(platform, checked);
}

// After the exchange this name runs the platform's own implementation.
- (NSDirectoryEnumerator *)tessik_enumeratorAtPath:(NSString *)path {
  if (!path || ![self fileExistsAtPath:path]) return nil;
  return [self tessik_enumeratorAtPath:path];
}

@end
