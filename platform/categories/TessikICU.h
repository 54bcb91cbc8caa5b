// ICU texts as platform strings, for the categories that take locale data
// from ICU where GNUstep has none or answers differently.
#import <Foundation/Foundation.h>

#include <unicode/utypes.h>

// Room for every name and pattern these categories ask ICU for.
enum { kTessikICUTextCapacity = 512 };

// The text ICU wrote, or nil when it failed, wrote nothing, or only fell
// back to the root data (the code itself in place of a name).
static inline NSString *TessikStringOfICUText(const UChar *text, int32_t length, UErrorCode status) {
  if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || !text || length <= 0 ||
      length > kTessikICUTextCapacity)
    return nil;
  return [NSString stringWithCharacters:(const unichar *)text length:(NSUInteger)length];
}

// The identifier ICU takes for a locale; "" (the root locale) for nil.
static inline const char *TessikICULocaleID(NSLocale *locale) {
  NSString *identifier = [locale localeIdentifier];
  return identifier ? [identifier UTF8String] : "";
}
