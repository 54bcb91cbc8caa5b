// Host strings built from bytes in an encoding, as the host's version allows.
#include "frame/host_strings.h"

#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/guard.h"

namespace {

// Exclusive bound: 2147483647 bytes, the largest signed 32-bit value, still builds, while
// 2147483648 is refused.
constexpr int64_t kMaxBuildLength = int64_t(1) << 31;

// The version is 0.0 until the host reports it, so until then strings take the older two-step
// path.
bool HostBuildsWithEncoding() { return rbversion_rbversion >= 2012.0; }

// A host string of the bytes in the encoding, as the host's version allows.
REALstring BuildHostString(const void *bytes, int64_t length, uint32_t encoding) {
  if (HostBuildsWithEncoding()) {
    auto build = HOST_ENTRY(REALBuildStringWithEncoding);
    return build ? build(bytes, length, encoding) : nullptr;
  }
  auto build = HOST_ENTRY(REALBuildString);
  REALstring s = build ? build(bytes, length) : nullptr;
  // Without the encoding setter the string is still returned, just with no encoding set here.
  if (s)
    if (auto setEncoding = HOST_ENTRY(REALSetStringEncoding)) setEncoding(s, encoding);
  return s;
}

// UTF-16 bytes become a UTF-8 host string.
REALstring BuildFromUTF16(const void *bytes, int64_t length) {
  // The scoped owner releases the UTF-16 intermediate on every return; the caller gets only the
  // converted string.
  HostString s = HostString::adopt(BuildHostString(bytes, length, kREALEncodingUTF16));
  if (!s) {
    if (!HostBuildsWithEncoding()) DEBUG_LINE("", "Out of memory in REALBuildUnicodeStringUTF16.");
    return nullptr;
  }
  auto convert = HOST_ENTRY(REALConvertString);
  return convert ? convert(s.get(), kREALEncodingUTF8) : nullptr;
}

REALstring BuildUnicodeString(const void *bytes, int64_t length, uint32_t encoding) {
  switch (encoding) {
    case kREALEncodingUTF16:
      return BuildFromUTF16(bytes, length);
    case kREALEncodingMacRoman:
    case kREALEncodingISOLatin1:
    case kREALEncodingWindowsLatin1:
    case kREALEncodingNone:
      // Bytes below 0x80 mean the same in these encodings as in ASCII, so only the label changes.
      // A single byte such as 0xE9 keeps the caller's encoding.
      if (IsPureASCII(bytes, length)) encoding = kREALEncodingASCII;
      break;
    case kREALEncodingUTF8:
    case kREALEncodingASCII:
      break;
    default:
      // An unknown encoding is only logged; its value still goes to the host unchanged.
      DEBUG_LINE(" %u", "Unknown encoding in REALBuildUnicodeString", encoding);
      break;
  }
  return BuildHostString(bytes, length, encoding);
}

}  // namespace

bool IsPureASCII(const void *bytes, int64_t length) {
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  for (int64_t i = 0; i < length; i++)
    if (p[i] >= 0x80) return false;
  return true;
}

REALstring REALBuildUnicodeString(const void *bytes, int64_t length, uint32_t encoding) {
  if (!bytes || length < 1) return nullptr;
  if (length >= kMaxBuildLength) {
    DEBUG_LINE("", "Count too big for REALBuildUnicodeString.");
    return nullptr;
  }
  try {
    return BuildUnicodeString(bytes, length, encoding);
  } catch (...) {
    // Raising returns normally, so control falls through to the null result below.
    RaiseCurrentCxxException();
  }
  return nullptr;
}
