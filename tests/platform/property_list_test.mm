// Property lists read with bounds: the binary reader's widths and kinds,
// what it refuses, the nesting limit on a thread with a small stack, the old
// serialized form, and XML written and read with characters above U+FFFF.
#import <Foundation/Foundation.h>
#import "TessikPlatform/NSPropertyListSerialization+Tessik.h"

#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "pool_test_base.h"

namespace {

std::string BigEndian(uint64_t value, unsigned width) {
  std::string out;
  for (unsigned i = 0; i < width; i++) out += char(uint8_t(value >> (8 * (width - 1 - i))));
  return out;
}

// Objects given as their bytes, references already written at refWidth.
std::string Binary(const std::vector<std::string> &objects, unsigned refWidth = 1, unsigned offsetWidth = 1,
                   uint64_t top = 0) {
  std::string out = "bplist00";
  std::vector<uint64_t> offsets;
  for (const std::string &o : objects) {
    offsets.push_back(out.size());
    out += o;
  }
  const uint64_t table = out.size();
  for (uint64_t offset : offsets) out += BigEndian(offset, offsetWidth);
  out += std::string(6, '\0') + char(offsetWidth) + char(refWidth);
  out += BigEndian(objects.size(), 8) + BigEndian(top, 8) + BigEndian(table, 8);
  return out;
}

id Read(const std::string &bytes, NSPropertyListReadOptions options = NSPropertyListImmutable,
        NSError **error = nullptr) {
  NSData *data = [NSData dataWithBytes:bytes.data() length:bytes.size()];
  return [NSPropertyListSerialization propertyListWithData:data options:options format:NULL error:error];
}

// Runs the body on a thread whose stack is as small as a secondary
// thread's on macOS.
void OnSmallStack(const std::function<void()> &body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  auto run = [](void *argument) -> void * {
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    (*static_cast<const std::function<void()> *>(argument))();
    [pool release];
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

class PropertyLists : public PlatformTest {};

TEST_F(PropertyLists, BinaryValuesOfEveryWidthRead) {
  const struct {
    const char *what;
    std::string object;
    id expected;
  } cases[] = {
      {"1-byte integer", "\x10\xFF", [NSNumber numberWithInt:255]},
      {"2-byte integer", std::string("\x11\x01\x00", 3), [NSNumber numberWithInt:256]},
      {"4-byte integer", std::string("\x12\x00\x01\x00\x00", 5), [NSNumber numberWithInt:65536]},
      {"8-byte negative integer", "\x13" + BigEndian(uint64_t(-5), 8), [NSNumber numberWithInt:-5]},
      {"16-byte integer", "\x14" + BigEndian(0, 8) + BigEndian(UINT64_MAX, 8), [NSNumber numberWithUnsignedLongLong:UINT64_MAX]},
      {"4-byte real", "\x22" + BigEndian(0x3FC00000, 4), [NSNumber numberWithFloat:1.5f]},
      {"8-byte real", "\x23" + BigEndian(0x3FF8000000000000ull, 8), [NSNumber numberWithDouble:1.5]},
      {"true", "\x09", [NSNumber numberWithBool:YES]},
      {"ASCII string with a long count", "\x5F\x10\x0F" + std::string(15, 'a'), @"aaaaaaaaaaaaaaa"},
      {"UTF-16 with a surrogate pair", std::string("\x62\xD8\x3D\xDE\x00", 5), @"\U0001F600"},
      {"data", std::string("\x42\x00\x01", 3), [NSData dataWithBytes:"\x00\x01" length:2]},
  };
  for (const auto &c : cases) EXPECT_TRUE([Read(Binary({c.object})) isEqual:c.expected]) << c.what;
  for (unsigned width : {1u, 2u, 3u, 4u, 8u}) {
    const uint64_t value = width < 8 ? 70000 % (1ull << (8 * width)) : 70000;
    id uid = Read(Binary({char(0x80 | (width - 1)) + BigEndian(value, width)}));
    EXPECT_TRUE([uid isEqual:[NSDictionary dictionaryWithObject:[NSNumber numberWithUnsignedLongLong:value]
                                                         forKey:@"CF$UID"]])
        << width;
  }
  // A date, a set, and references and offsets of eight bytes.
  id date = Read(Binary({"\x33" + BigEndian(0x4000000000000000ull, 8)}));
  EXPECT_TRUE([date isEqual:[NSDate dateWithTimeIntervalSinceReferenceDate:2]]);
  id set = Read(Binary({"\xC2" + BigEndian(1, 8) + BigEndian(2, 8), "\x51x", "\x51y"}, 8, 8));
  EXPECT_TRUE(([set isEqual:[NSSet setWithObjects:@"x", @"y", nil]]));
}

TEST_F(PropertyLists, BinaryObjectsReferredToTwiceAreReadOnce) {
  // [[a, a], [a, a]]: one inner array, shared when immutable, two when mutable.
  const std::string shared = Binary({"\xA2\x01\x01", "\xA2\x02\x02", "\x51" "a"});
  NSArray *immutable = Read(shared);
  EXPECT_EQ([immutable objectAtIndex:0], [immutable objectAtIndex:1]);
  NSArray *mutableArray = Read(shared, NSPropertyListMutableContainers);
  EXPECT_NE([mutableArray objectAtIndex:0], [mutableArray objectAtIndex:1]);
  EXPECT_TRUE([[mutableArray objectAtIndex:0] isKindOfClass:[NSMutableArray class]]);
  // 40 levels of [x, x] would make 2^40 arrays if each reference made one.
  std::vector<std::string> doubling;
  for (int i = 0; i < 40; i++) doubling.push_back("\xA2" + std::string(2, char(i + 1)));
  doubling.push_back("\x51" "a");
  EXPECT_TRUE([Read(Binary(doubling)) isKindOfClass:[NSArray class]]);
  NSError *error = nil;
  EXPECT_EQ(Read(Binary(doubling), NSPropertyListMutableContainers, &error), nil);
  EXPECT_EQ([error code], 3840);
}

TEST_F(PropertyLists, BadBinaryListsAreRefusedWithAReason) {
  const struct {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"no trailer", "bplist00\x08"},
      {"an offset table past the end", Binary({"\x08"}).substr(0, 9) + std::string(32, '\x7F')},
      {"a string longer than the data", Binary({"\x6F\x12\x7F\xFF\xFF\xFF" "ab"})},
      {"a count of 2^64 - 1", Binary({"\xAF\x13" + BigEndian(UINT64_MAX, 8)})},
      {"a reference to no object", Binary({"\xA1\x05"})},
      {"an array that holds itself", Binary({"\xA1\x00"})},
      {"a dictionary key that is no string", Binary({"\xD1\x01\x01", "\x10\x01"})},
      {"an integer beyond 64 bits", Binary({"\x14" + BigEndian(1, 8) + BigEndian(0, 8)})},
      {"a top object past the count", Binary({"\x08"}, 1, 1, 3)},
      {"a marker of no kind", Binary({"\x70"})},
      {"a UID of 9 bytes", Binary({"\x88" + std::string(9, '\x01')})},
      // The platform makes no such date: refused, with the array's members.
      {"a date that is not a number", Binary({"\xA1\x01", "\x33" + BigEndian(0x7FF8000000000000ull, 8)})},
  };
  for (const auto &c : cases) {
    NSError *error = nil;
    EXPECT_EQ(Read(c.bytes, NSPropertyListImmutable, &error), nil) << c.what;
    EXPECT_EQ([error code], 3840) << c.what;
    EXPECT_NE([[error userInfo] objectForKey:@"NSDebugDescription"], nil) << c.what;
  }
}

TEST_F(PropertyLists, NestingIsBoundedInEveryFormatOnASmallStack) {
  auto binaryArrays = [](int depth) {
    std::vector<std::string> objects;
    for (int i = 0; i < depth; i++) objects.push_back(i + 1 < depth ? "\xA1" + BigEndian(i + 1, 2) : "\xA0");
    return Binary(objects, 2, 4);
  };
  auto xmlArrays = [](int depth) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; i++) xml += "<array>";
    for (int i = 0; i < depth; i++) xml += "</array>";
    return xml + "</plist>";
  };
  auto textArrays = [](int depth) { return std::string(depth, '(') + "\"x\"" + std::string(depth, ')'); };
  const struct {
    const char *what;
    std::function<std::string(int)> make;
  } formats[] = {{"binary", binaryArrays}, {"XML", xmlArrays}, {"text", textArrays}};
  const int limit = TessikPropertyListDepthLimit;
  OnSmallStack([&] {
    for (const auto &f : formats) {
      // The top object is at depth 0: limit + 1 arrays reach the limit.
      EXPECT_TRUE([Read(f.make(limit)) isKindOfClass:[NSArray class]]) << f.what;
      EXPECT_EQ(Read(f.make(limit + 2)), nil) << f.what;
      EXPECT_EQ(Read(f.make(100000)), nil) << f.what;
    }
  });
  // Brackets inside quoted strings and comments do not nest.
  EXPECT_TRUE([Read("(\"" + std::string(2000, '(') + "\" /* " + std::string(2000, '{') + " */)") count] == 1);
}

TEST_F(PropertyLists, TheOldSerializedFormIsNotRead) {
  for (const std::string &bytes : {std::string("\x01\x05\x02\x00\x00\x00", 6),
                                   std::string("\x01\x02\xFF\xFF\xFF\xFF\x41\x42", 8), std::string(4, '\0')}) {
    NSError *error = nil;
    EXPECT_EQ(Read(bytes, NSPropertyListImmutable, &error), nil);
    EXPECT_EQ([error code], 3840);
  }
}

// Text that ends inside a character reference is no property list; the
// platform's parser stopped the process on some of it.
TEST_F(PropertyLists, TextEndingInsideACharacterReferenceIsRefused) {
  for (const std::string &bytes : {std::string("<?xml encoding=&#"), std::string("  <?xml a&#"),
                                   std::string("<?xml version=\"1.0\"?><plist><?pi &#"),
                                   std::string("<?xml version=\"1.\0" "0\" encoding=&#", 32)}) {
    NSError *error = nil;
    EXPECT_EQ(Read(bytes, NSPropertyListImmutable, &error), nil) << bytes;
    EXPECT_EQ([error code], 3840) << bytes;
  }
}

TEST_F(PropertyLists, XMLKeepsCharactersAboveUFFFF) {
  NSDictionary *values = [NSDictionary dictionaryWithObjectsAndKeys:@"hi \U0001F600 there", @"key \U0001F600", @"C:\\Users\\me", @"path", nil];
  NSData *xml = [NSPropertyListSerialization dataWithPropertyList:values
                                                           format:NSPropertyListXMLFormat_v1_0
                                                          options:0
                                                            error:NULL];
  const std::string text((const char *)[xml bytes], [xml length]);
  EXPECT_NE(text.find("hi \xF0\x9F\x98\x80 there"), std::string::npos) << text;
  EXPECT_TRUE([Read(text) isEqual:values]);
  // What the platform's own writer left on disk before reads whole too.
  const std::string escaped =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>hi \\UD83D\\UDE00 there</string></plist>";
  EXPECT_TRUE([Read(escaped) isEqual:@"hi \U0001F600 there"]);
}

// XML has no backslash escapes: a backslash, U and four hex digits are read
// as they stand, but for the escapes the platform's own writer left for what
// XML cannot hold. CDATA sections are text.
TEST_F(PropertyLists, XMLReadsBackslashesAsText) {
  const struct {
    const char *inFile;
    NSString *read;
  } cases[] = {
      {"C:\\U0041BC", @"C:\\U0041BC"},
      {"\\U00e9 \\u0041", @"\\U00e9 \\u0041"},
      {"\\\\U0041", @"\\\\U0041"},
      {"\\U005C", @"\\U005C"},
      {"lone \\UD83D, \\UDE00 first", @"lone \\UD83D, \\UDE00 first"},
      {"short \\U41 \\U", @"short \\U41 \\U"},
      // The platform writer's escapes.
      {"\\UD83D\\UDE00", @"\U0001F600"},
      {"a\\U0001b \\U001F", @"a\001b \037"},
      {"\\UFFFF", [NSString stringWithFormat:@"%C", (unichar)0xFFFF]},
      // Tab, line feed and return it wrote as they are.
      {"\\U0009", @"\\U0009"},
      // So is a backslash written as a character reference.
      {"&#92;U0041 &#x5c;U0042 &#x5C;u0043 &#92;", @"\\U0041 \\U0042 \\u0043 \\"},
      // CDATA sections are text as they stand.
      {"<![CDATA[C:\\U0041 & <b>\\U0001]]>", @"C:\\U0041 & <b>\\U0001"},
      {"a<![CDATA[]]>b<![CDATA[c]]>&amp;", @"abc&"},
  };
  for (const auto &c : cases) {
    const std::string xml = std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>") + c.inFile +
                            "</key><string>" + c.inFile + "</string></dict></plist>";
    NSDictionary *read = Read(xml);
    EXPECT_TRUE([read isEqual:[NSDictionary dictionaryWithObject:c.read forKey:c.read]])
        << c.inFile << " read as " << [[read description] UTF8String];
  }
  // What this system writes reads back as it was (but for text that is
  // itself one of the writer's escapes).
  NSString *text = @"C:\\U0041BC \\UD83D \\U00e9 \\U005C";
  NSData *xml = [NSPropertyListSerialization dataWithPropertyList:text
                                                           format:NSPropertyListXMLFormat_v1_0
                                                          options:0
                                                            error:NULL];
  EXPECT_TRUE([Read(std::string((const char *)[xml bytes], [xml length])) isEqual:text]);
}


// Archived objects inside each other decode up to the limit on a small
// stack; deeper ones are refused.
TEST_F(PropertyLists, ArchivedObjectsNestUpToTheLimitOnASmallStack) {
  auto archive = [](int depth) {
    NSMutableArray *objects = [NSMutableArray arrayWithObject:@"$null"];
    NSDictionary *arrayClass = [NSDictionary
        dictionaryWithObjectsAndKeys:@"NSArray", @"$classname",
                                     [NSArray arrayWithObjects:@"NSArray", @"NSObject", nil], @"$classes", nil];
    auto uid = [](NSUInteger index) {
      return [NSDictionary dictionaryWithObject:[NSNumber numberWithUnsignedInteger:index] forKey:@"CF$UID"];
    };
    for (int i = 1; i <= depth; i++) {
      NSArray *members = i < depth ? [NSArray arrayWithObject:uid(i + 1)] : [NSArray array];
      [objects addObject:[NSDictionary dictionaryWithObjectsAndKeys:uid(depth + 1), @"$class", members,
                                                                    @"NS.objects", nil]];
    }
    [objects addObject:arrayClass];
    NSDictionary *plist = [NSDictionary
        dictionaryWithObjectsAndKeys:@"NSKeyedArchiver", @"$archiver", [NSNumber numberWithInt:100000], @"$version",
                                     objects, @"$objects",
                                     [NSDictionary dictionaryWithObject:uid(1) forKey:@"root"], @"$top", nil];
    return [NSPropertyListSerialization dataWithPropertyList:plist
                                                      format:NSPropertyListBinaryFormat_v1_0
                                                     options:0
                                                       error:NULL];
  };
  NSData *deepest = archive(TessikPropertyListDepthLimit), *deeper = archive(TessikPropertyListDepthLimit + 1);
  OnSmallStack([&] {
    NSKeyedUnarchiver *reader = [[[NSKeyedUnarchiver alloc] initForReadingWithData:deepest] autorelease];
    EXPECT_TRUE([[reader decodeObjectForKey:@"root"] isKindOfClass:[NSArray class]]);
    NSKeyedUnarchiver *refusing = [[[NSKeyedUnarchiver alloc] initForReadingWithData:deeper] autorelease];
    EXPECT_ANY_THROW([refusing decodeObjectForKey:@"root"]);
  });
}

}  // namespace
