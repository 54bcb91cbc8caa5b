// Host strings as platform strings and platform strings as host strings.
#include "convert/strings.h"

#include "convert/data.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "quorvel_strings.h"

#import <Foundation/Foundation.h>

namespace {

bool PlatformReadsEncodingAsBytes(uint32_t encoding) {
  switch (encoding) {
    case kREALEncodingMacRoman:
    case kREALEncodingISOLatin1:
    case kREALEncodingWindowsLatin1:
    case kREALEncodingUTF8:
    case kREALEncodingUTF32:
      return true;
    default:
      return false;
  }
}

// The platform string of the raw bytes, for a host that offers no platform
// string: the bytes read by the encoding the host names. This part reads the
// bytes as they are, as hosts without platform strings still give them, and
// names in its debug log an encoding it does not list; the core part, which
// keeps no debug log, asks such a host for the text as UTF-8 instead.
CFStringRef PlatformStringFromRawBytes(REALstring text) {
  uint32_t encoding = kREALEncodingMacRoman;
  if (auto getEncoding = HOST_ENTRY(REALGetStringEncoding)) encoding = getEncoding(text);
  rbData raw(text);
  if (encoding == kREALEncodingNone) return QuorvelPlatformStringOfBytes(raw.data, raw.length, kREALEncodingMacRoman);
  if (encoding == kREALEncodingUTF16)
    return CFStringCreateWithCharacters(kCFAllocatorDefault, static_cast<const UniChar *>(raw.data),
                                        raw.length / 2);
  if (!PlatformReadsEncodingAsBytes(encoding)) DEBUG_LINE(" %u", "other encoding", encoding);
  return QuorvelPlatformStringOfBytes(raw.data, raw.length, encoding);
}

}  // namespace

CFStringRef RBString2CFString(REALstring text) {
  if (!text) return nullptr;
  if (CFStringRef platformString = QuorvelHostPlatformString(text, HOST_ENTRY(REALGetStringCFString)))
    return platformString;
  return PlatformStringFromRawBytes(text);
}

// Built as the host's version allows (frame/host_strings.h).
REALstring CFString2RBString(CFStringRef text) { return QuorvelHostStringOfPlatform(text, REALBuildUnicodeString); }

NSString *PlatformText(REALstring text) { return [(NSString *)RBString2CFString(text) autorelease]; }

ScopedCF<CFStringRef> PlatformTextOrNil(REALstring text) {
  ScopedCF<CFStringRef> string = ScopedCF<CFStringRef>::adopt(RBString2CFString(text));
  if (string && CFStringGetLength(string.get()) < 1) string.reset();
  return string;
}

NSString *NSStringOrNil(REALstring text) { return [(NSString *)PlatformTextOrNil(text).release() autorelease]; }

REALstring HostText(NSString *text) { return CFString2RBString((CFStringRef)text); }
