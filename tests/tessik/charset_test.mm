// NSCharacterSetZRV and NSMutableCharacterSetZRV as Xojo code uses them.
#include "plugin_test.h"
#include "temp_folder.h"

#import <Foundation/Foundation.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

constexpr const char *kNoSet = "no CharacterSet in this object?";
constexpr int64_t kNotFound = NSNotFound;

// The code points of a UTF-8 text, for texts that hold NUL and U+FFFD.
std::vector<uint32_t> CodePointsOf(const std::string &utf8) {
  NSString *text = [[[NSString alloc] initWithBytes:utf8.data()
                                             length:utf8.size()
                                           encoding:NSUTF8StringEncoding] autorelease];
  std::vector<uint32_t> points;
  for (NSUInteger i = 0; i < [text length]; i++) points.push_back([text characterAtIndex:i]);
  return points;
}

class CharacterSetTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  template <class... A>
  Obj shared(const char *declaration, A... args) {
    return host().call_shared<Obj>("NSCharacterSetZRV", declaration, args...);
  }
  Obj fromString(const char *text) { return shared("characterSetWithCharactersInString", text); }
  Obj range(int64_t location, int64_t length) {
    return host().construct("NSRangeZRV", "Constructor(location as Integer, length as Integer)", location, length);
  }
  std::string text(const Obj &set) { return host().get<std::string>(set, "StringValue"); }
  int64_t count(const Obj &set) { return host().get<int64_t>(set, "CharacterCount"); }
  bool has(const Obj &set, int64_t character) { return host().call<bool>(set, "characterIsMember", character); }
  std::pair<int64_t, int64_t> fields(const Obj &range) {
    return {host().get<int64_t>(range, "Location"), host().get<int64_t>(range, "Length")};
  }
  Obj mutableSet() { return host().construct("NSMutableCharacterSetZRV", "Constructor"); }
  // A MemoryBlock holding the bytes.
  Obj block(const std::string &bytes) {
    Obj mb = host().memoryblock(bytes.size());
    auto pointer = entry<void *(*)(REALmemoryBlock)>("memoryBlockGetPtr");
    memcpy(pointer(reinterpret_cast<REALmemoryBlock>(mb.get())), bytes.data(), bytes.size());
    return mb;
  }
  // A plane-0 bitmap with the given members.
  static std::string bitmapOf(const std::vector<unsigned> &members) {
    std::string bytes(8192, '\0');
    for (unsigned c : members) bytes[c / 8] = char(bytes[c / 8] | (1 << (c % 8)));
    return bytes;
  }
};

TEST_F(CharacterSetTest, RecordsReadLikeTheirMemberTables) {
  const xhost::ClassInfo &base = host().cls("NSCharacterSetZRV");
  EXPECT_EQ(base.super, nullptr);
  EXPECT_EQ(base.record->mFlags, 0x4u);
  EXPECT_EQ(base.record->propertyCount, 3u);
  EXPECT_EQ(base.record->methodCount, 13u);
  EXPECT_EQ(base.record->constantCount, 1u);
  EXPECT_EQ(base.record->sharedMethodCount, 20u);
  EXPECT_EQ(host().constant("NSCharacterSetZRV", "NSOpenStepUnicodeReservedBase"), "&hF400");
  const xhost::ClassInfo &mutableClass = host().cls("NSMutableCharacterSetZRV");
  ASSERT_NE(mutableClass.super, nullptr);
  EXPECT_EQ(mutableClass.super->name, "NSCharacterSetZRV");
  EXPECT_EQ(mutableClass.record->methodCount, 8u);
  EXPECT_EQ(mutableClass.record->constructor, nullptr);
  EXPECT_EQ(mutableClass.record->destructor, nullptr);
}

// Each class the plug-in registers comes at its place in the order of all 24.
TEST_F(CharacterSetTest, ClassesComeInTheirRegistrationOrder) {
  const std::vector<std::string> order = {
      "NSEnumeratorZRV",   "NSDirectoryEnumeratorZRV", "NSCoderZRV",          "NSKeyedArchiverZRV",
      "NSKeyedUnarchiverZRV", "NSUserDefaultsZRV",     "NSCharacterSetZRV",   "NSMutableCharacterSetZRV",
      "NSLocaleZRV",       "NSLocaleNumberZRV",        "NSLocaleDateZRV",     "NSBundleZRV",
      "NSHelpManagerZRV",  "NSUUIDZRV",                "NSStreamZRV",         "NSInputStreamZRV",
      "NSOutputStreamZRV", "NSKeyValueObserverZRV",    "NSIndexSetZRV",       "NSMutableIndexSetZRV",
      "NSProcessInfoZRV",  "NSProcessInfoActivityZRV", "NSSoundDelegateZRV",  "NSSoundZRV"};
  size_t place = 0;
  std::vector<std::string> registered;
  for (const xhost::ClassInfo *c : host().classes()) {
    if (c->plugin != XHOST_TESSIK_PLUGIN) continue;
    registered.push_back(c->name);
    auto found = std::find(order.begin() + place, order.end(), c->name);
    EXPECT_NE(found, order.end()) << c->name << " out of order";
    if (found != order.end()) place = size_t(found - order.begin()) + 1;
  }
  for (const char *name : {"NSCharacterSetZRV", "NSMutableCharacterSetZRV", "NSLocaleZRV", "NSLocaleNumberZRV",
                           "NSLocaleDateZRV"})
    EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
}

TEST_F(CharacterSetTest, StandardSetsHoldTheirMembersOnly) {
  struct Case {
    const char *set;
    std::vector<int64_t> members, others;
  };
  const Case cases[] = {
      {"controlCharacterSet", {0x07, 0x1F, 0x7F}, {'a', ' '}},
      {"whitespaceCharacterSet", {' ', '\t', 0xA0}, {'\n', 'a'}},
      {"whitespaceAndNewlineCharacterSet", {' ', '\t', '\n', '\r'}, {'a', '-'}},
      {"decimalDigitCharacterSet", {'0', '7', 0x0663}, {'a', 'x'}},
      {"letterCharacterSet", {'a', 'Z', 0x00E9, 0x4E2D}, {'1', ' '}},
      {"lowercaseLetterCharacterSet", {'a', 0x00E9}, {'A', '1'}},
      {"uppercaseLetterCharacterSet", {'A', 0x00C9}, {'a', '1'}},
      {"nonBaseCharacterSet", {0x0301}, {'a'}},
      {"alphanumericCharacterSet", {'a', '5', 0x00E9}, {'-', ' '}},
      {"decomposableCharacterSet", {0x00E9, 0x00C5}, {'a'}},
      {"illegalCharacterSet", {0x0378}, {'a', 0x00E9}},
      {"punctuationCharacterSet", {'!', ',', 0x00BF}, {'a', '+'}},
      {"capitalizedLetterCharacterSet", {0x01C5}, {'a', '1'}},
      {"symbolCharacterSet", {'+', '$', 0x20AC}, {'a', '1'}},
      {"newlineCharacterSet", {'\n', '\r', 0x2028}, {' ', 'a'}},
  };
  for (const Case &c : cases) {
    Obj set = shared(c.set);
    ASSERT_TRUE(set) << c.set;
    EXPECT_EQ(host().class_of(set.get()), "NSCharacterSetZRV") << c.set;
    for (int64_t m : c.members) EXPECT_TRUE(has(set, m)) << c.set << " " << m;
    for (int64_t o : c.others) EXPECT_FALSE(has(set, o)) << c.set << " " << o;
  }
}

TEST_F(CharacterSetTest, ASetThePlatformHandsOutAgainIsTheSameHostObject) {
  Obj first = shared("whitespaceCharacterSet");
  Obj second = shared("whitespaceCharacterSet");
  EXPECT_EQ(host().get<int64_t>(first, "Handle"), host().get<int64_t>(second, "Handle"));
  EXPECT_EQ(first.get(), second.get());
  Obj copy = host().call<Obj>(first, "copy");
  EXPECT_EQ(text(copy), text(first));
}

TEST_F(CharacterSetTest, SetsFromTextInEveryEncodingHoldItsCharacters) {
  struct Case {
    std::string bytes;
    uint32_t encoding;
  };
  const Case cases[] = {
      {"cab\xC3\xA9", kREALEncodingUTF8},
      {std::string("c\0a\0b\0\xE9\0", 8), kREALEncodingUTF16},
      {"cab\x8E", kREALEncodingMacRoman},
      {"cab\xE9", kREALEncodingISOLatin1},
      {"cab\xE9", kREALEncodingWindowsLatin1},
  };
  for (const Case &c : cases) {
    Str text_ = host().str_bytes(c.bytes.data(), c.bytes.size(), c.encoding);
    Obj set = shared("characterSetWithCharactersInString", text_);
    EXPECT_EQ(count(set), 4) << c.encoding;
    EXPECT_EQ(text(set), "abc\xC3\xA9") << c.encoding;
  }
  Obj ascii = fromString("cba");
  EXPECT_EQ(text(ascii), "abc");
  EXPECT_EQ(count(fromString("")), 0);
}

TEST_F(CharacterSetTest, SetsFromRangesHoldTheRange) {
  Obj letters = shared("characterSetWithRange", range('A', 26));
  EXPECT_EQ(text(letters), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  Obj none = shared("characterSetWithRange", nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(count(none), 0);
}

TEST_F(CharacterSetTest, BitmapsMakeSetsAndComeBackWhole) {
  Obj made = shared("characterSetWithBitmapRepresentation", block(bitmapOf({'a', 'c', 0x263A})));
  EXPECT_EQ(text(made), "ac\xE2\x98\xBA");
  EXPECT_EQ(count(made), 3);

  Obj letters = shared("letterCharacterSet");
  Obj bitmap = host().call<Obj>(letters, "bitmapRepresentation");
  ASSERT_TRUE(bitmap);
  EXPECT_GE(host().memoryblock_bytes(bitmap).size(), 8192u);
  Obj back = shared("characterSetWithBitmapRepresentation", bitmap);
  EXPECT_EQ(text(back), text(letters));
  EXPECT_EQ(count(back), count(letters));

  Obj fromNil = shared("characterSetWithBitmapRepresentation", nullptr);
  EXPECT_TRUE(!fromNil || count(fromNil) == 0);
}

// A bitmap is the 8192 bytes of plane 0, then whole planes up to the last
// with a member, and makes the same set again.
TEST_F(CharacterSetTest, BitmapsHoldPlaneZeroAndTheWholePlanesAfterIt) {
  constexpr size_t kPlane = 8192;
  Obj grown = mutableSet();
  host().call(grown, "addCharactersInString", "a");
  host().call(grown, "addCharactersInRange", range(0x1F600, 1));
  Obj inverted = mutableSet();
  host().call(inverted, "addCharactersInString", "a");
  host().call(inverted, "invert");
  Obj united = mutableSet();
  host().call(united, "addCharactersInString", "a");
  Obj emoji = mutableSet();
  host().call(emoji, "addCharactersInString", "\xF0\x9F\x98\x80");
  host().call(united, "formUnionWithCharacterSet", emoji);
  const struct {
    const char *name;
    Obj set;
    size_t length;
    int64_t count, above;  // CharacterCount, and a member above U+FFFF or 0
  } cases[] = {
      {"empty", host().construct("NSCharacterSetZRV", "Constructor"), kPlane, 0, 0},
      {"abc", fromString("abc"), kPlane, 3, 0},
      {"a and U+1F600", fromString("a\xF0\x9F\x98\x80"), 2 * kPlane, 1, 0x1F600},
      {"U+1F600", fromString("\xF0\x9F\x98\x80"), 2 * kPlane, 0, 0x1F600},
      {"U+E0001", shared("characterSetWithRange", range(0xE0001, 1)), 15 * kPlane, 0, 0xE0001},
      {"a, then U+1F600 added", grown, 2 * kPlane, 1, 0x1F600},
      {"a, inverted", inverted, 17 * kPlane, 65535, 0x10FFFF},
      {"a, then a union with U+1F600", united, 2 * kPlane, 1, 0x1F600},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Obj bitmap = host().call<Obj>(c.set, "bitmapRepresentation");
    ASSERT_TRUE(bitmap);
    const std::string bytes = host().memoryblock_bytes(bitmap);
    EXPECT_EQ(bytes.size(), c.length);
    EXPECT_EQ(count(c.set), c.count);
    EXPECT_FALSE(host().call<bool>(c.set, "hasMemberInPlane", int64_t(c.length / kPlane)));
    Obj back = shared("characterSetWithBitmapRepresentation", bitmap);
    EXPECT_EQ(text(back), text(c.set));
    if (c.above) {
      EXPECT_TRUE(host().call<bool>(c.set, "longCharacterIsMember", c.above));
      EXPECT_TRUE(host().call<bool>(back, "longCharacterIsMember", c.above));
      EXPECT_TRUE(host().call<bool>(host().call<Obj>(c.set, "copy"), "longCharacterIsMember", c.above));
    }
  }
}

// Bitmaps that stop inside a plane, or run past plane 16, or carry planes in
// another layout: the set holds plane 0 as given, the whole planes that
// follow, a last partial plane completed with zeros and nothing past plane
// 16; its bitmap is at most those planes and makes the same set again.
TEST_F(CharacterSetTest, MalformedBitmapsMakeSetsOfWholePlanes) {
  constexpr size_t kPlane = 8192;
  auto withBytes = [](size_t length, std::vector<std::pair<size_t, uint8_t>> bytes) {
    std::string bitmap(length, '\0');
    for (auto [at, value] : bytes) bitmap[at] = char(value);
    return bitmap;
  };
  // Member 'a' in plane 0; a member at U+70008 in the 59992-byte bitmap's
  // partial plane 7; out-of-order plane numbers (2, 1) as another layout
  // writes them, read as the bytes of planes 1 and 2.
  const struct {
    const char *name;
    std::string bitmap;
    std::string text;
    size_t bitmapLength;
    int64_t longMember;
  } cases[] = {
      {"short", withBytes(100, {{'a' / 8, 1 << ('a' % 8)}}), "a", kPlane, 'a'},
      {"one byte short", withBytes(kPlane - 1, {{'a' / 8, 1 << ('a' % 8)}}), "a", kPlane, 'a'},
      {"59992 bytes", withBytes(59992, {{'a' / 8, 1 << ('a' % 8)}, {7 * kPlane + 1, 1}}), "a", 8 * kPlane, 0x70008},
      {"planes out of order", withBytes(kPlane + 2 * (kPlane + 1), {{'a' / 8, 1 << ('a' % 8)}, {kPlane, 2}, {2 * kPlane + 1, 1}}),
       "a", 3 * kPlane, 0x10001},
      {"18 planes", withBytes(18 * kPlane, {{'a' / 8, 1 << ('a' % 8)}, {16 * kPlane, 1}, {17 * kPlane, 0xFF}}), "a",
       17 * kPlane, 0x100000},
  };
  for (const auto &c : cases) {
    Obj made = shared("characterSetWithBitmapRepresentation", block(c.bitmap));
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(text(made), c.text) << c.name;
    EXPECT_EQ(count(made), 1) << c.name;
    EXPECT_TRUE(host().call<bool>(made, "longCharacterIsMember", c.longMember)) << c.name;
    EXPECT_FALSE(host().call<bool>(made, "longCharacterIsMember", int64_t(0x10FFFF))) << c.name;
    Obj bitmap = host().call<Obj>(made, "bitmapRepresentation");
    ASSERT_TRUE(bitmap) << c.name;
    EXPECT_LE(host().memoryblock_bytes(bitmap).size(), c.bitmapLength) << c.name;
    Obj back = shared("characterSetWithBitmapRepresentation", bitmap);
    EXPECT_EQ(text(back), c.text) << c.name;
    EXPECT_TRUE(host().call<bool>(back, "longCharacterIsMember", c.longMember)) << c.name;
    Obj copy = host().call<Obj>(made, "mutableCopy");
    host().call(copy, "addCharactersInString", "b");
    EXPECT_EQ(text(copy), "ab") << c.name;
    EXPECT_EQ(count(host().call<Obj>(made, "invertedSet")), 65535) << c.name;
  }

  // The same from a file.
  xhost_test::TempFolder folder("tessik-charset");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path() + "/partial.bitmap";
  xhost_test::WriteFile(path, cases[2].bitmap);
  Obj fromFile = shared("characterSetWithContentsOfFile(aString as string) as NSCharacterSetZRV", path);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(text(fromFile), "a");
  EXPECT_TRUE(host().call<bool>(fromFile, "longCharacterIsMember", int64_t(0x70008)));
  EXPECT_EQ(host().memoryblock_bytes(host().call<Obj>(fromFile, "bitmapRepresentation")).size(), 8 * kPlane);
}

TEST_F(CharacterSetTest, SetsFromFilesByPathAndByFolderItem) {
  xhost_test::TempFolder folder("tessik-charset");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path() + "/digits.bitmap";
  xhost_test::WriteFile(path, bitmapOf({'1', '2', '3'}));
  EXPECT_EQ(text(shared("characterSetWithContentsOfFile(aString as string) as NSCharacterSetZRV", path)),
            "123");
  Obj file = host().folderitem(path);
  EXPECT_EQ(text(shared("characterSetWithContentsOfFile(file as folderitem) as NSCharacterSetZRV", file)),
            "123");
  EXPECT_FALSE(shared("characterSetWithContentsOfFile(aString as string) as NSCharacterSetZRV",
                      folder.path() + "/missing.bitmap"));
  EXPECT_FALSE(
      shared("characterSetWithContentsOfFile(file as folderitem) as NSCharacterSetZRV", nullptr));
}

TEST_F(CharacterSetTest, TextAndCountCoverPlaneZeroOnly) {
  Obj empty = host().construct("NSCharacterSetZRV", "Constructor");
  EXPECT_EQ(count(empty), 0);
  EXPECT_EQ(text(empty), "");

  Obj full = host().call<Obj>(empty, "invertedSet");
  EXPECT_EQ(count(full), 65536);
  // Surrogate code units have no UTF-8 form: the host's string shows each as
  // U+FFFD, one code unit still.
  std::vector<uint32_t> points = CodePointsOf(host().get<std::string>(full, "StringValue"));
  ASSERT_EQ(points.size(), 65536u);
  EXPECT_EQ(points.front(), 0u);
  EXPECT_EQ(points[0x41], 0x41u);
  EXPECT_EQ(points[0xD800], 0xFFFDu);
  EXPECT_EQ(points.back(), 0xFFFFu);
  EXPECT_EQ(host().call<std::string>(full, "Operator_Convert"), host().get<std::string>(full, "StringValue"));

  Obj emoji = fromString("\xF0\x9F\x98\x80");
  EXPECT_EQ(count(emoji), 0);
  EXPECT_EQ(text(emoji), "");
  EXPECT_TRUE(host().call<bool>(emoji, "longCharacterIsMember", int64_t(0x1F600)));
  EXPECT_TRUE(host().call<bool>(emoji, "hasMemberInPlane", int64_t(1)));
  EXPECT_FALSE(host().call<bool>(emoji, "hasMemberInPlane", int64_t(256)));
}

TEST_F(CharacterSetTest, IntegerArgumentsPassAtThePlatformWidth) {
  Obj set = fromString("A");
  EXPECT_TRUE(has(set, 'A'));
  EXPECT_TRUE(has(set, 65536 + 'A'));
  EXPECT_TRUE(host().call<bool>(set, "longCharacterIsMember", int64_t(0x100000000LL + 'A')));
  EXPECT_TRUE(host().call<bool>(set, "hasMemberInPlane", int64_t(256)));
  // The plane is the Integer's low byte, whatever the other bytes hold.
  Obj emoji = fromString("\xF0\x9F\x98\x80");
  const struct {
    int64_t plane;
    bool member;
  } planes[] = {{1, true}, {255, false}, {256 + 1, true}, {-255, true}, {-1, false}, {INT64_MAX, false}};
  for (const auto &c : planes)
    EXPECT_EQ(host().call<bool>(emoji, "hasMemberInPlane", c.plane), c.member) << c.plane;
  EXPECT_TRUE(host().call<bool>(shared("letterCharacterSet"), "isSupersetOfSet", set));
  EXPECT_FALSE(host().call<bool>(set, "isSupersetOfSet", shared("letterCharacterSet")));
}

TEST_F(CharacterSetTest, StringOperationsUseTheSet) {
  Obj space = shared("whitespaceCharacterSet");
  EXPECT_EQ(host().strings_of(host().call<Obj>(space, "componentsSeparatedByCharactersInSet", "a b")),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(host().strings_of(host().call<Obj>(space, "componentsSeparatedByCharactersInSet", " a  b")),
            (std::vector<std::string>{"", "a", "", "b"}));
  EXPECT_FALSE(host().call<Obj>(space, "componentsSeparatedByCharactersInSet", Str()));
  EXPECT_EQ(host().call<std::string>(space, "stringByTrimmingCharactersInSet", "  Grüße \t"), "Grüße");
  EXPECT_EQ(host().call<std::string>(space, "stringByTrimmingCharactersInSet", Str()), "");

  Obj digits = shared("decimalDigitCharacterSet");
  const char *search = "rangeOfCharacterFromSet";
  struct Case {
    const char *text;
    int64_t options;
    Obj within;
    std::pair<int64_t, int64_t> found;
  };
  const Case cases[] = {
      {"ab1c2", 0, Obj(), {2, 1}},
      {"ab1c2", NSBackwardsSearch, Obj(), {4, 1}},
      {"ab1c2", 0, range(3, 2), {4, 1}},
      {"ab1c2", 0, range(3, 1), {kNotFound, 0}},
      {"abc", 0, Obj(), {kNotFound, 0}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(fields(host().call<Obj>(digits, search, c.text, c.options, c.within)), c.found) << c.text;
  Obj nothing = host().call<Obj>(digits, search, Str(), int64_t(0), Obj());
  ASSERT_TRUE(nothing);
  EXPECT_EQ(host().class_of(nothing.get()), "NSRangeZRV");
  EXPECT_EQ(fields(nothing), std::make_pair(int64_t(0), int64_t(0)));
}

TEST_F(CharacterSetTest, AnObjectWithoutASetRaisesForStringOperationsOnly) {
  Obj bare = host().new_object("NSCharacterSetZRV");
  EXPECT_HOST_EXCEPTION(host().call<Obj>(bare, "componentsSeparatedByCharactersInSet", "a b"),
                        "NilObjectException", kNoSet);
  EXPECT_HOST_EXCEPTION(host().call<std::string>(bare, "stringByTrimmingCharactersInSet", " a "),
                        "NilObjectException", kNoSet);
  EXPECT_HOST_EXCEPTION(host().call<Obj>(bare, "rangeOfCharacterFromSet", "a", int64_t(0), Obj()),
                        "NilObjectException", kNoSet);
  EXPECT_EQ(count(bare), 0);
  EXPECT_EQ(text(bare), "");
  EXPECT_FALSE(has(bare, 'a'));
  EXPECT_FALSE(host().call<Obj>(bare, "invertedSet"));
  EXPECT_FALSE(host().call<Obj>(bare, "bitmapRepresentation"));
  EXPECT_FALSE(host().call<Obj>(bare, "copy"));
  Obj bareMutable = host().new_object("NSMutableCharacterSetZRV");
  host().call(bareMutable, "addCharactersInString", "abc");
  EXPECT_EQ(count(bareMutable), 0);
}

TEST_F(CharacterSetTest, SecondConstructorRaisesAndKeepsTheSet) {
  Obj set = host().construct("NSCharacterSetZRV", "Constructor");
  const int64_t handle = host().get<int64_t>(set, "Handle");
  EXPECT_HOST_EXCEPTION(host().call(set, "Constructor"), "UnsupportedOperationException",
                        "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(host().get<int64_t>(set, "Handle"), handle);
}

TEST_F(CharacterSetTest, MutableSetsChangeInPlace) {
  Obj set = mutableSet();
  host().call(set, "addCharactersInString", "cab");
  EXPECT_EQ(text(set), "abc");
  host().call(set, "removeCharactersInString", "b");
  EXPECT_EQ(text(set), "ac");
  host().call(set, "addCharactersInRange", range('0', 3));
  EXPECT_EQ(text(set), "012ac");
  host().call(set, "removeCharactersInRange", range('1', 1));
  EXPECT_EQ(text(set), "02ac");
  host().call(set, "addCharactersInString", Str());
  host().call(set, "addCharactersInRange", nullptr);
  EXPECT_EQ(text(set), "02ac");

  Obj other = mutableSet();
  host().call(other, "addCharactersInString", "axyz");
  host().call(set, "formUnionWithCharacterSet", other);
  EXPECT_EQ(text(set), "02acxyz");
  host().call(set, "formIntersectionWithCharacterSet", other);
  EXPECT_EQ(text(set), "axyz");
  host().call(set, "invert");
  EXPECT_EQ(count(set), 65536 - 4);
  EXPECT_FALSE(has(set, 'x'));

  // A second Constructor starts again from an empty set.
  host().call(set, "Constructor");
  EXPECT_EQ(count(set), 0);
}

TEST_F(CharacterSetTest, MutableCopiesChangeAlone) {
  Obj letters = fromString("abc");
  Obj copy = host().call<Obj>(letters, "mutableCopy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(host().class_of(copy.get()), "NSMutableCharacterSetZRV");
  host().call(copy, "addCharactersInString", "d");
  EXPECT_EQ(count(copy), 4);
  EXPECT_EQ(count(letters), 3);
}

TEST_F(CharacterSetTest, MutatingAnImmutableSetIsAPlatformException) {
  // A mutable host object whose field holds an immutable set, as when Xojo
  // code assigns Handle.
  Obj letters = fromString("abc");
  Obj bare = host().new_object("NSMutableCharacterSetZRV");
  id set = (id)(intptr_t)host().get<int64_t>(letters, "Handle");
  [set retain];
  host().set<int64_t>(bare, "Handle", (int64_t)(intptr_t)set);
  try {
    host().call(bare, "addCharactersInString", "d");
  } catch (const xhost::HostException &e) {
    EXPECT_EQ(e.class_name, "NSExceptionZRV");
  }
  EXPECT_EQ(count(letters), 3);
}

}  // namespace

namespace {

// Without the family's core part there is no NSRangeZRV class to answer with.
class CharacterSetWithoutFamilyTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TESSIK_PLUGIN}; }
};

TEST_F(CharacterSetWithoutFamilyTest, RangeSearchAnswersNil) {
  Obj digits = host().call_shared<Obj>("NSCharacterSetZRV", "decimalDigitCharacterSet");
  ASSERT_TRUE(digits);
  EXPECT_FALSE(host().call<Obj>(digits, "rangeOfCharacterFromSet", "a1", int64_t(0), nullptr));
  EXPECT_TRUE(host().call<bool>(digits, "characterIsMember", int64_t('1')));
}

}  // namespace
