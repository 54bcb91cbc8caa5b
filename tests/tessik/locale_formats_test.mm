// NSLocaleDateZRV and NSLocaleNumberZRV as Xojo code uses them, read from
// en_US and de_DE objects made by identifier.
#include "plugin_test.h"

#import <Foundation/Foundation.h>

#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

constexpr const char *kAlreadyInitialized = "Constructor called too often. Object is already initialized.";

const char *const kSymbolLists[] = {
    "eraSymbols",
    "monthSymbols",
    "shortMonthSymbols",
    "weekdaySymbols",
    "shortWeekdaySymbols",
    "longEraSymbols",
    "veryShortMonthSymbols",
    "standaloneMonthSymbols",
    "shortStandaloneMonthSymbols",
    "veryShortStandaloneMonthSymbols",
    "veryShortWeekdaySymbols",
    "standaloneWeekdaySymbols",
    "shortStandaloneWeekdaySymbols",
    "veryShortStandaloneWeekdaySymbols",
    "quarterSymbols",
    "shortQuarterSymbols",
    "standaloneQuarterSymbols",
    "shortStandaloneQuarterSymbols",
};

std::string TextOf(NSString *text) { return text ? [text UTF8String] : ""; }

std::vector<std::string> TextsOf(NSArray *texts) {
  std::vector<std::string> result;
  for (NSUInteger i = 0; i < [texts count]; i++) result.push_back(TextOf([texts objectAtIndex:i]));
  return result;
}

class LocaleFormatsTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj locale(const char *identifier) {
    return host().construct("NSLocaleZRV", "Constructor(Identifier as string)", identifier);
  }
  std::string text(const Obj &o, const char *property) { return host().get<std::string>(o, property); }
  std::vector<std::string> symbols(const Obj &date, const char *list) {
    return host().strings_of(host().call<Obj>(date, list));
  }
  id platformObject(const Obj &o, const char *cls) { return *(id *)host().instance_data(o.get(), cls); }
};

TEST_F(LocaleFormatsTest, RecordsReadLikeTheirMemberTables) {
  const xhost::ClassInfo &date = host().cls("NSLocaleDateZRV");
  EXPECT_EQ(date.super, nullptr);
  EXPECT_EQ(date.record->mFlags, 0x4u);
  EXPECT_EQ(date.record->propertyCount, 3u);
  EXPECT_EQ(date.record->methodCount, 20u);
  EXPECT_EQ(std::string(date.record->methods[0].declaration), "Constructor(locale as NSLocaleZRV)");
  EXPECT_EQ(std::string(date.record->methods[1].declaration), "Constructor");
  for (size_t i = 0; i < 18; i++)
    EXPECT_EQ(std::string(date.record->methods[i + 2].declaration), std::string(kSymbolLists[i]) + " as string()");
  const xhost::ClassInfo &number = host().cls("NSLocaleNumberZRV");
  EXPECT_EQ(number.record->propertyCount, 33u);
  EXPECT_EQ(number.record->methodCount, 2u);
  EXPECT_EQ(std::string(number.record->methods[0].declaration), "Constructor");
  for (const xhost::ClassInfo *cls : {&date, &number})
    for (const xhost::Member &m : cls->members) {
      EXPECT_NE(m.decl.name, "Handle");
      EXPECT_EQ(m.flags, m.kind == xhost::MemberKind::Property ? 0x6u : 0x4u) << m.decl.name;
    }
  for (const char *readOnly : {"nilSymbol", "notANumberSymbol", "positiveInfinitySymbol", "negativeInfinitySymbol"})
    EXPECT_EQ(host().member("NSLocaleNumberZRV", xhost::MemberKind::Property, readOnly).setter, nullptr);
  EXPECT_NE(host().member("NSLocaleNumberZRV", xhost::MemberKind::Property, "Lenient").setter, nullptr);
}

TEST_F(LocaleFormatsTest, DateConventionsOfEnglishAndGerman) {
  struct Case {
    const char *locale, *format, *am, *pm, *firstMonth, *firstWeekday;
    std::vector<std::string> narrowWeekdays;
  };
  const Case cases[] = {
      {"en_US", "MMMM d, y", "AM", "PM", "January", "Sunday", {"S", "M", "T", "W", "T", "F", "S"}},
      {"de_DE", "d. MMMM y", "AM", "PM", "Januar", "Sonntag", {"S", "M", "D", "M", "D", "F", "S"}},
  };
  for (const Case &c : cases) {
    Obj date = host().get<Obj>(locale(c.locale), "DateLong");
    EXPECT_EQ(text(date, "dateFormat"), c.format) << c.locale;
    EXPECT_EQ(text(date, "AMSymbol"), c.am) << c.locale;
    EXPECT_EQ(text(date, "PMSymbol"), c.pm) << c.locale;
    EXPECT_EQ(symbols(date, "monthSymbols").front(), c.firstMonth) << c.locale;
    EXPECT_EQ(symbols(date, "weekdaySymbols").front(), c.firstWeekday) << c.locale;
    EXPECT_EQ(symbols(date, "veryShortWeekdaySymbols"), c.narrowWeekdays) << c.locale;
    EXPECT_EQ(symbols(date, "veryShortStandaloneWeekdaySymbols"), c.narrowWeekdays) << c.locale;
    // Every list element for element, in the platform's order.
    NSDateFormatter *formatter = platformObject(date, "NSLocaleDateZRV");
    for (const char *list : kSymbolLists) {
      NSArray *expected = [formatter performSelector:sel_registerName(list)];
      EXPECT_EQ(symbols(date, list), TextsOf(expected)) << c.locale << " " << list;
      EXPECT_FALSE(symbols(date, list).empty()) << c.locale << " " << list;
    }
  }
  Obj en = host().get<Obj>(locale("en_US"), "DateLong");
  EXPECT_EQ(symbols(en, "eraSymbols"), (std::vector<std::string>{"BC", "AD"}));
  EXPECT_EQ(symbols(en, "longEraSymbols"), (std::vector<std::string>{"Before Christ", "Anno Domini"}));
  EXPECT_EQ(symbols(en, "shortQuarterSymbols"), (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4"}));
  EXPECT_EQ(symbols(en, "veryShortMonthSymbols").size(), 12u);
  EXPECT_EQ(symbols(en, "shortStandaloneWeekdaySymbols").front(), "Sun");
}

TEST_F(LocaleFormatsTest, NumberConventionsOfEnglishAndGerman) {
  struct Case {
    const char *property, *en, *de;
  };
  const Case cases[] = {
      {"currencyGroupingSeparator", ",", "."},
      {"negativeFormat", "-\u00A4#,##0.00", "-#,##0.00\u00A0\u00A4"},
      {"positiveFormat", "\u00A4#,##0.00", "#,##0.00\u00A0\u00A4"},
      {"decimalSeparator", ".", ","},
      {"currencyDecimalSeparator", ".", ","},
      {"groupingSeparator", ",", "."},
      {"positivePrefix", "$", ""},
      {"positiveSuffix", "", "\u00A0\u20AC"},
      {"negativePrefix", "-$", "-"},
      {"negativeSuffix", "", "\u00A0\u20AC"},
      {"currencyCode", "USD", "EUR"},
      {"currencySymbol", "$", "\u20AC"},
      {"internationalCurrencySymbol", "USD", "EUR"},
      {"percentSymbol", "%", "%"},
      {"perMillSymbol", "\u2030", "\u2030"},
      {"minusSign", "-", "-"},
      {"plusSign", "+", "+"},
      {"exponentSymbol", "E", "E"},
      {"format", "\u00A4#,##0.00;-\u00A4#,##0.00", "#,##0.00\u00A0\u00A4;-#,##0.00\u00A0\u00A4"},
  };
  Obj en = host().get<Obj>(locale("en_US"), "NumberCurrency");
  Obj de = host().get<Obj>(locale("de_DE"), "NumberCurrency");
  for (const Case &c : cases) {
    EXPECT_EQ(text(en, c.property), c.en) << c.property;
    EXPECT_EQ(text(de, c.property), c.de) << c.property;
  }
  // The rest as the platform answers them.
  for (const Obj &o : {en, de}) {
    NSNumberFormatter *platform = platformObject(o, "NSLocaleNumberZRV");
    const std::pair<const char *, NSString *> rest[] = {
        {"zeroSymbol", [platform zeroSymbol]},
        {"nilSymbol", [platform nilSymbol]},
        {"notANumberSymbol", [platform notANumberSymbol]},
        {"positiveInfinitySymbol", [platform positiveInfinitySymbol]},
        {"negativeInfinitySymbol", [platform negativeInfinitySymbol]},
        {"paddingCharacter", [platform paddingCharacter]},
        {"thousandSeparator", [platform thousandSeparator]},
    };
    for (auto &r : rest) EXPECT_EQ(text(o, r.first), TextOf(r.second)) << r.first;
    const std::pair<const char *, BOOL> flags[] = {
        {"hasThousandSeparators", [platform hasThousandSeparators]},
        {"usesGroupingSeparator", [platform usesGroupingSeparator]},
        {"Lenient", [platform isLenient]},
        {"usesSignificantDigits", [platform usesSignificantDigits]},
        {"PartialStringValidationEnabled", [platform isPartialStringValidationEnabled]},
        {"localizesFormat", NO},
        {"alwaysShowsDecimalSeparator", [platform alwaysShowsDecimalSeparator]},
    };
    for (auto &f : flags) EXPECT_EQ(host().get<bool>(o, f.first), bool(f.second)) << f.first;
  }
}

TEST_F(LocaleFormatsTest, EverySetterReadsBack) {
  Obj number = host().get<Obj>(locale("de_DE"), "NumberDecimal");
  const std::pair<const char *, const char *> texts[] = {
      {"currencyGroupingSeparator", "'"},
      {"decimalSeparator", "\u00B7"},
      {"currencyDecimalSeparator", ":"},
      {"groupingSeparator", "_"},
      {"zeroSymbol", "null"},
      {"positivePrefix", "+"},
      {"positiveSuffix", " pos"},
      {"negativePrefix", "("},
      {"negativeSuffix", ")"},
      {"currencyCode", "CHF"},
      {"currencySymbol", "Fr."},
      {"internationalCurrencySymbol", "CHF"},
      {"percentSymbol", "pct"},
      {"perMillSymbol", "pm"},
      {"minusSign", "\u2212"},
      {"plusSign", "plus"},
      {"exponentSymbol", "e"},
      {"paddingCharacter", "*"},
      {"thousandSeparator", " "},
      {"positiveFormat", "#,##0.00"},
      {"negativeFormat", "-#,##0.00"},
  };
  for (auto &t : texts) {
    host().set<Str>(number, t.first, host().str(t.second));
    EXPECT_EQ(text(number, t.first), t.second) << t.first;
  }
  host().set<Str>(number, "format", host().str("0.0;-0.0"));
  EXPECT_EQ(text(number, "format"), "0.0;-0.0");
  for (const char *flag : {"hasThousandSeparators", "usesGroupingSeparator", "Lenient", "usesSignificantDigits",
                           "PartialStringValidationEnabled", "localizesFormat", "alwaysShowsDecimalSeparator"}) {
    const bool was = host().get<bool>(number, flag);
    host().set<bool>(number, flag, !was);
    EXPECT_EQ(host().get<bool>(number, flag), !was) << flag;
    host().set<bool>(number, flag, was);
    EXPECT_EQ(host().get<bool>(number, flag), was) << flag;
  }
  host().set<bool>(number, "Lenient", true);
  host().set<bool>(number, "hasThousandSeparators", false);
  EXPECT_TRUE(host().get<bool>(number, "Lenient"));
  EXPECT_FALSE(host().get<bool>(number, "hasThousandSeparators"));
  // A nil host string reaches the platform as nil, which keeps no symbol.
  host().set<Str>(number, "zeroSymbol", Str());
  EXPECT_EQ(TextOf([(NSNumberFormatter *)platformObject(number, "NSLocaleNumberZRV") zeroSymbol]), "");
  EXPECT_EQ(text(number, "zeroSymbol"), "");
}

// A currency code brings its symbol in the formatter's locale with it.
TEST_F(LocaleFormatsTest, ACurrencyCodeSetsItsSymbol) {
  Obj de = host().get<Obj>(locale("de_DE"), "NumberCurrency");
  host().set<Str>(de, "currencyCode", host().str("USD"));
  const std::pair<const char *, const char *> answers[] = {
      {"currencyCode", "USD"},
      {"currencySymbol", "$"},
      {"internationalCurrencySymbol", "USD"},
      {"positiveSuffix", "\u00A0$"},
      {"negativeSuffix", "\u00A0$"},
      {"positiveFormat", "#,##0.00\u00A0\u00A4"},
  };
  for (auto &a : answers) EXPECT_EQ(text(de, a.first), a.second) << a.first;
  // A symbol set afterwards is the formatter's own.
  host().set<Str>(de, "currencySymbol", host().str("US$"));
  EXPECT_EQ(text(de, "currencySymbol"), "US$");
  EXPECT_EQ(text(de, "positiveSuffix"), "\u00A0US$");
  EXPECT_EQ(text(de, "currencyCode"), "USD");
}

// Grouping separators are used where the style's format groups, unless set.
TEST_F(LocaleFormatsTest, UsesGroupingSeparatorFollowsTheStyle) {
  const std::pair<const char *, bool> styles[] = {
      {"NumberDecimal", true}, {"NumberCurrency", true}, {"NumberPercent", true}, {"NumberScientific", false},
      {"NumberSpellOut", false},
  };
  for (const char *name : {"en_US", "de_DE"})
    for (auto &style : styles) {
      Obj number = host().get<Obj>(locale(name), style.first);
      EXPECT_EQ(host().get<bool>(number, "usesGroupingSeparator"), style.second) << name << " " << style.first;
      host().set<bool>(number, "usesGroupingSeparator", !style.second);
      EXPECT_EQ(host().get<bool>(number, "usesGroupingSeparator"), !style.second) << name << " " << style.first;
    }
  EXPECT_FALSE(host().get<bool>(host().construct("NSLocaleNumberZRV", "Constructor"), "usesGroupingSeparator"));
}

// Texts of any length read back whole.
TEST_F(LocaleFormatsTest, LongTextsReadBackWhole) {
  Obj number = host().get<Obj>(locale("de_DE"), "NumberCurrency");
  std::string longText;
  for (int i = 0; i < 1500; i++) longText += char('a' + i % 26);
  for (const char *property :
       {"currencyGroupingSeparator", "decimalSeparator", "currencyDecimalSeparator", "groupingSeparator", "zeroSymbol",
        "positivePrefix", "positiveSuffix", "negativePrefix", "negativeSuffix", "currencySymbol",
        "internationalCurrencySymbol", "percentSymbol", "perMillSymbol", "minusSign", "plusSign", "exponentSymbol",
        "positiveFormat", "negativeFormat"}) {
    host().set<Str>(number, property, host().str(longText));
    EXPECT_EQ(text(number, property), longText) << property;
    host().set<Str>(number, property, host().str("x"));
    EXPECT_EQ(text(number, property), "x") << property;
  }
}

TEST_F(LocaleFormatsTest, ConstructorsWithAndWithoutALocale) {
  NSString *platformDefault = [[[[[NSDateFormatter alloc] init] autorelease] locale] localeIdentifier];
  Obj plainDate = host().construct("NSLocaleDateZRV", "Constructor");
  NSDateFormatter *date = platformObject(plainDate, "NSLocaleDateZRV");
  EXPECT_EQ(TextOf([[date locale] localeIdentifier]), TextOf(platformDefault));
  EXPECT_EQ([date dateStyle], NSDateFormatterNoStyle);
  EXPECT_EQ([date timeStyle], NSDateFormatterNoStyle);
  EXPECT_EQ(symbols(plainDate, "monthSymbols").size(), 12u);

  Obj germanDate = host().construct("NSLocaleDateZRV", "Constructor(locale as NSLocaleZRV)", locale("de_DE"));
  EXPECT_EQ(TextOf([[(NSDateFormatter *)platformObject(germanDate, "NSLocaleDateZRV") locale] localeIdentifier]),
            "de_DE");
  EXPECT_EQ(symbols(germanDate, "monthSymbols").front(), "Januar");
  EXPECT_EQ(text(germanDate, "dateFormat"), "");

  Obj nilDate = host().construct("NSLocaleDateZRV", "Constructor(locale as NSLocaleZRV)", nullptr);
  EXPECT_EQ(TextOf([[(NSDateFormatter *)platformObject(nilDate, "NSLocaleDateZRV") locale] localeIdentifier]),
            TextOf(platformDefault));
  Obj bareLocale = host().new_object("NSLocaleZRV");
  EXPECT_TRUE(host().construct("NSLocaleDateZRV", "Constructor(locale as NSLocaleZRV)", bareLocale));

  Obj plainNumber = host().construct("NSLocaleNumberZRV", "Constructor");
  NSNumberFormatter *number = platformObject(plainNumber, "NSLocaleNumberZRV");
  EXPECT_EQ([number numberStyle], NSNumberFormatterNoStyle);
  Obj germanNumber = host().construct("NSLocaleNumberZRV", "Constructor(locale as NSLocaleZRV)", locale("de_DE"));
  EXPECT_EQ(text(germanNumber, "decimalSeparator"), ",");
  EXPECT_EQ(text(germanNumber, "currencyCode"), "EUR");
  Obj nilNumber = host().construct("NSLocaleNumberZRV", "Constructor(locale as NSLocaleZRV)", nullptr);
  EXPECT_TRUE(nilNumber);
}

TEST_F(LocaleFormatsTest, SecondConstructorRaisesAndKeepsTheFormatter) {
  Obj date = host().construct("NSLocaleDateZRV", "Constructor(locale as NSLocaleZRV)", locale("de_DE"));
  EXPECT_HOST_EXCEPTION(host().call(date, "Constructor"), "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_EQ(symbols(date, "monthSymbols").front(), "Januar");
  Obj number = host().construct("NSLocaleNumberZRV", "Constructor(locale as NSLocaleZRV)", locale("de_DE"));
  EXPECT_HOST_EXCEPTION(host().call(number, "Constructor(locale as NSLocaleZRV)", locale("en_US")),
                        "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_EQ(text(number, "decimalSeparator"), ",");
}

TEST_F(LocaleFormatsTest, ObjectsWithoutAFormatterAnswerEmpty) {
  Obj date = host().new_object("NSLocaleDateZRV");
  for (const char *property : {"dateFormat", "AMSymbol", "PMSymbol"}) EXPECT_EQ(text(date, property), "");
  for (const char *list : kSymbolLists) {
    Obj array = host().call<Obj>(date, list);
    ASSERT_TRUE(array) << list;
    EXPECT_EQ(host().ubound(array), -1) << list;
  }
  Obj number = host().new_object("NSLocaleNumberZRV");
  host().set<Str>(number, "decimalSeparator", host().str(","));
  host().set<bool>(number, "Lenient", true);
  EXPECT_EQ(text(number, "decimalSeparator"), "");
  EXPECT_FALSE(host().get<bool>(number, "Lenient"));
}

}  // namespace
