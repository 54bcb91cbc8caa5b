// NSFileManager and NSDirectoryEnumerator members GNUstep lacks, filled by
// the platform layer (categories/NSFileManager+Tessik.m,
// categories/NSDirectoryEnumerator+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

#if !defined(__APPLE__)
#ifdef __cplusplus
extern "C" {
#endif
extern NSString *const NSFileBusy;
#ifdef __cplusplus
}
#endif
#endif

@interface NSDirectoryEnumerator (TessikLevel)
- (NSUInteger)level;
@end
