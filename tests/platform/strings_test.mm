// CF strings: every encoding both ways, byte-order marks, C string capacity.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

#include "pool_test_base.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "machine-order cases are little-endian");

using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

class Strings : public PlatformTest {};

struct EncodingCase {
  const char *name;
  CFStringEncoding encoding;
  Bytes bytes;
  Units units;
};

static const EncodingCase kEncodingCases[] = {
    {"MacRoman bullet", kCFStringEncodingMacRoman, {0xA5, 'A', 0x80, 0xDB}, {0x2022, 0x41, 0xC4, 0x20AC}},
    {"ISO Latin 1", kCFStringEncodingISOLatin1, {0xE9, 0xA4, 0x80}, {0xE9, 0xA4, 0x80}},
    {"Windows Latin 1", kCFStringEncodingWindowsLatin1, {0x80, 0xE9, 0x95}, {0x20AC, 0xE9, 0x2022}},
    {"ASCII", kCFStringEncodingASCII, {'A', 'z', '~'}, {0x41, 0x7A, 0x7E}},
    {"UTF-8", kCFStringEncodingUTF8, {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
     {0xE9, 0x20AC, 0xD83D, 0xDE00}},
    {"UTF-16 machine order", kCFStringEncodingUTF16, {0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, {0xE9, 0xD83D, 0xDE00}},
    {"UTF-16BE", kCFStringEncodingUTF16BE, {0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}, {0xE9, 0xD83D, 0xDE00}},
    {"UTF-16LE", kCFStringEncodingUTF16LE, {0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, {0xE9, 0xD83D, 0xDE00}},
    {"UTF-32 machine order", kCFStringEncodingUTF32, {0xE9, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}, {0xE9, 0xD83D, 0xDE00}},
    {"UTF-32BE", kCFStringEncodingUTF32BE, {0, 0, 0, 0xE9, 0x00, 0x01, 0xF6, 0x00}, {0xE9, 0xD83D, 0xDE00}},
    {"UTF-32LE", kCFStringEncodingUTF32LE, {0xE9, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}, {0xE9, 0xD83D, 0xDE00}},
};

TEST_F(Strings, EachEncodingDecodesAndEncodesBack) {
  for (const EncodingCase &c : kEncodingCases) {
    SCOPED_TRACE(c.name);
    for (Boolean external : {false, true}) {
      CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, c.bytes.data(), (CFIndex)c.bytes.size(),
                                                 c.encoding, external);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(UnitsOf(text), c.units);
      EXPECT_EQ(CFStringGetLength(text), (CFIndex)c.units.size());

      char buffer[64];
      memset(buffer, 0x55, sizeof buffer);
      ASSERT_TRUE(CFStringGetCString(text, buffer, sizeof buffer, c.encoding));
      EXPECT_EQ(Bytes(buffer, buffer + c.bytes.size()), c.bytes);
      EXPECT_EQ(buffer[c.bytes.size()], '\0');
      CFRelease(text);
    }
  }
}

struct MarkCase {
  const char *name;
  CFStringEncoding encoding;
  Boolean external;
  Bytes bytes;
  Units units;
};

static const MarkCase kMarkCases[] = {
    {"UTF-16 big-endian mark", kCFStringEncodingUTF16, true, {0xFE, 0xFF, 0x00, 0x41}, {0x41}},
    {"UTF-16 little-endian mark", kCFStringEncodingUTF16, true, {0xFF, 0xFE, 0x41, 0x00}, {0x41}},
    {"UTF-16 without mark reads machine order", kCFStringEncodingUTF16, true, {0x41, 0x00}, {0x41}},
    {"UTF-16 mark kept as text", kCFStringEncodingUTF16, false, {0xFF, 0xFE, 0x41, 0x00}, {0xFEFF, 0x41}},
    {"UTF-16BE own mark", kCFStringEncodingUTF16BE, true, {0xFE, 0xFF, 0x00, 0x41}, {0x41}},
    {"UTF-16BE foreign mark is text", kCFStringEncodingUTF16BE, true, {0xFF, 0xFE, 0x00, 0x41}, {0xFFFE, 0x41}},
    {"UTF-16LE mark kept as text", kCFStringEncodingUTF16LE, false, {0xFF, 0xFE, 0x41, 0x00}, {0xFEFF, 0x41}},
    {"UTF-32 big-endian mark", kCFStringEncodingUTF32, true, {0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}, {0x41}},
    {"UTF-32 little-endian mark", kCFStringEncodingUTF32, true, {0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}, {0x41}},
    {"UTF-32 mark kept as text", kCFStringEncodingUTF32, false, {0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}, {0xFEFF, 0x41}},
    {"UTF-32LE own mark", kCFStringEncodingUTF32LE, true, {0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}, {0x41}},
    {"UTF-32BE mark kept as text", kCFStringEncodingUTF32BE, false, {0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}, {0xFEFF, 0x41}},
    {"UTF-8 mark dropped", kCFStringEncodingUTF8, true, {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
    {"UTF-8 mark kept as text", kCFStringEncodingUTF8, false, {0xEF, 0xBB, 0xBF, 0x41}, {0xFEFF, 0x41}},
    {"mark alone", kCFStringEncodingUTF16, true, {0xFE, 0xFF}, {}},
};

TEST_F(Strings, ByteOrderMarksOfTheExternalRepresentation) {
  for (const MarkCase &c : kMarkCases) {
    SCOPED_TRACE(c.name);
    CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, c.bytes.data(), (CFIndex)c.bytes.size(),
                                               c.encoding, c.external);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(UnitsOf(text), c.units);
    CFRelease(text);
  }
}

TEST_F(Strings, BytesThatDoNotDecodeGiveNull) {
  struct {
    const char *name;
    CFStringEncoding encoding;
    Bytes bytes;
  } cases[] = {
      {"ASCII above 0x7F", kCFStringEncodingASCII, {'A', 0x80}},
      {"truncated UTF-8", kCFStringEncodingUTF8, {0xC3, 'A'}},
      {"odd UTF-16 length", kCFStringEncodingUTF16LE, {0x41, 0x00, 0x42}},
      {"partial UTF-32 unit", kCFStringEncodingUTF32BE, {0, 0, 0x41}},
      {"unknown encoding", 0x0BFF, {'A'}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CFStringCreateWithBytes(kCFAllocatorDefault, c.bytes.data(), (CFIndex)c.bytes.size(), c.encoding, true),
              nullptr);
  }
  EXPECT_EQ(CFStringCreateWithBytes(kCFAllocatorDefault, nullptr, 3, kCFStringEncodingUTF8, false), nullptr);
  EXPECT_EQ(CFStringCreateWithBytes(kCFAllocatorDefault, (const UInt8 *)"A", -1, kCFStringEncodingUTF8, false), nullptr);
}

TEST_F(Strings, NoBytesGiveTheEmptyString) {
  CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, nullptr, 0, kCFStringEncodingUTF16, true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(CFStringGetLength(text), 0);
  char buffer[1] = {'x'};
  EXPECT_TRUE(CFStringGetCString(text, buffer, 1, kCFStringEncodingUTF8));
  EXPECT_EQ(buffer[0], '\0');
  CFRelease(text);
}

TEST_F(Strings, CharactersAndCStrings) {
  const UniChar chars[] = {'A', 0xD83D, 0xDE00};
  CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, chars, 3);
  EXPECT_EQ(UnitsOf(text), (Units{'A', 0xD83D, 0xDE00}));
  CFRelease(text);

  // Leading U+FEFF units are text too.
  const UniChar marked[] = {0xFEFF, 0xFEFF, 'A'};
  CFStringRef kept = CFStringCreateWithCharacters(kCFAllocatorDefault, marked, 3);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(UnitsOf(kept), (Units{0xFEFF, 0xFEFF, 'A'}));
  CFRelease(kept);

  CFStringRef empty = CFStringCreateWithCharacters(kCFAllocatorDefault, nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CFStringGetLength(empty), 0);
  CFRelease(empty);

  CFStringRef fromC = CFStringCreateWithCString(kCFAllocatorDefault, "caf\xC3\xA9", kCFStringEncodingUTF8);
  EXPECT_EQ(UnitsOf(fromC), (Units{'c', 'a', 'f', 0xE9}));
  CFRelease(fromC);
  EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, nullptr, kCFStringEncodingUTF8), nullptr);
}

TEST_F(Strings, CStringCapacityCountsTheTerminator) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "caf\xC3\xA9", kCFStringEncodingUTF8);
  char buffer[8];
  EXPECT_FALSE(CFStringGetCString(text, buffer, 5, kCFStringEncodingUTF8));  // five bytes, no room for NUL
  ASSERT_TRUE(CFStringGetCString(text, buffer, 6, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "caf\xC3\xA9");
  ASSERT_TRUE(CFStringGetCString(text, buffer, 5, kCFStringEncodingISOLatin1));
  EXPECT_STREQ(buffer, "caf\xE9");
  EXPECT_FALSE(CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingASCII));  // no form for U+00E9
  EXPECT_FALSE(CFStringGetCString(text, buffer, 0, kCFStringEncodingUTF8));
  EXPECT_FALSE(CFStringGetCString(text, buffer, sizeof buffer, 0x0BFF));
  EXPECT_FALSE(CFStringGetCString(nullptr, buffer, sizeof buffer, kCFStringEncodingUTF8));
  CFRelease(text);
}

TEST_F(Strings, CStringStopsReadersAtAnEmbeddedNul) {
  const UniChar chars[] = {'a', 0, 'b'};
  CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, chars, 3);
  EXPECT_EQ(CFStringGetLength(text), 3);
  char buffer[8];
  ASSERT_TRUE(CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_EQ(strlen(buffer), 1u);
  EXPECT_EQ(buffer[0], 'a');
  CFRelease(text);
}

TEST_F(Strings, ConstantStringsLiveForTheProcess) {
  CFStringRef seen = nullptr;
  for (int i = 0; i < 3; i++) {
    CFStringRef text = CFSTR("constant text");
    if (!seen) seen = text;
    EXPECT_EQ(text, seen);  // one object per literal, not one per use
  }
  EXPECT_EQ(UTF8Of(seen), "constant text");
}
