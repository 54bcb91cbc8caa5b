// NSDateFormatter answers GNUstep gives differently: the date format of a
// formatter with a date or time style (GNUstep answers nil; the pattern of
// that style in the formatter's locale comes from ICU) and the very short
// weekday symbols (GNUstep answers the short ones; ICU has the narrow ones).
#import <Foundation/Foundation.h>
#import "TessikICU.h"
#import "TessikReplaceMethod.h"

#include <unicode/udat.h>

static IMP platformDateFormat;

// The ICU style of a formatter style: none, short, medium, long, full.
static UDateFormatStyle ICUStyleOf(NSDateFormatterStyle style) {
  switch (style) {
    case NSDateFormatterShortStyle: return UDAT_SHORT;
    case NSDateFormatterMediumStyle: return UDAT_MEDIUM;
    case NSDateFormatterLongStyle: return UDAT_LONG;
    case NSDateFormatterFullStyle: return UDAT_FULL;
    default: return UDAT_NONE;
  }
}

// An ICU formatter of the formatter's styles and locale; null on failure.
static UDateFormat *OpenICUFormatter(NSDateFormatter *formatter) {
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat *icu = udat_open(ICUStyleOf([formatter timeStyle]), ICUStyleOf([formatter dateStyle]),
                               TessikICULocaleID([formatter locale]), NULL, -1, NULL, -1, &status);
  if (U_FAILURE(status)) {
    if (icu) udat_close(icu);
    return NULL;
  }
  return icu;
}

static NSString *DateFormatOfStyle(NSDateFormatter *self, SEL _cmd) {
  NSString *format = ((NSString * (*)(id, SEL))platformDateFormat)(self, _cmd);
  if (format) return format;
  if ([self dateStyle] == NSDateFormatterNoStyle && [self timeStyle] == NSDateFormatterNoStyle)
    return nil;
  UDateFormat *icu = OpenICUFormatter(self);
  if (!icu) return nil;
  UChar pattern[kTessikICUTextCapacity];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = udat_toPattern(icu, 0, pattern, kTessikICUTextCapacity, &status);
  udat_close(icu);
  return TessikStringOfICUText(pattern, length, status);
}

// ICU counts weekdays from 1 (Sunday); its index 0 is empty.
static NSArray *NarrowWeekdaySymbols(NSDateFormatter *self, SEL _cmd) {
  UDateFormat *icu = OpenICUFormatter(self);
  if (!icu) return nil;
  NSMutableArray *symbols = [NSMutableArray array];
  int32_t count = udat_countSymbols(icu, UDAT_NARROW_WEEKDAYS);
  for (int32_t day = 1; day < count; day++) {
    UChar symbol[kTessikICUTextCapacity];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_getSymbols(icu, UDAT_NARROW_WEEKDAYS, day, symbol, kTessikICUTextCapacity, &status);
    NSString *text = TessikStringOfICUText(symbol, length, status);
    if (text) [symbols addObject:text];
  }
  udat_close(icu);
  return symbols;
}

// Replaced when the class loads, before any message reaches it.
@interface NSDateFormatter (TessikReplacedAnswers)
@end

@implementation NSDateFormatter (TessikReplacedAnswers)

+ (void)load {
  platformDateFormat = TessikReplaceMethod(self, NO, @selector(dateFormat), TESSIK_IMP(DateFormatOfStyle));
  TessikReplaceMethod(self, NO, @selector(veryShortWeekdaySymbols), TESSIK_IMP(NarrowWeekdaySymbols));
}

@end
