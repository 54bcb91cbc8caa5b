// The core part's selectors, sent directly as the other parts send them, with
// QuorvelCore loaded through the host.
#include "encoded_texts.h"
#include "family_test.h"
#include "platform_catch.h"

#include "quorvel_core.h"

#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

#include <cstring>
#include <functional>

using xhost::Obj;
using xhost::Str;

namespace {

class CoreServices : public FamilyTest {
 protected:
  Obj variant_of(id object) { return Obj::adopt([NSDictionary ZRV_NewVariantFromNSObject:object]); }
  id object_of(const Obj &variant) { return [NSDictionary ZRV_GetVariantAsNSObject:variant.get()]; }
  Obj in_variant(const Obj &object) { return host().variant_object(object); }

  // The platform exception that `work` raised, or nil.
  static NSException *raised_by(std::function<void()> work) {
    return CatchPlatformException([](void *context) { (*static_cast<std::function<void()> *>(context))(); },
                                  &work);
  }

  static Class wrapper_class() { return NSClassFromString(@"ZRVREALobjectWrapper"); }
};

// ------------------------------------------------------ instance dictionary

TEST_F(CoreServices, OneProcessWideDictionary) {
  CFMutableDictionaryRef first = [NSException GetInstancesDictionaryZRV];
  ASSERT_NE(first, nullptr);
  [NSException PrepareNSExceptionZRV];
  EXPECT_EQ([NSException GetInstancesDictionaryZRV], first);
  EXPECT_EQ(CFDictionaryGetCount(first), 0);
}

TEST_F(CoreServices, DictionaryKeepsNothingAlive) {
  CFMutableDictionaryRef instances = [NSException GetInstancesDictionaryZRV];
  NSObject *key = [[NSObject alloc] init];
  Obj host_object = host().new_object("NSRangeZRV");
  NSUInteger before = [key retainCount];
  CFDictionarySetValue(instances, key, host_object.get());
  EXPECT_EQ([key retainCount], before);
  EXPECT_EQ(CFDictionaryGetValue(instances, key), host_object.get());
  CFDictionaryRemoveValue(instances, key);
  EXPECT_EQ(CFDictionaryGetValue(instances, key), nullptr);
  [key release];
}

TEST_F(CoreServices, ErrorWrapperLeavesTheDictionaryWithItsDestructor) {
  CFMutableDictionaryRef instances = [NSException GetInstancesDictionaryZRV];
  Obj e = host().construct("NSErrorZRV", "Constructor(domain as String, code as Integer, userInfo as Dictionary = nil)",
                           host().str("d"), int64_t(1), Obj());
  void *error = reinterpret_cast<void *>(host().get<int64_t>(e, "Handle"));
  [(id)error retain];
  EXPECT_EQ(CFDictionaryGetValue(instances, error), e.get());
  e = Obj();
  EXPECT_EQ(CFDictionaryGetValue(instances, error), nullptr);
  [(id)error release];
}

// ------------------------------------------------------------- exceptions

TEST_F(CoreServices, HostExceptionFromAPlatformException) {
  NSDictionary *info = [NSDictionary dictionaryWithObject:@"v" forKey:@"k"];
  NSException *platform = [NSException exceptionWithName:@"NSRangeException" reason:@"index 5 beyond bounds"
                                                 userInfo:info];
  Obj e = Obj::adopt([NSException NewNSExceptionZRV:platform]);
  ASSERT_TRUE(e);
  EXPECT_EQ(host().class_of(e.get()), "NSExceptionZRV");
  EXPECT_TRUE(host().is_a(e.get(), "RuntimeException"));
  EXPECT_EQ(host().utf8(host().get<Str>(e, "Message")),
            "A Cocoa NSRangeException was not handled: index 5 beyond bounds");
  EXPECT_EQ(host().get<int64_t>(e, "ErrorNumber"), 0);
  EXPECT_EQ(host().utf8(host().get<Str>(e, "Name")), "NSRangeException");
  EXPECT_EQ(host().utf8(host().get<Str>(e, "Reason")), "index 5 beyond bounds");
  EXPECT_EQ(host().get<int64_t>(e, "Handle"), reinterpret_cast<int64_t>(platform));
  Obj user_info = host().call<Obj>(e, "UserInfo");
  EXPECT_EQ(variant_string(dictionary_value(user_info, "k")), "v");
  EXPECT_EQ([NSException NewNSExceptionZRV:nil], nullptr);
}

TEST_F(CoreServices, PlatformExceptionInAMemberReachesXojoAsNSExceptionZRV) {
  FamilyTestFaultyObject *faulty = [[[FamilyTestFaultyObject alloc] init] autorelease];
  Obj holder = variant_object(variant_of(faulty));
  ASSERT_EQ(host().class_of(holder.get()), "NSObjectZRV");
  try {
    host().call<Str>(holder, "Description");
    FAIL() << "no exception";
  } catch (const xhost::HostException &x) {
    EXPECT_EQ(x.class_name, "NSExceptionZRV");
    EXPECT_EQ(x.message, "A Cocoa FamilyTestFault was not handled: description failed");
    EXPECT_EQ(host().utf8(host().get<Str>(x.object, "Name")), "FamilyTestFault");
    EXPECT_EQ(host().utf8(host().get<Str>(x.object, "Reason")), "description failed");
  }
}

// ------------------------------------------------- platform -> host -> platform

TEST_F(CoreServices, PropertyListValuesGoToVariantsAndBack) {
  NSDate *date = [NSDate dateWithTimeIntervalSince1970:1700000000.25];
  const char bytes[] = {0, 1, 2, 'x'};
  NSData *data = [NSData dataWithBytes:bytes length:sizeof bytes];
  NSArray *array = [NSArray arrayWithObjects:@"a", [NSNumber numberWithInt:2], nil];
  NSDictionary *dictionary = [NSDictionary dictionaryWithObject:array forKey:@"list"];
  struct { id value; int32_t type; } cases[] = {
      {@"h\u00e9llo w\u00f6rld", kREALVariantString},
      {[NSNumber numberWithInt:42], kREALVariantInt64},
      {[NSNumber numberWithLongLong:-7000000000LL], kREALVariantInt64},
      {[NSNumber numberWithDouble:2.5], kREALVariantDouble},
      {[NSNumber numberWithFloat:0.5f], kREALVariantDouble},
      {[NSNumber numberWithBool:YES], kREALVariantBoolean},
      {[NSNumber numberWithBool:NO], kREALVariantBoolean},
      {date, kREALVariantDate},
      {data, kREALVariantObject},
      {array, kREALVariantArray + kREALVariantObject},
      {dictionary, kREALVariantObject},
  };
  for (auto &c : cases) {
    Obj variant = variant_of(c.value);
    ASSERT_TRUE(variant) << [[c.value description] UTF8String];
    EXPECT_EQ(variant_type(variant), c.type) << [[c.value description] UTF8String];
    id back = object_of(variant);
    EXPECT_TRUE([back isEqual:c.value]) << [[c.value description] UTF8String] << " came back as "
                                        << [[back description] UTF8String];
  }
  EXPECT_EQ(variant_string(variant_of(@"h\u00e9llo")), "h\u00e9llo");
  EXPECT_EQ(variant_integer(variant_of([NSNumber numberWithInt:42])), 42);
  EXPECT_TRUE(variant_boolean(variant_of([NSNumber numberWithBool:YES])));
  EXPECT_EQ(variant_double(variant_of(date)), 1700000000.25);
  EXPECT_EQ(host().memoryblock_bytes(variant_object(variant_of(data))), std::string(bytes, sizeof bytes));
  EXPECT_EQ(host().class_of(variant_object(variant_of(dictionary)).get()), "Dictionary");
}

TEST_F(CoreServices, EdgeValuesConvert) {
  EXPECT_FALSE(variant_of(nil));
  EXPECT_FALSE(variant_of([NSNull null]));
  EXPECT_EQ(object_of(Obj()), nil);

  const unichar a_nul_b[] = {'a', 0, 'b'};
  NSString *with_nul = [NSString stringWithCharacters:a_nul_b length:3];
  Obj nul = variant_of(with_nul);
  EXPECT_EQ(variant_string(nul), std::string("a\0b", 3));
  EXPECT_TRUE([object_of(nul) isEqual:with_nul]);

  // Leading U+FEFF characters are text, never a byte-order mark.
  const std::string marked = "\xEF\xBB\xBF\xEF\xBB\xBF" "a";
  NSString *unmarked = object_of(host().variant_string(marked));
  ASSERT_EQ([unmarked length], 3u);
  EXPECT_EQ([unmarked characterAtIndex:1], 0xFEFF);
  EXPECT_EQ(variant_string(variant_of(unmarked)), marked);

  Obj empty = variant_of(@"");
  EXPECT_EQ(variant_type(empty), kREALVariantString);
  EXPECT_TRUE([object_of(empty) isEqual:@""]);

  Obj huge = variant_of([NSNumber numberWithUnsignedLongLong:UINT64_MAX]);
  EXPECT_EQ(variant_type(huge), kREALVariantDouble);
  EXPECT_EQ(variant_double(huge), 18446744073709551615.0);

  Obj no_bytes = variant_object(variant_of([NSData data]));
  EXPECT_EQ(host().memoryblock_bytes(no_bytes), "");
  EXPECT_TRUE([object_of(in_variant(no_bytes)) isEqual:[NSData data]]);

  NSArray *with_null = [NSArray arrayWithObjects:@"a", [NSNull null], nil];
  Obj array = variant_object(variant_of(with_null));
  ASSERT_EQ(host().ubound(array), 1);
  EXPECT_FALSE(variant_object(host().objects_of(array)[1]));
  EXPECT_TRUE([object_of(in_variant(array)) isEqual:with_null]);

  NSDictionary *nested = [NSDictionary
      dictionaryWithObjectsAndKeys:[NSDictionary dictionaryWithObject:[NSNumber numberWithBool:NO] forKey:@"off"],
                                   @"inner", [NSArray array], @"none", [NSNumber numberWithInt:1], @"one", nil];
  Obj round = variant_of(nested);
  EXPECT_TRUE([object_of(round) isEqual:nested]);
  EXPECT_EQ(dictionary_count(variant_object(round)), 3);
}

TEST_F(CoreServices, OtherPlatformObjectsComeBackAsThemselves) {
  NSURL *url = [NSURL URLWithString:@"https://example.org/a"];
  NSUInteger before = [url retainCount];
  Obj variant = variant_of(url);
  Obj holder = variant_object(variant);
  EXPECT_EQ(host().class_of(holder.get()), "NSObjectZRV");
  EXPECT_GT([url retainCount], before);
  EXPECT_EQ(object_of(variant), url);
  EXPECT_EQ(host().get<int64_t>(holder, "Handle"), reinterpret_cast<int64_t>(url));
  EXPECT_EQ(host().utf8(host().get<Str>(holder, "ClassName")), [NSStringFromClass([url class]) UTF8String]);
  EXPECT_EQ(host().utf8(host().call<Str>(holder, "Description")), "https://example.org/a");
  variant = Obj();
  holder = Obj();
  EXPECT_EQ([url retainCount], before);
}

TEST_F(CoreServices, RegisteredPlatformObjectsComeBackAsTheirWrapper) {
  Obj e = host().construct("NSErrorZRV", "Constructor(domain as String, code as Integer, userInfo as Dictionary = nil)",
                           host().str("d"), int64_t(5), Obj());
  id error = (id)reinterpret_cast<void *>(host().get<int64_t>(e, "Handle"));
  Obj variant = variant_of(error);
  EXPECT_EQ(variant_object(variant).get(), e.get());
  EXPECT_EQ(object_of(variant), error);
}

TEST_F(CoreServices, WhatDoesNotConvertRaisesAPlatformException) {
  EXPECT_EQ([NSDictionary ZRV_NSDictionaryRB:nil], nullptr);
  NSObject *plain = [[[NSObject alloc] init] autorelease];
  Obj dictionary = host().dictionary();
  struct { std::function<void()> work; const char *reason; } cases[] = {
      {[&] { [NSDictionary ZRV_NSDictionaryRB:(NSDictionary *)plain]; }, "Cannot convert a NSObject to a Dictionary"},
      {[&] { [NSDictionary ZRV_CreateVariantArray:dictionary.get() ReturnNilOnZeroCount:NO]; },
       "Cannot convert an array of element kind -1 to a platform object"},
  };
  for (auto &c : cases) {
    NSException *e = raised_by(c.work);
    ASSERT_NE(e, nil) << c.reason;
    EXPECT_STREQ([[e name] UTF8String], "NSInvalidArgumentException");
    EXPECT_STREQ([[e reason] UTF8String], c.reason);
  }
}

// A container inside itself has no finite form on the other side, and very
// deep nesting would exhaust the stack: both raise rather than recurse.
TEST_F(CoreServices, ContainersInsideThemselvesRaise) {
  Obj looped = host().dictionary();
  dictionary_set(looped, host().variant_string("self"), in_variant(looped));
  NSMutableArray *platformLoop = [NSMutableArray array];
  [platformLoop addObject:platformLoop];
  NSMutableArray *deep = [NSMutableArray array];
  for (int i = 0; i < 300; i++) deep = [NSMutableArray arrayWithObject:deep];
  struct { std::function<void()> work; const char *reason; } cases[] = {
      {[&] { [NSDictionary ZRV_NewNSDictionary:looped.get()]; }, "Cannot convert a value that contains itself"},
      {[&] { Obj::adopt([NSDictionary ZRV_NewVariantFromNSObject:platformLoop]); },
       "Cannot convert a value that contains itself"},
      {[&] { Obj::adopt([NSDictionary ZRV_NewVariantFromNSObject:deep]); },
       "Cannot convert a value nested more than 256 levels deep"},
  };
  for (auto &c : cases) {
    NSException *e = raised_by(c.work);
    ASSERT_NE(e, nil) << c.reason;
    EXPECT_STREQ([[e reason] UTF8String], c.reason);
  }
  // A value met twice side by side is no loop.
  Obj twice = host().dictionary();
  Obj inner = host().dictionary();
  dictionary_set(twice, host().variant_string("a"), in_variant(inner));
  dictionary_set(twice, host().variant_string("b"), in_variant(inner));
  EXPECT_EQ([[NSDictionary ZRV_NewNSDictionary:twice.get()] count], 2u);
  dictionary_set(looped, host().variant_string("self"), Obj());  // breaks the loop for the leak check
  [platformLoop removeAllObjects];
}

// ------------------------------------------------------ host -> platform

TEST_F(CoreServices, HostValuesBecomePlatformObjects) {
  auto new_date = entry<REALobject (*)(double)>("XHNewVariantDate");
  struct { Obj variant; id expected; } cases[] = {
      {host().variant_string("caf\u00e9"), @"caf\u00e9"},
      {host().variant_integer(-3), [NSNumber numberWithLongLong:-3]},
      {host().variant_double(0.125), [NSNumber numberWithDouble:0.125]},
      {Obj::adopt(new_date(86400.5)), [NSDate dateWithTimeIntervalSince1970:86400.5]},
      {in_variant(host().string_array({"x", "y"})), [NSArray arrayWithObjects:@"x", @"y", nil]},
      {in_variant(host().integer_array({1, -2})),
       [NSArray arrayWithObjects:[NSNumber numberWithLongLong:1], [NSNumber numberWithLongLong:-2], nil]},
      {in_variant(host().new_array(kREALArrayOfObject)), [NSArray array]},
      {in_variant(host().dictionary()), [NSDictionary dictionary]},
  };
  for (auto &c : cases) {
    id value = object_of(c.variant);
    EXPECT_TRUE([value isEqual:c.expected]) << [[c.expected description] UTF8String] << " came as "
                                            << [[value description] UTF8String];
  }
  EXPECT_EQ(object_of(host().variant_boolean(true)), [NSNumber numberWithBool:YES]);
  EXPECT_EQ(object_of(host().variant_boolean(false)), [NSNumber numberWithBool:NO]);

  EXPECT_TRUE([object_of(in_variant(block("abc"))) isEqual:[NSData dataWithBytes:"abc" length:3]]);
}

TEST_F(CoreServices, HostDictionariesBecomeNSDictionaries) {
  Obj d = host().dictionary();
  dictionary_set(d, host().variant_string("name"), host().variant_string("Quorvel"));
  dictionary_set(d, host().variant_integer(7), host().variant_boolean(true));
  dictionary_set(d, host().variant_string("nothing"), Obj());
  NSDictionary *platform = [NSDictionary ZRV_NewNSDictionary:d.get()];
  EXPECT_EQ([platform count], 3u);
  EXPECT_TRUE([[platform objectForKey:@"name"] isEqual:@"Quorvel"]);
  EXPECT_EQ([platform objectForKey:[NSNumber numberWithLongLong:7]], [NSNumber numberWithBool:YES]);
  EXPECT_EQ([platform objectForKey:@"nothing"], [NSNull null]);
  EXPECT_EQ([NSDictionary ZRV_NewNSDictionary:nullptr], nil);

  Obj back = Obj::adopt([NSDictionary ZRV_NSDictionaryRB:platform]);
  EXPECT_EQ(dictionary_count(back), 3);
  EXPECT_EQ(variant_string(dictionary_value(back, "name")), "Quorvel");
}

TEST_F(CoreServices, FamilyObjectsBecomeWhatTheyHold) {
  Obj range = host().construct("NSRangeZRV", "Constructor(location as Integer, length as Integer)", int64_t(2),
                               int64_t(5));
  NSValue *value = object_of(in_variant(range));
  EXPECT_TRUE(NSEqualRanges([value rangeValue], NSMakeRange(2, 5)));
  Obj range_back = variant_object(variant_of(value));
  EXPECT_EQ(host().class_of(range_back.get()), "NSRangeZRV");
  EXPECT_EQ(host().get<int64_t>(range_back, "Length"), 5);

  Obj rect = host().construct("NSRectZRV", "Constructor(x as Double, y as Double, width as Double, height as Double)",
                              1.0, 2.0, 3.0, 4.0);
  Obj rect_back = variant_object(variant_of(object_of(in_variant(rect))));
  EXPECT_EQ(host().class_of(rect_back.get()), "NSRectZRV");
  EXPECT_EQ(host().get<double>(rect_back, "Height"), 4.0);

  NSNumber *number = [NSNumber numberWithInt:5];
  Obj cf = host().new_object("CFNumberZRV");
  static_cast<CFObjectZRVData *>(host().instance_data(cf.get(), "CFObjectZRV"))->object = CFRetain(number);
  EXPECT_EQ(object_of(in_variant(cf)), number);
  EXPECT_EQ(host().call<int64_t>(cf, "TypeID"), int64_t(CFGetTypeID(number)));
  EXPECT_EQ(variant_integer(host().call<Obj>(cf, "Value")), 5);
  EXPECT_EQ(host().utf8(host().call<Str>(cf, "Description")), "5");
  Obj other = host().new_object("CFObjectZRV");
  auto *other_data = static_cast<CFObjectZRVData *>(host().instance_data(other.get(), "CFObjectZRV"));
  other_data->object = CFRetain([NSNumber numberWithInt:5]);
  EXPECT_TRUE(host().call<bool>(cf, "Equals", other));
  CFRelease(other_data->object);
  other_data->object = CFRetain([NSNumber numberWithInt:6]);
  EXPECT_FALSE(host().call<bool>(cf, "Equals", other));
}

TEST_F(CoreServices, OtherHostObjectsTravelInAWrapper) {
  Obj plain = host().new_object("RuntimeException");
  id wrapped = object_of(in_variant(plain));
  ASSERT_TRUE([wrapped isKindOfClass:wrapper_class()]);
  EXPECT_EQ([wrapped hostObject], plain.get());
  EXPECT_EQ(variant_object(variant_of(wrapped)).get(), plain.get());
}

// ---------------------------------------------------------------- arrays

TEST_F(CoreServices, FillVariantArrayAppendsVariants) {
  Obj array = host().new_array(kREALArrayOfObject, 0);
  NSArray *items = [NSArray arrayWithObjects:@"a", [NSNumber numberWithInt:1], [NSNull null], nil];
  [NSDictionary ZRV_FillVariantArray:array.get() toArray:items];
  std::vector<Obj> elements = host().objects_of(array);
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_FALSE(elements[0]);
  EXPECT_EQ(variant_string(elements[1]), "a");
  EXPECT_EQ(variant_integer(elements[2]), 1);
  EXPECT_FALSE(elements[3]);
  [NSDictionary ZRV_FillVariantArray:array.get() toArray:nil];
  EXPECT_EQ(host().ubound(array), 3);
}

TEST_F(CoreServices, CreateVariantArrayConvertsEachElement) {
  Obj array = host().new_array(kREALArrayOfObject);
  EXPECT_TRUE([[NSDictionary ZRV_CreateVariantArray:array.get() ReturnNilOnZeroCount:NO] isEqual:[NSArray array]]);
  EXPECT_EQ([NSDictionary ZRV_CreateVariantArray:array.get() ReturnNilOnZeroCount:YES], nil);
  EXPECT_EQ([NSDictionary ZRV_CreateVariantArray:nullptr ReturnNilOnZeroCount:YES], nil);
  [NSDictionary ZRV_FillVariantArray:array.get()
                             toArray:[NSArray arrayWithObjects:@"s", [NSNumber numberWithDouble:1.5], nil]];
  NSArray *back = [NSDictionary ZRV_CreateVariantArray:array.get() ReturnNilOnZeroCount:YES];
  EXPECT_TRUE(([back isEqual:[NSArray arrayWithObjects:@"s", [NSNumber numberWithDouble:1.5], nil]]));
}

// -------------------------------------------------------------- wrapper

TEST_F(CoreServices, WrapKeepsTheHostObjectUntilReleased) {
  EXPECT_EQ([wrapper_class() wrap:nullptr], nil);
  Obj range = host().new_object("NSRangeZRV");
  REALobject raw = range.get();
  NSAutoreleasePool *inner = [[NSAutoreleasePool alloc] init];
  id wrapper = [[wrapper_class() wrap:raw] retain];
  [inner release];
  range = Obj();
  EXPECT_EQ(live("NSRangeZRV"), 1);
  EXPECT_EQ([wrapper hostObject], raw);
  NSMutableArray *contexts = [[NSMutableArray alloc] initWithObjects:wrapper, nil];
  [wrapper release];
  EXPECT_EQ(live("NSRangeZRV"), 1);
  [contexts release];
  EXPECT_EQ(live("NSRangeZRV"), 0);
}

}  // namespace

namespace {

class CoreServicesShortMemoryBlocks : public CoreServices {
 protected:
  xhost::Settings settings() override { return xhost_test::with_shortfall(1, CoreServices::settings()); }
};

TEST_F(CoreServicesShortMemoryBlocks, DataThatFindsNoMemoryBlockRaises) {
  NSData *data = [NSData dataWithBytes:"abcd" length:4];
  EXPECT_FALSE(Obj::adopt([NSDictionary ZRV_NewVariantFromNSObject:data]));
  Obj raised = host().take_pending_exception();
  ASSERT_TRUE(raised);
  EXPECT_EQ(host().class_of(raised.get()), "OutOfMemoryException");
  EXPECT_EQ(host().utf8(host().get<Str>(raised, "Message")), "Failed to allocate a memoryblock with 4 bytes in size.");
}

}  // namespace

namespace {

// ------------------------------------------- host strings of any encoding

// How the host gives the core part a host string's text.
enum class HostGives { PlatformString, UTF8Data, Nothing };
const char *const kHostGivesNames[] = {"_PlatformString", "_UTF8Data", "_Nothing"};

using xhost_test::EncodedText;
using xhost_test::kEncodedTexts;

// A host string in a Variant read by the core part and written back: through
// the host's platform string, through the host's UTF-8 form where the host
// gives no platform string, and as the empty string where it gives neither.
class CoreHostStrings : public CoreServices,
                        public ::testing::WithParamInterface<std::tuple<EncodedText, HostGives>> {
 protected:
  xhost::Settings settings() override {
    switch (std::get<1>(GetParam())) {
      case HostGives::PlatformString: return CoreServices::settings();
      case HostGives::UTF8Data: return xhost_test::hiding({"REALGetStringCFString"}, CoreServices::settings());
      case HostGives::Nothing: break;
    }
    return xhost_test::hiding({"REALGetStringCFString", "PluginGetStringData"}, CoreServices::settings());
  }
};

TEST_P(CoreHostStrings, ReadEveryCharacter) {
  const EncodedText &t = std::get<0>(GetParam());
  const bool readable = std::get<1>(GetParam()) != HostGives::Nothing;
  Str s = host().str_bytes(t.bytes.data(), t.bytes.size(), t.encoding);
  Obj variant = Obj::adopt(entry<REALobject (*)(REALstring)>("XHNewVariantString")(s.get()));
  NSString *text = object_of(variant);
  ASSERT_TRUE(text);
  EXPECT_EQ(int64_t([text length]), readable ? t.units : 0);
  Obj back = variant_of(text);
  EXPECT_EQ(variant_string(back), readable ? t.utf8 : "");
}

INSTANTIATE_TEST_SUITE_P(Encodings, CoreHostStrings,
                         ::testing::Combine(::testing::ValuesIn(kEncodedTexts),
                                            ::testing::Values(HostGives::PlatformString, HostGives::UTF8Data,
                                                              HostGives::Nothing)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  kHostGivesNames[int(std::get<1>(info.param))];
                         });

}  // namespace
