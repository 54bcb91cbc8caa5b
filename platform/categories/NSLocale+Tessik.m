// NSLocale members GNUstep lacks or answers differently: the property
// selectors, which read the locale's own objectForKey: values, the language
// identifier and the localizedStringFor...: names, which come from ICU, and
// countryCode and displayNameForKey:value:, which GNUstep answers with the
// language code and with empty names, and canonicalLocaleIdentifierFromString:,
// which GNUstep raises for identifiers written with "-",
// canonicalLanguageIdentifierFromString:, which GNUstep answers unchanged, and
// objectForKey:, which GNUstep answers for the key constants only.
#import "TessikPlatform/NSLocale+Tessik.h"
#import "TessikICU.h"
#import "TessikReplaceMethod.h"

#include <objc/runtime.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

// Signature of the uloc_getDisplay... functions.
typedef int32_t (*DisplayFunction)(const char *locale, const char *displayLocale, UChar *result,
                                   int32_t capacity, UErrorCode *status);

// The name ICU gives the part of a locale identifier built from the prefix
// and the code, in the language of the display locale; nil when it knows none.
static NSString *DisplayName(DisplayFunction display, NSString *prefix, NSString *code,
                             NSLocale *displayLocale) {
  if (!code) return nil;
  UChar name[kTessikICUTextCapacity];
  UErrorCode status = U_ZERO_ERROR;
  NSString *identifier = [prefix stringByAppendingString:code];
  int32_t length = display([identifier UTF8String], TessikICULocaleID(displayLocale), name,
                           kTessikICUTextCapacity, &status);
  return TessikStringOfICUText(name, length, status);
}

// The name of a keyword value (calendar=gregorian) in the display language.
static NSString *KeywordValueName(const char *keyword, NSString *value, NSLocale *displayLocale) {
  if (!value) return nil;
  UChar name[kTessikICUTextCapacity];
  UErrorCode status = U_ZERO_ERROR;
  NSString *identifier = [NSString stringWithFormat:@"und@%s=%@", keyword, value];
  int32_t length = uloc_getDisplayKeywordValue([identifier UTF8String], keyword,
                                               TessikICULocaleID(displayLocale), name,
                                               kTessikICUTextCapacity, &status);
  return TessikStringOfICUText(name, length, status);
}

// The language tag of an ICU locale identifier ("en_US" -> "en-US"); nil when
// status already holds a failure or the tag cannot be made.
static NSString *LanguageTag(const char *localeID, UErrorCode status) {
  char tag[ULOC_FULLNAME_CAPACITY];
  int32_t length = uloc_toLanguageTag(localeID, tag, sizeof tag, 0, &status);
  if (U_FAILURE(status) || length <= 0 || length >= (int32_t)sizeof tag) return nil;
  return [NSString stringWithUTF8String:tag];
}

@implementation NSLocale (TessikProperties)

- (NSString *)regionCode {
  return [self objectForKey:NSLocaleCountryCode];
}

// The locale's language as a language tag, without its keywords ("en-US").
- (NSString *)languageIdentifier {
  char base[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_getBaseName(TessikICULocaleID(self), base, sizeof base, &status);
  return LanguageTag(base, status);
}

- (NSString *)calendarIdentifier {
  return [[self objectForKey:NSLocaleCalendar] calendarIdentifier];
}

- (BOOL)usesMetricSystem {
  return [[self objectForKey:NSLocaleUsesMetricSystem] boolValue];
}

// Properties that are the locale's value of one key.
#define TESSIK_LOCALE_KEY_PROPERTY(name, key) \
  -(NSString *)name {                         \
    return [self objectForKey:key];           \
  }

TESSIK_LOCALE_KEY_PROPERTY(decimalSeparator, NSLocaleDecimalSeparator)
TESSIK_LOCALE_KEY_PROPERTY(groupingSeparator, NSLocaleGroupingSeparator)
TESSIK_LOCALE_KEY_PROPERTY(currencySymbol, NSLocaleCurrencySymbol)
TESSIK_LOCALE_KEY_PROPERTY(currencyCode, NSLocaleCurrencyCode)
TESSIK_LOCALE_KEY_PROPERTY(quotationBeginDelimiter, NSLocaleQuotationBeginDelimiterKey)
TESSIK_LOCALE_KEY_PROPERTY(quotationEndDelimiter, NSLocaleQuotationEndDelimiterKey)
TESSIK_LOCALE_KEY_PROPERTY(alternateQuotationBeginDelimiter, NSLocaleAlternateQuotationBeginDelimiterKey)
TESSIK_LOCALE_KEY_PROPERTY(alternateQuotationEndDelimiter, NSLocaleAlternateQuotationEndDelimiterKey)

#undef TESSIK_LOCALE_KEY_PROPERTY

- (NSString *)localizedStringForLocaleIdentifier:(NSString *)localeIdentifier {
  return DisplayName(uloc_getDisplayName, @"", localeIdentifier, self);
}

- (NSString *)localizedStringForLanguageCode:(NSString *)languageCode {
  return DisplayName(uloc_getDisplayLanguage, @"", languageCode, self);
}

- (NSString *)localizedStringForCountryCode:(NSString *)countryCode {
  return DisplayName(uloc_getDisplayCountry, @"und_", countryCode, self);
}

- (NSString *)localizedStringForVariantCode:(NSString *)variantCode {
  return DisplayName(uloc_getDisplayVariant, @"und__", variantCode, self);
}

- (NSString *)localizedStringForScriptCode:(NSString *)scriptCode {
  return DisplayName(uloc_getDisplayScript, @"und_", scriptCode, self);
}

- (NSString *)localizedStringForCalendarIdentifier:(NSString *)calendarIdentifier {
  return KeywordValueName("calendar", calendarIdentifier, self);
}

- (NSString *)localizedStringForCollationIdentifier:(NSString *)collationIdentifier {
  return KeywordValueName("collation", collationIdentifier, self);
}

- (NSString *)localizedStringForCurrencyCode:(NSString *)currencyCode {
  if ([currencyCode length] != 3) return nil;
  UChar code[4];
  [currencyCode getCharacters:(unichar *)code range:NSMakeRange(0, 3)];
  code[3] = 0;
  UBool isChoiceFormat = 0;
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  const UChar *name =
      ucurr_getName(code, TessikICULocaleID(self), UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
  return TessikStringOfICUText(name, length, status);
}

- (NSString *)localizedStringForCollatorIdentifier:(NSString *)collatorIdentifier {
  return DisplayName(uloc_getDisplayName, @"", collatorIdentifier, self);
}

@end

// countryCode answers the region, as objectForKey: with NSLocaleCountryCode does.
static NSString *LocaleCountryCode(NSLocale *self, SEL _cmd) {
  return [self objectForKey:NSLocaleCountryCode];
}

// The display name of a key's value, by the localizedStringFor...: of the key.
static NSString *LocaleDisplayName(NSLocale *self, SEL _cmd, NSString *key, id value) {
  if (![value isKindOfClass:[NSString class]]) return nil;
  if ([key isEqualToString:NSLocaleIdentifier]) return [self localizedStringForLocaleIdentifier:value];
  if ([key isEqualToString:NSLocaleLanguageCode]) return [self localizedStringForLanguageCode:value];
  if ([key isEqualToString:NSLocaleCountryCode]) return [self localizedStringForCountryCode:value];
  if ([key isEqualToString:NSLocaleScriptCode]) return [self localizedStringForScriptCode:value];
  if ([key isEqualToString:NSLocaleVariantCode]) return [self localizedStringForVariantCode:value];
  if ([key isEqualToString:NSLocaleCalendar] || [key isEqualToString:NSLocaleCalendarIdentifier])
    return [self localizedStringForCalendarIdentifier:value];
  if ([key isEqualToString:NSLocaleCollationIdentifier])
    return [self localizedStringForCollationIdentifier:value];
  if ([key isEqualToString:NSLocaleCurrencyCode]) return [self localizedStringForCurrencyCode:value];
  if ([key isEqualToString:NSLocaleCollatorIdentifier])
    return [self localizedStringForCollatorIdentifier:value];
  return nil;
}

// ICU's canonical form: "en-us" -> "en_US", "EN" -> "en".
static NSString *CanonicalLocaleIdentifier(Class self, SEL _cmd, NSString *string) {
  if (!string) return nil;
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_canonicalize([string UTF8String], canonical, sizeof canonical, &status);
  if (U_FAILURE(status) || length >= (int32_t)sizeof canonical) return string;
  return [NSString stringWithUTF8String:canonical];
}

// ICU's canonical form as a language tag: "en_US" -> "en-US", "EN" -> "en".
static NSString *CanonicalLanguageIdentifier(Class self, SEL _cmd, NSString *string) {
  if (!string) return nil;
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_canonicalize([string UTF8String], canonical, sizeof canonical, &status);
  NSString *tag = LanguageTag(canonical, status);
  return tag ? tag : string;
}

// GNUstep finds a key's value only for the key constant itself: an equal
// string (a key Xojo code passes) is given as the constant.
static IMP platformObjectForKey;

static id ObjectForKey(NSLocale *self, SEL _cmd, id key) {
  NSString *const *constants[] = {
      &NSLocaleIdentifier, &NSLocaleLanguageCode, &NSLocaleCountryCode, &NSLocaleScriptCode,
      &NSLocaleVariantCode, &NSLocaleExemplarCharacterSet, &NSLocaleCalendarIdentifier, &NSLocaleCalendar,
      &NSLocaleCollationIdentifier, &NSLocaleUsesMetricSystem, &NSLocaleMeasurementSystem,
      &NSLocaleDecimalSeparator, &NSLocaleGroupingSeparator, &NSLocaleCurrencySymbol, &NSLocaleCurrencyCode,
      &NSLocaleCollatorIdentifier, &NSLocaleQuotationBeginDelimiterKey, &NSLocaleQuotationEndDelimiterKey,
      &NSLocaleAlternateQuotationBeginDelimiterKey, &NSLocaleAlternateQuotationEndDelimiterKey,
  };
  if ([key isKindOfClass:[NSString class]])
    for (size_t i = 0; i < sizeof constants / sizeof constants[0]; i++)
      if (key == *constants[i] || [key isEqualToString:*constants[i]]) {
        key = *constants[i];
        break;
      }
  return ((id (*)(id, SEL, id))platformObjectForKey)(self, _cmd, key);
}

// Replaced when the class loads, before any message reaches it.
@interface NSLocale (TessikReplacedAnswers)
@end

@implementation NSLocale (TessikReplacedAnswers)

+ (void)load {
  TessikReplaceMethod(self, YES, @selector(canonicalLocaleIdentifierFromString:),
                     TESSIK_IMP(CanonicalLocaleIdentifier));
  TessikReplaceMethod(self, YES, @selector(canonicalLanguageIdentifierFromString:),
                     TESSIK_IMP(CanonicalLanguageIdentifier));
  platformObjectForKey = TessikReplaceMethod(self, NO, @selector(objectForKey:), TESSIK_IMP(ObjectForKey));
  TessikReplaceMethod(self, NO, @selector(countryCode), TESSIK_IMP(LocaleCountryCode));
  TessikReplaceMethod(self, NO, @selector(displayNameForKey:value:), TESSIK_IMP(LocaleDisplayName));
}

@end
