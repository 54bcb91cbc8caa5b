// NSLocaleDateZRV and NSLocaleNumberZRV: the date and number conventions of a
// locale, read from (and for numbers written to) a date or number formatter.
// Neither formats values.
#include "frame/class_file.h"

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

// ------------------------------------------------------------ NSLocaleDateZRV

// The formatter's list as a host String array; empty without a formatter.
#define SYMBOL_LIST(name) \
  RB_METHOD(Member<[](NSDateFormatter *formatter) { return StringList{[formatter name]}; }>, #name " as string()")

static REALproperty NSLocaleDateProperties[] = {
    SELECTOR_PROPERTY(NSDateFormatter, dateFormat, "String"),
    SELECTOR_PROPERTY(NSDateFormatter, AMSymbol, "String"),
    SELECTOR_PROPERTY(NSDateFormatter, PMSymbol, "String"),
};

static REALmethodDefinition NSLocaleDateMethods[] = {
    RB_METHOD(Constructor<NewFormatterOfLocale<NSDateFormatter>>, "Constructor(locale as NSLocaleZRV)"),
    RB_METHOD(Constructor<[] { return [[NSDateFormatter alloc] init]; }>, "Constructor"),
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
#define NUMBER_STRING(getter, setter)                                                                 \
  RB_PROPERTY(#getter, "String", Getter<[](NSNumberFormatter *formatter) { return [formatter getter]; }>, \
              Setter<[](NSNumberFormatter *formatter, NSString *value) { [formatter setter:value]; }>)
#define NUMBER_FLAG(name, getter, setter)                                                                \
  RB_PROPERTY(name, "Boolean", Getter<[](NSNumberFormatter *formatter) -> bool { return [formatter getter]; }>, \
              Setter<[](NSNumberFormatter *formatter, bool value) { [formatter setter:value ? YES : NO]; }>)

static REALproperty NSLocaleNumberProperties[] = {
    NUMBER_STRING(currencyGroupingSeparator, setCurrencyGroupingSeparator),
    NUMBER_STRING(negativeFormat, setNegativeFormat),
    NUMBER_STRING(positiveFormat, setPositiveFormat),
    NUMBER_STRING(decimalSeparator, setDecimalSeparator),
    NUMBER_STRING(currencyDecimalSeparator, setCurrencyDecimalSeparator),
    NUMBER_STRING(groupingSeparator, setGroupingSeparator),
    NUMBER_STRING(zeroSymbol, setZeroSymbol),
    SELECTOR_PROPERTY(NSNumberFormatter, nilSymbol, "String"),
    SELECTOR_PROPERTY(NSNumberFormatter, notANumberSymbol, "String"),
    SELECTOR_PROPERTY(NSNumberFormatter, positiveInfinitySymbol, "String"),
    SELECTOR_PROPERTY(NSNumberFormatter, negativeInfinitySymbol, "String"),
    NUMBER_STRING(positivePrefix, setPositivePrefix),
    NUMBER_STRING(positiveSuffix, setPositiveSuffix),
    NUMBER_STRING(negativePrefix, setNegativePrefix),
    NUMBER_STRING(negativeSuffix, setNegativeSuffix),
    NUMBER_STRING(currencyCode, setCurrencyCode),
    NUMBER_STRING(currencySymbol, setCurrencySymbol),
    NUMBER_STRING(internationalCurrencySymbol, setInternationalCurrencySymbol),
    NUMBER_STRING(percentSymbol, setPercentSymbol),
    NUMBER_STRING(perMillSymbol, setPerMillSymbol),
    NUMBER_STRING(minusSign, setMinusSign),
    NUMBER_STRING(plusSign, setPlusSign),
    NUMBER_STRING(exponentSymbol, setExponentSymbol),
    NUMBER_STRING(paddingCharacter, setPaddingCharacter),
    NUMBER_STRING(thousandSeparator, setThousandSeparator),
    NUMBER_STRING(format, setFormat),
    NUMBER_FLAG("hasThousandSeparators", hasThousandSeparators, setHasThousandSeparators),
    NUMBER_FLAG("usesGroupingSeparator", usesGroupingSeparator, setUsesGroupingSeparator),
    NUMBER_FLAG("Lenient", isLenient, setLenient),
    NUMBER_FLAG("usesSignificantDigits", usesSignificantDigits, setUsesSignificantDigits),
    NUMBER_FLAG("PartialStringValidationEnabled", isPartialStringValidationEnabled, setPartialStringValidationEnabled),
    NUMBER_FLAG("localizesFormat", localizesFormat, setLocalizesFormat),
    NUMBER_FLAG("alwaysShowsDecimalSeparator", alwaysShowsDecimalSeparator, setAlwaysShowsDecimalSeparator),
};

#undef NUMBER_STRING
#undef NUMBER_FLAG

static REALmethodDefinition NSLocaleNumberMethods[] = {
    RB_METHOD(Constructor<[] { return [[NSNumberFormatter alloc] init]; }>, "Constructor"),
    RB_METHOD(Constructor<NewFormatterOfLocale<NSNumberFormatter>>, "Constructor(locale as NSLocaleZRV)"),
};

REALclassDefinition NSLocaleNumberZRVClass =
    RB_CLASS_RECORD("NSLocaleNumberZRV", STANDARD_WRAPPER_RECORD(NSNumberFormatter),
                    RB_PROPERTIES(NSLocaleNumberProperties), RB_METHODS(NSLocaleNumberMethods),
                    .mFlags = kRBFlagsMember);
