// The depth of the entry last returned by a directory enumerator: 1 for the
// entries of the folder walked, 0 before the first entry and after the last.
#import <Foundation/Foundation.h>
#include <objc/runtime.h>

// A private instance variable of the enumerator, or nil.
static id EnumeratorVariable(NSDirectoryEnumerator *walk, const char *name) {
  Ivar variable = class_getInstanceVariable([NSDirectoryEnumerator class], name);
  return variable ? object_getIvar(walk, variable) : nil;
}

@implementation NSDirectoryEnumerator (Tessik)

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
