// Helpers of the categories that take locale data from ICU where GNUstep
// has none or answers differently.
#import <Foundation/Foundation.h>

#include <objc/runtime.h>
#include <unicode/utypes.h>

// Gives the class the replacement for the selector and answers the
// implementation it had, which the replacement may still call. A method the
// class inherits is overridden in this class only, never in its superclass.
static inline IMP TessikReplaceImplementation(Class cls, SEL selector, IMP replacement) {
  Method method = class_getInstanceMethod(cls, selector);
  IMP original = method_getImplementation(method);
  class_replaceMethod(cls, selector, replacement, method_getTypeEncoding(method));
  return original;
}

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
