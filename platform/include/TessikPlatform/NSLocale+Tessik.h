// NSLocale members GNUstep lacks, filled by the platform layer
// (categories/NSLocale+Tessik.m) from ICU on platforms without them.
#import <Foundation/Foundation.h>

// Adds three kinds of question to NSLocale. The methods without an argument describe the receiver
// itself: its codes, its measurement system, and its number, currency and quotation marks. The
// localizedStringFor methods take a code or identifier and ask the receiver for a name to show for
// it. As a category it adds methods but no storage to NSLocale.
@interface NSLocale (TessikProperties)
- (NSString *)regionCode;
- (NSString *)languageIdentifier;
- (NSString *)calendarIdentifier;
- (BOOL)usesMetricSystem;
- (NSString *)decimalSeparator;
- (NSString *)groupingSeparator;
- (NSString *)currencySymbol;
- (NSString *)currencyCode;
- (NSString *)quotationBeginDelimiter;
- (NSString *)quotationEndDelimiter;
- (NSString *)alternateQuotationBeginDelimiter;
- (NSString *)alternateQuotationEndDelimiter;
- (NSString *)localizedStringForLocaleIdentifier:(NSString *)localeIdentifier;
- (NSString *)localizedStringForLanguageCode:(NSString *)languageCode;
- (NSString *)localizedStringForCountryCode:(NSString *)countryCode;
- (NSString *)localizedStringForVariantCode:(NSString *)variantCode;
- (NSString *)localizedStringForScriptCode:(NSString *)scriptCode;
- (NSString *)localizedStringForCalendarIdentifier:(NSString *)calendarIdentifier;
- (NSString *)localizedStringForCollationIdentifier:(NSString *)collationIdentifier;
- (NSString *)localizedStringForCurrencyCode:(NSString *)currencyCode;
- (NSString *)localizedStringForCollatorIdentifier:(NSString *)collatorIdentifier;
@end
