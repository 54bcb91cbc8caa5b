// NSStream members GNUstep lacks, filled by the platform layer
// (categories/NSOutputStream+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

@interface NSOutputStream (TessikURLs)
+ (instancetype)outputStreamWithURL:(NSURL *)url append:(BOOL)shouldAppend;
- (instancetype)initWithURL:(NSURL *)url append:(BOOL)shouldAppend;
@end
