// Where the platform's log goes while plughost runs a script.
#pragma once

#include <string>

namespace xscript {

// NSLog to the system log, or with `verbose` to stderr as GNUstep writes it.
void route_platform_log(bool verbose);

// System.DebugLog: a line on the platform's log, where NSLog writes.
void platform_log(const std::string &utf8);

}  // namespace xscript
