// The shared frameworks and shared support folders of a bundle, beside its
// private frameworks folder as the platform lays them out. Like the other
// path accessors, they answer the path whether or not the folder exists.
#import <Foundation/Foundation.h>

@implementation NSBundle (Tessik)

- (NSString *)sharedFrameworksPath {
  return [[[self privateFrameworksPath] stringByDeletingLastPathComponent]
      stringByAppendingPathComponent:@"SharedFrameworks"];
}

- (NSString *)sharedSupportPath {
  return [[[self privateFrameworksPath] stringByDeletingLastPathComponent]
      stringByAppendingPathComponent:@"SharedSupport"];
}

@end
