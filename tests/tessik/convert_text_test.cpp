// Host strings read as platform strings (RBString2CFString) and as UTF-8
// views (rbText), with and without the host's optional entry points.
#include "convert_test_support.h"
#include "encoded_texts.h"

namespace convert_test {
namespace {

using xhost_test::EncodedText;
using xhost_test::kEncodedTexts;

// The platform string through the host's own conversion, and through the
// fallback on the raw bytes when the host offers no platform string.
class HostToPlatformString : public ProbeTest,
                             public ::testing::WithParamInterface<std::tuple<EncodedText, bool>> {
 protected:
  xhost::Settings settings() override {
    // True hides the host's conversion and so forces the fallback; false runs on the default
    // settings.
    return std::get<1>(GetParam()) ? xhost_test::hiding({"REALGetStringCFString"}) : xhost::Settings{};
  }
};

TEST_P(HostToPlatformString, ReadsTheText) {
  const EncodedText &t = std::get<0>(GetParam());
  Str s = text(t.bytes, t.encoding);
  // Checked apart from the round trip, because two errors that cancel out on the way there and
  // back would still give the right text. The length counts UTF-16 units, so a character beyond
  // U+FFFF adds 2.
  EXPECT_EQ(probe<int64_t>("PlatformLength", s), t.units);
  EXPECT_EQ(utf8(probe<Str>("RoundTrip", s)), t.utf8);
}

// Runs each text twice, once for each way of getting the platform string, and expects the same
// result from both.
INSTANTIATE_TEST_SUITE_P(Encodings, HostToPlatformString,
                         ::testing::Combine(::testing::ValuesIn(kEncodedTexts), ::testing::Bool()),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_RawBytes" : "_HostString");
                         });

class HostToPlatformStringEdges : public ProbeTest {};

TEST_F(HostToPlatformStringEdges, NullGivesNoPlatformString) {
  // -1 stands for no platform string at all, which keeps null apart from an empty string of length
  // 0.
  EXPECT_EQ(probe<int64_t>("PlatformLength", Str()), -1);
}

class RawBytesFallback : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"REALGetStringCFString"}); }
};

TEST_F(RawBytesFallback, OtherEncodingsAreNamedInTheDebugLog) {
  DebugLog log(host());
  Str s = text("abc", kREALEncodingASCII);
  EXPECT_EQ(utf8(probe<Str>("RoundTrip", s)), "abc");
  // 1536 is the number of the ASCII encoding. The line reports that the fallback has no branch of
  // its own for it, yet the text must still come out right.
  EXPECT_TRUE(logged(log, "ZRV Debug: other encoding 1536")) << log.text();
  Str u = text("abc", kREALEncodingUTF8);
  EXPECT_EQ(utf8(probe<Str>("RoundTrip", u)), "abc");
  // 134217984 is the number of the UTF-8 encoding. A count of 0 shows that the fallback knows
  // UTF-8 by itself and does not merely get "abc" right by way of the other encodings.
  EXPECT_EQ(countLogged(log, "ZRV Debug: other encoding 134217984"), 0);
}

// Without "REALGetStringEncoding" the text counts as MacRoman: the host's
// platform string first, the raw bytes as MacRoman without it.
class WithoutStringEncoding : public ProbeTest, public ::testing::WithParamInterface<bool> {
 protected:
  xhost::Settings settings() override {
    xhost::Settings s = xhost_test::hiding({"REALGetStringEncoding"});
    // The second hiding call starts from s, so both names end up hidden; without s as its argument
    // REALGetStringEncoding would be back.
    return GetParam() ? xhost_test::hiding({"REALGetStringCFString"}, s) : s;
  }
};

TEST_P(WithoutStringEncoding, ReadsText) {
  Str s = text("caf\xC3\xA9", kREALEncodingUTF8);
  // The é is stored as the bytes C3 A9. Read as MacRoman they are the two characters U+221A and
  // U+00A9, which is what the raw bytes give; the host's own platform string still knows the real
  // encoding and gives é.
  EXPECT_EQ(utf8(probe<Str>("RoundTrip", s)), GetParam() ? "caf\u221a\u00a9" : "caf\u00e9");
  Str ascii = text("abc", kREALEncodingMacRoman);
  // ASCII bytes are the same in MacRoman and UTF-8, so taking the text for MacRoman still allows a
  // view without conversion.
  EXPECT_TRUE(probe<bool>("UTF8InPlace", ascii));
  EXPECT_EQ(utf8(probe<Str>("UTF8Of", ascii)), "abc");
}

INSTANTIATE_TEST_SUITE_P(PlatformString, WithoutStringEncoding, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "RawBytes" : "HostString"; });

// ---- rbText

struct ViewCase {
  const char *name;
  std::string bytes;
  uint32_t encoding;
  std::string utf8;
  bool inPlace;  // the host's own bytes, no conversion asked for
};
void PrintTo(const ViewCase &c, std::ostream *os) { *os << c.name; }

// A view is in place when the stored bytes already are UTF-8: text marked UTF-8, or pure ASCII in
// a one-byte encoding or in none. UTF16BE "hi" is ASCII text too, but has two bytes per character
// and must be converted. Bytes without an encoding count as MacRoman, so A5 becomes the bullet
// U+2022.
const ViewCase kViewCases[] = {
    {"MacRomanASCII", "abc", kREALEncodingMacRoman, "abc", true},
    {"MacRomanHigh", "caf\x8E", kREALEncodingMacRoman, "caf\u00e9", false},
    {"Latin1ASCII", "abc", kREALEncodingISOLatin1, "abc", true},
    {"Latin1High", "\xE9", kREALEncodingISOLatin1, "\u00e9", false},
    {"ASCII", "abc", kREALEncodingASCII, "abc", true},
    {"UTF8", "caf\xC3\xA9", kREALEncodingUTF8, "caf\u00e9", true},
    {"UTF16", unitsOf(u"h\u00e9"), kREALEncodingUTF16, "h\u00e9", false},
    {"UTF16BE", std::string("\0h\0i", 4), kREALEncodingUTF16BE, "hi", false},
    {"UTF32LE", std::string("h\0\0\0", 4), kREALEncodingUTF32LE, "h", false},
    {"NoEncodingASCII", "abc", kREALEncodingNone, "abc", true},
    {"NoEncodingHigh", "a\xA5", kREALEncodingNone, "a\u2022", false},
};

class UTF8View : public ProbeTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(UTF8View, ReadsTheTextInPlaceOnlyWhenItIsUTF8Already) {
  const ViewCase &c = GetParam();
  Str s = text(c.bytes, c.encoding);
  EXPECT_EQ(utf8(probe<Str>("UTF8Of", s)), c.utf8);
  EXPECT_EQ(probe<bool>("UTF8InPlace", s), c.inPlace);
  EXPECT_TRUE(probe<bool>("UTF8Stable", s));
  // The length is in UTF-8 bytes, not characters: "café" gives 5, and "a" with a bullet gives 4.
  EXPECT_EQ(probe<int64_t>("UTF8Length", s), int64_t(c.utf8.size()));
}

INSTANTIATE_TEST_SUITE_P(Encodings, UTF8View, ::testing::ValuesIn(kViewCases),
                         [](const auto &info) { return std::string(info.param.name); });

class UTF8ViewEdges : public ProbeTest {};

TEST_F(UTF8ViewEdges, NullStringReadsAsEmptyNeverNull) {
  EXPECT_TRUE(probe<bool>("UTF8Stable", Str()));
  EXPECT_EQ(probe<int64_t>("UTF8Length", Str()), 0);
  // The view of a null string is empty but not null, while a host string made from that view is
  // null again.
  EXPECT_FALSE(probe<Str>("UTF8Of", Str()));
}

TEST_F(UTF8ViewEdges, LogMessageWritesLabelHandleAndText) {
  // A plain capture, so the line is expected without this test switching Debugging on.
  xhost::LogCapture log;
  Str label = text("label", kREALEncodingUTF8);
  Str s = text("h\xC3\xA9", kREALEncodingUTF8);
  probe<void>("LogString", label, s);
  char expected[128];
  // The handle is printed as a pointer, so the expected line can only be put together once the
  // string exists.
  snprintf(expected, sizeof expected, "ZRV Debug: label %p: h\u00e9", (void *)s.get());
  EXPECT_TRUE(logged(log, expected)) << log.text();
}

// A host that answers "PluginGetStringData" with success but no data gives
// an empty view, never null.
TEST_F(UTF8ViewEdges, SuccessWithoutDataGivesEmptyView) {
  probe("FakeNoStringData");
  // UTF-16 text has to be converted, which makes the reader ask for PluginGetStringData. ASCII
  // text would be read in place and would not reach the fake.
  Str s = text(unitsOf(u"h\u00e9"), kREALEncodingUTF16);
  EXPECT_TRUE(probe<bool>("UTF8Stable", s));
  EXPECT_EQ(probe<int64_t>("UTF8Length", s), 0);
  EXPECT_FALSE(probe<Str>("UTF8Of", s));
}

TEST_F(UTF8ViewEdges, UnterminatedDataIsCopiedAndTerminated) {
  probe("FakeUnterminatedStringData");
  DebugLog log(host());
  Str s = text(unitsOf(u"h\u00e9"), kREALEncodingUTF16);
  // One byte for h and two for é make 3; the terminator that was added is not counted.
  EXPECT_EQ(probe<int64_t>("UTF8Length", s), 3);
  EXPECT_EQ(utf8(probe<Str>("UTF8Of", s)), "h\u00e9");
  EXPECT_TRUE(logged(log, "ZRV Debug: String is not zero terminated. Fixed.")) << log.text();
}

class WithoutStringData : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"PluginGetStringData"}); }
};

TEST_F(WithoutStringData, NonASCIITextReadsAsEmpty) {
  DebugLog log(host());
  // UTF-16 needs the hidden entry point, so the text is lost and a debug line is left behind. The
  // ASCII string further down is read in place and does without it.
  Str s = text(unitsOf(u"h\u00e9"), kREALEncodingUTF16);
  EXPECT_FALSE(probe<Str>("UTF8Of", s));
  EXPECT_TRUE(logged(log, "ZRV Debug: REALGetStringData failed.")) << log.text();
  Str ascii = text("abc", kREALEncodingMacRoman);
  EXPECT_EQ(utf8(probe<Str>("UTF8Of", ascii)), "abc");
}

// Bytes without an encoding that the host cannot rebuild as MacRoman: the
// reader reads as empty, says so once per process, and keeps no reference.
class WithoutStringBuilding : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"REALBuildStringWithEncoding"}); }
};

TEST_F(WithoutStringBuilding, NoEncodingTextReadsAsEmptyWithOneDebugLine) {
  DebugLog log(host());
  Str s = text("a\xA5", kREALEncodingNone);
  EXPECT_EQ(probe<int64_t>("UTF8Length", s), 0);
  // The second read fails like the first but must not log again, hence the count of 1. Since the
  // line appears once per process, an earlier failure of this kind in the same process would use
  // it up.
  EXPECT_EQ(probe<int64_t>("UTF8Length", s), 0);
  EXPECT_EQ(countLogged(log, "ZRV Debug: REALBuildUnicodeString failed"), 1) << log.text();
}

// A host without "StringGetCString" gives no raw bytes: the UTF-8 view then
// comes from the host's own UTF-8 form instead of reading as empty.
class WithoutRawBytes : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"StringGetCString"}); }
};

TEST_F(WithoutRawBytes, TextIsReadThroughTheHostsUTF8) {
  for (uint32_t encoding : {kREALEncodingMacRoman, kREALEncodingUTF8, kREALEncodingUTF16}) {
    // Uses host().str, which takes the text and the encoding to store it in, where text() would
    // take bytes that are already encoded. UTF-8 is in the list because it normally is read in
    // place, and that needs the raw bytes.
    Str s = host().str("caf\u00e9", encoding);
    EXPECT_EQ(utf8(probe<Str>("UTF8Of", s)), "caf\u00e9") << encoding;
  }
}

}  // namespace
}  // namespace convert_test
