// The family's host classes as Xojo code and the other parts see them:
// registration, instance layouts and members.
#include "family_test.h"

#include "quorvel_core.h"

#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

using xhost::Obj;
using xhost::Str;

namespace {

const char *const kCFWrapperClasses[] = {
    "CFURLZRV",          "CFDictionaryZRV",     "CFStringZRV",         "CFNumberZRV",
    "CFArrayZRV",        "CFBooleanZRV",        "CFBinaryDataZRV",     "CFCharacterSetZRV",
    "CFBundleZRV",       "CFSetZRV",            "CFBagZRV",            "CFUUIDZRV",
    "CFTimeZoneZRV",     "CFDateZRV",           "CFAttributedStringZRV", "CFErrorZRV",
    "CTFontZRV",         "CTFontCollectionZRV", "CTFrameZRV",          "CTFramesetterZRV",
    "CTGlyphInfoZRV",    "CTLineZRV",           "CTParagraphStyleZRV", "CTRunZRV",
    "CTTypesetterZRV",   "CTRunDelegateZRV",
};

class FamilyClasses : public FamilyTest {};

TEST_F(FamilyClasses, RegistersEveryClassWithoutRecordErrors) {
  EXPECT_TRUE(host().record_errors().empty()) << host().record_errors().front();
  struct { const char *name, *super; } expected[] = {
      {"NSExceptionZRV", "RuntimeException"}, {"CFObjectZRV", nullptr}, {"NSErrorZRV", nullptr},
      {"NSRangeZRV", nullptr}, {"NSPointZRV", nullptr}, {"NSSizeZRV", nullptr},
      {"NSRectZRV", nullptr}, {"NSObjectZRV", nullptr},
  };
  for (auto &c : expected) {
    const xhost::ClassInfo *info = host().find_class(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->super ? info->super->name : std::string(), c.super ? c.super : "") << c.name;
  }
  for (const char *name : kCFWrapperClasses) {
    const xhost::ClassInfo *info = host().find_class(name);
    ASSERT_NE(info, nullptr) << name;
    ASSERT_NE(info->super, nullptr) << name;
    EXPECT_EQ(info->super->name, "CFObjectZRV") << name;
  }
}

TEST_F(FamilyClasses, CFWrappersCarryTheMarkerInTheThirdField) {
  for (const char *name : kCFWrapperClasses) {
    Obj o = host().new_object(name);
    auto *data = static_cast<const uint64_t *>(host().instance_data(o.get(), "CFObjectZRV"));
    EXPECT_EQ(data[0], 0u) << name;
    EXPECT_EQ(data[2], QUORVEL_CF_WRAPPER_MARKER) << name;
  }
  Obj base = host().new_object("CFObjectZRV");
  EXPECT_EQ(static_cast<const uint64_t *>(host().instance_data(base.get(), "CFObjectZRV"))[2],
            QUORVEL_CF_WRAPPER_MARKER);
  // The first root class's data begins 48 bytes in, where the other parts look.
  EXPECT_EQ(static_cast<char *>(host().instance_data(base.get(), "CFObjectZRV")) -
                reinterpret_cast<char *>(base.get()),
            48);
}

TEST_F(FamilyClasses, CFWrapperReleasesItsObjectWhenDestroyed) {
  NSObject *object = [[NSObject alloc] init];
  NSUInteger before = [object retainCount];
  Obj o = host().new_object("CFArrayZRV");
  static_cast<CFObjectZRVData *>(host().instance_data(o.get(), "CFObjectZRV"))->object = CFRetain(object);
  EXPECT_EQ(host().get<int64_t>(o, "Handle"), reinterpret_cast<int64_t>(object));
  o = Obj();
  EXPECT_EQ([object retainCount], before);
  [object release];
}

TEST_F(FamilyClasses, AnEmptyCFWrapperAnswersNeutralValues) {
  Obj o = host().new_object("CFNumberZRV");
  EXPECT_EQ(host().get<int64_t>(o, "Handle"), 0);
  EXPECT_EQ(host().call<int64_t>(o, "TypeID"), 0);
  EXPECT_FALSE(host().call<Obj>(o, "Value"));
  EXPECT_TRUE(host().call<bool>(o, "Equals", Obj()));
}

TEST_F(FamilyClasses, RangeFieldsAreTwoIntegersLocationThenLength) {
  Obj r = host().construct("NSRangeZRV", "Constructor(location as Integer, length as Integer)", int64_t(3),
                           int64_t(4));
  auto *fields = static_cast<int64_t *>(host().instance_data(r.get(), "NSRangeZRV"));
  EXPECT_EQ(fields[0], 3);
  EXPECT_EQ(fields[1], 4);
  fields[0] = 10;
  EXPECT_EQ(host().get<int64_t>(r, "Location"), 10);
  host().set<int64_t>(r, "Length", 7);
  EXPECT_EQ(fields[1], 7);
  EXPECT_EQ(host().call<int64_t>(r, "MaxRange"), 17);
  EXPECT_EQ(host().utf8(host().call<Str>(r, "Description")), "{10, 7}");
}

TEST_F(FamilyClasses, RangeContainsItsIndexesOnly) {
  struct { int64_t location, length, index; bool inside; } cases[] = {
      {3, 4, 2, false}, {3, 4, 3, true},  {3, 4, 6, true},   {3, 4, 7, false},
      {3, 0, 3, false}, {0, 1, -1, false}, {INT64_MAX - 1, 1, INT64_MAX - 1, true},
  };
  for (auto &c : cases) {
    Obj r = host().construct("NSRangeZRV", "Constructor(location as Integer, length as Integer)", c.location,
                             c.length);
    EXPECT_EQ(host().call<bool>(r, "Contains", c.index), c.inside)
        << c.location << "+" << c.length << " index " << c.index;
  }
}

TEST_F(FamilyClasses, GeometryFieldsAreDoublesInDeclaredOrder) {
  struct { const char *cls, *ctor; std::vector<const char *> fields; } cases[] = {
      {"NSPointZRV", "Constructor(x as Double, y as Double)", {"X", "Y"}},
      {"NSSizeZRV", "Constructor(width as Double, height as Double)", {"Width", "Height"}},
      {"NSRectZRV", "Constructor(x as Double, y as Double, width as Double, height as Double)",
       {"X", "Y", "Width", "Height"}},
  };
  for (auto &c : cases) {
    Obj o = c.fields.size() == 2 ? host().construct(c.cls, c.ctor, 1.5, 2.5)
                                 : host().construct(c.cls, c.ctor, 1.5, 2.5, 3.5, 4.5);
    auto *data = static_cast<double *>(host().instance_data(o.get(), c.cls));
    for (size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(data[i], 1.5 + double(i)) << c.cls << "." << c.fields[i];
      EXPECT_EQ(host().get<double>(o, c.fields[i]), 1.5 + double(i)) << c.cls << "." << c.fields[i];
    }
  }
  Obj rect = host().construct("NSRectZRV",
                              "Constructor(x as Double, y as Double, width as Double, height as Double)", 1.0,
                              2.0, 30.5, -4.0);
  EXPECT_EQ(host().utf8(host().call<Str>(rect, "Description")), "{{1, 2}, {30.5, -4}}");
  Obj point = host().new_object("NSPointZRV");
  host().set<double>(point, "Y", 0.25);
  EXPECT_EQ(host().utf8(host().call<Str>(point, "Description")), "{0, 0.25}");
}

TEST_F(FamilyClasses, ErrorHoldsItsNSErrorAndAnswersItsParts) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  Obj info = host().dictionary();
  dictionary_set(info, host().variant_string([NSLocalizedDescriptionKey UTF8String]),
                 host().variant_string("Disk full"));
  dictionary_set(info, host().variant_string("retries"), host().variant_integer(3));
  Obj e = host().construct("NSErrorZRV", "Constructor(domain as String, code as Integer, userInfo as Dictionary = nil)",
                           host().str("org.example.test"), int64_t(-42), info);
  EXPECT_NE(host().get<int64_t>(e, "Handle"), 0);
  EXPECT_EQ(host().get<int64_t>(e, "code"), -42);
  EXPECT_EQ(host().utf8(host().get<Str>(e, "domain")), "org.example.test");
  EXPECT_EQ(host().utf8(host().get<Str>(e, "localizedDescription")), "Disk full");
  EXPECT_EQ(host().utf8(host().get<Str>(e, "localizedFailureReason")), "");
  Obj back = host().call<Obj>(e, "userInfo");
  EXPECT_EQ(dictionary_count(back), 2);
  EXPECT_EQ(variant_integer(dictionary_value(back, "retries")), 3);
  NSError *held = (NSError *)reinterpret_cast<void *>(host().get<int64_t>(e, "Handle"));
  EXPECT_EQ(host().utf8(host().call<Str>(e, "Description")), [[held description] UTF8String]);
  EXPECT_STREQ([[held domain] UTF8String], "org.example.test");
  [pool release];
}

TEST_F(FamilyClasses, ErrorConstructorRunsOnce) {
  const char *ctor = "Constructor(domain as String, code as Integer, userInfo as Dictionary = nil)";
  Obj e = host().construct("NSErrorZRV", ctor, host().str("first"), int64_t(1), Obj());
  try {
    host().call(e, ctor, host().str("second"), int64_t(2), Obj());
    FAIL() << "no exception";
  } catch (const xhost::HostException &x) {
    EXPECT_EQ(x.class_name, "UnsupportedOperationException");
    EXPECT_EQ(x.message, "Constructor called too often. Object is already initialized.");
    EXPECT_EQ(x.error_number, 0);
  }
  EXPECT_EQ(host().utf8(host().get<Str>(e, "domain")), "first");
}

TEST_F(FamilyClasses, AnEmptyErrorAnswersNeutralValues) {
  Obj e = host().new_object("NSErrorZRV");
  EXPECT_EQ(host().get<int64_t>(e, "Handle"), 0);
  EXPECT_EQ(host().get<int64_t>(e, "code"), 0);
  EXPECT_EQ(host().utf8(host().get<Str>(e, "domain")), "");
  EXPECT_FALSE(host().call<Obj>(e, "userInfo"));
}

}  // namespace

namespace {

// The record version follows the host's version, as the host expects.
struct VersionCase {
  const char *name;
  double host_version;
  uint32_t record_version;
};
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.host_version; }

class FamilyRecordVersion : public FamilyTest, public ::testing::WithParamInterface<VersionCase> {
 protected:
  xhost::Settings settings() override {
    return xhost_test::at_version(GetParam().host_version, FamilyTest::settings());
  }
};

TEST_P(FamilyRecordVersion, IsAnnouncedAndWrittenIntoEveryRecord) {
  EXPECT_EQ(host().announced_version(), GetParam().record_version);
  EXPECT_TRUE(host().record_errors().empty()) << host().record_errors().front();
  for (const char *name : {"NSExceptionZRV", "CFObjectZRV", "CTRunDelegateZRV", "NSObjectZRV"})
    EXPECT_EQ(host().cls(name).record->version, GetParam().record_version) << name;
}

INSTANTIATE_TEST_SUITE_P(Hosts, FamilyRecordVersion,
                         ::testing::Values(VersionCase{"Host2023", 2023.0, 13}, VersionCase{"Host2013_03", 2013.03, 12},
                                           VersionCase{"Host2013", 2013.0, 11}, VersionCase{"Host2012", 2012.0, 10},
                                           VersionCase{"Host2011_9", 2011.9, 9}),
                         [](const ::testing::TestParamInfo<VersionCase> &info) { return std::string(info.param.name); });

}  // namespace
