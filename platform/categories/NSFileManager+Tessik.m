// NSFileManager as the plug-in relies on it: the attribute key NSFileBusy,
// and no directory enumerator for a nil path or a path where nothing exists
// (the platform here answers an empty walk or raises for nil).
#import "TessikReplaceMethod.h"

NSString *const NSFileBusy = @"NSFileBusy";

static IMP platformEnumeratorAtPath;

static NSDirectoryEnumerator *EnumeratorAtPath(NSFileManager *self, SEL _cmd, NSString *path) {
  if (!path || ![self fileExistsAtPath:path]) return nil;
  return ((NSDirectoryEnumerator * (*)(id, SEL, NSString *)) platformEnumeratorAtPath)(self, _cmd, path);
}

@implementation NSFileManager (Tessik)

+ (void)load {
  platformEnumeratorAtPath = TessikReplaceMethod(self, NO, @selector(enumeratorAtPath:), TESSIK_IMP(EnumeratorAtPath));
}

@end
