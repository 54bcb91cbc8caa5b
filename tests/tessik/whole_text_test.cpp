// Text reaches the platform and comes back whole through members: U+0000,
// a leading U+FEFF (never taken for a byte-order mark) and characters above
// U+FFFF, from host strings in UTF-8 and in UTF-16.
#include "plugin_test.h"

#include <string>
#include <vector>

namespace {

using xhost::Obj;
using xhost::Str;

class WholeTextTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }
  // The same text as a UTF-16 host string.
  Str utf16(const std::string &utf8) {
    Str s = host().str(utf8);
    return Str::adopt(entry<REALstring (*)(REALstring, uint32_t)>("REALConvertString")(s.get(), kREALEncodingUTF16));
  }
};

const std::string kTexts[] = {
    std::string("a\0b", 3),
    std::string("\0", 1),
    std::string("a\0", 2),
    "\xEF\xBB\xBF" "a",
    "\xEF\xBB\xBF\xEF\xBB\xBF" "a",
    "\xEF\xBB\xBF",
    "\xF0\x9F\x98\x80 \xEF\xBB\xBF",
};

TEST_F(WholeTextTest, MembersGiveBackEveryCharacter) {
  Obj empty = host().construct("NSCharacterSetZRV", "Constructor");
  for (const std::string &text : kTexts) {
    SCOPED_TRACE(testing::PrintToString(text));
    for (Str s : {host().str(text), utf16(text)}) {
      ASSERT_TRUE(s);
      EXPECT_EQ(host().call<std::string>(empty, "stringByTrimmingCharactersInSet", s), text);
      EXPECT_EQ(host().strings_of(host().call<Obj>(empty, "componentsSeparatedByCharactersInSet", s)),
                std::vector<std::string>{text});
    }
  }
}

// A NUL is text like any other: the set of it splits at it.
TEST_F(WholeTextTest, NULSplitsOnlyWhereTheSetSaysSo) {
  Obj nul = host().call_shared<Obj>("NSCharacterSetZRV", "characterSetWithCharactersInString",
                                    host().str(std::string("\0", 1)));
  EXPECT_EQ(host().strings_of(host().call<Obj>(nul, "componentsSeparatedByCharactersInSet",
                                               host().str(std::string("a\0b\xEF\xBB\xBF", 6)))),
            (std::vector<std::string>{"a", "b\xEF\xBB\xBF"}));
}

}  // namespace
