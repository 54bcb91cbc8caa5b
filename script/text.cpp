// Text through ICU, the system's Unicode services: UTF-8, UTF-16 and code
// points, full case mapping, and the folding case-insensitive comparison
// and search use.
#include "runtime.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>

namespace xscript {

std::u16string utf16_of(const std::string &utf8) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  u_strFromUTF8WithSub(nullptr, 0, &n, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr, &err);
  std::u16string out(size_t(n), u'\0');
  err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar *>(out.data()), n, nullptr, utf8.data(), int32_t(utf8.size()), 0xFFFD,
                       nullptr, &err);
  return out;
}

std::string utf8_of(const std::u16string &text) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  const UChar *from = reinterpret_cast<const UChar *>(text.data());
  u_strToUTF8WithSub(nullptr, 0, &n, from, int32_t(text.size()), 0xFFFD, nullptr, &err);
  std::string out(size_t(n), '\0');
  err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), n, nullptr, from, int32_t(text.size()), 0xFFFD, nullptr, &err);
  return out;
}

std::u32string code_points(const std::string &utf8) {
  std::u16string wide = utf16_of(utf8);
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  const UChar *from = reinterpret_cast<const UChar *>(wide.data());
  u_strToUTF32WithSub(nullptr, 0, &n, from, int32_t(wide.size()), 0xFFFD, nullptr, &err);
  std::u32string out(size_t(n), U'\0');
  err = U_ZERO_ERROR;
  u_strToUTF32WithSub(reinterpret_cast<UChar32 *>(out.data()), n, nullptr, from, int32_t(wide.size()), 0xFFFD,
                      nullptr, &err);
  return out;
}

std::string utf8_of(const std::u32string &text) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  const UChar32 *from = reinterpret_cast<const UChar32 *>(text.data());
  u_strFromUTF32WithSub(nullptr, 0, &n, from, int32_t(text.size()), 0xFFFD, nullptr, &err);
  std::u16string wide(size_t(n), u'\0');
  err = U_ZERO_ERROR;
  u_strFromUTF32WithSub(reinterpret_cast<UChar *>(wide.data()), n, nullptr, from, int32_t(text.size()), 0xFFFD,
                        nullptr, &err);
  return utf8_of(wide);
}

namespace {
using CaseMap = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *, UErrorCode *);
std::string case_mapped(const std::string &utf8, CaseMap map) {
  std::u16string from = utf16_of(utf8);
  const UChar *src = reinterpret_cast<const UChar *>(from.data());
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = map(nullptr, 0, src, int32_t(from.size()), "", &err);
  std::u16string out(size_t(n), u'\0');
  err = U_ZERO_ERROR;
  map(reinterpret_cast<UChar *>(out.data()), n, src, int32_t(from.size()), "", &err);
  return utf8_of(out);
}
int32_t to_title(UChar *dest, int32_t capacity, const UChar *src, int32_t length, const char *locale, UErrorCode *err) {
  return u_strToTitle(dest, capacity, src, length, nullptr, locale, err);   // words as the word breaks find them
}
}  // namespace

std::string uppercase(const std::string &utf8) { return case_mapped(utf8, u_strToUpper); }
std::string lowercase(const std::string &utf8) { return case_mapped(utf8, u_strToLower); }
std::string titlecase(const std::string &utf8) { return case_mapped(utf8, to_title); }

// Simple folding, one code point for one, so that positions found in the
// folded text are positions in the text.
std::u32string fold_case(const std::string &utf8) {
  std::u32string s = code_points(utf8);
  for (char32_t &c : s) c = char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
  return s;
}

bool is_space(char32_t c) { return u_isUWhiteSpace(UChar32(c)); }

int collate(const std::string &a, const std::string &b, bool case_sensitive) {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UCollator, decltype(&ucol_close)> c(ucol_open("", &err), &ucol_close);
  if (U_FAILURE(err)) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  ucol_setStrength(c.get(), case_sensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
  std::u16string x = utf16_of(a), y = utf16_of(b);
  UCollationResult r = ucol_strcoll(c.get(), reinterpret_cast<const UChar *>(x.data()), int32_t(x.size()),
                                    reinterpret_cast<const UChar *>(y.data()), int32_t(y.size()));
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace xscript
