// NSNumberFormatter answers GNUstep gives differently: the positive and
// negative formats of a formatter with a number style, where GNUstep answers
// nil. They come from the ICU pattern of that style in the formatter's
// locale ("#,##0.###" for en_US decimal numbers); format joins the two as
// GNUstep does. Spelled-out numbers have rules, not a pattern: nil. ICU has
// no prefixes, suffixes, currency code or padding for spelled-out numbers
// either; GNUstep raises for them, nil here. GNUstep forgets the currency
// code and the partial-validation flag it is given; they are kept here, per
// formatter, until the formatter goes.
#import <Foundation/Foundation.h>
#import "TessikICU.h"
#import "TessikKeptValues.h"
#import "TessikReplaceMethod.h"

#include <unicode/ucurr.h>
#include <unicode/unum.h>

static IMP platformPositiveFormat;
static IMP platformNegativeFormat;
static IMP platformFormat;

// The ICU pattern of the formatter's style and locale; nil without a
// patterned style.
static NSString *PatternOfStyle(NSNumberFormatter *formatter) {
  UNumberFormatStyle style;
  switch ([formatter numberStyle]) {
    case NSNumberFormatterDecimalStyle: style = UNUM_DECIMAL; break;
    case NSNumberFormatterCurrencyStyle: style = UNUM_CURRENCY; break;
    case NSNumberFormatterPercentStyle: style = UNUM_PERCENT; break;
    case NSNumberFormatterScientificStyle: style = UNUM_SCIENTIFIC; break;
    default: return nil;
  }
  UErrorCode status = U_ZERO_ERROR;
  UNumberFormat *icu = unum_open(style, NULL, 0, TessikICULocaleID([formatter locale]), NULL, &status);
  if (U_FAILURE(status)) {
    if (icu) unum_close(icu);
    return nil;
  }
  UChar pattern[kTessikICUTextCapacity];
  status = U_ZERO_ERROR;
  int32_t length = unum_toPattern(icu, 0, pattern, kTessikICUTextCapacity, &status);
  unum_close(icu);
  return TessikStringOfICUText(pattern, length, status);
}

// The positive part of a pattern, and its negative part: the explicit one
// after ";", or the positive one with the minus sign in front.
static NSString *PositivePart(NSString *pattern) {
  NSRange separator = [pattern rangeOfString:@";"];
  return separator.location == NSNotFound ? pattern : [pattern substringToIndex:separator.location];
}
static NSString *NegativePart(NSString *pattern) {
  if (!pattern) return nil;
  NSRange separator = [pattern rangeOfString:@";"];
  if (separator.location != NSNotFound) return [pattern substringFromIndex:NSMaxRange(separator)];
  return [@"-" stringByAppendingString:pattern];
}

static NSString *PositiveFormatOfStyle(NSNumberFormatter *self, SEL _cmd) {
  NSString *format = ((NSString * (*)(id, SEL))platformPositiveFormat)(self, _cmd);
  return format ? format : PositivePart(PatternOfStyle(self));
}

static NSString *NegativeFormatOfStyle(NSNumberFormatter *self, SEL _cmd) {
  NSString *format = ((NSString * (*)(id, SEL))platformNegativeFormat)(self, _cmd);
  return format ? format : NegativePart(PatternOfStyle(self));
}

// GNUstep's format is "positive;negative"; it is built again here from the
// filled parts when GNUstep has either of them as nil.
static NSString *FormatOfStyle(NSNumberFormatter *self, SEL _cmd) {
  NSString *(*platform)(id, SEL) = (NSString * (*)(id, SEL))platformPositiveFormat;
  NSString *(*platformNegative)(id, SEL) = (NSString * (*)(id, SEL))platformNegativeFormat;
  if ((platform(self, @selector(positiveFormat)) && platformNegative(self, @selector(negativeFormat))) ||
      ![self positiveFormat])
    return ((NSString * (*)(id, SEL))platformFormat)(self, _cmd);
  return [NSString stringWithFormat:@"%@;%@", [self positiveFormat], [self negativeFormat]];
}

// The getters ICU cannot answer for spelled-out numbers, with the
// platform's own implementations.
static struct {
  SEL selector;
  IMP platform;
} textAttributes[] = {
    {@selector(positivePrefix), NULL}, {@selector(positiveSuffix), NULL}, {@selector(negativePrefix), NULL},
    {@selector(negativeSuffix), NULL}, {@selector(paddingCharacter), NULL},
};
enum { kTextAttributeCount = sizeof textAttributes / sizeof textAttributes[0] };

static NSString *TextAttribute(NSNumberFormatter *self, SEL _cmd) {
  if ([self numberStyle] == NSNumberFormatterSpellOutStyle) return nil;
  for (int i = 0; i < kTextAttributeCount; i++)
    if (sel_isEqual(textAttributes[i].selector, _cmd))
      return ((NSString * (*)(id, SEL))textAttributes[i].platform)(self, _cmd);
  return nil;
}

// What GNUstep does not keep, by formatter; a formatter's entry goes when it
// deallocates.
static TessikKeptValues keptValues = TESSIK_KEPT_VALUES_INITIALIZER;
static IMP platformCurrencyCode;
static IMP platformSetCurrencyCode;
static IMP platformDealloc;
static NSString *const kCurrencyCodeKey = @"currencyCode";
static NSString *const kPartialValidationKey = @"partialStringValidationEnabled";

static NSString *KeptCurrencyCode(NSNumberFormatter *self, SEL _cmd) {
  if ([self numberStyle] == NSNumberFormatterSpellOutStyle) return nil;
  NSString *code = TessikKeptValue(&keptValues, self, kCurrencyCodeKey);
  return code ? code : ((NSString * (*)(id, SEL))platformCurrencyCode)(self, _cmd);
}

// The symbol of a currency in the formatter's locale; the code itself when
// ICU knows no symbol for it.
static NSString *SymbolOfCurrency(NSNumberFormatter *formatter, NSString *code) {
  UChar isoCode[4] = {0};
  if ([code length] != 3) return code;
  [code getCharacters:(unichar *)isoCode range:NSMakeRange(0, 3)];
  UBool isChoiceFormat = 0;
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  const UChar *symbol =
      ucurr_getName(isoCode, TessikICULocaleID([formatter locale]), UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
  NSString *text = TessikStringOfICUText(symbol, length, status);
  return text ? text : code;
}

static void SetKeptCurrencyCode(NSNumberFormatter *self, SEL _cmd, NSString *code) {
  ((void (*)(id, SEL, NSString *))(void (*)(void))platformSetCurrencyCode)(self, _cmd, code);
  TessikKeepValue(&keptValues, self, kCurrencyCodeKey, code);
  if (!code || [self numberStyle] == NSNumberFormatterSpellOutStyle) return;
  [self setCurrencySymbol:SymbolOfCurrency(self, code)];
  [self setInternationalCurrencySymbol:code];
}

static IMP platformUsesGrouping;
static IMP platformSetUsesGrouping;
static NSString *const kUsesGroupingKey = @"usesGroupingSeparator";

static BOOL UsesGroupingSeparator(NSNumberFormatter *self, SEL _cmd) {
  NSNumber *kept = TessikKeptValue(&keptValues, self, kUsesGroupingKey);
  if (kept) return [kept boolValue];
  NSString *format = [self positiveFormat];
  if (format) return [format rangeOfString:@","].location != NSNotFound;
  return ((BOOL(*)(id, SEL))(void (*)(void))platformUsesGrouping)(self, _cmd);
}

static void SetUsesGroupingSeparator(NSNumberFormatter *self, SEL _cmd, BOOL flag) {
  ((void (*)(id, SEL, BOOL))(void (*)(void))platformSetUsesGrouping)(self, _cmd, flag);
  TessikKeepValue(&keptValues, self, kUsesGroupingKey, [NSNumber numberWithBool:flag]);
}

static BOOL KeptPartialValidation(NSNumberFormatter *self, SEL _cmd) {
  return [TessikKeptValue(&keptValues, self, kPartialValidationKey) boolValue];
}

static void SetKeptPartialValidation(NSNumberFormatter *self, SEL _cmd, BOOL flag) {
  TessikKeepValue(&keptValues, self, kPartialValidationKey, [NSNumber numberWithBool:flag]);
}

static void DeallocForgettingKeptValues(NSNumberFormatter *self, SEL _cmd) {
  TessikForgetKeptValues(&keptValues, self);
  ((void (*)(id, SEL))(void (*)(void))platformDealloc)(self, _cmd);
}

// The texts GNUstep reads back through its buffer, with its own getters and
// setters (a getter replaced above is reached through its replacement).
enum { kPlatformTextCapacity = 1024 };
static struct {
  SEL getter, setter;
  IMP platformGetter, platformSetter;
} longTexts[] = {
    {@selector(currencyGroupingSeparator), @selector(setCurrencyGroupingSeparator:), NULL, NULL},
    {@selector(decimalSeparator), @selector(setDecimalSeparator:), NULL, NULL},
    {@selector(currencyDecimalSeparator), @selector(setCurrencyDecimalSeparator:), NULL, NULL},
    {@selector(groupingSeparator), @selector(setGroupingSeparator:), NULL, NULL},
    {@selector(zeroSymbol), @selector(setZeroSymbol:), NULL, NULL},
    {@selector(notANumberSymbol), @selector(setNotANumberSymbol:), NULL, NULL},
    {@selector(positiveInfinitySymbol), @selector(setPositiveInfinitySymbol:), NULL, NULL},
    {@selector(negativeInfinitySymbol), @selector(setNegativeInfinitySymbol:), NULL, NULL},
    {@selector(positivePrefix), @selector(setPositivePrefix:), NULL, NULL},
    {@selector(positiveSuffix), @selector(setPositiveSuffix:), NULL, NULL},
    {@selector(negativePrefix), @selector(setNegativePrefix:), NULL, NULL},
    {@selector(negativeSuffix), @selector(setNegativeSuffix:), NULL, NULL},
    {@selector(currencySymbol), @selector(setCurrencySymbol:), NULL, NULL},
    {@selector(internationalCurrencySymbol), @selector(setInternationalCurrencySymbol:), NULL, NULL},
    {@selector(percentSymbol), @selector(setPercentSymbol:), NULL, NULL},
    {@selector(perMillSymbol), @selector(setPerMillSymbol:), NULL, NULL},
    {@selector(minusSign), @selector(setMinusSign:), NULL, NULL},
    {@selector(plusSign), @selector(setPlusSign:), NULL, NULL},
    {@selector(exponentSymbol), @selector(setExponentSymbol:), NULL, NULL},
};
enum { kLongTextCount = sizeof longTexts / sizeof longTexts[0] };

static NSString *LongText(NSNumberFormatter *self, SEL _cmd) {
  for (int i = 0; i < kLongTextCount; i++) {
    if (!sel_isEqual(longTexts[i].getter, _cmd)) continue;
    NSString *kept = TessikKeptValue(&keptValues, self, NSStringFromSelector(_cmd));
    return kept ? kept : ((NSString * (*)(id, SEL))longTexts[i].platformGetter)(self, _cmd);
  }
  return nil;
}

static void SetLongText(NSNumberFormatter *self, SEL _cmd, NSString *text) {
  for (int i = 0; i < kLongTextCount; i++) {
    if (!sel_isEqual(longTexts[i].setter, _cmd)) continue;
    ((void (*)(id, SEL, NSString *))(void (*)(void))longTexts[i].platformSetter)(self, _cmd, text);
    const BOOL beyondBuffer = [text length] >= kPlatformTextCapacity - 1;
    TessikKeepValue(&keptValues, self, NSStringFromSelector(longTexts[i].getter), beyondBuffer ? text : nil);
    return;
  }
}

// Replaced when the class loads, before any message reaches it.
@interface NSNumberFormatter (TessikReplacedAnswers)
@end

@implementation NSNumberFormatter (TessikReplacedAnswers)

+ (void)load {
  platformPositiveFormat = TessikReplaceMethod(self, NO, @selector(positiveFormat), TESSIK_IMP(PositiveFormatOfStyle));
  platformNegativeFormat = TessikReplaceMethod(self, NO, @selector(negativeFormat), TESSIK_IMP(NegativeFormatOfStyle));
  platformFormat = TessikReplaceMethod(self, NO, @selector(format), TESSIK_IMP(FormatOfStyle));
  for (int i = 0; i < kTextAttributeCount; i++)
    textAttributes[i].platform = TessikReplaceMethod(self, NO, textAttributes[i].selector, TESSIK_IMP(TextAttribute));
  platformCurrencyCode = TessikReplaceMethod(self, NO, @selector(currencyCode), TESSIK_IMP(KeptCurrencyCode));
  platformSetCurrencyCode = TessikReplaceMethod(self, NO, @selector(setCurrencyCode:), TESSIK_IMP(SetKeptCurrencyCode));
  TessikReplaceMethod(self, NO, @selector(isPartialStringValidationEnabled), TESSIK_IMP(KeptPartialValidation));
  TessikReplaceMethod(self, NO, @selector(setPartialStringValidationEnabled:), TESSIK_IMP(SetKeptPartialValidation));
  platformUsesGrouping =
      TessikReplaceMethod(self, NO, @selector(usesGroupingSeparator), TESSIK_IMP(UsesGroupingSeparator));
  platformSetUsesGrouping =
      TessikReplaceMethod(self, NO, @selector(setUsesGroupingSeparator:), TESSIK_IMP(SetUsesGroupingSeparator));
  // After the getters replaced above, so that those are kept.
  for (int i = 0; i < kLongTextCount; i++) {
    longTexts[i].platformGetter = TessikReplaceMethod(self, NO, longTexts[i].getter, TESSIK_IMP(LongText));
    longTexts[i].platformSetter = TessikReplaceMethod(self, NO, longTexts[i].setter, TESSIK_IMP(SetLongText));
  }
  platformDealloc = TessikReplaceMethod(self, NO, @selector(dealloc), TESSIK_IMP(DeallocForgettingKeptValues));
}

@end
