// Locales with NSLocaleZRV, and their date and number conventions with
// NSLocaleDateZRV and NSLocaleNumberZRV. Every locale is made by its
// identifier, so the output does not depend on the machine's settings.

// Codes, separators and symbols of a few locales.
For Each identifier As String In Array("en_US", "fr_FR", "de_CH", "ja_JP", "zh_Hant_TW")
  Var l As New NSLocaleZRV(identifier)
  Print l.localeIdentifier + ": language " + l.languageCode + ", region " + l.regionCode + ", script [" + l.scriptCode + _
    "], currency " + l.currencyCode + " " + l.currencySymbol + ", decimal " + l.decimalSeparator + _
    ", quotes " + l.quotationBeginDelimiter + "..." + l.quotationEndDelimiter + ", metric " + Str(l.usesMetricSystem)
Next

// Names of codes, in the locale's own language.
Var swiss As New NSLocaleZRV("de_CH")
Print "de_CH names:    " + swiss.localizedStringForCountryCode("FR") + ", " + swiss.localizedStringForLanguageCode("ja") + _
  ", " + swiss.localizedStringForCurrencyCode("JPY") + ", " + swiss.localizedStringForLocaleIdentifier("zh_Hant_TW")
Print "by key:         " + swiss.displayName(NSLocaleZRV.NSLocaleCountryCode, "JP") + ", " + _
  swiss.GetString(NSLocaleZRV.NSLocaleCurrencyCode) + ", language tag " + swiss.languageIdentifier

// Class-level facts.
Print "Windows 0x0407: " + NSLocaleZRV.localeIdentifierFromWindowsLocaleCode(&h0407) + ", de_CH is " + _
  Str(NSLocaleZRV.windowsLocaleCodeFromLocaleIdentifier("de_CH"))
Print "canonical:      " + NSLocaleZRV.canonicalLocaleIdentifierFromString("en-us") + ", " + _
  NSLocaleZRV.canonicalLanguageIdentifierFromString("en_US")
Print "Arabic writes:  " + Str(NSLocaleZRV.characterDirectionForLanguage("ar") = NSLocaleZRV.NSLocaleLanguageDirectionRightToLeft)
Var codes() As String = NSLocaleZRV.ISOCountryCodes
Print "countries:      " + Str(codes.IndexOf("CH") >= 0)

// The exemplar characters of Japanese include hiragana.
Var japanese As New NSLocaleZRV("ja_JP")
Var exemplar As NSCharacterSetZRV = japanese.ExemplarCharacterSet
Print "ja exemplar:    " + Str(exemplar.characterIsMember(&h3042)) + ", Latin a " + Str(exemplar.characterIsMember(Asc("a")))

// Date conventions of each style.
Var german As New NSLocaleZRV("de_DE")
Print "de_DE dates:    " + german.DateShort.dateFormat + " | " + german.DateMedium.dateFormat + " | " + _
  german.DateLong.dateFormat + " | " + german.DateFull.dateFormat
Var months() As String = german.DateLong.monthSymbols
Var narrow() As String = german.DateLong.veryShortWeekdaySymbols
Print "de_DE names:    " + months(0) + ", " + months(11) + "; weekdays " + Join(narrow, " ")

// Number conventions of each style.
Var english As New NSLocaleZRV("en_US")
Print "en_US numbers:  " + english.NumberDecimal.positiveFormat + " | " + english.NumberCurrency.positiveFormat + " | " + _
  english.NumberPercent.positiveFormat + " | " + english.NumberScientific.positiveFormat
Var euros As NSLocaleNumberZRV = german.NumberCurrency
Print "de_DE currency: " + euros.positiveFormat + ", prefix [" + euros.positivePrefix + "], suffix [" + euros.positiveSuffix + "]"

// A convention object is the reader's own: changing it changes no other.
euros.currencySymbol = "EUR"
euros.Lenient = True
Print "changed:        " + euros.currencySymbol + ", lenient " + Str(euros.Lenient) + "; fresh " + german.NumberCurrency.currencySymbol

// Objects of their own, with or without a locale.
Var ownDates As New NSLocaleDateZRV(japanese)
Var japaneseMonths() As String = ownDates.monthSymbols
Print "ja months:      " + japaneseMonths(0) + ", AM " + ownDates.AMSymbol
Var ownNumbers As New NSLocaleNumberZRV(swiss)
Print "de_CH grouping: " + ownNumbers.groupingSeparator

Try
  swiss.Constructor("fr_FR")
Catch e As UnsupportedOperationException
  Print "again:          " + e.Message
End Try
