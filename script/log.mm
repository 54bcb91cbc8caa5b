// The platform's log while a script runs: what plug-ins write with NSLog
// goes to the system log, as it does on macOS, not into the script's
// output; with --verbose it goes to stderr as well.
#import <Foundation/Foundation.h>

#include "log.h"

#include <syslog.h>

#include <cstdio>
#include <cstring>

namespace xscript {

namespace {
bool g_verbose = false;

// GNUstep hands over "date process[pid:thread] message"; the system log
// stamps its own date and process.
void to_system_log(NSString *message) {
  const char *text = [message UTF8String];
  if (!text) return;
  if (g_verbose) {
    std::fputs(text, stderr);
    if (!*text || text[std::strlen(text) - 1] != '\n') std::fputc('\n', stderr);
  }
  const char *bracket = std::strstr(text, "] ");
  syslog(LOG_NOTICE, "%s", bracket ? bracket + 2 : text);
}
}  // namespace

void route_platform_log(bool verbose) {
  g_verbose = verbose;
  openlog("plughost", LOG_PID, LOG_USER);
  _NSLog_printf_handler = to_system_log;
}

}  // namespace xscript
