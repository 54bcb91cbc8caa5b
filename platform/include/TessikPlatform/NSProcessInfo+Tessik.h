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
