// Where the platform's log goes while plughost runs a script.
#pragma once

namespace xscript {

// NSLog to the system log; `verbose` copies each line to stderr.
void route_platform_log(bool verbose);

}  // namespace xscript
