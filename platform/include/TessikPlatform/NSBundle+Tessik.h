// NSBundle members GNUstep lacks, filled by the platform layer
// (categories/NSBundle+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

@interface NSBundle (TessikSharedPaths)
- (NSString *)sharedFrameworksPath;
- (NSString *)sharedSupportPath;
@end
