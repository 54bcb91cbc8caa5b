// NSProcessInfo members of newer platforms, declared for the plug-in, which
// asks respondsToSelector: before sending them: GNUstep answers none of them
// itself; the platform layer (categories/NSProcessInfo+Tessik.m) answers the
// operating system's version and, where the system reports thermal zones,
// the thermal state.
#import <Foundation/Foundation.h>

#if !defined(__APPLE__)
typedef struct {
  NSInteger majorVersion;
  NSInteger minorVersion;
  NSInteger patchVersion;
} NSOperatingSystemVersion;

#ifdef __cplusplus
extern "C" {
#endif
// Linked weakly: null where the running platform lacks it.
__attribute__((visibility("default"), weak)) extern NSString *const NSProcessInfoPowerStateDidChangeNotification;
#ifdef __cplusplus
}
#endif
#endif

@interface NSProcessInfo (TessikNewerMembers)
- (NSInteger)thermalState;
- (NSOperatingSystemVersion)operatingSystemVersion;
- (BOOL)isiOSAppOnMac;
- (BOOL)isLowPowerModeEnabled;
- (BOOL)isiOSAppOnVision;
@end
