// NSLocaleDateZRV and NSLocaleNumberZRV: the date and number conventions of a
// locale, read from (and for numbers written to) a date or number formatter.
// Neither formats values.
#include "frame/adapters.h"
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

STANDARD_LIFECYCLE(NSDateFormatter)
STANDARD_LIFECYCLE(NSNumberFormatter)

// A formatter with the platform's defaults, and the locale of the
// NSLocaleZRV argument when it holds one; registered.
template <class Formatter>
static Formatter *NewFormatterOfLocale(NSLocale *locale) {
  Formatter *formatter = [[Formatter alloc] init];
  if (locale) [formatter setLocale:locale];
  return formatter;
}

template <class Formatter>
static Formatter *NewFormatter() {
  return [[Formatter alloc] init];
}

// ------------------------------------------------------------ NSLocaleDateZRV

static NSString *dateFormat(NSDateFormatter *formatter) { return [formatter dateFormat]; }
static NSString *AMSymbol(NSDateFormatter *formatter) { return [formatter AMSymbol]; }
static NSString *PMSymbol(NSDateFormatter *formatter) { return [formatter PMSymbol]; }

// The formatter's list as a host String array; empty without a formatter.
template <NSArray *(*symbols)(NSDateFormatter *)>
static StringList SymbolList(NSDateFormatter *formatter) {
  return {symbols(formatter)};
}
static NSArray *eraSymbols(NSDateFormatter *f) { return [f eraSymbols]; }
static NSArray *monthSymbols(NSDateFormatter *f) { return [f monthSymbols]; }
static NSArray *shortMonthSymbols(NSDateFormatter *f) { return [f shortMonthSymbols]; }
static NSArray *weekdaySymbols(NSDateFormatter *f) { return [f weekdaySymbols]; }
static NSArray *shortWeekdaySymbols(NSDateFormatter *f) { return [f shortWeekdaySymbols]; }
static NSArray *longEraSymbols(NSDateFormatter *f) { return [f longEraSymbols]; }
static NSArray *veryShortMonthSymbols(NSDateFormatter *f) { return [f veryShortMonthSymbols]; }
static NSArray *standaloneMonthSymbols(NSDateFormatter *f) { return [f standaloneMonthSymbols]; }
static NSArray *shortStandaloneMonthSymbols(NSDateFormatter *f) { return [f shortStandaloneMonthSymbols]; }
static NSArray *veryShortStandaloneMonthSymbols(NSDateFormatter *f) { return [f veryShortStandaloneMonthSymbols]; }
static NSArray *veryShortWeekdaySymbols(NSDateFormatter *f) { return [f veryShortWeekdaySymbols]; }
static NSArray *standaloneWeekdaySymbols(NSDateFormatter *f) { return [f standaloneWeekdaySymbols]; }
static NSArray *shortStandaloneWeekdaySymbols(NSDateFormatter *f) { return [f shortStandaloneWeekdaySymbols]; }
static NSArray *veryShortStandaloneWeekdaySymbols(NSDateFormatter *f) {
  return [f veryShortStandaloneWeekdaySymbols];
}
static NSArray *quarterSymbols(NSDateFormatter *f) { return [f quarterSymbols]; }
static NSArray *shortQuarterSymbols(NSDateFormatter *f) { return [f shortQuarterSymbols]; }
static NSArray *standaloneQuarterSymbols(NSDateFormatter *f) { return [f standaloneQuarterSymbols]; }
static NSArray *shortStandaloneQuarterSymbols(NSDateFormatter *f) { return [f shortStandaloneQuarterSymbols]; }

static REALproperty NSLocaleDateProperties[] = {
    RB_PROPERTY("dateFormat", "String", Getter<dateFormat>, nullptr),
    RB_PROPERTY("AMSymbol", "String", Getter<AMSymbol>, nullptr),
    RB_PROPERTY("PMSymbol", "String", Getter<PMSymbol>, nullptr),
};

#define SYMBOL_LIST(name) RB_METHOD(Member<SymbolList<name>>, #name " as string()")

static REALmethodDefinition NSLocaleDateMethods[] = {
    RB_METHOD(Constructor<NewFormatterOfLocale<NSDateFormatter>>, "Constructor(locale as NSLocaleZRV)"),
    RB_METHOD(Constructor<NewFormatter<NSDateFormatter>>, "Constructor"),
    SYMBOL_LIST(eraSymbols),
    SYMBOL_LIST(monthSymbols),
    SYMBOL_LIST(shortMonthSymbols),
    SYMBOL_LIST(weekdaySymbols),
    SYMBOL_LIST(shortWeekdaySymbols),
    SYMBOL_LIST(longEraSymbols),
    SYMBOL_LIST(veryShortMonthSymbols),
    SYMBOL_LIST(standaloneMonthSymbols),
    SYMBOL_LIST(shortStandaloneMonthSymbols),
    SYMBOL_LIST(veryShortStandaloneMonthSymbols),
    SYMBOL_LIST(veryShortWeekdaySymbols),
    SYMBOL_LIST(standaloneWeekdaySymbols),
    SYMBOL_LIST(shortStandaloneWeekdaySymbols),
    SYMBOL_LIST(veryShortStandaloneWeekdaySymbols),
    SYMBOL_LIST(quarterSymbols),
    SYMBOL_LIST(shortQuarterSymbols),
    SYMBOL_LIST(standaloneQuarterSymbols),
    SYMBOL_LIST(shortStandaloneQuarterSymbols),
};

#undef SYMBOL_LIST

REALclassDefinition NSLocaleDateZRVClass =
    RB_CLASS_RECORD("NSLocaleDateZRV", STANDARD_WRAPPER_RECORD(NSDateFormatter),
                    RB_PROPERTIES(NSLocaleDateProperties), RB_METHODS(NSLocaleDateMethods),
                    .mFlags = kRBFlagsMember);

// ---------------------------------------------------------- NSLocaleNumberZRV

// Each property: a getter and, except for four symbols, a setter of the
// formatter's selector pair.
#define NUMBER_STRING(getter, setter)                                                           \
  static NSString *getter(NSNumberFormatter *f) { return [f getter]; }                          \
  static void setter(NSNumberFormatter *f, NSString *value) { [f setter:value]; }
#define NUMBER_FLAG(getter, setter)                                                             \
  static bool getter(NSNumberFormatter *f) { return [f getter]; }                               \
  static void setter(NSNumberFormatter *f, bool value) { [f setter:value ? YES : NO]; }

NUMBER_STRING(currencyGroupingSeparator, setCurrencyGroupingSeparator)
NUMBER_STRING(negativeFormat, setNegativeFormat)
NUMBER_STRING(positiveFormat, setPositiveFormat)
NUMBER_STRING(decimalSeparator, setDecimalSeparator)
NUMBER_STRING(currencyDecimalSeparator, setCurrencyDecimalSeparator)
NUMBER_STRING(groupingSeparator, setGroupingSeparator)
NUMBER_STRING(zeroSymbol, setZeroSymbol)
static NSString *nilSymbol(NSNumberFormatter *f) { return [f nilSymbol]; }
static NSString *notANumberSymbol(NSNumberFormatter *f) { return [f notANumberSymbol]; }
static NSString *positiveInfinitySymbol(NSNumberFormatter *f) { return [f positiveInfinitySymbol]; }
static NSString *negativeInfinitySymbol(NSNumberFormatter *f) { return [f negativeInfinitySymbol]; }
NUMBER_STRING(positivePrefix, setPositivePrefix)
NUMBER_STRING(positiveSuffix, setPositiveSuffix)
NUMBER_STRING(negativePrefix, setNegativePrefix)
NUMBER_STRING(negativeSuffix, setNegativeSuffix)
NUMBER_STRING(currencyCode, setCurrencyCode)
NUMBER_STRING(currencySymbol, setCurrencySymbol)
NUMBER_STRING(internationalCurrencySymbol, setInternationalCurrencySymbol)
NUMBER_STRING(percentSymbol, setPercentSymbol)
NUMBER_STRING(perMillSymbol, setPerMillSymbol)
NUMBER_STRING(minusSign, setMinusSign)
NUMBER_STRING(plusSign, setPlusSign)
NUMBER_STRING(exponentSymbol, setExponentSymbol)
NUMBER_STRING(paddingCharacter, setPaddingCharacter)
NUMBER_STRING(thousandSeparator, setThousandSeparator)
NUMBER_STRING(format, setFormat)
NUMBER_FLAG(hasThousandSeparators, setHasThousandSeparators)
NUMBER_FLAG(usesGroupingSeparator, setUsesGroupingSeparator)
NUMBER_FLAG(isLenient, setLenient)
NUMBER_FLAG(usesSignificantDigits, setUsesSignificantDigits)
NUMBER_FLAG(isPartialStringValidationEnabled, setPartialStringValidationEnabled)
NUMBER_FLAG(localizesFormat, setLocalizesFormat)
NUMBER_FLAG(alwaysShowsDecimalSeparator, setAlwaysShowsDecimalSeparator)

#undef NUMBER_STRING
#undef NUMBER_FLAG

#define NUMBER_PROPERTY(name, type, getter, setter) RB_PROPERTY(name, type, Getter<getter>, Setter<setter>)
#define NUMBER_READ_ONLY(name) RB_PROPERTY(#name, "String", Getter<name>, nullptr)

static REALproperty NSLocaleNumberProperties[] = {
    NUMBER_PROPERTY("currencyGroupingSeparator", "String", currencyGroupingSeparator, setCurrencyGroupingSeparator),
    NUMBER_PROPERTY("negativeFormat", "String", negativeFormat, setNegativeFormat),
    NUMBER_PROPERTY("positiveFormat", "String", positiveFormat, setPositiveFormat),
    NUMBER_PROPERTY("decimalSeparator", "String", decimalSeparator, setDecimalSeparator),
    NUMBER_PROPERTY("currencyDecimalSeparator", "String", currencyDecimalSeparator, setCurrencyDecimalSeparator),
    NUMBER_PROPERTY("groupingSeparator", "String", groupingSeparator, setGroupingSeparator),
    NUMBER_PROPERTY("zeroSymbol", "String", zeroSymbol, setZeroSymbol),
    NUMBER_READ_ONLY(nilSymbol),
    NUMBER_READ_ONLY(notANumberSymbol),
    NUMBER_READ_ONLY(positiveInfinitySymbol),
    NUMBER_READ_ONLY(negativeInfinitySymbol),
    NUMBER_PROPERTY("positivePrefix", "String", positivePrefix, setPositivePrefix),
    NUMBER_PROPERTY("positiveSuffix", "String", positiveSuffix, setPositiveSuffix),
    NUMBER_PROPERTY("negativePrefix", "String", negativePrefix, setNegativePrefix),
    NUMBER_PROPERTY("negativeSuffix", "String", negativeSuffix, setNegativeSuffix),
    NUMBER_PROPERTY("currencyCode", "String", currencyCode, setCurrencyCode),
    NUMBER_PROPERTY("currencySymbol", "String", currencySymbol, setCurrencySymbol),
    NUMBER_PROPERTY("internationalCurrencySymbol", "String", internationalCurrencySymbol,
                    setInternationalCurrencySymbol),
    NUMBER_PROPERTY("percentSymbol", "String", percentSymbol, setPercentSymbol),
    NUMBER_PROPERTY("perMillSymbol", "String", perMillSymbol, setPerMillSymbol),
    NUMBER_PROPERTY("minusSign", "String", minusSign, setMinusSign),
    NUMBER_PROPERTY("plusSign", "String", plusSign, setPlusSign),
    NUMBER_PROPERTY("exponentSymbol", "String", exponentSymbol, setExponentSymbol),
    NUMBER_PROPERTY("paddingCharacter", "String", paddingCharacter, setPaddingCharacter),
    NUMBER_PROPERTY("thousandSeparator", "String", thousandSeparator, setThousandSeparator),
    NUMBER_PROPERTY("format", "String", format, setFormat),
    NUMBER_PROPERTY("hasThousandSeparators", "Boolean", hasThousandSeparators, setHasThousandSeparators),
    NUMBER_PROPERTY("usesGroupingSeparator", "Boolean", usesGroupingSeparator, setUsesGroupingSeparator),
    NUMBER_PROPERTY("Lenient", "Boolean", isLenient, setLenient),
    NUMBER_PROPERTY("usesSignificantDigits", "Boolean", usesSignificantDigits, setUsesSignificantDigits),
    NUMBER_PROPERTY("PartialStringValidationEnabled", "Boolean", isPartialStringValidationEnabled,
                    setPartialStringValidationEnabled),
    NUMBER_PROPERTY("localizesFormat", "Boolean", localizesFormat, setLocalizesFormat),
    NUMBER_PROPERTY("alwaysShowsDecimalSeparator", "Boolean", alwaysShowsDecimalSeparator,
                    setAlwaysShowsDecimalSeparator),
};

#undef NUMBER_PROPERTY
#undef NUMBER_READ_ONLY

static REALmethodDefinition NSLocaleNumberMethods[] = {
    RB_METHOD(Constructor<NewFormatter<NSNumberFormatter>>, "Constructor"),
    RB_METHOD(Constructor<NewFormatterOfLocale<NSNumberFormatter>>, "Constructor(locale as NSLocaleZRV)"),
};

REALclassDefinition NSLocaleNumberZRVClass =
    RB_CLASS_RECORD("NSLocaleNumberZRV", STANDARD_WRAPPER_RECORD(NSNumberFormatter),
                    RB_PROPERTIES(NSLocaleNumberProperties), RB_METHODS(NSLocaleNumberMethods),
                    .mFlags = kRBFlagsMember);
