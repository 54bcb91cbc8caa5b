// The locale, formatter and character-set mends on their own: each replaced
// method is this layer's on the class that defines it and on no other, and
// the parts no plug-in member reaches behave as macOS answers.
#import "TessikPlatform/NSLocale+Tessik.h"

#include "pool_test_base.h"

#include <dlfcn.h>
#include <objc/runtime.h>

#include <string>

namespace {

class LocaleMends : public PlatformTest {};

// The file that holds an implementation.
std::string FileOf(IMP implementation) {
  Dl_info info;
  if (!implementation || !dladdr((void *)implementation, &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

bool InThisLayer(IMP implementation) {
  return FileOf(implementation).find("platform_compat") != std::string::npos;
}

TEST_F(LocaleMends, EachReplacementIsInstalledWhereItsMethodIs) {
  struct Case {
    const char *cls;
    bool classMethod;
    const char *selector;
  };
  const Case cases[] = {
      {"NSLocale", false, "objectForKey:"},
      {"NSLocale", false, "countryCode"},
      {"NSLocale", false, "displayNameForKey:value:"},
      {"NSLocale", true, "canonicalLocaleIdentifierFromString:"},
      {"NSLocale", true, "canonicalLanguageIdentifierFromString:"},
      {"NSDateFormatter", false, "dateFormat"},
      {"NSDateFormatter", false, "veryShortWeekdaySymbols"},
      {"NSNumberFormatter", false, "positiveFormat"},
      {"NSNumberFormatter", false, "negativeFormat"},
      {"NSNumberFormatter", false, "format"},
      {"NSNumberFormatter", false, "positivePrefix"},
      {"NSNumberFormatter", false, "paddingCharacter"},
      {"NSNumberFormatter", false, "currencyCode"},
      {"NSNumberFormatter", false, "setCurrencyCode:"},
      {"NSNumberFormatter", false, "isPartialStringValidationEnabled"},
      {"NSNumberFormatter", false, "setPartialStringValidationEnabled:"},
      {"NSNumberFormatter", false, "dealloc"},
      {"NSMutableBitmapCharSet", false, "addCharactersInString:"},
      {"NSMutableBitmapCharSet", false, "removeCharactersInString:"},
      {"NSCharacterSet", true, "characterSetWithCharactersInString:"},
      {"NSMutableCharacterSet", true, "characterSetWithCharactersInString:"},
      {"NSCharacterSet", true, "characterSetWithContentsOfFile:"},
      {"NSCharacterSet", true, "whitespaceCharacterSet"},
      {"NSCharacterSet", true, "newlineCharacterSet"},
      {"NSCharacterSet", true, "whitespaceAndNewlineCharacterSet"},
  };
  for (const Case &c : cases) {
    Class cls = objc_getClass(c.cls);
    ASSERT_NE(cls, Nil) << c.cls;
    SEL selector = sel_registerName(c.selector);
    Method method = c.classMethod ? class_getClassMethod(cls, selector) : class_getInstanceMethod(cls, selector);
    EXPECT_TRUE(InThisLayer(method_getImplementation(method))) << c.cls << " " << c.selector;
  }
  // Classes that share a selector keep their own implementations.
  EXPECT_FALSE(InThisLayer(class_getMethodImplementation(objc_getClass("NSMutableDictionary"), @selector(objectForKey:))));
  EXPECT_FALSE(InThisLayer(class_getMethodImplementation(objc_getClass("NSObject"), @selector(dealloc))));
  EXPECT_FALSE(InThisLayer(class_getMethodImplementation(objc_getClass("NSFormatter"), @selector(dealloc))));
  EXPECT_EQ([[NSDictionary dictionaryWithObject:@"v" forKey:@"k"] objectForKey:@"k"], @"v");
}

TEST_F(LocaleMends, MutableSetsTakeCharactersAboveThePlane) {
  unichar pair[2] = {0xD83D, 0xDE00};  // U+1F600
  NSString *smiley = [NSString stringWithCharacters:pair length:2];
  NSMutableCharacterSet *set = [[[NSMutableCharacterSet alloc] init] autorelease];
  [set addCharactersInString:[@"a" stringByAppendingString:smiley]];
  EXPECT_TRUE([set longCharacterIsMember:0x1F600]);
  EXPECT_TRUE([set characterIsMember:'a']);
  EXPECT_FALSE([set characterIsMember:0xF600]);
  [set removeCharactersInString:smiley];
  EXPECT_FALSE([set longCharacterIsMember:0x1F600]);
  EXPECT_TRUE([set characterIsMember:'a']);

  id made = [NSMutableCharacterSet characterSetWithCharactersInString:smiley];
  EXPECT_TRUE([made isKindOfClass:[NSMutableCharacterSet class]]);
  EXPECT_TRUE([made longCharacterIsMember:0x1F600]);
  EXPECT_FALSE([made characterIsMember:0xF600]);
}

TEST_F(LocaleMends, AFormatterGoesWithWhatWasKeptForIt) {
  NSLocale *locale = [[[NSLocale alloc] initWithLocaleIdentifier:@"de_DE"] autorelease];
  for (int round = 0; round < 3; round++) {
    NSNumberFormatter *formatter = [[NSNumberFormatter alloc] init];
    [formatter setLocale:locale];
    EXPECT_EQ(std::string([[formatter currencyCode] UTF8String]), "EUR") << round;
    EXPECT_FALSE([formatter isPartialStringValidationEnabled]) << round;
    [formatter setCurrencyCode:@"CHF"];
    [formatter setPartialStringValidationEnabled:YES];
    EXPECT_EQ(std::string([[formatter currencyCode] UTF8String]), "CHF");
    EXPECT_TRUE([formatter isPartialStringValidationEnabled]);
    [formatter release];
  }
}

}  // namespace
