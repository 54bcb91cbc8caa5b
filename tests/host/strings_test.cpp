// Strings in every encoding: building, converting, reading, platform strings.
#include "plugin_test.h"

#include <cstring>

namespace {

// Checks the host's string handling from both sides: through the host's own helpers and through
// the plug-in's methods and raw entry points. One short text is carried through a table of
// encodings and compared byte by byte after each step. Further tests cover text without an
// encoding, unknown encodings and the rules for references and string data.
class Strings : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

struct EncodingCase {
  uint32_t encoding;
  std::string bytes;  // "é!" in that encoding
};

// Texts with zero bytes need an explicit length, or they would end at the first zero. The
// encodings named without a byte order are expected to be little-endian.
const EncodingCase kEncodings[] = {
    {kREALEncodingMacRoman, "\x8e!"},
    {kREALEncodingUTF16, std::string("\xe9\0!\0", 4)},
    {kREALEncodingISOLatin1, "\xe9!"},
    {kREALEncodingWindowsLatin1, "\xe9!"},
    {kREALEncodingUTF8, "\xc3\xa9!"},
    {kREALEncodingUTF32, std::string("\xe9\0\0\0!\0\0\0", 8)},
    {kREALEncodingUTF16BE, std::string("\0\xe9\0!", 4)},
    {kREALEncodingUTF16LE, std::string("\xe9\0!\0", 4)},
    {kREALEncodingUTF32BE, std::string("\0\0\0\xe9\0\0\0!", 8)},
    {kREALEncodingUTF32LE, std::string("\xe9\0\0\0!\0\0\0", 8)},
};

// Each round goes from the given encoding to UTF-8, back to raw bytes in a MemoryBlock and from
// there to a string again, so a fault in either direction shows.
TEST_F(Strings, EveryEncodingBuildsConvertsAndReads) {
  for (auto &c : kEncodings) {
    auto s = host().str("é!", c.encoding);
    EXPECT_EQ(host().bytes(s.get()), c.bytes) << std::hex << c.encoding;
    EXPECT_EQ(host().encoding(s.get()), c.encoding);
    EXPECT_EQ(host().utf8(s), "é!");
    EXPECT_EQ(host().call_shared<int64_t>("TPHost", "EncodingOf", s), int64_t(c.encoding));
    auto back = host().call_shared<xhost::Str>("TPHost", "Convert", s, kREALEncodingUTF8);
    EXPECT_EQ(host().bytes(back.get()), "\xc3\xa9!");
    auto data = host().call_shared<xhost::Obj>("TPHost", "DataOf", back, c.encoding);
    EXPECT_EQ(host().memoryblock_bytes(data), c.bytes);
    auto built = host().call_shared<xhost::Str>("TPHost", "Build", data, c.encoding);
    EXPECT_EQ(host().utf8(built), "é!");
  }
}

TEST_F(Strings, AsciiAndBytesWithoutEncoding) {
  auto ascii = host().str("plain", kREALEncodingASCII);
  EXPECT_EQ(host().utf8(ascii), "plain");
  auto none = host().str_bytes("\xa5 x", 3, kREALEncodingNone);
  EXPECT_EQ(host().utf8(none), "\xe2\x80\xa2 x");  // MacRoman 0xA5 is U+2022
  auto converted = host().call_shared<xhost::Str>("TPHost", "Convert", host().str("aé"), kREALEncodingASCII);
  // ASCII has no é, so the conversion puts a question mark in its place.
  EXPECT_EQ(host().bytes(converted.get()), "a?");
  auto unknown = host().str_bytes("ab", 2, 0x7777);
  // An unknown source encoding gives a null string instead of unchanged bytes.
  EXPECT_EQ(host().call_shared<xhost::Str>("TPHost", "Convert", unknown, kREALEncodingUTF8).get(), nullptr);
}

TEST_F(Strings, StringEntryPointsFromThePluginSide) {
  auto build = entry<REALstring (*)(const void *, int64_t)>("REALBuildString");
  auto set_encoding = entry<void (*)(REALstring, uint32_t)>("REALSetStringEncoding");
  auto cstring = entry<const char *(*)(REALstring)>("StringGetCString");
  auto unlock = entry<void (*)(REALstring)>("REALUnlockString");
  REALstring s = build("abc", 3);
  // Without an encoding argument the string carries none; setting one afterwards labels the three
  // bytes.
  EXPECT_EQ(host().encoding(s), uint32_t(kREALEncodingNone));
  set_encoding(s, kREALEncodingUTF8);
  EXPECT_EQ(host().encoding(s), uint32_t(kREALEncodingUTF8));
  EXPECT_STREQ(cstring(s), "abc");
  EXPECT_EQ(cstring(nullptr), nullptr);
  // The wrapper takes a reference of its own, so the one from build is still there for the unlock
  // below.
  EXPECT_EQ(host().call_shared<int64_t>("TPHost", "LengthOf", xhost::Str::retain(s)), 3);
  // In UTF-16 the single character takes two bytes, and LenB counts bytes.
  EXPECT_EQ(host().call_shared<int64_t>("TPHost", "LengthOf", host().str("é", kREALEncodingUTF16)), 2);
  unlock(s);

  REALstringData d;
  auto get = entry<int (*)(REALstring, uint32_t, REALstringData *)>("PluginGetStringData");
  auto dispose = entry<void (*)(REALstringData *)>("PluginDisposeStringData");
  auto u = host().str("€", kREALEncodingUTF16BE);
  ASSERT_EQ(get(u.get(), kREALEncodingUTF8, &d), 1);
  // The euro sign is two bytes in UTF-16 but three in UTF-8, so the length has to be that of the
  // converted text.
  EXPECT_EQ(d.length, 3);
  EXPECT_EQ(std::string(static_cast<const char *>(d.data)), "€");  // terminated
  dispose(&d);
  // Disposing clears the pointer, so the same record can be used for the next call.
  EXPECT_EQ(d.data, nullptr);
  EXPECT_EQ(get(u.get(), 0x7777, &d), 0);
  static_assert(sizeof(REALstringData) == 40, "the string-data record is 40 bytes");
}

}  // namespace
