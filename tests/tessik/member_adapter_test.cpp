// The member adapter's casters for byte-wide and string parameters, through the host.
#include "plugin_test.h"

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using xhost::MemberKind;
using xhost::Obj;
using Value = xhost::Host::Value;

class MemberAdapterTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
};

// A Boolean argument is the host's byte, True for any value but 0: the
// function sees true and sends YES, never the byte itself.
TEST_F(MemberAdapterTest, BooleanArgumentsOfAnyNonZeroByteAreYes) {
  auto flagOf = reinterpret_cast<int64_t (*)(uint8_t)>(
      host().member("AdapterProbeZRV", MemberKind::SharedMethod, "PlatformFlagOf").function);
  auto truthOf = reinterpret_cast<uint8_t (*)(uint8_t)>(
      host().member("AdapterProbeZRV", MemberKind::SharedMethod, "TruthOf").function);
  const struct {
    uint8_t given;
    int64_t sent;
  } bytes[] = {{0, 0}, {1, 1}, {2, 1}, {128, 1}, {255, 1}};
  for (const auto &c : bytes) {
    EXPECT_EQ(flagOf(c.given), c.sent) << int(c.given);
    EXPECT_EQ(truthOf(c.given), c.sent) << int(c.given);
  }
}

// A string argument reaches the platform whole, in any encoding, and as nil
// when it is null or empty.
TEST_F(MemberAdapterTest, StringArgumentsReachThePlatformWholeAndEmptyAsNil) {
  const struct {
    const char *name;
    std::string bytes;
    uint32_t encoding;
    int64_t units;  // -1: nil
  } texts[] = {
      {"empty", "", kREALEncodingUTF8, -1},
      {"NUL inside", std::string("a\0b", 3), kREALEncodingUTF8, 3},
      {"only NUL", std::string("\0", 1), kREALEncodingUTF8, 1},
      {"leading U+FEFF", "\xEF\xBB\xBF" "a", kREALEncodingUTF8, 2},
      {"above U+FFFF", "\xF0\x9F\x98\x80", kREALEncodingUTF8, 2},
      {"UTF-16 leading U+FEFF", std::string("\xFF\xFE" "a\0", 4), kREALEncodingUTF16, 2},
      {"MacRoman", "caf\x8E", kREALEncodingMacRoman, 4},
      {"no encoding", "a\xA5", kREALEncodingNone, 2},
  };
  for (const auto &t : texts) {
    xhost::Str s = host().str_bytes(t.bytes.data(), t.bytes.size(), t.encoding);
    EXPECT_EQ(host().call_shared<int64_t>("AdapterProbeZRV", "LengthOf", s), t.units) << t.name;
  }
  EXPECT_EQ(host().call_shared<int64_t>("AdapterProbeZRV", "LengthOf", xhost::Str()), -1);
}

// The same casters in the plug-in's own classes.
class BooleanArgumentTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }
  // A Boolean argument as compiled code may pass it: any byte, True unless 0.
  static Value booleanByte(uint8_t byte) {
    Value v;
    v.kind = Value::Boolean;
    v.b = byte != 0;
    v.byte = byte;
    return v;
  }
};

// A uint8_t parameter (BOOL's type with this runtime) declared as Integer
// takes the Integer's low byte; declared as Boolean, the Boolean.
TEST_F(MemberAdapterTest, ByteWideParametersReadAtTheirWidth) {
  const struct {
    int64_t given, read;
  } bytes[] = {{0, 0}, {1, 1}, {255, 255}, {256, 0}, {257, 1}, {-1, 255}, {INT64_MIN, 0}, {INT64_MAX, 255}};
  for (const auto &c : bytes)
    EXPECT_EQ(host().call_shared<int64_t>("AdapterProbeZRV", "ByteOf", c.given), c.read) << c.given;
  EXPECT_TRUE(host().call_shared<bool>("AdapterProbeZRV", "TruthOf", true));
  EXPECT_FALSE(host().call_shared<bool>("AdapterProbeZRV", "TruthOf", false));
}

// Every non-zero Boolean byte reaches the platform as YES, and zero as NO:
// what the platform stored reads back as 1 (the Boolean getters' own byte,
// the defaults' Integer of the stored flag).
TEST_F(BooleanArgumentTest, AnyNonZeroByteReachesThePlatformAsYes) {
  Obj formatter = host().construct("NSLocaleNumberZRV", "Constructor");
  Obj defaults = host().call_shared<Obj>("NSUserDefaultsZRV", "standardUserDefaults");
  auto storedFlag = [&](const char *property) -> int64_t {
    auto getter = reinterpret_cast<uint8_t (*)(REALobject, intptr_t)>(
        host().member("NSLocaleNumberZRV", MemberKind::Property, property).function);
    return getter(formatter.get(), 0);
  };
  auto storedDefault = [&] { return host().call<int64_t>(defaults, "integerForKey", "flag"); };
  const struct {
    const char *what;
    std::function<void(Value)> set;
    std::function<int64_t()> stored;
  } members[] = {
      {"hasThousandSeparators",
       [&](Value v) {
         host().set_member(host().member("NSLocaleNumberZRV", MemberKind::Property, "hasThousandSeparators"),
                           &formatter, v);
       },
       [&] { return storedFlag("hasThousandSeparators"); }},
      {"localizesFormat",
       [&](Value v) {
         host().set_member(host().member("NSLocaleNumberZRV", MemberKind::Property, "localizesFormat"),
                           &formatter, v);
       },
       [&] { return storedFlag("localizesFormat"); }},
      {"setBoolValue",
       [&](Value v) {
         std::vector<Value> args{Value{}, v};
         args[0].kind = Value::String;
         args[0].s = host().str("flag");
         host().call_member(host().member("NSUserDefaultsZRV", MemberKind::Method, "setBoolValue"), &defaults, args);
       },
       storedDefault},
  };
  for (const auto &m : members)
    for (uint8_t byte : {uint8_t(2), uint8_t(255), uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(std::string(m.what) + " given " + std::to_string(byte));
      m.set(booleanByte(byte));
      EXPECT_EQ(m.stored(), byte ? 1 : 0);
    }
}

}  // namespace
