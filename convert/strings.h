// Tessik's string conversions, both directions: host string arguments as
// platform strings and platform string results as host strings, through the
// family's shared conversions (quorvel_strings.h), with the fallbacks this
// part keeps for hosts that lack an entry point. Host strings from bytes in
// an encoding are built in frame/host_strings.h.
#pragma once

#include "real_plugin.h"
#include "frame/host_strings.h"
#include "scoped.h"

#include <CoreFoundation/CoreFoundation.h>
#include <stdint.h>

// New platform string with one reference for the caller; null for a null
// handle or bytes the platform rejects. The host's own platform string when
// it gives one (one host call); otherwise the raw bytes read by the string's
// encoding, bytes without an encoding (or of a host that cannot say) as
// MacRoman.
CFStringRef RBString2CFString(REALstring text);

// New UTF-8 host string of a borrowed platform string, with one reference for
// the caller; null for a null or empty string or a failed conversion (a lone
// surrogate). Every character comes back, U+0000 and U+FEFF among them.
REALstring CFString2RBString(CFStringRef text);

// A string argument for the length of a call: its platform string, owned
// (no autoreleased string per argument); empty for a nil or empty string.
ScopedCF<CFStringRef> PlatformTextOrNil(REALstring text);

#ifdef __OBJC__
@class NSString;

// A string argument as an autoreleased platform string; nil for a nil
// string, the empty platform string for an empty one.
NSString *PlatformText(REALstring text);
// A string argument as an autoreleased platform string; nil for the empty string.
NSString *NSStringOrNil(REALstring text);
// A platform string result as a UTF-8 host string; null for nil or empty.
REALstring HostText(NSString *text);
#endif
