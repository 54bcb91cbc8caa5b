// NSKeyedArchiver members GNUstep lacks, filled by the platform layer
// (categories/NSKeyedArchiver+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

@interface NSKeyedArchiver (TessikSecureCoding)
- (instancetype)initRequiringSecureCoding:(BOOL)requiresSecureCoding;
- (NSData *)encodedData;
@end
