// The platform's log while plughost runs a script: what plug-ins write with
// NSLog goes to the system log, as it does on macOS, not into the script's
// output. GNUstep's own setting does it: GSLogSyslog, set as a command-line
// default would be. With --verbose the setting stays off and NSLog writes to
// stderr as GNUstep does by default.
#import <Foundation/Foundation.h>

#include "log.h"

namespace xscript {

void route_platform_log(bool verbose) {
  if (verbose) return;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSUserDefaults *defaults = [NSUserDefaults standardUserDefaults];
  NSMutableDictionary *arguments = [[[defaults volatileDomainForName:NSArgumentDomain] mutableCopy] autorelease];
  if (!arguments) arguments = [NSMutableDictionary dictionary];
  [arguments setObject:@"YES" forKey:@"GSLogSyslog"];
  [defaults removeVolatileDomainForName:NSArgumentDomain];
  [defaults setVolatileDomain:arguments forName:NSArgumentDomain];
  [pool release];
}

void platform_log(const std::string &utf8) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSLog(@"%s", utf8.c_str());
  [pool release];
}

}  // namespace xscript
