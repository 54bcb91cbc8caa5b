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
