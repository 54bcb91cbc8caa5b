// The platform's log while plughost runs a script: what plug-ins write with
// NSLog goes to the system log, as it does on macOS, not into the script's
// output. NSLog hands each message to GNUstep's printf handler; the one set
// here writes it to syslog, which leaves the user defaults alone (GNUstep's
// own GSLogSyslog setting would create them at every start). With --verbose
// the handler stays GNUstep's and NSLog writes to stderr.
#import <Foundation/Foundation.h>

#include "log.h"

#include <syslog.h>

namespace xscript {

namespace {
void log_to_syslog(NSString *message) {
  const char *text = [message UTF8String];
  if (text) syslog(LOG_USER | LOG_INFO, "%s", text);
}
}  // namespace

void route_platform_log(bool verbose) { _NSLog_printf_handler = verbose ? nullptr : log_to_syslog; }

void platform_log(const std::string &utf8) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSLog(@"%s", utf8.c_str());
  [pool release];
}

}  // namespace xscript
