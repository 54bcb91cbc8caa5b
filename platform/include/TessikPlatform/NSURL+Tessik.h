// NSURL members GNUstep lacks, filled by the platform layer
// (categories/NSURL+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

@interface NSURL (TessikFileSystemRepresentation)
- (const char *)fileSystemRepresentation;
@end
