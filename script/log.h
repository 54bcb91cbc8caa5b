// Where the platform's log goes while plughost runs a script.
#pragma once

namespace xscript {

// NSLog to the system log, or with `verbose` to stderr as GNUstep writes it.
void route_platform_log(bool verbose);

}  // namespace xscript
