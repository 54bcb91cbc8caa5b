// Host strings in each encoding the conversions know, with the text each
// holds: the cases that the readers of host strings share (Tessik's and the
// core part's).
#pragma once

#include "real_plugin.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace xhost_test {

// The bytes of UTF-16 text in the machine's byte order.
inline std::string utf16_bytes(const std::u16string &units) {
  return std::string(reinterpret_cast<const char *>(units.data()), units.size() * sizeof(char16_t));
}

struct EncodedText {
  const char *name;
  std::string bytes;
  uint32_t encoding;
  std::string utf8;
  int64_t units;  // UTF-16 units of the platform string
};
inline void PrintTo(const EncodedText &c, std::ostream *os) { *os << c.name; }

inline const EncodedText kEncodedTexts[] = {
    {"MacRoman", "caf\x8E \xA5", kREALEncodingMacRoman, "caf\u00e9 \u2022", 6},
    {"UTF16", utf16_bytes(u"h\u00e9\U0001F600"), kREALEncodingUTF16, "h\u00e9\U0001F600", 4},
    {"ISOLatin1", "caf\xE9", kREALEncodingISOLatin1, "caf\u00e9", 4},
    {"WindowsLatin1", "\x80", kREALEncodingWindowsLatin1, "\u20ac", 1},
    {"ASCII", "plain", kREALEncodingASCII, "plain", 5},
    {"UTF8", "caf\xC3\xA9", kREALEncodingUTF8, "caf\u00e9", 4},
    {"UTF8WithNUL", std::string("a\0b", 3), kREALEncodingUTF8, std::string("a\0b", 3), 3},
    {"UTF8LeadingMarks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", kREALEncodingUTF8, "\xEF\xBB\xBF\xEF\xBB\xBF" "a", 3},
    {"UTF16LeadingMark", utf16_bytes(u"\uFEFFa"), kREALEncodingUTF16, "\xEF\xBB\xBF" "a", 2},
    {"UTF16LELeadingMark", std::string("\xFF\xFE" "a\0", 4), kREALEncodingUTF16LE, "\xEF\xBB\xBF" "a", 2},
    {"UTF16BE", std::string("\0h\0\xE9", 4), kREALEncodingUTF16BE, "h\u00e9", 2},
    {"UTF16LE", std::string("h\0\xE9\0", 4), kREALEncodingUTF16LE, "h\u00e9", 2},
    {"UTF32BE", std::string("\0\0\0h\0\0\0\xE9", 8), kREALEncodingUTF32BE, "h\u00e9", 2},
    {"UTF32LE", std::string("h\0\0\0\xE9\0\0\0", 8), kREALEncodingUTF32LE, "h\u00e9", 2},
    {"NoEncoding", "a\xA5", kREALEncodingNone, "a\u2022", 2},
};

}  // namespace xhost_test
