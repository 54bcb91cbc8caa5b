// NSCoderZRV, NSKeyedArchiverZRV and NSKeyedUnarchiverZRV through the host:
// every value kind written and read back in both formats, missing keys and
// keys of another kind, the layout other platforms write (hand-built XML
// archives in fixtures/archives, one per value kind), CoreFoundation objects,
// geometry, bad archives, archives read in a fresh process, typed streams and
// the debug lines of MyNSKeyedArchiverZRV.
#include "debug_log.h"
#include "hostile_bytes.h"
#include "plugin_test.h"
#include "temp_folder.h"

#import <Foundation/Foundation.h>

#include <math.h>
#include <spawn.h>
#include <stdint.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

using tessik_test::DebugLog;
using tessik_test::kMemoryLeftOver;
using tessik_test::ResidentBytes;
using xhost::Obj;

namespace {

constexpr int64_t kXML = 100, kBinary = 200;
const char *const kCrossProcessVariable = "TESSIK_ARCHIVE_FROM_ANOTHER_PROCESS";

std::string FixturePath(const std::string &name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/fixtures/archives/" + name;
}

std::string FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}


// A binary property list built by hand: each object's bytes with its
// references written at refWidth (a reference is written as "\xFF" + the
// index, replaced here), then the offset table at offsetWidth and the
// trailer.
struct BinaryObject {
  std::string head;             // marker and inline bytes
  std::vector<uint64_t> refs;   // written after head
};

std::string BigEndianBytes(uint64_t value, unsigned width) {
  std::string out;
  for (unsigned i = 0; i < width; i++) out += char(uint8_t(value >> (8 * (width - 1 - i))));
  return out;
}

std::string BinaryPropertyList(const std::vector<BinaryObject> &objects, unsigned refWidth, unsigned offsetWidth) {
  std::string out = "bplist00";
  std::vector<uint64_t> offsets;
  for (const BinaryObject &o : objects) {
    offsets.push_back(out.size());
    out += o.head;
    for (uint64_t ref : o.refs) out += BigEndianBytes(ref, refWidth);
  }
  const uint64_t table = out.size();
  for (uint64_t offset : offsets) out += BigEndianBytes(offset, offsetWidth);
  out += std::string(6, '\0') + char(offsetWidth) + char(refWidth);
  out += BigEndianBytes(objects.size(), 8) + BigEndianBytes(0, 8) + BigEndianBytes(table, 8);
  return out;
}

// An ASCII string of fewer than 256 characters.
BinaryObject Ascii(const std::string &text) {
  const std::string marker = text.size() < 15 ? std::string(1, char(0x50 | text.size()))
                                              : std::string("\x5F\x10") + char(text.size());
  return {marker + text, {}};
}

// A keyed archive of nested arrays in XML, each array holding the next;
// the innermost is empty.
std::string NestedArrayArchive(int depth) {
  std::string objects = "<array><string>$null</string>";
  const std::string arrayClass = std::to_string(depth + 1);
  for (int i = 1; i <= depth; i++) {
    objects += "<dict><key>$class</key><dict><key>CF$UID</key><integer>" + arrayClass +
               "</integer></dict><key>NS.objects</key><array>";
    if (i < depth) objects += "<dict><key>CF$UID</key><integer>" + std::to_string(i + 1) + "</integer></dict>";
    objects += "</array></dict>";
  }
  objects += "<dict><key>$classes</key><array><string>NSArray</string><string>NSObject</string></array>"
             "<key>$classname</key><string>NSArray</string></dict></array>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>$archiver</key><string>NSKeyedArchiver</string><key>$objects</key>" +
         objects + "<key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>"
         "<key>$version</key><integer>100000</integer></dict></plist>\n";
}

class ArchiveTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj block(const std::string &bytes) {
    Obj mb = host().memoryblock(bytes.size());
    if (!bytes.empty())
      memcpy(entry<void *(*)(REALmemoryBlock)>("memoryBlockGetPtr")((REALmemoryBlock)mb.get()), bytes.data(),
             bytes.size());
    return mb;
  }
  std::string bytesOf(const Obj &mb) { return mb ? host().memoryblock_bytes(mb) : std::string("<nil>"); }

  Obj archiver(int64_t format = kBinary) {
    Obj a = host().construct("NSKeyedArchiverZRV", "Constructor");
    host().assign(a, "outputFormat", format);
    return a;
  }
  Obj finish(const Obj &a) {
    host().call(a, "finishEncoding");
    return host().call<Obj>(a, "archiverData");
  }
  Obj open(const Obj &data) { return host().construct("NSKeyedUnarchiverZRV", "Constructor(data as memoryblock)", data); }
  Obj openFixture(const std::string &name) {
    const std::string bytes = FileBytes(FixturePath(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return open(block(bytes));
  }

  // The archive as a property list, read by the platform.
  NSDictionary *plistOf(const Obj &data) {
    const std::string bytes = bytesOf(data);
    NSData *raw = [NSData dataWithBytes:bytes.data() length:bytes.size()];
    return [NSPropertyListSerialization propertyListWithData:raw options:0 format:NULL error:NULL];
  }
  // The platform's own reading of an archive.
  id platformDecode(const Obj &data, NSString *key) {
    const std::string bytes = bytesOf(data);
    NSData *raw = [NSData dataWithBytes:bytes.data() length:bytes.size()];
    NSKeyedUnarchiver *reader = [[[NSKeyedUnarchiver alloc] initForReadingWithData:raw] autorelease];
    return [reader decodeObjectForKey:key];
  }

  // A CF wrapper of the family holding a platform object.
  Obj wrapper(const char *cls, id object) {
    Obj o = host().new_object(cls);
    *static_cast<void **>(host().instance_data(o.get(), "CFObjectZRV")) = [object retain];
    return o;
  }
  id heldBy(const Obj &o) { return *static_cast<id *>(host().instance_data(o.get(), "CFObjectZRV")); }

  Obj geometry(const char *cls, std::vector<double> fields) {
    Obj o = host().new_object(cls);
    memcpy(host().instance_data(o.get(), cls), fields.data(), fields.size() * sizeof(double));
    return o;
  }
  std::vector<double> fieldsOf(const Obj &o, const char *cls, size_t count) {
    const double *fields = static_cast<const double *>(host().instance_data(o.get(), cls));
    return std::vector<double>(fields, fields + count);
  }

  // Every decode of the key answers as for a key the archive lacks.
  void expectAnswersAsMissing(const Obj &u, const std::string &key) {
    auto &h = host();
    EXPECT_FALSE(h.call<bool>(u, "containsValueForKey", key));
    EXPECT_FALSE(h.call<bool>(u, "decodeBool", key));
    EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", key), 0);
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", key), 0);
    EXPECT_EQ(h.call<float>(u, "decodeFloat", key), 0.0f);
    EXPECT_EQ(h.call<double>(u, "decodeDouble", key), 0.0);
    EXPECT_FALSE(h.call<Obj>(u, "decodeBytes", key));
    EXPECT_EQ(h.call<std::string>(u, "decodeString", key), "");
    EXPECT_EQ(h.call<std::string>(u, "decodeNSURLString", key), "");
    EXPECT_FALSE(h.call<Obj>(u, "decodeNSURLFile", key));
    EXPECT_FALSE(h.call<Obj>(u, "decodeDictionary", key));
    EXPECT_FALSE(h.call<Obj>(u, "decodeCFObjectZRV", key));
    // Geometry always comes back as a new object, zero when missing.
    Obj first = h.call<Obj>(u, "decodePoint", key);
    Obj second = h.call<Obj>(u, "decodePoint", key);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(fieldsOf(first, "NSPointZRV", 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeSize", key), "NSSizeZRV", 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeRect", key), "NSRectZRV", 4), (std::vector<double>{0, 0, 0, 0}));
  }

  Obj dictionaryWith(const std::vector<std::pair<std::string, Obj>> &entries) {
    Obj d = host().dictionary();
    for (const auto &e : entries) {
      Obj key = host().variant_string(e.first);
      entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue")(d.get(), key.get(), e.second.get());
    }
    return d;
  }
  Obj dictionaryValue(const Obj &d, const std::string &key) {
    Obj k = host().variant_string(key);
    return Obj::adopt(entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue")(d.get(), k.get()));
  }
  std::string variantString(const Obj &v) {
    return host().utf8(xhost::Str::adopt(entry<REALstring (*)(REALobject)>("XHVariantString")(v.get())));
  }
  int64_t variantInteger(const Obj &v) { return entry<int64_t (*)(REALobject)>("XHVariantInteger")(v.get()); }
  int64_t dictionaryCount(const Obj &d) { return entry<int64_t (*)(REALobject)>("XHDictionaryCount")(d.get()); }

  xhost_test::TempFolder folder_{"tessik-archive"};
};

// Doubles compare bit for bit here, so NaN equals NaN.
bool SameDouble(double a, double b) { return (isnan(a) && isnan(b)) || a == b; }

// ---------------------------------------------------------------- round trips

TEST_F(ArchiveTest, EveryValueKindRoundTripsInBothFormats) {
  auto &h = host();
  const std::string path = folder_.path() + "/file name.txt";
  xhost_test::WriteFile(path, "x");
  const double doubles[] = {M_PI, 0.0, -0.0, 5e-324, DBL_MAX, INFINITY, -INFINITY, NAN};
  const float floats[] = {1.5f, FLT_MAX, FLT_MIN, INFINITY, -INFINITY, NAN};
  const std::string bytes("\x00\x01\x7f\x80\xff", 5);
  struct Text {
    const char *utf8;
    uint32_t encoding;
  };
  const Text texts[] = {{"plain", kREALEncodingUTF8},
                        {"Grüße, 日本語 🎉", kREALEncodingUTF8},
                        {"Grüße", kREALEncodingMacRoman},
                        {"Grüße", kREALEncodingISOLatin1},
                        {"Grüße", kREALEncodingUTF16},
                        {"<&>", kREALEncodingASCII},
                        // Backslashes before U and hex digits are text, not escapes.
                        {"C:\\U0041BC \\UD83D \\U005C \\U00e9", kREALEncodingUTF8}};

  for (int64_t format : {kXML, kBinary}) {
    SCOPED_TRACE(format);
    Obj a = archiver(format);
    EXPECT_EQ(h.call<int64_t>(a, "outputFormat"), format);
    h.call(a, "encodeBool", true, "true");
    h.call(a, "encodeBool", false, "false");
    h.call(a, "encodeInt32", int32_t(INT32_MAX), "int32max");
    h.call(a, "encodeInt32", int32_t(INT32_MIN), "int32min");
    h.call(a, "encodeInt64", int64_t(INT64_MAX), "int64max");
    h.call(a, "encodeInt64", int64_t(INT64_MIN), "int64min");
    for (size_t i = 0; i < sizeof doubles / sizeof doubles[0]; i++)
      h.call(a, "encodeDouble", doubles[i], "double" + std::to_string(i));
    for (size_t i = 0; i < sizeof floats / sizeof floats[0]; i++)
      h.call(a, "encodeFloat", floats[i], "float" + std::to_string(i));
    h.call(a, "encodeBytes", block(bytes), "bytes");
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; i++)
      h.call(a, "encodeString", h.str(texts[i].utf8, texts[i].encoding), "text" + std::to_string(i));
    h.call(a, "encodeNSURLFile", h.folderitem(path), "file");
    h.call(a, "encodeNSURLString", "https://example.com/a?b=c", "web");
    h.call(a, "encodeNSURLString", path, "path");
    h.call(a, "encodeDictionary",
           dictionaryWith({{"name", h.variant_string("Tessik")}, {"count", h.variant_integer(3)}}), "dictionary");
    h.call(a, "encodePoint", geometry("NSPointZRV", {1.5, -2}), "point");
    h.call(a, "encodeSize", geometry("NSSizeZRV", {3, 4.25}), "size");
    h.call(a, "encodeRect", geometry("NSRectZRV", {1, 2, 30, 40}), "rect");
    Obj data = finish(a);
    ASSERT_TRUE(data);

    Obj u = open(data);
    EXPECT_TRUE(h.call<bool>(u, "decodeBool", "true"));
    EXPECT_FALSE(h.call<bool>(u, "decodeBool", "false"));
    EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", "int32max"), INT32_MAX);
    EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", "int32min"), INT32_MIN);
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", "int64max"), INT64_MAX);
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", "int64min"), INT64_MIN);
    for (size_t i = 0; i < sizeof doubles / sizeof doubles[0]; i++) {
      const double back = h.call<double>(u, "decodeDouble", "double" + std::to_string(i));
      EXPECT_TRUE(SameDouble(back, doubles[i])) << i << ": " << back;
      if (doubles[i] == 0) {
        EXPECT_EQ(signbit(back), signbit(doubles[i])) << i;
      }
    }
    for (size_t i = 0; i < sizeof floats / sizeof floats[0]; i++) {
      const float back = h.call<float>(u, "decodeFloat", "float" + std::to_string(i));
      EXPECT_TRUE(SameDouble(back, floats[i])) << i << ": " << back;
    }
    EXPECT_EQ(bytesOf(h.call<Obj>(u, "decodeBytes", "bytes")), bytes);
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; i++)
      EXPECT_EQ(h.call<std::string>(u, "decodeString", "text" + std::to_string(i)), texts[i].utf8) << i;
    Obj file = h.call<Obj>(u, "decodeNSURLFile", "file");
    ASSERT_TRUE(file);
    EXPECT_EQ(h.native_path(file), path);
    EXPECT_EQ(h.call<std::string>(u, "decodeNSURLString", "web"), "https://example.com/a?b=c");
    EXPECT_EQ(h.call<std::string>(u, "decodeNSURLString", "path"), "file://" + folder_.path() + "/file%20name.txt");
    Obj dictionary = h.call<Obj>(u, "decodeDictionary", "dictionary");
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionaryCount(dictionary), 2);
    EXPECT_EQ(variantString(dictionaryValue(dictionary, "name")), "Tessik");
    EXPECT_EQ(variantInteger(dictionaryValue(dictionary, "count")), 3);
    Obj point = h.call<Obj>(u, "decodePoint", "point");
    ASSERT_TRUE(point);
    EXPECT_EQ(h.class_of(point.get()), "NSPointZRV");
    EXPECT_EQ(fieldsOf(point, "NSPointZRV", 2), (std::vector<double>{1.5, -2}));
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeSize", "size"), "NSSizeZRV", 2), (std::vector<double>{3, 4.25}));
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeRect", "rect"), "NSRectZRV", 4), (std::vector<double>{1, 2, 30, 40}));
    EXPECT_TRUE(h.call<bool>(u, "containsValueForKey", "rect"));
    EXPECT_TRUE(h.call<bool>(u, "allowsKeyedCoding"));
    h.call(u, "finishDecoding");
  }
}

TEST_F(ArchiveTest, MissingKeysAnswerTheNeutralValueOfTheirKind) {
  Obj a = archiver();
  host().call(a, "encodeString", "there", "present");
  Obj u = open(finish(a));
  expectAnswersAsMissing(u, "absent");
}

// The platform frees the archive in finishDecoding; what is read after it,
// in later calls (so after the autorelease pool of the call has drained),
// answers as missing.
TEST_F(ArchiveTest, DecodesAfterFinishDecodingAnswerAsMissing) {
  auto &h = host();
  for (int64_t format : {kXML, kBinary}) {
    SCOPED_TRACE(format);
    Obj a = archiver(format);
    h.call(a, "encodeBool", true, "key");
    h.call(a, "encodeString", "text", "text");
    h.call(a, "encodePoint", geometry("NSPointZRV", {1, 2}), "point");
    Obj u = open(finish(a));
    EXPECT_EQ(h.call<std::string>(u, "decodeString", "text"), "text");
    h.call(u, "finishDecoding");
    for (const char *key : {"key", "text", "point"}) {
      SCOPED_TRACE(key);
      expectAnswersAsMissing(u, key);
    }
    h.call(u, "finishDecoding");
  }
}

// Points, sizes and rects are kept as text; a key holding data or a
// collection reads as a missing one.
TEST_F(ArchiveTest, GeometryOfAKeyHoldingNoTextIsZero) {
  auto &h = host();
  for (int64_t format : {kXML, kBinary}) {
    SCOPED_TRACE(format);
    Obj a = archiver(format);
    h.call(a, "encodeBytes", block("\x01\x02"), "data");
    h.call(a, "encodeDictionary", dictionaryWith({{"x", h.variant_integer(1)}}), "dictionary");
    h.call(a, "encodeCFObjectZRV", wrapper("CFArrayZRV", [NSArray arrayWithObjects:@"{1, 2}", nil]), "array");
    h.call(a, "encodeRect", geometry("NSRectZRV", {1, 2, 3, 4}), "rect");
    Obj u = open(finish(a));
    for (const char *key : {"data", "dictionary", "array"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodePoint", key), "NSPointZRV", 2), (std::vector<double>{0, 0}));
      EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeSize", key), "NSSizeZRV", 2), (std::vector<double>{0, 0}));
      EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeRect", key), "NSRectZRV", 4), (std::vector<double>{0, 0, 0, 0}));
    }
    // The reader goes on reading, geometry included.
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeRect", "rect"), "NSRectZRV", 4), (std::vector<double>{1, 2, 3, 4}));
  }
}

TEST_F(ArchiveTest, NilAndEmptyValuesAreEncodedAsNothing) {
  auto &h = host();
  Obj a = archiver();
  h.call(a, "encodeString", "", "text");
  h.call(a, "encodeNSURLFile", Obj(), "file");
  h.call(a, "encodeBytes", Obj(), "bytes");
  h.call(a, "encodeBytes", block(""), "emptyBytes");
  h.call(a, "encodePoint", Obj(), "point");
  h.call(a, "encodeRect", Obj(), "rect");
  h.call(a, "encodeCFObjectZRV", Obj(), "object");
  h.call(a, "encodeDictionary", Obj(), "dictionary");
  h.call(a, "encodeDictionary", h.dictionary(), "emptyDictionary");
  Obj u = open(finish(a));
  EXPECT_EQ(h.call<std::string>(u, "decodeString", "text"), "");
  EXPECT_FALSE(h.call<Obj>(u, "decodeNSURLFile", "file"));
  EXPECT_FALSE(h.call<Obj>(u, "decodeBytes", "bytes"));
  EXPECT_FALSE(h.call<Obj>(u, "decodeBytes", "emptyBytes"));
  EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodePoint", "point"), "NSPointZRV", 2), (std::vector<double>{0, 0}));
  EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeRect", "rect"), "NSRectZRV", 4), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_FALSE(h.call<Obj>(u, "decodeCFObjectZRV", "object"));
  EXPECT_FALSE(h.call<Obj>(u, "decodeDictionary", "dictionary"));
  Obj empty = h.call<Obj>(u, "decodeDictionary", "emptyDictionary");
  ASSERT_TRUE(empty);
  EXPECT_EQ(dictionaryCount(empty), 0);
}

TEST_F(ArchiveTest, KeysOfAnotherKindAnswerAsMissingOrRaise) {
  auto &h = host();
  Obj a = archiver();
  h.call(a, "encodeString", "text", "string");
  h.call(a, "encodeInt32", int32_t(5), "number");
  h.call(a, "encodeNSURLString", "https://example.com/", "url");
  Obj u = open(finish(a));
  EXPECT_EQ(h.call<std::string>(u, "decodeString", "url"), "");
  EXPECT_EQ(h.call<std::string>(u, "decodeNSURLString", "string"), "");
  EXPECT_FALSE(h.call<Obj>(u, "decodeNSURLFile", "string"));
  EXPECT_FALSE(h.call<Obj>(u, "decodeDictionary", "string"));
  // A scalar read as an object, or an object or data as a scalar, is
  // refused in the words of the method sent; the unarchiver goes on reading.
  const struct {
    std::function<void()> call;
    const char *message;
  } refusals[] = {
      {[&] { h.call<int32_t>(u, "decodeInt32", "string"); },
       "-[NSKeyedUnarchiver decodeInt32ForKey:]: value for key (string) is not an integer number"},
      {[&] { h.call<int64_t>(u, "decodeInt64", "url"); },
       "-[NSKeyedUnarchiver decodeInt64ForKey:]: value for key (url) is not an integer number"},
      {[&] { h.call<bool>(u, "decodeBool", "string"); },
       "-[NSKeyedUnarchiver decodeBoolForKey:]: value for key (string) is not a boolean"},
      {[&] { h.call<double>(u, "decodeDouble", "string"); },
       "-[NSKeyedUnarchiver decodeDoubleForKey:]: value for key (string) is not a floating-point number"},
      {[&] { h.call<float>(u, "decodeFloat", "string"); },
       "-[NSKeyedUnarchiver decodeFloatForKey:]: value for key (string) is not a floating-point number"},
      {[&] { h.call<Obj>(u, "decodeBytes", "number"); },
       "-[NSKeyedUnarchiver decodeBytesForKey:returnedLength:]: value for key (number) is not a byte array"},
      {[&] { h.call<std::string>(u, "decodeString", "number"); },
       "-[NSKeyedUnarchiver decodeObjectForKey:]: value for key (number) is not an object"},
      {[&] { h.call<Obj>(u, "decodeCFObjectZRV", "number"); },
       "-[NSKeyedUnarchiver decodeObjectForKey:]: value for key (number) is not an object"},
  };
  for (const auto &r : refusals)
    EXPECT_HOST_EXCEPTION(r.call(), "NSExceptionZRV",
                          std::string("A Cocoa NSInvalidUnarchiveOperationException was not handled: *** ") + r.message);
  EXPECT_EQ(h.call<std::string>(u, "decodeString", "string"), "text");
  EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", "number"), 5);
}

// ---------------------------------------------------------------- CoreFoundation objects

TEST_F(ArchiveTest, CFWrapperKindsRoundTrip) {
  auto &h = host();
  NSMutableAttributedString *attributed = [[[NSMutableAttributedString alloc] initWithString:@"styled"] autorelease];
  struct Kind {
    const char *cls;
    id object;
  };
  const Kind kinds[] = {
      {"CFStringZRV", @"text"},
      {"CFNumberZRV", [NSNumber numberWithDouble:2.5]},
      {"CFBooleanZRV", [NSNumber numberWithBool:YES]},
      {"CFBinaryDataZRV", [NSData dataWithBytes:"\x01\x02" length:2]},
      {"CFArrayZRV", [NSArray arrayWithObjects:@"a", [NSNumber numberWithInt:1], nil]},
      {"CFDictionaryZRV", [NSDictionary dictionaryWithObject:@"v" forKey:@"k"]},
      {"CFURLZRV", [NSURL URLWithString:@"https://example.com/x"]},
      {"CFDateZRV", [NSDate dateWithTimeIntervalSinceReferenceDate:12345.5]},
      {"CFSetZRV", [NSSet setWithObjects:@"x", @"y", nil]},
      {"CFTimeZoneZRV", [NSTimeZone timeZoneWithName:@"Europe/Berlin"]},
      {"CFCharacterSetZRV", [NSCharacterSet characterSetWithCharactersInString:@"abc"]},
      {"CFAttributedStringZRV", attributed},
      {"CFErrorZRV", [NSError errorWithDomain:@"Tessik" code:7 userInfo:nil]},
  };
  for (int64_t format : {kXML, kBinary}) {
    Obj a = archiver(format);
    for (const Kind &k : kinds) h.call(a, "encodeCFObjectZRV", wrapper(k.cls, k.object), k.cls);
    Obj u = open(finish(a));
    for (const Kind &k : kinds) {
      SCOPED_TRACE(std::string(k.cls) + " in " + std::to_string(format));
      Obj back = h.call<Obj>(u, "decodeCFObjectZRV", k.cls);
      ASSERT_TRUE(back);
      EXPECT_EQ(h.class_of(back.get()), k.cls);
      id decoded = heldBy(back);
      if ([k.object isKindOfClass:[NSCharacterSet class]])
        EXPECT_TRUE([decoded characterIsMember:'b'] && ![decoded characterIsMember:'d']);
      else if ([k.object isKindOfClass:[NSAttributedString class]])
        EXPECT_TRUE([[decoded string] isEqual:@"styled"]);
      else if ([k.object isKindOfClass:[NSError class]])
        EXPECT_TRUE([[decoded domain] isEqual:@"Tessik"] && [decoded code] == 7);
      else if ([k.object isKindOfClass:[NSTimeZone class]])
        EXPECT_TRUE([[decoded name] isEqual:@"Europe/Berlin"]);
      else
        EXPECT_TRUE([decoded isEqual:k.object]) << [[decoded description] UTF8String];
    }
  }
}

TEST_F(ArchiveTest, StandInsForTypesWithoutContentsComeBackAsTheirKind) {
  // Bags, bundles, CF UUIDs and the CoreText types have content-free stand-in
  // objects on this platform: archived, they come back as the same kind.
  auto &h = host();
  const std::pair<const char *, const char *> kinds[] = {{"CFBagObject", "CFBagZRV"},
                                                         {"CFBundleObject", "CFBundleZRV"},
                                                         {"CFUUIDObject", "CFUUIDZRV"},
                                                         {"CTFontObject", "CTFontZRV"},
                                                         {"CTLineObject", "CTLineZRV"}};
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.first);
    Class standIn = NSClassFromString([NSString stringWithUTF8String:kind.first]);
    ASSERT_TRUE(standIn);
    Obj a = archiver();
    h.call(a, "encodeCFObjectZRV", wrapper(kind.second, [[[standIn alloc] init] autorelease]), "value");
    Obj back = h.call<Obj>(open(finish(a)), "decodeCFObjectZRV", "value");
    ASSERT_TRUE(back);
    EXPECT_EQ(h.class_of(back.get()), kind.second);
  }
}

TEST_F(ArchiveTest, EncodingSomethingThatIsNoCFObjectIsRefused) {
  Obj a = archiver();
  EXPECT_HOST_EXCEPTION(host().call(a, "encodeCFObjectZRV", geometry("NSPointZRV", {1, 2}), "point"),
                        "IllegalCastException", "Variant must be a CFObjectZRV");
  Obj u = open(finish(a));
  EXPECT_FALSE(host().call<bool>(u, "containsValueForKey", "point"));
}

// ---------------------------------------------------------------- the layout

TEST_F(ArchiveTest, ArchivesUseTheLayoutOtherPlatformsRead) {
  auto &h = host();
  NSUUID *uuid = [[[NSUUID alloc] initWithUUIDString:@"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"] autorelease];
  for (int64_t format : {kXML, kBinary}) {
    SCOPED_TRACE(format);
    Obj a = archiver(format);
    h.call(a, "encodeCFObjectZRV", wrapper("CFDateZRV", [NSDate dateWithTimeIntervalSinceReferenceDate:100.5]), "date");
    h.call(a, "encodeCFObjectZRV", wrapper("CFObjectZRV", uuid), "uuid");
    h.call(a, "encodeCFObjectZRV", wrapper("CFArrayZRV", [NSArray arrayWithObjects:@"a", @"b", nil]), "array");
    h.call(a, "encodeCFObjectZRV", wrapper("CFTimeZoneZRV", [NSTimeZone timeZoneWithName:@"Europe/Berlin"]), "zone");
    h.call(a, "encodeDictionary", dictionaryWith({{"key", h.variant_string("value")}}), "dictionary");
    h.call(a, "encodeDouble", double(INFINITY), "infinity");
    Obj data = finish(a);
    const std::string bytes = bytesOf(data);
    EXPECT_EQ(bytes.compare(0, 8, format == kBinary ? "bplist00" : "<?xml ve"), 0);

    NSDictionary *plist = plistOf(data);
    ASSERT_TRUE(plist);
    EXPECT_TRUE([[plist objectForKey:@"$archiver"] isEqual:@"NSKeyedArchiver"]);
    EXPECT_EQ([[plist objectForKey:@"$version"] intValue], 100000);
    NSArray *objects = [plist objectForKey:@"$objects"];
    NSDictionary *top = [plist objectForKey:@"$top"];
    auto object = [&](NSString *key) -> NSDictionary * {
      id uid = [top objectForKey:key];
      id reference = [uid isKindOfClass:[NSDictionary class]] ? [uid objectForKey:@"CF$UID"] : uid;
      return [objects objectAtIndex:[reference unsignedIntegerValue]];
    };
    auto className = [&](NSDictionary *o) -> std::string {
      id reference = [o objectForKey:@"$class"];
      if ([reference isKindOfClass:[NSDictionary class]]) reference = [reference objectForKey:@"CF$UID"];
      return [[[objects objectAtIndex:[reference unsignedIntegerValue]] objectForKey:@"$classname"] UTF8String];
    };
    NSDictionary *date = object(@"date");
    EXPECT_EQ(className(date), "NSDate");
    EXPECT_EQ([[date objectForKey:@"NS.time"] doubleValue], 100.5);
    NSDictionary *uuidObject = object(@"uuid");
    EXPECT_EQ(className(uuidObject), "NSUUID");
    EXPECT_EQ([[uuidObject objectForKey:@"NS.uuidbytes"] length], 16u);
    EXPECT_FALSE([uuidObject objectForKey:@"uuid"]);
    NSDictionary *array = object(@"array");
    EXPECT_EQ([[array objectForKey:@"NS.objects"] count], 2u);
    EXPECT_FALSE([array objectForKey:@"NS.object.0"]);
    NSDictionary *dictionary = object(@"dictionary");
    EXPECT_EQ([[dictionary objectForKey:@"NS.keys"] count], 1u);
    EXPECT_EQ([[dictionary objectForKey:@"NS.objects"] count], 1u);
    EXPECT_FALSE([dictionary objectForKey:@"NS.key.0"]);
    EXPECT_TRUE([object(@"zone") objectForKey:@"NS.name"]);
    if (format == kXML) {
      EXPECT_NE(bytes.find("<real>+infinity</real>"), std::string::npos);
    }

    // And the platform reads it back whole.
    EXPECT_TRUE([platformDecode(data, @"uuid") isEqual:uuid]);
    EXPECT_EQ([platformDecode(data, @"date") timeIntervalSinceReferenceDate], 100.5);
    EXPECT_TRUE([[platformDecode(data, @"zone") name] isEqual:@"Europe/Berlin"]);
  }
}

TEST_F(ArchiveTest, ArchivesOfTheOlderLayoutStillRead) {
  // Written the way this platform used to: the date inline, the UUID under "uuid".
  NSMutableData *old = [NSMutableData data];
  NSString *xml =
      @"<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
      @"<key>$archiver</key><string>MyNSKeyedArchiverZRV</string><key>$version</key><integer>100000</integer>"
      @"<key>$objects</key><array><string>$null</string><date>2001-01-01T00:01:40Z</date>"
      @"<dict><key>$class</key><dict><key>CF$UID</key><integer>3</integer></dict>"
      @"<key>uuid</key><data>5iHh+MNsSVqT/Awkej5uXw==</data></dict>"
      @"<dict><key>$classes</key><array><string>NSUUID</string><string>NSObject</string></array>"
      @"<key>$classname</key><string>NSUUID</string></dict></array>"
      @"<key>$top</key><dict><key>date</key><dict><key>CF$UID</key><integer>1</integer></dict>"
      @"<key>uuid</key><dict><key>CF$UID</key><integer>2</integer></dict></dict></dict></plist>";
  [old appendData:[xml dataUsingEncoding:NSUTF8StringEncoding]];
  Obj u = open(block(std::string((const char *)[old bytes], [old length])));
  Obj date = host().call<Obj>(u, "decodeCFObjectZRV", "date");
  ASSERT_TRUE(date);
  EXPECT_EQ(host().class_of(date.get()), "CFDateZRV");
  EXPECT_EQ([heldBy(date) timeIntervalSinceReferenceDate], 100.0);
  const std::string bytes((const char *)[old bytes], [old length]);
  EXPECT_TRUE([[platformDecode(block(bytes), @"uuid") UUIDString] isEqual:@"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"]);
}

TEST_F(ArchiveTest, ArchivesWrittenElsewhereReadBack) {
  auto &h = host();
  {
    Obj u = openFixture("booleans.xml");
    EXPECT_TRUE(h.call<bool>(u, "decodeBool", "on"));
    EXPECT_FALSE(h.call<bool>(u, "decodeBool", "off"));
  }
  {
    Obj u = openFixture("integers.xml");
    EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", "int32max"), INT32_MAX);
    EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", "int32min"), INT32_MIN);
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", "int64max"), INT64_MAX);
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", "int64min"), INT64_MIN);
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", "zero"), 0);
  }
  {
    Obj u = openFixture("reals.xml");
    EXPECT_EQ(h.call<double>(u, "decodeDouble", "double"), 2.5);
    EXPECT_EQ(h.call<float>(u, "decodeFloat", "float"), -1.25f);
    EXPECT_EQ(h.call<double>(u, "decodeDouble", "infinity"), INFINITY);
    EXPECT_EQ(h.call<double>(u, "decodeDouble", "negativeInfinity"), -INFINITY);
    EXPECT_TRUE(isnan(h.call<double>(u, "decodeDouble", "nan")));
  }
  {
    Obj u = openFixture("bytes.xml");
    EXPECT_EQ(bytesOf(h.call<Obj>(u, "decodeBytes", "bytes")), std::string("\x00\x01\x02\xff", 4));
    EXPECT_FALSE(h.call<Obj>(u, "decodeBytes", "empty"));
  }
  {
    Obj u = openFixture("strings.xml");
    EXPECT_EQ(h.call<std::string>(u, "decodeString", "ascii"), "plain text");
    EXPECT_EQ(h.call<std::string>(u, "decodeString", "unicode"), "Grüße, 日本語 & 🎉");
  }
  {
    Obj u = openFixture("urls.xml");
    Obj file = h.call<Obj>(u, "decodeNSURLFile", "file");
    ASSERT_TRUE(file);
    EXPECT_EQ(h.native_path(file), "/tmp/tessik fixture/a.txt");
    EXPECT_EQ(h.call<std::string>(u, "decodeNSURLString", "web"), "https://example.com/path?q=1");
  }
  {
    Obj u = openFixture("dictionary.xml");
    Obj d = h.call<Obj>(u, "decodeDictionary", "dictionary");
    ASSERT_TRUE(d);
    EXPECT_EQ(dictionaryCount(d), 2);
    EXPECT_EQ(variantString(dictionaryValue(d, "name")), "Tessik");
    EXPECT_EQ(variantInteger(dictionaryValue(d, "count")), 3);
  }
  {
    Obj u = openFixture("array.xml");
    Obj array = h.call<Obj>(u, "decodeCFObjectZRV", "array");
    ASSERT_TRUE(array);
    EXPECT_EQ(h.class_of(array.get()), "CFArrayZRV");
    EXPECT_TRUE([heldBy(array) isEqual:([NSArray arrayWithObjects:@"first", [NSNumber numberWithInt:2], nil])]);
  }
  {
    Obj u = openFixture("date.xml");
    Obj date = h.call<Obj>(u, "decodeCFObjectZRV", "date");
    ASSERT_TRUE(date);
    EXPECT_EQ(h.class_of(date.get()), "CFDateZRV");
    EXPECT_EQ([heldBy(date) timeIntervalSinceReferenceDate], 599529600.5);
  }
  {
    // A UUID is no CF type here: the member answers nil; the platform reads it.
    Obj u = openFixture("uuid.xml");
    EXPECT_TRUE(h.call<bool>(u, "containsValueForKey", "uuid"));
    EXPECT_FALSE(h.call<Obj>(u, "decodeCFObjectZRV", "uuid"));
    const std::string bytes = FileBytes(FixturePath("uuid.xml"));
    EXPECT_TRUE([[platformDecode(block(bytes), @"uuid") UUIDString] isEqual:@"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"]);
  }
  {
    Obj u = openFixture("geometry.xml");
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodePoint", "point"), "NSPointZRV", 2), (std::vector<double>{1.5, -2}));
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeSize", "size"), "NSSizeZRV", 2), (std::vector<double>{3, 4.25}));
    EXPECT_EQ(fieldsOf(h.call<Obj>(u, "decodeRect", "rect"), "NSRectZRV", 4), (std::vector<double>{1, 2, 30, 40}));
  }
  {
    Obj u = openFixture("null.xml");
    EXPECT_TRUE(h.call<bool>(u, "containsValueForKey", "null"));
    EXPECT_FALSE(h.call<Obj>(u, "decodeCFObjectZRV", "null"));
  }
  {
    Obj u = openFixture("set.xml");
    Obj set = h.call<Obj>(u, "decodeCFObjectZRV", "set");
    ASSERT_TRUE(set);
    EXPECT_EQ(h.class_of(set.get()), "CFSetZRV");
    EXPECT_TRUE([heldBy(set) isEqual:[NSSet setWithObject:@"member"]]);
  }
  {
    Obj u = openFixture("timezone.xml");
    Obj zone = h.call<Obj>(u, "decodeCFObjectZRV", "timeZone");
    ASSERT_TRUE(zone);
    EXPECT_EQ(h.class_of(zone.get()), "CFTimeZoneZRV");
    EXPECT_TRUE([[heldBy(zone) name] isEqual:@"Europe/Berlin"]);
  }
}

// ---------------------------------------------------------------- bad archives

TEST_F(ArchiveTest, BadArchivesAreRefusedAndLeaveNoReader) {
  auto &h = host();
  Obj a = archiver();
  for (int i = 0; i < 50; i++) h.call(a, "encodeString", "value " + std::to_string(i), "key" + std::to_string(i));
  const std::string good = bytesOf(finish(a));
  std::string corrupted = good;
  for (size_t i = corrupted.size() - 40; i < corrupted.size(); i++) corrupted[i] = char(0xEE);
  std::string badXML = FileBytes(FixturePath("strings.xml"));
  badXML.resize(badXML.size() / 2);
  struct Case {
    const char *what;
    std::string bytes;
    const char *message;
  };
  const char *const noArchive =
      "A Cocoa NSInvalidArgumentException was not handled: -[NSKeyedUnarchiver initForReadingWithData:]: the data "
      "is no keyed archive";
  // One object, a string of 255 characters of which two are there; then the
  // offset table and the trailer.
  const std::string binaryStringPastItsEnd =
      std::string("bplist00\x5f\x10\xff" "ab" "\x08", 14) + std::string(6, '\0') + "\x01\x01" +
      std::string("\0\0\0\0\0\0\0\x01" "\0\0\0\0\0\0\0\0" "\0\0\0\0\0\0\0\x0d", 24);
  // A keyed archive in XML with the given $objects and $top.
  auto archiveOf = [](const std::string &objects, const std::string &top) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>$archiver</key><string>NSKeyedArchiver</string><key>$objects</key>" +
           objects + "<key>$top</key>" + top + "<key>$version</key><integer>100000</integer></dict></plist>\n";
  };
  const Case cases[] = {
      {"no archive", "hello, this is no archive", noArchive},
      {"truncated binary", good.substr(0, good.size() / 2), nullptr},  // the reader's own words
      {"corrupted trailer", corrupted, nullptr},
      {"truncated XML", badXML, noArchive},
      {"a property list that is no archive", "<plist version=\"1.0\"><array><string>x</string></array></plist>",
       noArchive},
      {"zero bytes", std::string(4, '\0'), noArchive},
      {"XML that ends inside its declaration", "<?xml 6", noArchive},
      {"a binary string longer than the data", binaryStringPastItsEnd, noArchive},
      {"$objects that is data", archiveOf("<data>AAEC</data>", "<dict/>"), noArchive},
      {"$objects that is a dictionary", archiveOf("<dict/>", "<dict/>"), noArchive},
      {"$top that is an array", archiveOf("<array><string>$null</string></array>", "<array/>"), noArchive},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Obj u = h.new_object("NSKeyedUnarchiverZRV");
    try {
      h.call(u, "Constructor(data as memoryblock)", block(c.bytes));
      ADD_FAILURE() << "expected an exception";
    } catch (const xhost::HostException &e) {
      EXPECT_EQ(e.class_name, "NSExceptionZRV");
      if (c.message) EXPECT_EQ(e.message, c.message);
      else EXPECT_EQ(e.message.rfind("A Cocoa ", 0), 0u) << e.message;
    }
    EXPECT_EQ(h.get<int64_t>(u, "Handle"), 0);
    EXPECT_EQ(h.call<std::string>(u, "decodeString", "key1"), "");
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", "key1"), 0);
  }
  // The good archive is still whole.
  Obj u = open(block(good));
  EXPECT_EQ(h.call<std::string>(u, "decodeString", "key49"), "value 49");
  // The smallest archive of the right shape opens.
  Obj smallest = open(block(archiveOf("<array><string>$null</string></array>", "<dict/>")));
  EXPECT_NE(h.get<int64_t>(smallest, "Handle"), 0);
  EXPECT_FALSE(h.call<bool>(smallest, "containsValueForKey", "key1"));
}

TEST_F(ArchiveTest, EmptyDataOpensNoArchive) {
  for (Obj data : {Obj(), block("")}) {
    Obj u = host().new_object("NSKeyedUnarchiverZRV");
    EXPECT_HOST_EXCEPTION(host().call(u, "Constructor(data as memoryblock)", data), "NSExceptionZRV",
                          "A Cocoa NSInvalidArgumentException was not handled: -[NSKeyedUnarchiver "
                          "initForReadingWithData:]: no data");
    EXPECT_EQ(host().call<std::string>(u, "decodeString", "anything"), "");
  }
}

// ---------------------------------------------------------------- other processes

TEST_F(ArchiveTest, AnotherProcessReadsTheArchive) {
  auto &h = host();
  Obj a = archiver(kBinary);
  h.call(a, "encodeString", "Grüße aus einem anderen Prozess", "greeting");
  h.call(a, "encodeInt64", int64_t(INT64_MIN), "number");
  h.call(a, "encodeDouble", double(NAN), "nan");
  h.call(a, "encodeRect", geometry("NSRectZRV", {1, 2, 3, 4}), "rect");
  const std::string path = folder_.path() + "/archive.bin";
  xhost_test::WriteFile(path, bytesOf(finish(a)));

  setenv(kCrossProcessVariable, path.c_str(), 1);
  std::string self_path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", &self_path[0], self_path.size());
  ASSERT_GT(length, 0);
  self_path.resize(length);
  std::string filter = "--gtest_filter=ArchiveTest.DISABLED_ReadsWhatAnotherProcessWrote";
  char *argv[] = {&self_path[0], &filter[0], (char *)"--gtest_also_run_disabled_tests", nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self_path.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  unsetenv(kCrossProcessVariable);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ArchiveTest, DISABLED_ReadsWhatAnotherProcessWrote) {
  const char *path = getenv(kCrossProcessVariable);
  ASSERT_NE(path, nullptr);
  Obj u = open(block(FileBytes(path)));
  EXPECT_EQ(host().call<std::string>(u, "decodeString", "greeting"), "Grüße aus einem anderen Prozess");
  EXPECT_EQ(host().call<int64_t>(u, "decodeInt64", "number"), INT64_MIN);
  EXPECT_TRUE(isnan(host().call<double>(u, "decodeDouble", "nan")));
  EXPECT_EQ(fieldsOf(host().call<Obj>(u, "decodeRect", "rect"), "NSRectZRV", 4), (std::vector<double>{1, 2, 3, 4}));
}

// ---------------------------------------------------------------- archivers

TEST_F(ArchiveTest, SecureCodingArchiverWritesItsOwnData) {
  auto &h = host();
  for (bool secure : {true, false}) {
    Obj a = h.construct("NSKeyedArchiverZRV", "Constructor(RequiringSecureCoding as Boolean)", secure);
    EXPECT_NE(h.get<int64_t>(a, "Handle"), 0);
    EXPECT_EQ(h.call<int64_t>(a, "outputFormat"), kBinary);
    h.call(a, "encodeInt32", int32_t(42), "answer");
    // archiverData finishes an archive that was not finished yet.
    Obj u = open(h.call<Obj>(a, "archiverData"));
    EXPECT_EQ(h.call<int32_t>(u, "decodeInt32", "answer"), 42);
  }
  EXPECT_EQ(h.constant("NSKeyedArchiverZRV", "kCFPropertyListXMLFormat_v1_0"), "100");
  EXPECT_EQ(h.constant("NSKeyedArchiverZRV", "kCFPropertyListBinaryFormat_v1_0"), "200");
}

TEST_F(ArchiveTest, TheDefaultArchiverIsItsOwnCopy) {
  Obj a = archiver();
  id platform = (id)(intptr_t)host().get<int64_t>(a, "Handle");
  EXPECT_TRUE([platform isKindOfClass:NSClassFromString(@"MyNSKeyedArchiverZRV")]);
  id copied = [platform copy];
  EXPECT_EQ(copied, platform);
  [copied release];
  EXPECT_TRUE(host().call<bool>(a, "allowsKeyedCoding"));
}

// The default archiver's data lives while the archiver does, also past its
// last member call, and goes with it: afterwards only the test holds it.
TEST_F(ArchiveTest, TheDefaultArchiverOwnsItsData) {
  NSData *data = nil;
  {
    Obj a = archiver();
    id platform = (id)(intptr_t)host().get<int64_t>(a, "Handle");
    {
      xhost::AutoreleasePool pool;
      data = [[platform archiverData] retain];
    }
    ASSERT_NE(data, nil);
    EXPECT_GT([data retainCount], 1u);
    host().call(a, "encodeInt32", int32_t(7), "kept");
    Obj u = open(finish(a));
    EXPECT_EQ(host().call<int32_t>(u, "decodeInt32", "kept"), 7);
  }
  EXPECT_EQ([data retainCount], 1u);
  [data release];
}

TEST_F(ArchiveTest, DebugLinesOfTheArchiverAndTheCoders) {
  auto &h = host();
  {
    Obj quiet = archiver();
    xhost::LogCapture log;
    h.call(quiet, "encodeString", "v", "k");
    h.call<Obj>(quiet, "archiverData");
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
  DebugLog log(h);
  {
    Obj a = h.construct("NSKeyedArchiverZRV", "Constructor");
    h.call(a, "encodeString", "v", "k");
    h.call<Obj>(a, "archiverData");
  }
  const std::vector<std::string> lines = log.lines();
  std::vector<std::string> expected = {"ZRV Debug: Constructor", "ZRV Debug: -[MyNSKeyedArchiverZRV init]",
                                       "ZRV Debug: mdata 0x", "ZRV Debug: data 0x", "ZRV Debug: ref 0x",
                                       "ZRV Debug: encodeString", "key: k", "value: v", "ZRV Debug: archiverData",
                                       "ZRV Debug: -[MyNSKeyedArchiverZRV dealloc]", "ZRV Debug: data 0x"};
  size_t next = 0;
  for (const std::string &line : lines)
    if (next < expected.size() && line.compare(0, expected[next].size(), expected[next]) == 0) next++;
  EXPECT_EQ(next, expected.size()) << "missing " << (next < expected.size() ? expected[next] : "") << "\n"
                                   << log.text();

  // The object decoders write the key and the decoded value.
  Obj a = archiver();
  h.call(a, "encodeString", "text", "k");
  Obj u = open(finish(a));
  log.clear();
  Obj value = h.call<Obj>(u, "decodeCFObjectZRV", "k");
  EXPECT_EQ(h.call<std::string>(u, "decodeNSURLString", "k"), "");
  const std::vector<std::string> decoded = log.lines();
  const std::vector<std::string> wanted = {"ZRV Debug: decodeCFTypeForKey", "key: k", "value: text",
                                           "ZRV Debug: decodeNSURLStringForKey", "key: k", "value: (null)"};
  next = 0;
  for (const std::string &line : decoded)
    if (next < wanted.size() && line.compare(0, wanted[next].size(), wanted[next]) == 0) next++;
  EXPECT_EQ(next, wanted.size()) << log.text();
}

// ---------------------------------------------------------------- typed streams

TEST_F(ArchiveTest, TypedStreamsReadWhatThePlatformsUnarchiverReads) {
  auto &h = host();
  NSData *typed = [NSArchiver archivedDataWithRootObject:@"typed text"];
  Obj text = h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream",
                                block(std::string((const char *)[typed bytes], [typed length])));
  EXPECT_EQ(variantString(text), "typed text");
  NSData *number = [NSArchiver archivedDataWithRootObject:[NSNumber numberWithInt:12]];
  Obj twelve = h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream",
                                  block(std::string((const char *)[number bytes], [number length])));
  EXPECT_EQ(variantInteger(twelve), 12);
  for (Obj data : {Obj(), block("")})
    EXPECT_HOST_EXCEPTION(h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream", data), "NilObjectException",
                          "Data is nil?");
  // The platform's unarchiver reads its own typed streams only, not the
  // "streamtyped" ones other platforms write.
  const char other[] = "\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x08NSString\x01\x84\x84\x08NSObject"
                       "\x00\x85\x84\x01+\x05hello\x86";
  EXPECT_HOST_EXCEPTION(h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream", block(std::string(other, sizeof other - 1))),
                        "NSExceptionZRV",
                        "A Cocoa NSInternalInconsistencyException was not handled: Archive has wrong prefix");
  try {
    h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream", block("no typed stream"));
    ADD_FAILURE() << "expected an exception";
  } catch (const xhost::HostException &e) {
    EXPECT_EQ(e.class_name, "NSExceptionZRV");
  }
}

TEST_F(ArchiveTest, UnconstructedCoderAnswersNeutralValues) {
  auto &h = host();
  Obj coder = h.new_object("NSKeyedUnarchiverZRV");
  EXPECT_EQ(h.call<std::string>(coder, "decodeString", "k"), "");
  EXPECT_EQ(h.call<int64_t>(coder, "systemVersion"), 0);
  EXPECT_FALSE(h.call<Obj>(coder, "decodeBytes", "k"));
  Obj point = h.call<Obj>(coder, "decodePoint", "k");
  ASSERT_TRUE(point);
  EXPECT_EQ(fieldsOf(point, "NSPointZRV", 2), (std::vector<double>{0, 0}));
  Obj a = h.new_object("NSKeyedArchiverZRV");
  EXPECT_FALSE(h.call<Obj>(a, "archiverData"));
  h.call(a, "encodeString", "v", "k");
}


// ---------------------------------------------------------------- widths and bounds

// On both sides of 2^8 and 2^16 objects the binary format widens its UIDs
// and references (2^32 objects do not fit in this machine's memory).
TEST_F(ArchiveTest, BinaryArchivesOfEveryReferenceWidthRoundTrip) {
  auto &h = host();
  for (int count : {250, 260, 65530, 65540, 70000}) {
    SCOPED_TRACE(count);
    Obj a = archiver(kBinary);
    for (int i = 0; i < count; i++) h.call(a, "encodeString", "v" + std::to_string(i), "k" + std::to_string(i));
    Obj u = open(finish(a));
    for (int i : {0, count / 2, count - 1})
      EXPECT_EQ(h.call<std::string>(u, "decodeString", "k" + std::to_string(i)), "v" + std::to_string(i));
  }
}

// An archive as a Mac writes it once it holds 65,536 objects or more: UIDs
// of four bytes (marker 0x83), references and offsets of four or eight.
TEST_F(ArchiveTest, ArchivesWithWideUIDsAndReferencesRead) {
  struct Case {
    unsigned uidWidth, refWidth, offsetWidth;
  };
  for (const Case &c : {Case{1, 1, 1}, Case{2, 2, 2}, Case{4, 4, 4}, Case{4, 8, 8}, Case{8, 2, 1}}) {
    SCOPED_TRACE(std::to_string(c.uidWidth) + " " + std::to_string(c.refWidth) + " " + std::to_string(c.offsetWidth));
    const std::vector<BinaryObject> objects = {
        {"\xD4", {5, 6, 7, 8, 1, 2, 3, 4}},   // the archive
        Ascii("NSKeyedArchiver"),
        {"\xA2", {9, 10}},                    // $objects
        {"\xD1", {11, 12}},                   // $top
        {std::string("\x12\x00\x01\x86\xA0", 5), {}},  // 100000
        Ascii("$archiver"), Ascii("$objects"), Ascii("$top"), Ascii("$version"),
        Ascii("$null"), Ascii("hello"), Ascii("root"),
        {char(0x80 | (c.uidWidth - 1)) + BigEndianBytes(1, c.uidWidth), {}},
    };
    Obj u = open(block(BinaryPropertyList(objects, c.refWidth, c.offsetWidth)));
    EXPECT_EQ(host().call<std::string>(u, "decodeString", "root"), "hello");
  }
}

// Bytes that declare more than they hold, nest without end or come in the
// platform's old serialized form are refused before anything is reserved
// for them, and what was read on the way is given back.
TEST_F(ArchiveTest, HostileBytesAreRefusedAndKeepNoMemory) {
  auto &h = host();
  const char *const noArchive =
      "A Cocoa NSInvalidArgumentException was not handled: -[NSKeyedUnarchiver initForReadingWithData:]: the data "
      "is no keyed archive";
  std::vector<tessik_test::HostileBytes> cases = tessik_test::HostilePropertyLists("<array>");
  cases.insert(cases.end(), {
      {"a binary array that holds itself", BinaryPropertyList({{"\xA1", {0}}}, 1, 1)},
      {"a binary string of 2^32 - 1 units declared",
       BinaryPropertyList({{std::string("\x6F\x12\xFF\xFF\xFF\xFF" "AB", 8), {}}}, 1, 1)},
      {"a binary array of 2^60 members declared",
       BinaryPropertyList({{std::string("\xAF\x13\x10\x00\x00\x00\x00\x00\x00\x00", 10), {}}}, 1, 1)},
      {"a binary reference to no object", BinaryPropertyList({{"\xA1", {7}}}, 1, 1)},
  });
  const int64_t before = ResidentBytes();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 4; round++) {
      Obj u = h.new_object("NSKeyedUnarchiverZRV");
      EXPECT_HOST_EXCEPTION(h.call(u, "Constructor(data as memoryblock)", block(c.bytes)), "NSExceptionZRV",
                            noArchive);
    }
  }
  EXPECT_LT(ResidentBytes() - before, kMemoryLeftOver);
}

// Objects inside objects are read 512 deep at most: deeper archives are
// refused by every decoder that reaches them, and the reader goes on.
TEST_F(ArchiveTest, ObjectsNestedTooDeepAreRefused) {
  auto &h = host();
  Obj shallow = open(block(NestedArrayArchive(500)));
  Obj array = h.call<Obj>(shallow, "decodeCFObjectZRV", "root");
  ASSERT_TRUE(array);
  EXPECT_EQ(h.class_of(array.get()), "CFArrayZRV");
  const char *const tooDeep =
      "A Cocoa NSInvalidUnarchiveOperationException was not handled: *** -[NSKeyedUnarchiver decodeObjectForKey:]: "
      "the archive's objects nest more than 512 deep";
  Obj deep = open(block(NestedArrayArchive(31250)));
  EXPECT_HOST_EXCEPTION(h.call<Obj>(deep, "decodeCFObjectZRV", "root"), "NSExceptionZRV", tooDeep);
  EXPECT_HOST_EXCEPTION(h.call<Obj>(deep, "decodeDictionary", "root"), "NSExceptionZRV", tooDeep);
  EXPECT_HOST_EXCEPTION(h.call<std::string>(deep, "decodeString", "root"), "NSExceptionZRV", tooDeep);
  EXPECT_TRUE(h.call<bool>(deep, "containsValueForKey", "root"));
}


// The empty key is a key like any other, in both formats.
TEST_F(ArchiveTest, TheEmptyKeyIsArchivedAndReadBack) {
  auto &h = host();
  for (int64_t format : {kBinary, kXML}) {
    SCOPED_TRACE(format);
    Obj a = archiver(format);
    h.call(a, "encodeString", "v", "");
    Obj u = open(finish(a));
    EXPECT_TRUE(h.call<bool>(u, "containsValueForKey", ""));
    EXPECT_EQ(h.call<std::string>(u, "decodeString", ""), "v");
    Obj b = archiver(format);
    h.call(b, "encodeInt64", int64_t(7), "");
    Obj v = open(finish(b));
    EXPECT_EQ(h.call<int64_t>(v, "decodeInt64", ""), 7);
  }
}

// A key encoded again keeps the later value, of whatever kind, with a
// warning in the log; keys beginning with "$" too.
TEST_F(ArchiveTest, AKeyEncodedAgainKeepsTheLaterValue) {
  auto &h = host();
  for (const char *key : {"word", "$word"}) {
    SCOPED_TRACE(key);
    Obj a = archiver();
    xhost::LogCapture log;
    h.call(a, "encodeString", "first", key);
    h.call(a, "encodeBool", true, key);
    h.call(a, "encodeBytes", block("ab"), key);
    h.call(a, "encodeDouble", 1.5, key);
    h.call(a, "encodeFloat", 2.5f, key);
    h.call(a, "encodeInt32", int32_t(3), key);
    h.call(a, "encodePoint", geometry("NSPointZRV", {1, 2}), key);
    h.call(a, "encodeInt64", int64_t(7), key);
    h.call(a, "encodeString", "other", "another");
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 7u) << log.text();
    EXPECT_EQ(lines[0], std::string("*** NSKeyedArchiver warning: replacing existing value for key '") + key +
                            "'; probable duplication of encoding keys in class MyNSKeyedArchiverZRV");
    Obj u = open(finish(a));
    EXPECT_EQ(h.call<int64_t>(u, "decodeInt64", key), 7);
    EXPECT_EQ(h.call<std::string>(u, "decodeString", "another"), "other");
  }
}

// Damaged typed streams are refused, whatever the platform's reader would
// do with them, and leave no memory behind.
TEST_F(ArchiveTest, DamagedTypedStreamsAreRefused) {
  auto &h = host();
  const int64_t before = ResidentBytes();
  for (int round = 0; round < 3; round++) {
    const struct {
      const char *fixture, *message;
    } refusals[] = {
        // A class reference that leads the reader outside its tables.
        {"damaged-typed-stream",
         "NSInvalidUnarchiveOperationException was not handled: -[NSUnarchiver initForReadingWithData:]: the typed "
         "stream is damaged"},
        // A stream the reader refuses half-way, with objects made that would
        // free their members twice when they go.
        {"typed-stream-freed-twice", "NSInternalInconsistencyException was not handled: class list improperly terminated"},
    };
    for (const auto &r : refusals)
      EXPECT_HOST_EXCEPTION(
          h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream", block(FileBytes(FixturePath(r.fixture)))),
          "NSExceptionZRV", std::string("A Cocoa ") + r.message);
    // A count that asks for gigabytes.
    try {
      h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream",
                         block(FileBytes(FixturePath("typed-stream-declaring-gigabytes"))));
      ADD_FAILURE() << "expected an exception";
    } catch (const xhost::HostException &e) {
      EXPECT_EQ(e.class_name, "NSExceptionZRV");
    }
  }
  EXPECT_LT(ResidentBytes() - before, kMemoryLeftOver);
  // A whole stream still reads.
  NSData *typed = [NSArchiver archivedDataWithRootObject:@"typed text"];
  Obj text = h.call_shared<Obj>("NSCoderZRV", "decodeTypedStream",
                                block(std::string((const char *)[typed bytes], [typed length])));
  EXPECT_EQ(variantString(text), "typed text");
}

}  // namespace
