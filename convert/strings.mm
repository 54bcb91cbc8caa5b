// Host strings from platform strings: the UTF-16 units read once and written
// as UTF-8 once, straight into the bytes the host string is built from.
#include "convert/strings.h"

#include "frame/entry_points.h"

#import <Foundation/Foundation.h>

#include <stdlib.h>

namespace {

// Up to this many units, the units and their UTF-8 form live on the stack.
constexpr NSUInteger kStackUnits = 128;
// One UTF-16 unit is at most 3 bytes of UTF-8 (a pair of them 4).
constexpr NSUInteger kBytesPerUnit = 3;

bool IsHighSurrogate(unichar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unichar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the units as UTF-8 into out (room for count * kBytesPerUnit bytes)
// and answers the byte count, or -1 for a surrogate without its partner,
// which has no UTF-8 form. Every other unit, U+0000 and U+FEFF among them,
// is written as it is.
int64_t EncodeUTF8(const unichar *units, NSUInteger count, char *out) {
  unsigned char *p = reinterpret_cast<unsigned char *>(out);
  for (NSUInteger i = 0; i < count; i++) {
    uint32_t c = units[i];
    if (c < 0x80) {
      *p++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      return -1;
    } else {
      *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  return p - reinterpret_cast<unsigned char *>(out);
}

// The host string of the units, written into utf8 first.
REALstring BuildFromUnits(NSString *text, NSUInteger count, unichar *units, char *utf8) {
  [text getCharacters:units range:NSMakeRange(0, count)];
  const int64_t length = EncodeUTF8(units, count, utf8);
  return length > 0 ? REALBuildUnicodeString(utf8, length, kREALEncodingUTF8) : nullptr;
}

}  // namespace

REALstring CFString2RBString(CFStringRef platformText) {
  if (!platformText) return nullptr;
  NSString *text = (NSString *)platformText;
  const NSUInteger count = [text length];
  if (count < 1) return nullptr;
  if (count <= kStackUnits) {
    unichar units[kStackUnits];
    char utf8[kStackUnits * kBytesPerUnit];
    return BuildFromUnits(text, count, units, utf8);
  }
  if (count > NSUInteger(INT64_MAX) / (sizeof(unichar) + kBytesPerUnit)) return nullptr;
  ScopedMemory<char> buffer =
      ScopedMemory<char>::adopt(static_cast<char *>(malloc(count * (sizeof(unichar) + kBytesPerUnit))));
  if (!buffer) return nullptr;
  return BuildFromUnits(text, count, reinterpret_cast<unichar *>(buffer.get()),
                        buffer.get() + count * sizeof(unichar));
}
