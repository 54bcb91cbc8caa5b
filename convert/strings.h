// Building host strings: from bytes in an encoding (frame/host_strings.h),
// and from platform strings.
#pragma once

#include "real_plugin.h"
#include "frame/host_strings.h"

#include <CoreFoundation/CoreFoundation.h>
#include <stdint.h>

// New UTF-8 host string of a borrowed platform string, with one reference for
// the caller; null for a null or empty string or a failed conversion (a lone
// surrogate). Every character comes back, U+0000 and U+FEFF among them.
REALstring CFString2RBString(CFStringRef text);
