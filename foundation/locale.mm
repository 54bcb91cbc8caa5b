// NSLocaleZRV: locales, their codes, separators, symbols and the names of
// codes in the locale's language, their exemplar character sets, and the
// date and number conventions of a locale as NSLocaleDateZRV and
// NSLocaleNumberZRV objects.
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSLocale+Tessik.h"

STANDARD_LIFECYCLE(NSLocale)

static NSLocale *LocaleOf(REALobject self) { return (NSLocale *)WrappedObject(self); }

// ------------------------------------------------------------- properties

static NSString *localeIdentifier(NSLocale *locale) { return [locale localeIdentifier]; }
static NSString *regionCode(NSLocale *locale) { return [locale regionCode]; }
static NSString *languageCode(NSLocale *locale) { return [locale languageCode]; }
static NSString *languageIdentifier(NSLocale *locale) { return [locale languageIdentifier]; }
static NSString *scriptCode(NSLocale *locale) { return [locale scriptCode]; }
static NSString *variantCode(NSLocale *locale) { return [locale variantCode]; }
static NSString *calendarIdentifier(NSLocale *locale) { return [locale calendarIdentifier]; }
static NSString *collationIdentifier(NSLocale *locale) { return [locale collationIdentifier]; }
static bool usesMetricSystem(NSLocale *locale) { return [locale usesMetricSystem]; }
static NSString *decimalSeparator(NSLocale *locale) { return [locale decimalSeparator]; }
static NSString *groupingSeparator(NSLocale *locale) { return [locale groupingSeparator]; }
static NSString *currencySymbol(NSLocale *locale) { return [locale currencySymbol]; }
static NSString *currencyCode(NSLocale *locale) { return [locale currencyCode]; }
static NSString *countryCode(NSLocale *locale) { return [locale countryCode]; }
static NSString *collatorIdentifier(NSLocale *locale) { return [locale collatorIdentifier]; }
static NSString *quotationBeginDelimiter(NSLocale *locale) { return [locale quotationBeginDelimiter]; }
static NSString *quotationEndDelimiter(NSLocale *locale) { return [locale quotationEndDelimiter]; }
static NSString *alternateQuotationBeginDelimiter(NSLocale *locale) {
  return [locale alternateQuotationBeginDelimiter];
}
static NSString *alternateQuotationEndDelimiter(NSLocale *locale) { return [locale alternateQuotationEndDelimiter]; }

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
// for the debug lines.
static REALobject GetDateFormatter(REALobject self, NSDateFormatterStyle style) {
  DEBUG_LINE("", "GetDateFormatter");
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    auto owner = ScopedNS<NSDateFormatter *>::adopt([[NSDateFormatter alloc] init]);
    NSDateFormatter *formatter = owner.get();
    if (!formatter) return nullptr;
    NSLocale *locale = LocaleOf(self);
    [formatter setFormatterBehavior:NSDateFormatterBehavior10_4];
    [formatter setLocale:locale];
    [formatter setDateStyle:style];
    REALobject wrapper = NewNSLocaleDateZRV(formatter);
    LogFormatterLocale(locale, formatter);
    return wrapper;
  });
}

// The same for numbers; the format is not localized.
static REALobject GetNumberFormatter(REALobject self, NSNumberFormatterStyle style) {
  DEBUG_LINE("", "GetNumberFormatter");
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    auto owner = ScopedNS<NSNumberFormatter *>::adopt([[NSNumberFormatter alloc] init]);
    NSNumberFormatter *formatter = owner.get();
    if (!formatter) return nullptr;
    NSLocale *locale = LocaleOf(self);
    [formatter setFormatterBehavior:NSNumberFormatterBehavior10_4];
    [formatter setLocale:locale];
    [formatter setNumberStyle:style];
    [formatter setLocalizesFormat:NO];
    LogFormatterLocale(locale, formatter);
    return NewNSLocaleNumberZRV(formatter);
  });
}

template <NSDateFormatterStyle style>
static REALobject DateProperty(REALobject self, intptr_t) {
  return GetDateFormatter(self, style);
}

template <NSNumberFormatterStyle style>
static REALobject NumberProperty(REALobject self, intptr_t) {
  return GetNumberFormatter(self, style);
}

// Values read by key without a type test.
static NSString *MeasurementSystem(NSLocale *locale) { return [locale objectForKey:NSLocaleMeasurementSystem]; }
static NSString *Identifier(NSLocale *locale) { return [locale objectForKey:NSLocaleIdentifier]; }

// ---------------------------------------------------------------- methods

// The Variant holds the set's NSCharacterSetZRV object, or nil. Hand-written
// for the debug line, as are the constructors.
static REALobject ExemplarCharacterSet(REALobject self) {
  DEBUG_LINE("", "GetExemplarCharacterSet");
  return guarded<REALobject>(nullptr, [&] {
    return NewNSCharacterSetZRV([LocaleOf(self) objectForKey:NSLocaleExemplarCharacterSet]);
  });
}

// The constructor check, after a line naming the locale already held.
static bool LocaleConstructorCheck(REALobject self) {
  if (DebuggingEnabled && LocaleOf(self)) NSLog(@"ref: %@\n", LocaleOf(self));
  return ConstructorCheckZRV(self);
}

static void Constructor(REALobject self) {
  DEBUG_LINE("", "theNSLocaleConstructor");
  // The pool goes once the guard has reported a platform exception: the
  // exception may live in it.
  auto pool = ScopedNS<NSAutoreleasePool *>::adopt([[NSAutoreleasePool alloc] init]);
  ConstructWrapped(self, [] { return [[NSLocale currentLocale] retain]; }, LocaleConstructorCheck);
}

static void ConstructorIdentifier(REALobject self, REALstring identifier) {
  DEBUG_LINE("", "theNSLocaleConstructor2");
  ConstructWrapped(
      self, [&] { return [[NSLocale alloc] initWithLocaleIdentifier:NSStringOrNil(identifier)]; },
      LocaleConstructorCheck);
}

// Only strings: the metric-system number, the exemplar set and the calendar
// behind their keys give the empty string.
static NSString *GetString(NSLocale *locale, NSString *key) {
  id value = [locale objectForKey:key];
  return [value isKindOfClass:[NSString class]] ? value : nil;
}

static NSString *displayName(NSLocale *locale, NSString *key, NSString *value) {
  return [locale displayNameForKey:key value:value];
}

static NSString *localizedStringForLocaleIdentifier(NSLocale *locale, NSString *identifier) {
  return [locale localizedStringForLocaleIdentifier:identifier];
}
static NSString *localizedStringForLanguageCode(NSLocale *locale, NSString *code) {
  return [locale localizedStringForLanguageCode:code];
}
static NSString *localizedStringForCountryCode(NSLocale *locale, NSString *code) {
  return [locale localizedStringForCountryCode:code];
}
static NSString *localizedStringForVariantCode(NSLocale *locale, NSString *code) {
  return [locale localizedStringForVariantCode:code];
}
static NSString *localizedStringForScriptCode(NSLocale *locale, NSString *code) {
  return [locale localizedStringForScriptCode:code];
}
static NSString *localizedStringForCalendarIdentifier(NSLocale *locale, NSString *identifier) {
  return [locale localizedStringForCalendarIdentifier:identifier];
}
static NSString *localizedStringForCollationIdentifier(NSLocale *locale, NSString *identifier) {
  return [locale localizedStringForCollationIdentifier:identifier];
}
static NSString *localizedStringForCurrencyCode(NSLocale *locale, NSString *code) {
  return [locale localizedStringForCurrencyCode:code];
}
static NSString *localizedStringForCollatorIdentifier(NSLocale *locale, NSString *identifier) {
  return [locale localizedStringForCollatorIdentifier:identifier];
}

// ---------------------------------------------------------- shared methods

// A class-level list as a host String array.
template <NSArray *(*list)(void)>
static StringList StringListOf(void) {
  return {list()};
}
static NSArray *availableLocaleIdentifiers(void) { return [NSLocale availableLocaleIdentifiers]; }
static NSArray *ISOLanguageCodes(void) { return [NSLocale ISOLanguageCodes]; }
static NSArray *ISOCountryCodes(void) { return [NSLocale ISOCountryCodes]; }
static NSArray *ISOCurrencyCodes(void) { return [NSLocale ISOCurrencyCodes]; }
static NSArray *commonISOCurrencyCodes(void) { return [NSLocale commonISOCurrencyCodes]; }
static NSArray *preferredLanguages(void) { return [NSLocale preferredLanguages]; }

// The value of a Foundation constant, read at the time of the call.
template <NSString *const *constant>
static NSString *ConstantValue(void) {
  return *constant;
}

static int64_t characterDirectionForLanguage(NSString *language) {
  return [NSLocale characterDirectionForLanguage:language];
}

static int64_t lineDirectionForLanguage(NSString *language) {
  return [NSLocale lineDirectionForLanguage:language];
}

static NSString *localeIdentifierFromWindowsLocaleCode(uint32_t code) {
  return [NSLocale localeIdentifierFromWindowsLocaleCode:code];
}

static uint32_t windowsLocaleCodeFromLocaleIdentifier(NSString *identifier) {
  return [NSLocale windowsLocaleCodeFromLocaleIdentifier:identifier];
}

static NSString *canonicalLocaleIdentifierFromString(NSString *string) {
  return [NSLocale canonicalLocaleIdentifierFromString:string];
}

static NSString *canonicalLanguageIdentifierFromString(NSString *string) {
  return [NSLocale canonicalLanguageIdentifierFromString:string];
}

static NSLocale *systemLocale(void) {
  return [NSLocale systemLocale];
}

static NSLocale *currentLocale(void) {
  return [NSLocale currentLocale];
}

static NSLocale *autoupdatingCurrentLocale(void) {
  return [NSLocale autoupdatingCurrentLocale];
}

static NSLocale *localeWithLocaleIdentifier(NSString *identifier) {
  return [NSLocale localeWithLocaleIdentifier:identifier];
}

static NSString *CurrentLocaleDidChangeNotification(void) { return NSCurrentLocaleDidChangeNotification; }

// ------------------------------------------------------------------- tables

#define LOCALE_STRING_PROPERTY(name) RB_PROPERTY(#name, "String", Getter<name>, nullptr)

static REALproperty NSLocaleProperties[] = {
    LOCALE_STRING_PROPERTY(localeIdentifier),
    LOCALE_STRING_PROPERTY(regionCode),
    LOCALE_STRING_PROPERTY(languageCode),
    LOCALE_STRING_PROPERTY(languageIdentifier),
    LOCALE_STRING_PROPERTY(scriptCode),
    LOCALE_STRING_PROPERTY(variantCode),
    LOCALE_STRING_PROPERTY(calendarIdentifier),
    LOCALE_STRING_PROPERTY(collationIdentifier),
    RB_PROPERTY("usesMetricSystem", "Boolean", Getter<usesMetricSystem>, nullptr),
    LOCALE_STRING_PROPERTY(decimalSeparator),
    LOCALE_STRING_PROPERTY(groupingSeparator),
    LOCALE_STRING_PROPERTY(currencySymbol),
    LOCALE_STRING_PROPERTY(currencyCode),
    LOCALE_STRING_PROPERTY(countryCode),
    LOCALE_STRING_PROPERTY(collatorIdentifier),
    LOCALE_STRING_PROPERTY(quotationBeginDelimiter),
    LOCALE_STRING_PROPERTY(quotationEndDelimiter),
    LOCALE_STRING_PROPERTY(alternateQuotationBeginDelimiter),
    LOCALE_STRING_PROPERTY(alternateQuotationEndDelimiter),
    RB_PROPERTY_FLAGS("DateShort", "NSLocaleDateZRV", DateProperty<NSDateFormatterShortStyle>, nullptr, kRBFlagsPropertySince2020),
    RB_PROPERTY_FLAGS("DateMedium", "NSLocaleDateZRV", DateProperty<NSDateFormatterMediumStyle>, nullptr, kRBFlagsPropertySince2020),
    RB_PROPERTY_FLAGS("DateLong", "NSLocaleDateZRV", DateProperty<NSDateFormatterLongStyle>, nullptr, kRBFlagsPropertySince2020),
    RB_PROPERTY_FLAGS("DateFull", "NSLocaleDateZRV", DateProperty<NSDateFormatterFullStyle>, nullptr, kRBFlagsPropertySince2020),
    RB_PROPERTY("NumberDecimal", "NSLocaleNumberZRV", NumberProperty<NSNumberFormatterDecimalStyle>, nullptr),
    RB_PROPERTY("NumberCurrency", "NSLocaleNumberZRV", NumberProperty<NSNumberFormatterCurrencyStyle>, nullptr),
    RB_PROPERTY("NumberPercent", "NSLocaleNumberZRV", NumberProperty<NSNumberFormatterPercentStyle>, nullptr),
    RB_PROPERTY("NumberScientific", "NSLocaleNumberZRV", NumberProperty<NSNumberFormatterScientificStyle>,
                nullptr),
    RB_PROPERTY("NumberSpellOut", "NSLocaleNumberZRV", NumberProperty<NSNumberFormatterSpellOutStyle>, nullptr),
    RB_PROPERTY("MeasurementSystem", "String", Getter<MeasurementSystem>, nullptr),
    RB_PROPERTY("Identifier", "String", Getter<Identifier>, nullptr),
};

#undef LOCALE_STRING_PROPERTY

static REALmethodDefinition NSLocaleMethods[] = {
    RB_METHOD(ExemplarCharacterSet, "ExemplarCharacterSet as variant"),
    RB_METHOD(Constructor, "Constructor"),
    RB_METHOD(ConstructorIdentifier, "Constructor(Identifier as string)"),
    RB_METHOD(Member<GetString>, "GetString(key as string) as string"),
    RB_METHOD(Member<displayName>, "displayName(key as string, value as string) as string"),
    RB_METHOD(Member<localizedStringForLocaleIdentifier>,
              "localizedStringForLocaleIdentifier(LocaleIdentifier as String) as String"),
    RB_METHOD(Member<localizedStringForLanguageCode>,
              "localizedStringForLanguageCode(LanguageCode as String) as String"),
    RB_METHOD(Member<localizedStringForCountryCode>, "localizedStringForCountryCode(CountryCode as String) as String"),
    RB_METHOD(Member<localizedStringForVariantCode>, "localizedStringForVariantCode(VariantCode as String) as String"),
    RB_METHOD(Member<localizedStringForScriptCode>, "localizedStringForScriptCode(ScriptCode as String) as String"),
    RB_METHOD(Member<localizedStringForCalendarIdentifier>,
              "localizedStringForCalendarIdentifier(CalendarIdentifier as String) as String"),
    RB_METHOD(Member<localizedStringForCollationIdentifier>,
              "localizedStringForCollationIdentifier(CollationIdentifier as String) as String"),
    RB_METHOD(Member<localizedStringForCurrencyCode>,
              "localizedStringForCurrencyCode(CurrencyCode as String) as String"),
    RB_METHOD(Member<localizedStringForCollatorIdentifier>,
              "localizedStringForCollatorIdentifier(CollatorIdentifier as String) as String"),
};

static REALconstant NSLocaleConstants[] = {
    RB_CONSTANT("NSLocaleLanguageDirectionUnknown = 0"),
    RB_CONSTANT("NSLocaleLanguageDirectionLeftToRight = 1"),
    RB_CONSTANT("NSLocaleLanguageDirectionRightToLeft = 2"),
    RB_CONSTANT("NSLocaleLanguageDirectionTopToBottom = 3"),
    RB_CONSTANT("NSLocaleLanguageDirectionBottomToTop = 4"),
};

#define LOCALE_CONSTANT(name) RB_METHOD(Shared<ConstantValue<&name>>, #name " as string")

static REALmethodDefinition NSLocaleSharedMethods[] = {
    RB_METHOD(Shared<StringListOf<availableLocaleIdentifiers>>, "availableLocaleIdentifiers as string()"),
    RB_METHOD(Shared<StringListOf<ISOLanguageCodes>>, "ISOLanguageCodes as string()"),
    RB_METHOD(Shared<StringListOf<ISOCountryCodes>>, "ISOCountryCodes as string()"),
    RB_METHOD(Shared<StringListOf<ISOCurrencyCodes>>, "ISOCurrencyCodes as string()"),
    RB_METHOD(Shared<StringListOf<commonISOCurrencyCodes>>, "commonISOCurrencyCodes as string()"),
    RB_METHOD(Shared<StringListOf<preferredLanguages>>, "preferredLanguages as string()"),
    LOCALE_CONSTANT(NSLocaleIdentifier),
    LOCALE_CONSTANT(NSLocaleLanguageCode),
    LOCALE_CONSTANT(NSLocaleCountryCode),
    LOCALE_CONSTANT(NSLocaleScriptCode),
    LOCALE_CONSTANT(NSLocaleVariantCode),
    LOCALE_CONSTANT(NSLocaleExemplarCharacterSet),
    LOCALE_CONSTANT(NSLocaleCalendar),
    LOCALE_CONSTANT(NSLocaleCollationIdentifier),
    LOCALE_CONSTANT(NSLocaleUsesMetricSystem),
    LOCALE_CONSTANT(NSLocaleMeasurementSystem),
    LOCALE_CONSTANT(NSLocaleDecimalSeparator),
    LOCALE_CONSTANT(NSLocaleGroupingSeparator),
    LOCALE_CONSTANT(NSLocaleCurrencySymbol),
    LOCALE_CONSTANT(NSLocaleCurrencyCode),
    LOCALE_CONSTANT(NSLocaleCollatorIdentifier),
    LOCALE_CONSTANT(NSLocaleQuotationBeginDelimiterKey),
    LOCALE_CONSTANT(NSLocaleQuotationEndDelimiterKey),
    LOCALE_CONSTANT(NSLocaleAlternateQuotationBeginDelimiterKey),
    LOCALE_CONSTANT(NSLocaleAlternateQuotationEndDelimiterKey),
    LOCALE_CONSTANT(NSGregorianCalendar),
    LOCALE_CONSTANT(NSBuddhistCalendar),
    LOCALE_CONSTANT(NSChineseCalendar),
    LOCALE_CONSTANT(NSHebrewCalendar),
    LOCALE_CONSTANT(NSIslamicCalendar),
    LOCALE_CONSTANT(NSIslamicCivilCalendar),
    LOCALE_CONSTANT(NSJapaneseCalendar),
    LOCALE_CONSTANT(NSRepublicOfChinaCalendar),
    LOCALE_CONSTANT(NSPersianCalendar),
    LOCALE_CONSTANT(NSIndianCalendar),
    LOCALE_CONSTANT(NSISO8601Calendar),
    RB_METHOD(Shared<characterDirectionForLanguage>,
              "characterDirectionForLanguage(isoLangCode as string) as integer"),
    RB_METHOD(Shared<lineDirectionForLanguage>, "lineDirectionForLanguage(isoLangCode as string) as integer"),
    RB_METHOD(Shared<localeIdentifierFromWindowsLocaleCode>,
              "localeIdentifierFromWindowsLocaleCode(code as integer) as string"),
    RB_METHOD(Shared<windowsLocaleCodeFromLocaleIdentifier>,
              "windowsLocaleCodeFromLocaleIdentifier(s as string) as integer"),
    RB_METHOD(Shared<canonicalLocaleIdentifierFromString>,
              "canonicalLocaleIdentifierFromString(s as String) as String"),
    RB_METHOD(Shared<canonicalLanguageIdentifierFromString>,
              "canonicalLanguageIdentifierFromString(s as String) as String"),
    RB_METHOD(Shared<systemLocale>, "systemLocale as NSLocaleZRV"),
    RB_METHOD(Shared<currentLocale>, "currentLocale as NSLocaleZRV"),
    RB_METHOD(Shared<autoupdatingCurrentLocale>, "autoupdatingCurrentLocale as NSLocaleZRV"),
    RB_METHOD(Shared<localeWithLocaleIdentifier>,
              "localeWithLocaleIdentifier(LocaleIdentifier as String) as NSLocaleZRV"),
    RB_METHOD(Shared<CurrentLocaleDidChangeNotification>, "NSCurrentLocaleDidChangeNotification as String"),
};

#undef LOCALE_CONSTANT

REALclassDefinition NSLocaleZRVClass =
    RB_CLASS_RECORD("NSLocaleZRV", STANDARD_WRAPPER_RECORD(NSLocale), RB_PROPERTIES(NSLocaleProperties),
                    RB_METHODS(NSLocaleMethods), RB_CONSTANTS(NSLocaleConstants),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(NSLocaleSharedMethods));
