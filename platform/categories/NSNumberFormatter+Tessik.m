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

static void SetKeptCurrencyCode(NSNumberFormatter *self, SEL _cmd, NSString *code) {
  ((void (*)(id, SEL, NSString *))(void (*)(void))platformSetCurrencyCode)(self, _cmd, code);
  TessikKeepValue(&keptValues, self, kCurrencyCodeKey, code);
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
  platformDealloc = TessikReplaceMethod(self, NO, @selector(dealloc), TESSIK_IMP(DeallocForgettingKeptValues));
}

@end
