// NSUserDefaults members GNUstep lacks, filled by the platform layer
// (categories/NSUserDefaults+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

@interface NSUserDefaults (TessikURLsAndForcedValues)
- (NSURL *)URLForKey:(NSString *)defaultName;
- (void)setURL:(NSURL *)url forKey:(NSString *)defaultName;
- (BOOL)objectIsForcedForKey:(NSString *)key;
- (BOOL)objectIsForcedForKey:(NSString *)key inDomain:(NSString *)domain;
@end
