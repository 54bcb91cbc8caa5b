// NSProcessInfo members GNUstep lacks: automatic termination support (a flag
// and a count of reasons that hold it off; nothing here terminates a process
// on its own) and the thermal-state notification name.
#import "TessikPlatform/NSProcessInfo+Tessik.h"

__attribute__((visibility("default"))) NSString *const NSProcessInfoThermalStateDidChangeNotification =
    @"NSProcessInfoThermalStateDidChangeNotification";

static BOOL automaticTerminationSupport = NO;
static NSInteger automaticTerminationDisabledCount = 0;

@implementation NSProcessInfo (TessikAutomaticTermination)

- (BOOL)automaticTerminationSupportEnabled {
  return automaticTerminationSupport;
}

- (void)setAutomaticTerminationSupportEnabled:(BOOL)flag {
  automaticTerminationSupport = flag ? YES : NO;
}

- (void)disableAutomaticTermination:(NSString *)reason {
  automaticTerminationDisabledCount++;
}

- (void)enableAutomaticTermination:(NSString *)reason {
  if (automaticTerminationDisabledCount > 0) automaticTerminationDisabledCount--;
}

@end
