// NSLocaleZRV as Xojo code uses it. Every locale is made by identifier: the
// machine's own language settings play no part.
#include "debug_log.h"
#include "plugin_test.h"

#import <Foundation/Foundation.h>
#include <objc/runtime.h>

#include <algorithm>
#include <string>
#include <vector>

using tessik_test::DebugLog;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;

namespace {

id RaisingCurrentLocale(id, SEL) {
  [NSException raise:NSInternalInconsistencyException format:@"no current locale"];
  return nil;
}

constexpr const char *kAlreadyInitialized = "Constructor called too often. Object is already initialized.";

std::string TextOf(NSString *text) { return text ? [text UTF8String] : ""; }

bool Contains(const std::vector<std::string> &list, const std::string &item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

class LocaleTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj locale(const char *identifier) {
    return host().construct("NSLocaleZRV", "Constructor(Identifier as string)", identifier);
  }
  std::string text(const Obj &o, const char *property) { return host().get<std::string>(o, property); }
  template <class... A>
  std::string sharedText(const char *declaration, A... args) {
    return host().call_shared<std::string>("NSLocaleZRV", declaration, args...);
  }
  std::vector<std::string> list(const char *declaration) {
    return host().strings_of(host().call_shared<Obj>("NSLocaleZRV", declaration));
  }
  id platformObject(const Obj &o, const char *cls) { return *(id *)host().instance_data(o.get(), cls); }
};

TEST_F(LocaleTest, RecordReadsLikeItsMemberTable) {
  const xhost::ClassInfo &cls = host().cls("NSLocaleZRV");
  EXPECT_EQ(cls.super, nullptr);
  EXPECT_EQ(cls.record->mFlags, 0x4u);
  EXPECT_EQ(cls.record->propertyCount, 30u);
  EXPECT_EQ(cls.record->methodCount, 14u);
  EXPECT_EQ(cls.record->constantCount, 5u);
  EXPECT_EQ(cls.record->sharedMethodCount, 47u);
  EXPECT_EQ(host().find_class("NSLocaleZRV")->members.front().decl.name, "localeIdentifier");
  for (const xhost::Member &m : cls.members) {
    EXPECT_NE(m.decl.name, "Handle");
    if (m.kind == MemberKind::Property) {
      const bool date = m.decl.name.rfind("Date", 0) == 0;
      EXPECT_EQ(m.flags, date ? 0x30au : 0x6u) << m.decl.name;
      EXPECT_EQ(m.setter, nullptr) << m.decl.name;
    }
  }
  const std::pair<const char *, const char *> constants[] = {
      {"NSLocaleLanguageDirectionUnknown", "0"},     {"NSLocaleLanguageDirectionLeftToRight", "1"},
      {"NSLocaleLanguageDirectionRightToLeft", "2"}, {"NSLocaleLanguageDirectionTopToBottom", "3"},
      {"NSLocaleLanguageDirectionBottomToTop", "4"},
  };
  for (auto &c : constants) EXPECT_EQ(host().constant("NSLocaleZRV", c.first), c.second) << c.first;
}

TEST_F(LocaleTest, IdentifierFactsOfFiveLocales) {
  struct Case {
    const char *identifier, *language, *region, *script, *languageIdentifier, *currency, *symbol, *decimal,
        *grouping, *quoteBegin, *quoteEnd, *alternateBegin, *alternateEnd, *measurement;
    bool metric;
  };
  const Case cases[] = {
      {"en_US", "en", "US", "", "en-US", "USD", "$", ".", ",", "\u201C", "\u201D", "\u2018", "\u2019", "U.S.",
       false},
      {"fr_FR", "fr", "FR", "", "fr-FR", "EUR", "\u20AC", ",", "\u202F", "\u00AB", "\u00BB", "\u00AB", "\u00BB",
       "Metric", true},
      {"de_CH", "de", "CH", "", "de-CH", "CHF", "CHF", ".", "\u2019", "\u201E", "\u201C", "\u201A", "\u2018",
       "Metric", true},
      {"ja_JP", "ja", "JP", "", "ja-JP", "JPY", "\uFFE5", ".", ",", "\u300C", "\u300D", "\u300E", "\u300F",
       "Metric", true},
      {"zh_Hant_TW", "zh", "TW", "Hant", "zh-Hant-TW", "TWD", "$", ".", ",", "\u300C", "\u300D", "\u300E",
       "\u300F", "Metric", true},
  };
  for (const Case &c : cases) {
    Obj l = locale(c.identifier);
    EXPECT_EQ(text(l, "localeIdentifier"), c.identifier);
    EXPECT_EQ(text(l, "Identifier"), c.identifier);
    EXPECT_EQ(text(l, "languageCode"), c.language) << c.identifier;
    EXPECT_EQ(text(l, "regionCode"), c.region) << c.identifier;
    EXPECT_EQ(text(l, "countryCode"), c.region) << c.identifier;
    EXPECT_EQ(text(l, "scriptCode"), c.script) << c.identifier;
    EXPECT_EQ(text(l, "variantCode"), "") << c.identifier;
    EXPECT_EQ(text(l, "languageIdentifier"), c.languageIdentifier) << c.identifier;
    EXPECT_EQ(text(l, "calendarIdentifier"), "gregorian") << c.identifier;
    EXPECT_EQ(text(l, "collatorIdentifier"), c.identifier) << c.identifier;
    EXPECT_EQ(text(l, "currencyCode"), c.currency) << c.identifier;
    EXPECT_EQ(text(l, "currencySymbol"), c.symbol) << c.identifier;
    EXPECT_EQ(text(l, "decimalSeparator"), c.decimal) << c.identifier;
    EXPECT_EQ(text(l, "groupingSeparator"), c.grouping) << c.identifier;
    EXPECT_EQ(text(l, "quotationBeginDelimiter"), c.quoteBegin) << c.identifier;
    EXPECT_EQ(text(l, "quotationEndDelimiter"), c.quoteEnd) << c.identifier;
    EXPECT_EQ(text(l, "alternateQuotationBeginDelimiter"), c.alternateBegin) << c.identifier;
    EXPECT_EQ(text(l, "alternateQuotationEndDelimiter"), c.alternateEnd) << c.identifier;
    EXPECT_EQ(text(l, "MeasurementSystem"), c.measurement) << c.identifier;
    EXPECT_EQ(host().get<bool>(l, "usesMetricSystem"), c.metric) << c.identifier;
  }
  EXPECT_EQ(text(locale("en_US_POSIX"), "variantCode"), "POSIX");
  EXPECT_EQ(text(locale("de_DE@collation=phonebook"), "collationIdentifier"), "phonebook");
}

TEST_F(LocaleTest, NamesOfCodesInTheLocalesLanguage) {
  struct Case {
    const char *locale, *declaration, *code, *name;
  };
  const Case cases[] = {
      {"en_US", "localizedStringForCountryCode", "FR", "France"},
      {"de_CH", "localizedStringForCountryCode", "FR", "Frankreich"},
      {"ja_JP", "localizedStringForCountryCode", "FR", "\u30D5\u30E9\u30F3\u30B9"},
      {"fr_FR", "localizedStringForLanguageCode", "de", "allemand"},
      {"de_CH", "localizedStringForLanguageCode", "fr", "Franz\u00F6sisch"},
      {"en_US", "localizedStringForLocaleIdentifier", "fr_FR", "French (France)"},
      {"de_CH", "localizedStringForLocaleIdentifier", "zh_Hant_TW", "Chinesisch (Traditionell, Taiwan)"},
      {"en_US", "localizedStringForScriptCode", "Latn", "Latin"},
      {"de_CH", "localizedStringForScriptCode", "Latn", "Lateinisch"},
      {"en_US", "localizedStringForVariantCode", "POSIX", "Computer"},
      {"en_US", "localizedStringForCalendarIdentifier", "gregorian", "Gregorian Calendar"},
      {"de_CH", "localizedStringForCalendarIdentifier", "japanese", "Japanischer Kalender"},
      {"en_US", "localizedStringForCollationIdentifier", "phonebook", "Phonebook Sort Order"},
      {"en_US", "localizedStringForCurrencyCode", "EUR", "Euro"},
      {"de_CH", "localizedStringForCurrencyCode", "USD", "US-Dollar"},
      {"en_US", "localizedStringForCollatorIdentifier", "de", "German"},
      {"en_US", "localizedStringForCountryCode", "XX", ""},
      {"en_US", "localizedStringForLanguageCode", "qq", ""},
      {"en_US", "localizedStringForCurrencyCode", "XQQ", ""},
      {"en_US", "localizedStringForCountryCode", "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(host().call<std::string>(locale(c.locale), c.declaration, c.code), c.name)
        << c.locale << " " << c.declaration << " " << c.code;
}

TEST_F(LocaleTest, DisplayNamesByKeyAnswerAsTheNamesOfTheirCodes) {
  Obj de = locale("de_CH");
  struct Case {
    const char *key, *value, *name;
  };
  const Case cases[] = {
      {"NSLocaleCountryCode", "FR", "Frankreich"},
      {"NSLocaleLanguageCode", "fr", "Franz\u00F6sisch"},
      {"NSLocaleIdentifier", "fr_FR", "Franz\u00F6sisch (Frankreich)"},
      {"NSLocaleScriptCode", "Latn", "Lateinisch"},
      {"NSLocaleCurrencyCode", "EUR", "Euro"},
      {"NSLocaleCalendar", "gregorian", "Gregorianischer Kalender"},
      {"NSLocaleExemplarCharacterSet", "abc", ""},
  };
  for (const Case &c : cases) {
    std::string key = sharedText((std::string(c.key) + " as string").c_str());
    EXPECT_EQ(host().call<std::string>(de, "displayName", key, c.value), c.name) << c.key;
  }
  Obj bare = host().new_object("NSLocaleZRV");
  EXPECT_EQ(host().call<std::string>(bare, "displayName", "NSLocaleCountryCode", "FR"), "");
  EXPECT_EQ(host().call<std::string>(bare, "localizedStringForCountryCode", "FR"), "");
  EXPECT_EQ(text(bare, "localeIdentifier"), "");
  EXPECT_FALSE(host().get<bool>(bare, "usesMetricSystem"));
}

TEST_F(LocaleTest, GetStringAnswersStringValuesOnly) {
  Obj l = locale("fr_FR");
  auto key = [&](const char *name) { return sharedText((std::string(name) + " as string").c_str()); };
  EXPECT_EQ(host().call<std::string>(l, "GetString", key("NSLocaleIdentifier")), text(l, "Identifier"));
  EXPECT_EQ(host().call<std::string>(l, "GetString", key("NSLocaleCurrencyCode")), "EUR");
  EXPECT_EQ(host().call<std::string>(l, "GetString", key("NSLocaleUsesMetricSystem")), "");
  EXPECT_EQ(host().call<std::string>(l, "GetString", key("NSLocaleExemplarCharacterSet")), "");
  EXPECT_EQ(host().call<std::string>(l, "GetString", key("NSLocaleCalendar")), "");
  EXPECT_EQ(host().call<std::string>(l, "GetString", "no such key"), "");
  EXPECT_EQ(host().call<std::string>(l, "GetString", Str()), "");
}

TEST_F(LocaleTest, KeyAndCalendarConstantsAreThePlatforms) {
  const std::pair<const char *, NSString *> constants[] = {
      {"NSLocaleIdentifier", NSLocaleIdentifier},
      {"NSLocaleLanguageCode", NSLocaleLanguageCode},
      {"NSLocaleCountryCode", NSLocaleCountryCode},
      {"NSLocaleScriptCode", NSLocaleScriptCode},
      {"NSLocaleVariantCode", NSLocaleVariantCode},
      {"NSLocaleExemplarCharacterSet", NSLocaleExemplarCharacterSet},
      {"NSLocaleCalendar", NSLocaleCalendar},
      {"NSLocaleCollationIdentifier", NSLocaleCollationIdentifier},
      {"NSLocaleUsesMetricSystem", NSLocaleUsesMetricSystem},
      {"NSLocaleMeasurementSystem", NSLocaleMeasurementSystem},
      {"NSLocaleDecimalSeparator", NSLocaleDecimalSeparator},
      {"NSLocaleGroupingSeparator", NSLocaleGroupingSeparator},
      {"NSLocaleCurrencySymbol", NSLocaleCurrencySymbol},
      {"NSLocaleCurrencyCode", NSLocaleCurrencyCode},
      {"NSLocaleCollatorIdentifier", NSLocaleCollatorIdentifier},
      {"NSLocaleQuotationBeginDelimiterKey", NSLocaleQuotationBeginDelimiterKey},
      {"NSLocaleQuotationEndDelimiterKey", NSLocaleQuotationEndDelimiterKey},
      {"NSLocaleAlternateQuotationBeginDelimiterKey", NSLocaleAlternateQuotationBeginDelimiterKey},
      {"NSLocaleAlternateQuotationEndDelimiterKey", NSLocaleAlternateQuotationEndDelimiterKey},
      {"NSGregorianCalendar", NSGregorianCalendar},
      {"NSBuddhistCalendar", NSBuddhistCalendar},
      {"NSChineseCalendar", NSChineseCalendar},
      {"NSHebrewCalendar", NSHebrewCalendar},
      {"NSIslamicCalendar", NSIslamicCalendar},
      {"NSIslamicCivilCalendar", NSIslamicCivilCalendar},
      {"NSJapaneseCalendar", NSJapaneseCalendar},
      {"NSRepublicOfChinaCalendar", NSRepublicOfChinaCalendar},
      {"NSPersianCalendar", NSPersianCalendar},
      {"NSIndianCalendar", NSIndianCalendar},
      {"NSISO8601Calendar", NSISO8601Calendar},
      {"NSCurrentLocaleDidChangeNotification", NSCurrentLocaleDidChangeNotification},
  };
  for (auto &c : constants)
    EXPECT_EQ(sharedText((std::string(c.first) + " as string").c_str()), TextOf(c.second)) << c.first;
  EXPECT_EQ(sharedText("NSGregorianCalendar as string"), "gregorian");
}

TEST_F(LocaleTest, SharedListsAreThePlatformsLists) {
  const std::vector<std::string> identifiers = list("availableLocaleIdentifiers");
  for (const char *i : {"en_US", "fr_FR", "de_CH", "ja_JP", "zh_Hant_TW"}) EXPECT_TRUE(Contains(identifiers, i)) << i;
  EXPECT_EQ(identifiers.size(), [[NSLocale availableLocaleIdentifiers] count]);
  EXPECT_TRUE(Contains(list("ISOLanguageCodes"), "de"));
  EXPECT_TRUE(Contains(list("ISOCountryCodes"), "CH"));
  EXPECT_TRUE(Contains(list("ISOCurrencyCodes"), "CHF"));
  EXPECT_TRUE(Contains(list("commonISOCurrencyCodes"), "EUR"));
  std::vector<std::string> preferred;
  NSArray *languages = [NSLocale preferredLanguages];
  for (NSUInteger i = 0; i < [languages count]; i++) preferred.push_back(TextOf([languages objectAtIndex:i]));
  EXPECT_EQ(list("preferredLanguages"), preferred);
}

TEST_F(LocaleTest, WindowsCodesDirectionsAndCanonicalForms) {
  EXPECT_EQ(sharedText("localeIdentifierFromWindowsLocaleCode", int64_t(0x409)), "en_US");
  EXPECT_EQ(sharedText("localeIdentifierFromWindowsLocaleCode", int64_t(0x807)), "de_CH");
  // Only the low 32 bits count.
  EXPECT_EQ(sharedText("localeIdentifierFromWindowsLocaleCode", int64_t(0x500000409LL)), "en_US");
  EXPECT_EQ(sharedText("localeIdentifierFromWindowsLocaleCode", int64_t(0xFFFF)), "");
  EXPECT_EQ(host().call_shared<int64_t>("NSLocaleZRV", "windowsLocaleCodeFromLocaleIdentifier", "en_US"), 0x409);
  EXPECT_EQ(host().call_shared<int64_t>("NSLocaleZRV", "windowsLocaleCodeFromLocaleIdentifier", "ja_JP"), 0x411);
  EXPECT_EQ(host().call_shared<int64_t>("NSLocaleZRV", "windowsLocaleCodeFromLocaleIdentifier", "qq"), 0);

  EXPECT_EQ(host().call_shared<int64_t>("NSLocaleZRV", "characterDirectionForLanguage", "ar"), 2);
  EXPECT_EQ(host().call_shared<int64_t>("NSLocaleZRV", "characterDirectionForLanguage", "en"), 1);
  EXPECT_EQ(host().call_shared<int64_t>("NSLocaleZRV", "lineDirectionForLanguage", "en"), 3);

  struct Case {
    const char *in, *locale, *language;
  };
  const Case cases[] = {
      {"en-us", "en_US", "en-US"},
      {"en_US", "en_US", "en-US"},
      {"EN", "en", "en"},
      {"zh-Hant-TW", "zh_Hant_TW", "zh-Hant-TW"},
      {"de_DE@collation=phonebook", "de_DE@collation=phonebook", "de-DE-u-co-phonebk"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sharedText("canonicalLocaleIdentifierFromString", c.in), c.locale) << c.in;
    EXPECT_EQ(sharedText("canonicalLanguageIdentifierFromString", c.in), c.language) << c.in;
  }
  EXPECT_EQ(sharedText("canonicalLocaleIdentifierFromString", Str()), "");
}

TEST_F(LocaleTest, TheSamePlatformLocaleIsTheSameHostObject) {
  Obj first = host().call_shared<Obj>("NSLocaleZRV", "currentLocale");
  Obj second = host().call_shared<Obj>("NSLocaleZRV", "currentLocale");
  ASSERT_TRUE(first);
  if (platformObject(first, "NSLocaleZRV") == platformObject(second, "NSLocaleZRV")) {
    EXPECT_EQ(first.get(), second.get());
  }
  Obj made = host().call_shared<Obj>("NSLocaleZRV", "localeWithLocaleIdentifier", "de_CH");
  ASSERT_TRUE(made);
  EXPECT_EQ(text(made, "localeIdentifier"), "de_CH");
  EXPECT_TRUE(host().call_shared<Obj>("NSLocaleZRV", "systemLocale"));
  EXPECT_TRUE(host().call_shared<Obj>("NSLocaleZRV", "autoupdatingCurrentLocale"));

  Obj current = host().construct("NSLocaleZRV", "Constructor");
  EXPECT_EQ(platformObject(current, "NSLocaleZRV"), [NSLocale currentLocale]);
}

// The constructor's own pool goes while the exception passes; the exception
// still arrives whole.
TEST_F(LocaleTest, APlatformExceptionInTheConstructorArrives) {
  Method current = class_getClassMethod([NSLocale class], @selector(currentLocale));
  IMP platform = method_setImplementation(current, (IMP)RaisingCurrentLocale);
  Obj l = host().new_object("NSLocaleZRV");
  EXPECT_HOST_EXCEPTION(host().call(l, "Constructor"), "NSExceptionZRV",
                        "A Cocoa NSInternalInconsistencyException was not handled: no current locale");
  method_setImplementation(current, platform);
  EXPECT_EQ(platformObject(l, "NSLocaleZRV"), nil);
}

TEST_F(LocaleTest, SecondConstructorRaisesAndKeepsTheLocale) {
  Obj l = locale("ja_JP");
  EXPECT_HOST_EXCEPTION(host().call(l, "Constructor"), "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_HOST_EXCEPTION(host().call(l, "Constructor(Identifier as string)", "fr_FR"),
                        "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_EQ(text(l, "localeIdentifier"), "ja_JP");
}

TEST_F(LocaleTest, ExemplarSetIsACharacterSetObject) {
  Obj ja = host().call<Obj>(locale("ja_JP"), "ExemplarCharacterSet");
  ASSERT_TRUE(ja);
  EXPECT_EQ(host().class_of(ja.get()), "NSCharacterSetZRV");
  EXPECT_TRUE(host().call<bool>(ja, "characterIsMember", int64_t(0x3042)));  // HIRAGANA A
  Obj en = host().call<Obj>(locale("en_US"), "ExemplarCharacterSet");
  ASSERT_TRUE(en);
  EXPECT_TRUE(host().call<bool>(en, "characterIsMember", int64_t('a')));
  EXPECT_FALSE(host().call<bool>(en, "characterIsMember", int64_t(0x3042)));
  EXPECT_FALSE(host().call<Obj>(host().new_object("NSLocaleZRV"), "ExemplarCharacterSet"));
}

// What the formatter behind each Date and Number property was given.
TEST_F(LocaleTest, ConventionObjectsHaveTheirStyleAndLocale) {
  Obj de = locale("de_DE");
  const std::pair<const char *, NSDateFormatterStyle> dates[] = {
      {"DateShort", NSDateFormatterShortStyle},
      {"DateMedium", NSDateFormatterMediumStyle},
      {"DateLong", NSDateFormatterLongStyle},
      {"DateFull", NSDateFormatterFullStyle},
  };
  for (auto &d : dates) {
    Obj o = host().get<Obj>(de, d.first);
    ASSERT_TRUE(o) << d.first;
    EXPECT_EQ(host().class_of(o.get()), "NSLocaleDateZRV");
    NSDateFormatter *f = platformObject(o, "NSLocaleDateZRV");
    EXPECT_EQ([f dateStyle], d.second) << d.first;
    EXPECT_EQ([f timeStyle], NSDateFormatterNoStyle) << d.first;
    EXPECT_EQ([f formatterBehavior], NSDateFormatterBehavior10_4) << d.first;
    EXPECT_EQ(TextOf([[f locale] localeIdentifier]), "de_DE") << d.first;
  }
  const std::pair<const char *, NSNumberFormatterStyle> numbers[] = {
      {"NumberDecimal", NSNumberFormatterDecimalStyle},
      {"NumberCurrency", NSNumberFormatterCurrencyStyle},
      {"NumberPercent", NSNumberFormatterPercentStyle},
      {"NumberScientific", NSNumberFormatterScientificStyle},
      {"NumberSpellOut", NSNumberFormatterSpellOutStyle},
  };
  for (auto &n : numbers) {
    Obj o = host().get<Obj>(de, n.first);
    ASSERT_TRUE(o) << n.first;
    EXPECT_EQ(host().class_of(o.get()), "NSLocaleNumberZRV");
    NSNumberFormatter *f = platformObject(o, "NSLocaleNumberZRV");
    EXPECT_EQ([f numberStyle], n.second) << n.first;
    EXPECT_FALSE([f localizesFormat]) << n.first;
    EXPECT_EQ([f formatterBehavior], NSNumberFormatterBehavior10_4) << n.first;
    EXPECT_EQ(TextOf([[f locale] localeIdentifier]), "de_DE") << n.first;
  }
}

TEST_F(LocaleTest, EachReadGivesANewConventionObject) {
  Obj ch = locale("de_CH");
  Obj first = host().get<Obj>(ch, "NumberCurrency");
  Obj second = host().get<Obj>(ch, "NumberCurrency");
  EXPECT_NE(first.get(), second.get());
  host().set<Str>(first, "currencySymbol", host().str("Fr."));
  EXPECT_EQ(text(first, "currencySymbol"), "Fr.");
  EXPECT_EQ(text(second, "currencySymbol"), "CHF");
  EXPECT_EQ(text(host().get<Obj>(ch, "NumberCurrency"), "currencySymbol"), "CHF");
  EXPECT_NE(host().get<Obj>(ch, "DateShort").get(), host().get<Obj>(ch, "DateShort").get());
}

TEST_F(LocaleTest, PatternsOfEveryStyleAreICUs) {
  struct Case {
    const char *locale, *property, *member, *value;
  };
  const Case cases[] = {
      {"en_US", "DateShort", "dateFormat", "M/d/yy"},
      {"en_US", "DateMedium", "dateFormat", "MMM d, y"},
      {"en_US", "DateLong", "dateFormat", "MMMM d, y"},
      {"en_US", "DateFull", "dateFormat", "EEEE, MMMM d, y"},
      {"de_DE", "DateShort", "dateFormat", "dd.MM.yy"},
      {"de_DE", "DateMedium", "dateFormat", "dd.MM.y"},
      {"de_DE", "DateLong", "dateFormat", "d. MMMM y"},
      {"de_DE", "DateFull", "dateFormat", "EEEE, d. MMMM y"},
      {"en_US", "NumberDecimal", "positiveFormat", "#,##0.###"},
      {"en_US", "NumberDecimal", "negativeFormat", "-#,##0.###"},
      {"en_US", "NumberCurrency", "positiveFormat", "\u00A4#,##0.00"},
      {"en_US", "NumberPercent", "positiveFormat", "#,##0%"},
      {"en_US", "NumberScientific", "positiveFormat", "#E0"},
      {"en_US", "NumberSpellOut", "positiveFormat", ""},
      {"de_DE", "NumberCurrency", "positiveFormat", "#,##0.00\u00A0\u00A4"},
      {"de_DE", "NumberPercent", "positiveFormat", "#,##0\u00A0%"},
      {"en_US", "NumberCurrency", "positivePrefix", "$"},
      {"de_DE", "NumberCurrency", "positiveSuffix", "\u00A0\u20AC"},
      {"en_US", "NumberSpellOut", "positivePrefix", ""},
      {"en_US", "NumberSpellOut", "currencyCode", ""},
      {"de_DE", "NumberDecimal", "decimalSeparator", ","},
      {"de_DE", "NumberDecimal", "groupingSeparator", "."},
  };
  for (const Case &c : cases)
    EXPECT_EQ(text(host().get<Obj>(locale(c.locale), c.property), c.member), c.value)
        << c.locale << " " << c.property << " " << c.member;
}

TEST_F(LocaleTest, DebugLinesNameTheSteps) {
  Obj l = locale("de_CH");
  {
    DebugLog log(host());
    Obj date = host().get<Obj>(l, "DateShort");
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 6u) << log.text();
    EXPECT_EQ(lines.front(), "ZRV Debug: GetDateFormatter");
    EXPECT_TRUE(Contains(lines, "f localeIdentifier: de_CH")) << log.text();
    EXPECT_TRUE(Contains(lines, "ref localeIdentifier: de_CH")) << log.text();
    EXPECT_EQ(lines.back(), "ref localeIdentifier: de_CH") << log.text();
  }
  {
    DebugLog log(host());
    Obj number = host().get<Obj>(l, "NumberDecimal");
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 6u) << log.text();
    EXPECT_EQ(lines.front(), "ZRV Debug: GetNumberFormatter");
    // The number formatter's lines come before it is wrapped.
    EXPECT_EQ(lines[5], "ref localeIdentifier: de_CH") << log.text();
  }
  {
    DebugLog log(host());
    Obj set = host().call<Obj>(l, "ExemplarCharacterSet");
    EXPECT_EQ(log.lines().front(), "ZRV Debug: GetExemplarCharacterSet");
  }
  {
    DebugLog log(host());
    EXPECT_HOST_EXCEPTION(host().call(l, "Constructor"), "UnsupportedOperationException", kAlreadyInitialized);
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 2u) << log.text();
    EXPECT_EQ(lines[0], "ZRV Debug: theNSLocaleConstructor");
    EXPECT_EQ(lines[1], "ref: de_CH");
  }
  {
    DebugLog log(host());
    Obj other = locale("fr_FR");
    EXPECT_EQ(log.lines().front(), "ZRV Debug: theNSLocaleConstructor2");
  }
}

}  // namespace
