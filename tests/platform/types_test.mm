// Type identifiers by class, retain and release, null, booleans, numbers.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>

#include <set>

#include "pool_test_base.h"

class Types : public PlatformTest {};

static id Marker(const char *className) {
  Class markerClass = NSClassFromString([NSString stringWithUTF8String:className]);
  return markerClass ? [[[markerClass alloc] init] autorelease] : nil;
}

TEST_F(Types, EachTypeHasItsOwnIdentifier) {
  CFTypeID ids[] = {
      CFNullGetTypeID(),       CFStringGetTypeID(),         CFURLGetTypeID(),
      CFDataGetTypeID(),       CFNumberGetTypeID(),         CFBooleanGetTypeID(),
      CFArrayGetTypeID(),      CFDictionaryGetTypeID(),     CFSetGetTypeID(),
      CFBagGetTypeID(),        CFCharacterSetGetTypeID(),   CFBundleGetTypeID(),
      CFUUIDGetTypeID(),       CFTimeZoneGetTypeID(),       CFDateGetTypeID(),
      CFAttributedStringGetTypeID(), CFErrorGetTypeID(),    CFLocaleGetTypeID(),
      CFCalendarGetTypeID(),   CFReadStreamGetTypeID(),     CFWriteStreamGetTypeID(),
      CTFontGetTypeID(),       CTFontCollectionGetTypeID(), CTFrameGetTypeID(),
      CTFramesetterGetTypeID(), CTGlyphInfoGetTypeID(),     CTLineGetTypeID(),
      CTParagraphStyleGetTypeID(), CTRunGetTypeID(),        CTTypesetterGetTypeID(),
      CTRunDelegateGetTypeID(),
  };
  std::set<CFTypeID> distinct(std::begin(ids), std::end(ids));
  EXPECT_EQ(distinct.size(), std::size(ids));
  EXPECT_EQ(distinct.count(0), 0u);  // not a type
  EXPECT_EQ(distinct.count(1), 0u);  // a plain object
}

TEST_F(Types, ObjectsAnswerTheTypeOfTheirClass) {
  NSError *error = [NSError errorWithDomain:@"d" code:1 userInfo:nil];
  struct {
    const char *name;
    id object;
    CFTypeID expected;
  } cases[] = {
      {"string", @"text", CFStringGetTypeID()},
      {"mutable string", [NSMutableString stringWithString:@"x"], CFStringGetTypeID()},
      {"URL", [NSURL URLWithString:@"http://example.com/"], CFURLGetTypeID()},
      {"data", [NSData dataWithBytes:"ab" length:2], CFDataGetTypeID()},
      {"mutable data", [NSMutableData data], CFDataGetTypeID()},
      {"integer", [NSNumber numberWithInt:1], CFNumberGetTypeID()},
      {"char number", [NSNumber numberWithChar:1], CFNumberGetTypeID()},
      {"double", [NSNumber numberWithDouble:1.5], CFNumberGetTypeID()},
      {"true", [NSNumber numberWithBool:YES], CFBooleanGetTypeID()},
      {"false", [NSNumber numberWithBool:NO], CFBooleanGetTypeID()},
      {"kCFBooleanTrue", (id)kCFBooleanTrue, CFBooleanGetTypeID()},
      {"array", [NSArray arrayWithObject:@"x"], CFArrayGetTypeID()},
      {"dictionary", [NSDictionary dictionaryWithObject:@"v" forKey:@"k"], CFDictionaryGetTypeID()},
      {"set", [NSSet setWithObject:@"x"], CFSetGetTypeID()},
      {"counted set", [NSCountedSet set], CFSetGetTypeID()},
      {"character set", [NSCharacterSet letterCharacterSet], CFCharacterSetGetTypeID()},
      {"mutable character set", [NSMutableCharacterSet characterSetWithRange:NSMakeRange(65, 3)],
       CFCharacterSetGetTypeID()},
      {"time zone", [NSTimeZone timeZoneWithName:@"UTC"], CFTimeZoneGetTypeID()},
      {"date", [NSDate dateWithTimeIntervalSince1970:0], CFDateGetTypeID()},
      {"attributed string", [[[NSAttributedString alloc] initWithString:@"a"] autorelease],
       CFAttributedStringGetTypeID()},
      {"error", error, CFErrorGetTypeID()},
      {"null", [NSNull null], CFNullGetTypeID()},
      {"kCFNull", (id)kCFNull, CFNullGetTypeID()},
      {"locale", [[[NSLocale alloc] initWithLocaleIdentifier:@"en_US"] autorelease], CFLocaleGetTypeID()},
      {"calendar", [[[NSCalendar alloc] initWithCalendarIdentifier:NSGregorianCalendar] autorelease],
       CFCalendarGetTypeID()},
      {"input stream", [NSInputStream inputStreamWithData:[NSData data]], CFReadStreamGetTypeID()},
      {"output stream", [NSOutputStream outputStreamToMemory], CFWriteStreamGetTypeID()},
      {"bag", Marker("CFBagObject"), CFBagGetTypeID()},
      {"bundle", Marker("CFBundleObject"), CFBundleGetTypeID()},
      {"UUID", Marker("CFUUIDObject"), CFUUIDGetTypeID()},
      {"font", Marker("CTFontObject"), CTFontGetTypeID()},
      {"font collection", Marker("CTFontCollectionObject"), CTFontCollectionGetTypeID()},
      {"frame", Marker("CTFrameObject"), CTFrameGetTypeID()},
      {"framesetter", Marker("CTFramesetterObject"), CTFramesetterGetTypeID()},
      {"glyph info", Marker("CTGlyphInfoObject"), CTGlyphInfoGetTypeID()},
      {"line", Marker("CTLineObject"), CTLineGetTypeID()},
      {"paragraph style", Marker("CTParagraphStyleObject"), CTParagraphStyleGetTypeID()},
      {"run", Marker("CTRunObject"), CTRunGetTypeID()},
      {"typesetter", Marker("CTTypesetterObject"), CTTypesetterGetTypeID()},
      {"run delegate", Marker("CTRunDelegateObject"), CTRunDelegateGetTypeID()},
      {"plain object", [[[NSObject alloc] init] autorelease], 1},
      {"platform NSBundle", [NSBundle mainBundle], 1},
      {"platform NSUUID", [NSUUID UUID], 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.object != nil);
    EXPECT_EQ(CFGetTypeID(c.object), c.expected);
  }
  EXPECT_EQ(CFGetTypeID(NULL), 0u);
}

TEST_F(Types, RetainAndReleaseCountOnce) {
  NSObject *object = [[NSObject alloc] init];
  NSUInteger count = [object retainCount];
  EXPECT_EQ(CFRetain(object), (CFTypeRef)object);
  EXPECT_EQ([object retainCount], count + 1);
  CFRelease(object);
  EXPECT_EQ([object retainCount], count);
  [object release];
}

TEST_F(Types, Booleans) {
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  EXPECT_EQ((id)kCFBooleanTrue, [NSNumber numberWithBool:YES]);
  EXPECT_EQ((id)kCFNull, [NSNull null]);
}

TEST_F(Types, NumbersKeepTheirValue) {
  SInt32 integer = -42;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &integer);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(CFGetTypeID(number), CFNumberGetTypeID());
  SInt64 wide = 0;
  EXPECT_TRUE(CFNumberGetValue(number, kCFNumberSInt64Type, &wide));
  EXPECT_EQ(wide, -42);
  double real = 0;
  EXPECT_TRUE(CFNumberGetValue(number, kCFNumberDoubleType, &real));
  EXPECT_EQ(real, -42.0);
  CFRelease(number);

  SInt16 big = 300;
  number = CFNumberCreate(kCFAllocatorDefault, kCFNumberShortType, &big);
  SInt8 narrow = 0;
  EXPECT_FALSE(CFNumberGetValue(number, kCFNumberSInt8Type, &narrow));  // out of range
  CFRelease(number);

  double fraction = 2.5;
  number = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &fraction);
  int whole = 0;
  EXPECT_FALSE(CFNumberGetValue(number, kCFNumberIntType, &whole));  // loses the fraction
  EXPECT_EQ(whole, 2);
  float single = 0;
  EXPECT_TRUE(CFNumberGetValue(number, kCFNumberFloatType, &single));
  EXPECT_EQ(single, 2.5f);
  EXPECT_FALSE(CFNumberGetValue(number, 99, &whole));
  CFRelease(number);

  EXPECT_EQ(CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, nullptr), nullptr);
  EXPECT_EQ(CFNumberCreate(kCFAllocatorDefault, 99, &whole), nullptr);
}
