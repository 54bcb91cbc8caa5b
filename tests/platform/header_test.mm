// The header serves C, C++ and Objective-C++, beside Foundation's own.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>

#include "pool_test_base.h"

extern "C" CFIndex LengthOfUTF8InC(const char *text);
extern "C" CFTypeID FontTypeIDInC(void);
CFIndex LengthOfUTF8InCxx(const char *text);
CFTypeID FontTypeIDInCxx();

class Header : public PlatformTest {};

TEST_F(Header, SameFunctionsFromEveryLanguage) {
  EXPECT_EQ(LengthOfUTF8InC("caf\xC3\xA9"), 4);
  EXPECT_EQ(LengthOfUTF8InCxx("caf\xC3\xA9"), 4);
  EXPECT_EQ(FontTypeIDInC(), CTFontGetTypeID());
  EXPECT_EQ(FontTypeIDInCxx(), CTFontGetTypeID());
}

TEST_F(Header, ReferencesAreFoundationObjects) {
  NSString *string = @"toll-free";
  CFStringRef reference = (CFStringRef)string;
  EXPECT_EQ(CFStringGetLength(reference), (CFIndex)[string length]);
  CFRange range = CFRangeMake(2, 3);
  EXPECT_EQ(range.location, 2);
  EXPECT_EQ(range.length, 3);
}
