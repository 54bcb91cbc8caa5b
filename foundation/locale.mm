// NSLocaleZRV: locales, their codes, separators, symbols and the names of
// codes in the locale's language, their exemplar character sets, and the
// date and number conventions of a locale as NSLocaleDateZRV and
// NSLocaleNumberZRV objects.
#include "frame/class_file.h"

#import "TessikPlatform/NSLocale+Tessik.h"

STANDARD_LIFECYCLE(NSLocale)

// ------------------------------------------------------------- properties

// The five lines that show which locale a new formatter took.
static void LogFormatterLocale(NSLocale *locale, NSFormatter *formatter) {
  if (!DebuggingEnabled) return;
  NSLocale *formatterLocale = [(id)formatter locale];
  NSLog(@"ref: %@\n", locale);
  NSLog(@"f: %@\n", formatter);
  NSLog(@"f locale: %@\n", formatterLocale);
  NSLog(@"f localeIdentifier: %@\n", [formatterLocale localeIdentifier]);
  NSLog(@"ref localeIdentifier: %@\n", [locale localeIdentifier]);
}

// A new formatter of the locale with the date style, for each read: the
// object it gives can be changed without changing later reads. Hand-written
// for the debug lines around the wrapping, and because an object that holds
// no locale still gives a formatter (sent setLocale: nil).
template <NSDateFormatterStyle style>
static REALobject GetDateFormatter(REALobject self, intptr_t) {
  DEBUG_LINE("", "GetDateFormatter");
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    auto owner = ScopedNS<NSDateFormatter *>::adopt([[NSDateFormatter alloc] init]);
    NSDateFormatter *formatter = owner.get();
    if (!formatter) return nullptr;
    NSLocale *locale = WrappedAs<NSLocale>(self);
    [formatter setFormatterBehavior:NSDateFormatterBehavior10_4];
    [formatter setLocale:locale];
    [formatter setDateStyle:style];
    REALobject wrapper = NewNSLocaleDateZRV(formatter);
    LogFormatterLocale(locale, formatter);
    return wrapper;
  });
}

// The same for numbers; the format is not localized, and the debug lines
// come before the wrapping.
template <NSNumberFormatterStyle style>
static REALobject GetNumberFormatter(REALobject self, intptr_t) {
  DEBUG_LINE("", "GetNumberFormatter");
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    auto owner = ScopedNS<NSNumberFormatter *>::adopt([[NSNumberFormatter alloc] init]);
    NSNumberFormatter *formatter = owner.get();
    if (!formatter) return nullptr;
    NSLocale *locale = WrappedAs<NSLocale>(self);
    [formatter setFormatterBehavior:NSNumberFormatterBehavior10_4];
    [formatter setLocale:locale];
    [formatter setNumberStyle:style];
    [formatter setLocalizesFormat:NO];
    LogFormatterLocale(locale, formatter);
    return NewNSLocaleNumberZRV(formatter);
  });
}

// ---------------------------------------------------------------- methods

// The constructor check, after a line naming the locale already held.
static bool LocaleConstructorCheck(REALobject self) {
  if (DebuggingEnabled && WrappedObject(self)) NSLog(@"ref: %@\n", WrappedObject(self));
  return ConstructorCheckZRV(self);
}

// Only strings: the metric-system number, the exemplar set and the calendar
// behind their keys give the empty string.
static NSString *GetString(NSLocale *locale, NSString *key) {
  id value = [locale objectForKey:key];
  return [value isKindOfClass:[NSString class]] ? value : nil;
}

// ------------------------------------------------------------------- tables

static REALproperty NSLocaleProperties[] = {
    SELECTOR_PROPERTY(NSLocale, localeIdentifier, "String"),
    SELECTOR_PROPERTY(NSLocale, regionCode, "String"),
    SELECTOR_PROPERTY(NSLocale, languageCode, "String"),
    SELECTOR_PROPERTY(NSLocale, languageIdentifier, "String"),
    SELECTOR_PROPERTY(NSLocale, scriptCode, "String"),
    SELECTOR_PROPERTY(NSLocale, variantCode, "String"),
    SELECTOR_PROPERTY(NSLocale, calendarIdentifier, "String"),
    SELECTOR_PROPERTY(NSLocale, collationIdentifier, "String"),
    RB_PROPERTY("usesMetricSystem", "Boolean",
                Getter<[](NSLocale *locale) -> bool { return [locale usesMetricSystem]; }>, nullptr),
    SELECTOR_PROPERTY(NSLocale, decimalSeparator, "String"),
    SELECTOR_PROPERTY(NSLocale, groupingSeparator, "String"),
    SELECTOR_PROPERTY(NSLocale, currencySymbol, "String"),
    SELECTOR_PROPERTY(NSLocale, currencyCode, "String"),
    SELECTOR_PROPERTY(NSLocale, countryCode, "String"),
    SELECTOR_PROPERTY(NSLocale, collatorIdentifier, "String"),
    SELECTOR_PROPERTY(NSLocale, quotationBeginDelimiter, "String"),
    SELECTOR_PROPERTY(NSLocale, quotationEndDelimiter, "String"),
    SELECTOR_PROPERTY(NSLocale, alternateQuotationBeginDelimiter, "String"),
    SELECTOR_PROPERTY(NSLocale, alternateQuotationEndDelimiter, "String"),
    RB_PROPERTY_FLAGS("DateShort", "NSLocaleDateZRV", GetDateFormatter<NSDateFormatterShortStyle>, nullptr,
                      kRBFlagsPropertySince2020),
    RB_PROPERTY_FLAGS("DateMedium", "NSLocaleDateZRV", GetDateFormatter<NSDateFormatterMediumStyle>, nullptr,
                      kRBFlagsPropertySince2020),
    RB_PROPERTY_FLAGS("DateLong", "NSLocaleDateZRV", GetDateFormatter<NSDateFormatterLongStyle>, nullptr,
                      kRBFlagsPropertySince2020),
    RB_PROPERTY_FLAGS("DateFull", "NSLocaleDateZRV", GetDateFormatter<NSDateFormatterFullStyle>, nullptr,
                      kRBFlagsPropertySince2020),
    RB_PROPERTY("NumberDecimal", "NSLocaleNumberZRV", GetNumberFormatter<NSNumberFormatterDecimalStyle>, nullptr),
    RB_PROPERTY("NumberCurrency", "NSLocaleNumberZRV", GetNumberFormatter<NSNumberFormatterCurrencyStyle>, nullptr),
    RB_PROPERTY("NumberPercent", "NSLocaleNumberZRV", GetNumberFormatter<NSNumberFormatterPercentStyle>, nullptr),
    RB_PROPERTY("NumberScientific", "NSLocaleNumberZRV", GetNumberFormatter<NSNumberFormatterScientificStyle>,
                nullptr),
    RB_PROPERTY("NumberSpellOut", "NSLocaleNumberZRV", GetNumberFormatter<NSNumberFormatterSpellOutStyle>, nullptr),
    // Values read by key without a type test.
    RB_PROPERTY("MeasurementSystem", "String",
                Getter<[](NSLocale *locale) -> NSString * { return [locale objectForKey:NSLocaleMeasurementSystem]; }>,
                nullptr),
    RB_PROPERTY("Identifier", "String",
                Getter<[](NSLocale *locale) -> NSString * { return [locale objectForKey:NSLocaleIdentifier]; }>,
                nullptr),
};

// Each sends the selector of its name with the one argument.
#define LOCALIZED_STRING(selector, declaration) \
  RB_METHOD(Member<[](NSLocale *locale, NSString *text) { return [locale selector:text]; }>, declaration)

static REALmethodDefinition NSLocaleMethods[] = {
    // The Variant holds the set's NSCharacterSetZRV object, or nil.
    RB_METHOD((Logged<"GetExemplarCharacterSet", Member<[](NSLocale *locale) {
                return WrapperInVariant<NSCharacterSet>{[locale objectForKey:NSLocaleExemplarCharacterSet]};
              }>>),
              "ExemplarCharacterSet as variant"),
    // The pool goes once the guard has reported a platform exception: the
    // exception may live in it.
    RB_METHOD((Logged<"theNSLocaleConstructor",
                      Pooled<Constructor<[] { return ScopedNS<NSLocale *>::retain([NSLocale currentLocale]); },
                                         Construction::Once, LocaleConstructorCheck>>>),
              "Constructor"),
    RB_METHOD((Logged<"theNSLocaleConstructor2",
                      Constructor<[](NSString *identifier) {
                        return [[NSLocale alloc] initWithLocaleIdentifier:identifier];
                      }, Construction::Once, LocaleConstructorCheck>>),
              "Constructor(Identifier as string)"),
    RB_METHOD(Member<GetString>, "GetString(key as string) as string"),
    RB_METHOD(Member<[](NSLocale *locale, NSString *key, NSString *value) {
                return [locale displayNameForKey:key value:value];
              }>,
              "displayName(key as string, value as string) as string"),
    LOCALIZED_STRING(localizedStringForLocaleIdentifier,
                     "localizedStringForLocaleIdentifier(LocaleIdentifier as String) as String"),
    LOCALIZED_STRING(localizedStringForLanguageCode,
                     "localizedStringForLanguageCode(LanguageCode as String) as String"),
    LOCALIZED_STRING(localizedStringForCountryCode, "localizedStringForCountryCode(CountryCode as String) as String"),
    LOCALIZED_STRING(localizedStringForVariantCode, "localizedStringForVariantCode(VariantCode as String) as String"),
    LOCALIZED_STRING(localizedStringForScriptCode, "localizedStringForScriptCode(ScriptCode as String) as String"),
    LOCALIZED_STRING(localizedStringForCalendarIdentifier,
                     "localizedStringForCalendarIdentifier(CalendarIdentifier as String) as String"),
    LOCALIZED_STRING(localizedStringForCollationIdentifier,
                     "localizedStringForCollationIdentifier(CollationIdentifier as String) as String"),
    LOCALIZED_STRING(localizedStringForCurrencyCode,
                     "localizedStringForCurrencyCode(CurrencyCode as String) as String"),
    LOCALIZED_STRING(localizedStringForCollatorIdentifier,
                     "localizedStringForCollatorIdentifier(CollatorIdentifier as String) as String"),
};

#undef LOCALIZED_STRING

static REALconstant NSLocaleConstants[] = {
    RB_CONSTANT("NSLocaleLanguageDirectionUnknown = 0"),
    RB_CONSTANT("NSLocaleLanguageDirectionLeftToRight = 1"),
    RB_CONSTANT("NSLocaleLanguageDirectionRightToLeft = 2"),
    RB_CONSTANT("NSLocaleLanguageDirectionTopToBottom = 3"),
    RB_CONSTANT("NSLocaleLanguageDirectionBottomToTop = 4"),
};

// A class-level list as a host String array.
#define LOCALE_LIST(name) RB_METHOD(Shared<[] { return StringList{[NSLocale name]}; }>, #name " as string()")

static REALmethodDefinition NSLocaleSharedMethods[] = {
    LOCALE_LIST(availableLocaleIdentifiers),
    LOCALE_LIST(ISOLanguageCodes),
    LOCALE_LIST(ISOCountryCodes),
    LOCALE_LIST(ISOCurrencyCodes),
    LOCALE_LIST(commonISOCurrencyCodes),
    LOCALE_LIST(preferredLanguages),
    CONSTANT_METHOD(NSLocaleIdentifier),
    CONSTANT_METHOD(NSLocaleLanguageCode),
    CONSTANT_METHOD(NSLocaleCountryCode),
    CONSTANT_METHOD(NSLocaleScriptCode),
    CONSTANT_METHOD(NSLocaleVariantCode),
    CONSTANT_METHOD(NSLocaleExemplarCharacterSet),
    CONSTANT_METHOD(NSLocaleCalendar),
    CONSTANT_METHOD(NSLocaleCollationIdentifier),
    CONSTANT_METHOD(NSLocaleUsesMetricSystem),
    CONSTANT_METHOD(NSLocaleMeasurementSystem),
    CONSTANT_METHOD(NSLocaleDecimalSeparator),
    CONSTANT_METHOD(NSLocaleGroupingSeparator),
    CONSTANT_METHOD(NSLocaleCurrencySymbol),
    CONSTANT_METHOD(NSLocaleCurrencyCode),
    CONSTANT_METHOD(NSLocaleCollatorIdentifier),
    CONSTANT_METHOD(NSLocaleQuotationBeginDelimiterKey),
    CONSTANT_METHOD(NSLocaleQuotationEndDelimiterKey),
    CONSTANT_METHOD(NSLocaleAlternateQuotationBeginDelimiterKey),
    CONSTANT_METHOD(NSLocaleAlternateQuotationEndDelimiterKey),
    CONSTANT_METHOD(NSGregorianCalendar),
    CONSTANT_METHOD(NSBuddhistCalendar),
    CONSTANT_METHOD(NSChineseCalendar),
    CONSTANT_METHOD(NSHebrewCalendar),
    CONSTANT_METHOD(NSIslamicCalendar),
    CONSTANT_METHOD(NSIslamicCivilCalendar),
    CONSTANT_METHOD(NSJapaneseCalendar),
    CONSTANT_METHOD(NSRepublicOfChinaCalendar),
    CONSTANT_METHOD(NSPersianCalendar),
    CONSTANT_METHOD(NSIndianCalendar),
    CONSTANT_METHOD(NSISO8601Calendar),
    RB_METHOD(Shared<[](NSString *language) -> int64_t { return [NSLocale characterDirectionForLanguage:language]; }>,
              "characterDirectionForLanguage(isoLangCode as string) as integer"),
    RB_METHOD(Shared<[](NSString *language) -> int64_t { return [NSLocale lineDirectionForLanguage:language]; }>,
              "lineDirectionForLanguage(isoLangCode as string) as integer"),
    RB_METHOD(Shared<[](uint32_t code) { return [NSLocale localeIdentifierFromWindowsLocaleCode:code]; }>,
              "localeIdentifierFromWindowsLocaleCode(code as integer) as string"),
    RB_METHOD(Shared<[](NSString *identifier) { return [NSLocale windowsLocaleCodeFromLocaleIdentifier:identifier]; }>,
              "windowsLocaleCodeFromLocaleIdentifier(s as string) as integer"),
    RB_METHOD(Shared<[](NSString *text) { return [NSLocale canonicalLocaleIdentifierFromString:text]; }>,
              "canonicalLocaleIdentifierFromString(s as String) as String"),
    RB_METHOD(Shared<[](NSString *text) { return [NSLocale canonicalLanguageIdentifierFromString:text]; }>,
              "canonicalLanguageIdentifierFromString(s as String) as String"),
    RB_METHOD(Shared<[]() -> NSLocale * { return [NSLocale systemLocale]; }>, "systemLocale as NSLocaleZRV"),
    RB_METHOD(Shared<[]() -> NSLocale * { return [NSLocale currentLocale]; }>, "currentLocale as NSLocaleZRV"),
    RB_METHOD(Shared<[]() -> NSLocale * { return [NSLocale autoupdatingCurrentLocale]; }>,
              "autoupdatingCurrentLocale as NSLocaleZRV"),
    RB_METHOD(Shared<[](NSString *identifier) -> NSLocale * {
                return [NSLocale localeWithLocaleIdentifier:identifier];
              }>,
              "localeWithLocaleIdentifier(LocaleIdentifier as String) as NSLocaleZRV"),
    RB_METHOD(Shared<[] { return NSCurrentLocaleDidChangeNotification; }>,
              "NSCurrentLocaleDidChangeNotification as String"),
};

#undef LOCALE_LIST

REALclassDefinition NSLocaleZRVClass =
    RB_CLASS_RECORD("NSLocaleZRV", STANDARD_WRAPPER_RECORD(NSLocale), RB_PROPERTIES(NSLocaleProperties),
                    RB_METHODS(NSLocaleMethods), RB_CONSTANTS(NSLocaleConstants),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(NSLocaleSharedMethods));
