// The depth of the entry last returned by a directory enumerator: 1 for the
// entries of the folder walked, 0 before the first entry and after the last.
//
// GNUstep's -skipDescendents also forgets the entry last returned, so that
// -fileAttributes answered nil and the depth 0 for it until the next entry;
// on macOS both still describe that entry. Here the entry is kept.
#import "TessikReplaceMethod.h"

static IMP platformSkipDescendents;

static Ivar EnumeratorIvar(const char *name) {
  return class_getInstanceVariable([NSDirectoryEnumerator class], name);
}

// A private instance variable of the enumerator, or nil.
static id EnumeratorVariable(NSDirectoryEnumerator *walk, const char *name) {
  return TessikVariableOf([NSDirectoryEnumerator class], walk, name);
}

static void SkipDescendents(NSDirectoryEnumerator *self, SEL _cmd) {
  Ivar current = EnumeratorIvar("_currentFilePath");
  id entry = current ? [object_getIvar(self, current) retain] : nil;
  ((void (*)(id, SEL))(void (*)(void))platformSkipDescendents)(self, _cmd);
  if (entry && !object_getIvar(self, current))
    object_setIvar(self, current, entry);  // the variable owns it again
  else
    [entry release];
}

@implementation NSDirectoryEnumerator (Tessik)

+ (void)load {
  platformSkipDescendents = TessikReplaceMethod(self, NO, @selector(skipDescendents), TESSIK_IMP(SkipDescendents));
}

- (NSUInteger)level {
  NSString *top = EnumeratorVariable(self, "_topPath");
  NSString *current = EnumeratorVariable(self, "_currentFilePath");
  if (!top || !current) return 0;
  // The entry's path is the top path joined with the relative path, so
  // joining one component to the top path counts the top's own components.
  NSUInteger topCount = [[[top stringByAppendingPathComponent:@"x"] pathComponents] count] - 1;
  NSUInteger currentCount = [[current pathComponents] count];
  return currentCount > topCount ? currentCount - topCount : 0;
}

@end
