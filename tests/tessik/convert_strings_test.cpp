// Host strings built from bytes (REALBuildUnicodeString) and from platform
// strings (CFString2RBString), on new and old hosts.
#include "convert_test_support.h"

namespace convert_test {
namespace {

// Turns raw bytes and UTF-16 units into host strings through the probe class, then checks whether
// a string came back, which encoding it carries and what it reads as in UTF-8. The table rows run
// through parameterised fixtures, so a new case is a new row and needs no new test body. Fixtures
// that override settings() make the host older or hide entry points from it, and their tests
// expect a null string where no way to build one is left. Debug lines are checked with a capture
// that must exist before the probe is called.
struct BuildCase {
  const char *name;
  std::string bytes;
  uint32_t encoding;
  // Differs from the encoding asked for in two situations: plain ASCII bytes given as MacRoman,
  // Latin 1 or without an encoding come back marked ASCII, and UTF-16 comes back as UTF-8.
  uint32_t builtEncoding;  // what the host string carries
  std::string utf8;        // its text
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name for a failing case,
// not a dump of its bytes.
void PrintTo(const BuildCase &c, std::ostream *os) { *os << c.name; }

// Rows with zero bytes give std::string an explicit length, since a plain literal would end at the
// first zero: "A\0\0\0" would become one byte. The UTF32 row holds the same low-byte-first bytes
// as UTF32LE, while the UTF16 row follows the machine's order through unitsOf.
const BuildCase kBuildCases[] = {
    {"MacRomanASCII", "abc", kREALEncodingMacRoman, kREALEncodingASCII, "abc"},
    {"MacRomanBullet", "a\xA5", kREALEncodingMacRoman, kREALEncodingMacRoman, "a\u2022"},
    {"Latin1ASCII", "abc", kREALEncodingISOLatin1, kREALEncodingASCII, "abc"},
    {"Latin1", "caf\xE9", kREALEncodingISOLatin1, kREALEncodingISOLatin1, "caf\u00e9"},
    {"WindowsLatin1ASCII", "abc", kREALEncodingWindowsLatin1, kREALEncodingASCII, "abc"},
    {"WindowsLatin1Euro", "\x80", kREALEncodingWindowsLatin1, kREALEncodingWindowsLatin1, "\u20ac"},
    {"NoneASCII", "abc", kREALEncodingNone, kREALEncodingASCII, "abc"},
    {"ASCII", "abc", kREALEncodingASCII, kREALEncodingASCII, "abc"},
    {"UTF8", "caf\xC3\xA9", kREALEncodingUTF8, kREALEncodingUTF8, "caf\u00e9"},
    {"UTF16", unitsOf(u"h\u00e9"), kREALEncodingUTF16, kREALEncodingUTF8, "h\u00e9"},
    {"UTF32", std::string("A\0\0\0", 4), kREALEncodingUTF32, kREALEncodingUTF32, "A"},
    {"UTF16BE", std::string("\0h\0i", 4), kREALEncodingUTF16BE, kREALEncodingUTF16BE, "hi"},
    {"UTF16LE", std::string("h\0i\0", 4), kREALEncodingUTF16LE, kREALEncodingUTF16LE, "hi"},
    {"UTF32BE", std::string("\0\0\0A", 4), kREALEncodingUTF32BE, kREALEncodingUTF32BE, "A"},
    {"UTF32LE", std::string("A\0\0\0", 4), kREALEncodingUTF32LE, kREALEncodingUTF32LE, "A"},
};

// Runs every case on a new host (REALBuildStringWithEncoding) and on a host
// older than 2012.0 (REALBuildString, then REALSetStringEncoding).
class BuildUnicodeString : public ProbeTest, public ::testing::WithParamInterface<std::tuple<BuildCase, double>> {
 protected:
  xhost::Settings settings() override { return xhost_test::at_version(std::get<1>(GetParam())); }
};

TEST_P(BuildUnicodeString, KeepsOrNarrowsTheEncoding) {
  const BuildCase &c = std::get<0>(GetParam());
  Obj bytes = block(c.bytes);
  // The length counts bytes, not characters or units, so the two UTF-16 units of the UTF16 row are
  // passed as 4. The casts matter because probe deduces the argument types it hands to the host.
  Str s = probe<Str>("BuildString", bytes, int64_t(c.bytes.size()), int64_t(c.encoding));
  // Stops the test on null, because the next line hands the raw handle to the host.
  ASSERT_TRUE(s);
  EXPECT_EQ(host().encoding(s.get()), c.builtEncoding);
  EXPECT_EQ(utf8(s), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Encodings, BuildUnicodeString,
                         ::testing::Combine(::testing::ValuesIn(kBuildCases), ::testing::Values(2023.0, 2011.0)),
                         [](const auto &info) {
                           // Each row runs twice, so the suffix keeps the names unique, as
                           // GoogleTest demands: UTF8_NewHost and UTF8_OldHost.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) < 2012.0 ? "_OldHost" : "_NewHost");
                         });

class BuildUnicodeStringLimits : public ProbeTest {};

// A zero length, a negative length and a missing block all give null, not an empty string.
TEST_F(BuildUnicodeStringLimits, NoBytesOrNoLengthGiveNull) {
  Obj bytes = block("abc");
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(0), int64_t(kREALEncodingUTF8)));
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(-1), int64_t(kREALEncodingUTF8)));
  EXPECT_FALSE(probe<Str>("BuildString", Obj(), int64_t(3), int64_t(kREALEncodingUTF8)));
}

TEST_F(BuildUnicodeStringLimits, DebugLinesForTooLongAndUnknownEncoding) {
  DebugLog log(host());
  Obj bytes = block("abc");
  // 1 << 31 is 2147483648, one more than a signed 32-bit integer holds. The block has just three
  // bytes, so the count must be refused before anything is read.
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(1) << 31, int64_t(kREALEncodingUTF8)));
  EXPECT_TRUE(logged(log, "ZRV Debug: Count too big for REALBuildUnicodeString."));
  Str s = probe<Str>("BuildString", bytes, int64_t(3), int64_t(kREALEncodingUTF16BE));
  // The number is the encoding constant in decimal. An encoding reported as unknown is still
  // built, as the UTF16BE row above expects; three bytes are no whole number of units, so the
  // string itself is not checked here.
  EXPECT_TRUE(logged(log, "ZRV Debug: Unknown encoding in REALBuildUnicodeString 268435712"));
}

TEST_F(BuildUnicodeStringLimits, NoDebugLinesWhileDebuggingIsOff) {
  // A plain capture leaves Debugging as it is, where DebugLog would switch it on. The calls are
  // those of the test before, so the switch alone accounts for the silence.
  xhost::LogCapture log;
  Obj bytes = block("abc");
  Str s = probe<Str>("BuildString", bytes, int64_t(3), int64_t(kREALEncodingUTF16BE));
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(1) << 31, int64_t(kREALEncodingUTF8)));
  EXPECT_TRUE(log.lines().empty()) << log.text();
}

class OldHostWithoutBuildString : public ProbeTest {
 protected:
  xhost::Settings settings() override {
    // The version sends the bytes to REALBuildString, and hiding that name then closes this path.
    return xhost_test::at_version(2011.0, xhost_test::hiding({"REALBuildString"}));
  }
};

TEST_F(OldHostWithoutBuildString, UTF16GivesNullWithItsDebugLine) {
  DebugLog log(host());
  Obj bytes = block(unitsOf(u"hi"));
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(4), int64_t(kREALEncodingUTF16)));
  EXPECT_TRUE(logged(log, "ZRV Debug: Out of memory in REALBuildUnicodeStringUTF16."));
}

class NewHostWithoutEntryPoints : public ProbeTest {
 protected:
  xhost::Settings settings() override {
    // Both names are hidden because the test tries two kinds of input, UTF-8 bytes and UTF-16
    // units.
    return xhost_test::hiding({"REALBuildStringWithEncoding", "REALConvertString"});
  }
};

TEST_F(NewHostWithoutEntryPoints, GiveNull) {
  Obj bytes = block("abc");
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(3), int64_t(kREALEncodingUTF8)));
  // Two bytes make one whole UTF-16 unit, so a split unit cannot be the cause of the null.
  EXPECT_FALSE(probe<Str>("BuildString", bytes, int64_t(2), int64_t(kREALEncodingUTF16)));
}

// ---- CFString2RBString, through a platform string made of UTF-16 units

struct UnitsCase {
  const char *name;
  std::u16string units;
  std::string utf8;
};
void PrintTo(const UnitsCase &c, std::ostream *os) { *os << c.name; }

// The kind of literal picks the overload: u"..." builds the units, "..." the expected UTF-8 bytes.
std::u16string repeat(const std::u16string &piece, size_t times) {
  std::u16string s;
  for (size_t i = 0; i < times; i++) s += piece;
  return s;
}

std::string repeat(const std::string &piece, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; i++) s += piece;
  return s;
}

// Lengths are in UTF-16 units and lie on both sides of 100: 49 surrogate pairs and an x make 99,
// 50 pairs make 100. Units10000 repeats 4 units 2500 times and expects 7 * 2500 = 17500 bytes. The
// literal in KeepsLeadingMarks is split because the "a" would otherwise be read as another hex
// digit.
const UnitsCase kUnitsCases[] = {
    {"Short", u"caf\u00e9", "caf\u00e9"},
    {"KeepsNUL", std::u16string(u"ab\0cd", 5), std::string("ab\0cd", 5)},
    {"KeepsLeadingMarks", u"\uFEFF\uFEFFa", "\xEF\xBB\xBF\xEF\xBB\xBF" "a"},
    {"OnlyNUL", std::u16string(u"\0", 1), std::string("\0", 1)},
    {"Units99OfThreeBytes", repeat(u"\u20ac", 99), repeat("\u20ac", 99)},
    {"Units100OfThreeBytes", repeat(u"\u20ac", 100), repeat("\u20ac", 100)},
    {"Units99WithSurrogates", repeat(u"\U0001F600", 49) + u"x", repeat("\U0001F600", 49) + "x"},
    {"Units100OfSurrogates", repeat(u"\U0001F600", 50), repeat("\U0001F600", 50)},
    {"Units10000", repeat(u"ab\u00e9\u4e2d", 2500), repeat("ab\u00e9\u4e2d", 2500)},
};

class PlatformToHostString : public ProbeTest, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(PlatformToHostString, GivesUTF8) {
  Obj units = block(unitsOf(GetParam().units));
  Str s = probe<Str>("StringOfUnits", units);
  ASSERT_TRUE(s);
  EXPECT_EQ(host().encoding(s.get()), uint32_t(kREALEncodingUTF8));
  EXPECT_EQ(utf8(s), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlatformToHostString, ::testing::ValuesIn(kUnitsCases),
                         [](const auto &info) { return std::string(info.param.name); });

class PlatformToHostStringEmpty : public ProbeTest {};

TEST_F(PlatformToHostStringEmpty, EmptyNullAndUnencodableGiveNull) {
  Obj none = block("");
  EXPECT_FALSE(probe<Str>("StringOfUnits", none));
  EXPECT_FALSE(probe<Str>("RoundTrip", Str()));
  // A surrogate without its partner has no UTF-8 form.
  Obj lone = block(unitsOf(std::u16string(u"a\xD800", 2)));
  // The result is null, not a string with a replacement character or the "a" alone.
  EXPECT_FALSE(probe<Str>("StringOfUnits", lone));
}

}  // namespace
}  // namespace convert_test
