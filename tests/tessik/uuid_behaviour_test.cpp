// NSUUIDZRV as Xojo code uses it.
#include "plugin_test.h"

#include <string.h>

#include <regex>
#include <string>
#include <vector>

using xhost::MemberKind;
using xhost::Obj;

namespace {

// Drives the UUID class the way compiled code does, through the host's constructors, properties
// and methods, and compares the text, bytes and handle that come back. The fixture loads both
// plug-ins, and its small helpers name the exact overload each call goes to, so the tests can
// speak in plain values. A derived fixture loads one plug-in alone, because what copy returns
// depends on the other being there. Much of the checking is about the nil field: an object can
// exist without holding a UUID, and the members must still answer for it.
const char *const kLow = "00000000-0000-0000-0000-000000000001";
const char *const kHigh = "FFFFFFFF-0000-0000-0000-000000000000";
// Built from a count and a character, so it holds sixteen NULs; a plain literal would end at the
// first one.
const std::string kZeroBytes(16, '\0');

class UUIDTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override {
    return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN};
  }
  // The declaration as written in the record, beside its overloads.
  Obj random() { return host().construct("NSUUIDZRV", "Constructor"); }
  // Construction gives an object even when the text is no UUID; its Handle is then 0, so callers
  // check the handle and not the object.
  Obj parsed(const char *text) {
    return host().construct("NSUUIDZRV", "Constructor(UUID as String)", text);
  }
  std::string text(const Obj &uuid) { return host().get<std::string>(uuid, "UUIDString"); }
  // A nil data object becomes an empty string here, which differs from sixteen zero bytes. A
  // comparison with kZeroBytes therefore also proves that a block was returned.
  std::string bytes(const Obj &uuid) {
    Obj data = host().get<Obj>(uuid, "data");
    return data ? host().memoryblock_bytes(data) : std::string();
  }
  int64_t handle(const Obj &uuid) { return host().get<int64_t>(uuid, "Handle"); }
  // The tests expect -1, 0 or 1. The second operand may be an empty Obj, which passes nil to the
  // member.
  int64_t compare(const Obj &a, const Obj &b) {
    return host().call<int64_t>(a, "Operator_Compare(other as NSUUIDZRV) as Integer", b);
  }
  bool equal(const Obj &a, const Obj &b) {
    return host().call<bool>(a, "isEqual(other as NSUUIDZRV) as boolean", b);
  }
};

class UUIDWithoutCoreTest : public UUIDTest {
 protected:
  // Replaces the list of the base fixture; the helpers are inherited unchanged.
  std::vector<std::string> plugins() override { return {XHOST_TESSIK_PLUGIN}; }
};

// The comparison goes index by index, so the order of the members is checked along with their
// names, kinds and flags.
TEST_F(UUIDTest, RecordReadsLikeItsMemberTable) {
  const xhost::ClassInfo &cls = host().cls("NSUUIDZRV");
  EXPECT_EQ(cls.super, nullptr);
  EXPECT_EQ(cls.record->mFlags, 0x4u);
  EXPECT_EQ(cls.record->dataSize, 16u);
  struct Expected {
    MemberKind kind;
    const char *text;
    uint32_t flags;
  };
  const std::vector<Expected> expected = {
      {MemberKind::Property, "Handle", 0x6},
      {MemberKind::Property, "data", 0x6},
      {MemberKind::Property, "UUIDString", 0x6},
      {MemberKind::Method, "Operator_Compare(other as NSUUIDZRV) as Integer", 0x4},
      {MemberKind::Method, "isEqual(other as NSUUIDZRV) as boolean", 0x4},
      {MemberKind::Method, "copy as NSUUIDZRV", 0x4},
      {MemberKind::Method, "Constructor", 0x4},
      {MemberKind::Method, "Constructor(UUID as String)", 0x4},
      {MemberKind::Method, "Constructor(UUID as MemoryBlock)", 0x4},
      {MemberKind::SharedMethod, "UUID as NSUUIDZRV", 0x4},
      {MemberKind::SharedMethod, "Available as boolean", 0x4},
  };
  // Stops the test on a mismatch, since the loop below indexes the class's members by the size of
  // the expected table.
  ASSERT_EQ(cls.members.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(cls.members[i].kind, expected[i].kind);
    // A property is compared by its declared name alone, a method by its whole signature, which is
    // what tells overloads apart.
    EXPECT_EQ(cls.members[i].kind == MemberKind::Property ? cls.members[i].decl.name : cls.members[i].text,
              expected[i].text);
    EXPECT_EQ(cls.members[i].flags, expected[i].flags);
  }
  // The indexes follow the table above: 0 is Handle, read straight from a field, while 1 and 2 are
  // data and UUIDString, which must have no setter.
  EXPECT_TRUE(cls.members[0].direct_field());
  EXPECT_EQ(cls.members[0].param, 0);
  EXPECT_EQ(cls.members[1].setter, nullptr);
  EXPECT_EQ(cls.members[2].setter, nullptr);
}

TEST_F(UUIDTest, ConstructorMakesARandomUUID) {
  Obj a = random(), b = random();
  EXPECT_NE(handle(a), 0);
  // The whole text must match: 8 digits, three groups of a hyphen and 4, then a hyphen and 12,
  // which makes 36 characters, in upper case only.
  EXPECT_TRUE(std::regex_match(text(a), std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")))
      << text(a);
  EXPECT_NE(text(a), text(b));
  EXPECT_FALSE(equal(a, b));
}

TEST_F(UUIDTest, StringConstructorParsesTheTextOfAnother) {
  Obj a = random();
  Obj b = parsed(text(a).c_str());
  // Two separate host objects, so the equality below is one of value and not of identity.
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(equal(a, b));
  EXPECT_EQ(compare(a, b), 0);
  EXPECT_EQ(text(b), text(a));
  EXPECT_EQ(bytes(b), bytes(a));
}

TEST_F(UUIDTest, TextThatIsNotAUUIDLeavesTheFieldNil) {
  // The third input is one digit short, with 11 in its last group. The last two hold characters
  // outside ASCII, which must be refused like other text that does not parse.
  for (const char *input : {"not a uuid", "", "00000000-0000-0000-0000-00000000000",
                            "caf\xc3\xa9-0000-0000-0000-000000000000", "\xe2\x82\xac"}) {
    SCOPED_TRACE(input);
    Obj uuid = parsed(input);
    EXPECT_EQ(handle(uuid), 0);
    EXPECT_EQ(text(uuid), "");
    EXPECT_EQ(bytes(uuid), kZeroBytes);
  }
  // A null string rather than an empty one; it must end in the same nil field.
  Obj fromNil = host().construct("NSUUIDZRV", "Constructor(UUID as String)", nullptr);
  EXPECT_EQ(handle(fromNil), 0);
}

// Each constructor replaces the UUID an object holds; one that makes none
// (text that is no UUID) leaves the field as it was.
TEST_F(UUIDTest, ConstructingAgainReplacesTheUUIDUnlessNoneIsMade) {
  Obj uuid = parsed(kLow);
  host().call(uuid, "Constructor(UUID as String)", kHigh);
  EXPECT_EQ(text(uuid), kHigh);
  for (const char *input : {"not a uuid", ""}) {
    SCOPED_TRACE(input);
    host().call(uuid, "Constructor(UUID as String)", input);
    EXPECT_EQ(text(uuid), kHigh);
  }
  host().call(uuid, "Constructor");
  EXPECT_NE(text(uuid), kHigh);
  // The length is needed beside the inequality, which an emptied field would satisfy too.
  EXPECT_EQ(text(uuid).size(), 36u);
}

TEST_F(UUIDTest, MemoryBlockConstructorTakesExactlySixteenBytes) {
  // The length is given because the first byte is a NUL, where a plain literal would end.
  const std::string sixteen("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
  Obj uuid = host().construct("NSUUIDZRV", "Constructor(UUID as MemoryBlock)", block(sixteen));
  EXPECT_EQ(bytes(uuid), sixteen);
  EXPECT_EQ(text(uuid), "00112233-4455-6677-8899-AABBCCDDEEFF");
}

TEST_F(UUIDTest, MemoryBlockOfAnotherLengthRaisesAndKeepsTheField) {
  Obj uuid = random();
  const int64_t before = handle(uuid);
  // 0 is the empty block, 15 and 17 the nearest lengths on either side of the accepted 16.
  for (size_t length : {0, 15, 17}) {
    SCOPED_TRACE(length);
    EXPECT_HOST_EXCEPTION(host().call(uuid, "Constructor(UUID as MemoryBlock)", block(std::string(length, 'x'))),
                          "OutOfBoundsException", "Length of memoryblock is wrong.");
    EXPECT_EQ(handle(uuid), before);
  }
  // A nil block must raise the same exception as one of the wrong length, and leave the field
  // alone too.
  EXPECT_HOST_EXCEPTION(host().call(uuid, "Constructor(UUID as MemoryBlock)", nullptr),
                        "OutOfBoundsException", "Length of memoryblock is wrong.");
  EXPECT_EQ(handle(uuid), before);
}

TEST_F(UUIDTest, CompareOrdersByText) {
  // The first digit, 0 against F, decides the order of low and high. The text "x" is no UUID, so
  // that object has a nil field.
  Obj low = parsed(kLow), high = parsed(kHigh), alsoLow = parsed(kLow), empty = parsed("x");
  EXPECT_EQ(compare(low, high), -1);
  EXPECT_EQ(compare(high, low), 1);
  EXPECT_EQ(compare(low, alsoLow), 0);
  // A nil object and a nil field compare as the empty text.
  EXPECT_EQ(compare(low, Obj()), 1);
  EXPECT_EQ(compare(low, empty), 1);
  EXPECT_EQ(compare(empty, Obj()), 0);
}

TEST_F(UUIDTest, IsEqualWithNilOrAnotherUUIDIsFalse) {
  Obj a = random(), b = random();
  EXPECT_FALSE(equal(a, Obj()));
  EXPECT_FALSE(equal(a, b));
  EXPECT_TRUE(equal(a, a));
}

TEST_F(UUIDTest, CopyOfTheSamePlatformObjectIsTheSameHostObject) {
  // The platform answers a copy of an immutable UUID with the UUID itself.
  Obj uuid = host().call_shared<Obj>("NSUUIDZRV", "UUID as NSUUIDZRV");
  Obj copy = host().call<Obj>(uuid, "copy as NSUUIDZRV");
  ASSERT_TRUE(copy);
  EXPECT_EQ(text(copy), text(uuid));
  EXPECT_EQ(handle(copy), handle(uuid));
  EXPECT_EQ(copy.get(), uuid.get());
  // Both variables refer to one host object, so exactly one may be alive; a second wrapper would
  // show as 2.
  EXPECT_EQ(host().live_objects()["NSUUIDZRV"], 1);
}

TEST_F(UUIDWithoutCoreTest, CopyWithoutTheCorePartIsANewHostObject) {
  Obj uuid = random();
  Obj copy = host().call<Obj>(uuid, "copy as NSUUIDZRV");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), uuid.get());
  EXPECT_TRUE(equal(copy, uuid));
  // Drops the original first: the copy must keep its UUID by itself, or its text would no longer
  // have 36 characters.
  uuid = Obj();
  EXPECT_EQ(text(copy).size(), 36u);
}

TEST_F(UUIDTest, SharedUUIDGivesANewUUIDEachTime) {
  Obj a = host().call_shared<Obj>("NSUUIDZRV", "UUID as NSUUIDZRV");
  Obj b = host().call_shared<Obj>("NSUUIDZRV", "UUID as NSUUIDZRV");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(text(a), text(b));
  EXPECT_TRUE(host().call_shared<bool>("NSUUIDZRV", "Available as boolean"));
}

TEST_F(UUIDTest, ObjectWithoutAConstructorAnswersNeutralValues) {
  // No constructor runs here, so the field is nil from the start and not through a failed parse.
  Obj uuid = host().new_object("NSUUIDZRV");
  EXPECT_EQ(handle(uuid), 0);
  EXPECT_EQ(text(uuid), "");
  EXPECT_EQ(bytes(uuid), kZeroBytes);
  EXPECT_FALSE(host().call<Obj>(uuid, "copy as NSUUIDZRV"));
  // The nil field is on the receiving side this time; the other operand holds a real UUID.
  EXPECT_FALSE(equal(uuid, random()));
}

}  // namespace
