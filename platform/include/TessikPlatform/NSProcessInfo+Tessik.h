// NSProcessInfo members GNUstep lacks, filled by the platform layer
// (categories/NSProcessInfo+Tessik.m) on platforms without them.
#import <Foundation/Foundation.h>

#ifdef __cplusplus
extern "C" {
#endif
__attribute__((visibility("default"))) extern NSString *const NSProcessInfoThermalStateDidChangeNotification;
#ifdef __cplusplus
}
#endif

@interface NSProcessInfo (TessikAutomaticTermination)
- (BOOL)automaticTerminationSupportEnabled;
- (void)setAutomaticTerminationSupportEnabled:(BOOL)flag;
- (void)disableAutomaticTermination:(NSString *)reason;
- (void)enableAutomaticTermination:(NSString *)reason;
@end

#ifdef __cplusplus
extern "C" {
#endif
// The thermal state (0 nominal to 3 critical) that the thermal zones under
// root (as /sys/class/thermal lays them out) imply: the highest state any
// zone's reached trip points stand for; -1 when no zone reports trip points.
__attribute__((visibility("default"))) long TessikThermalStateOfZones(const char *root);
#ifdef __cplusplus
}
#endif

// Members of newer platforms, which GNUstep never answers; asked with
// respondsToSelector: before use.
#ifdef GNUSTEP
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
