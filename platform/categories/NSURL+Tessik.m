// The C path of a file URL, which GNUstep's NSURL lacks.
#import <Foundation/Foundation.h>

@interface NSURL (Tessik)
- (const char *)fileSystemRepresentation;
@end

@implementation NSURL (Tessik)

// NULL for a URL that is not a file URL; the C string lives as long as the
// current autorelease pool.
- (const char *)fileSystemRepresentation {
  if (![self isFileURL]) return NULL;
  NSString *path = [self path];
  return [path length] ? [path fileSystemRepresentation] : NULL;
}

@end
