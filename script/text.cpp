// Text through ICU, the system's Unicode services: UTF-8, UTF-16 and code
// points, full case mapping, and the folding case-insensitive comparison
// and search use.
#include "runtime.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>

namespace xscript {

namespace {
// ICU's two passes: the length the result needs, then the result.
template <class Out, class Fill>
Out filled(Fill fill) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  // With no buffer and no capacity ICU only measures: it stores the length in n and sets err to
  // U_BUFFER_OVERFLOW_ERROR. ICU functions return at once when handed a failing code, so err must
  // be cleared before the second pass or nothing would be written.
  fill(nullptr, 0, &n, &err);
  Out out(size_t(n), typename Out::value_type{});
  err = U_ZERO_ERROR;
  // The length pointer is null on this pass, so a fill that stores the length itself has to check
  // for that, as case_mapped does.
  fill(out.data(), n, nullptr, &err);
  return out;
}
}  // namespace

// Ill-formed bytes become U+FFFD instead of failing the conversion.
std::u16string utf16_of(const std::string &utf8) {
  return filled<std::u16string>([&](char16_t *to, int32_t capacity, int32_t *length, UErrorCode *err) {
    u_strFromUTF8WithSub(to, capacity, length, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr, err);
  });
}

std::string utf8_of(const std::u16string &text) {
  return filled<std::string>([&](char *to, int32_t capacity, int32_t *length, UErrorCode *err) {
    u_strToUTF8WithSub(to, capacity, length, text.data(), int32_t(text.size()), 0xFFFD, nullptr, err);
  });
}

std::u32string code_points(const std::string &utf8) {
  // ICU converts UTF-32 from and to UTF-16 only, hence the detour. U+1F600 is four bytes in UTF-8,
  // two units in wide and one element of the result.
  std::u16string wide = utf16_of(utf8);
  return filled<std::u32string>([&](char32_t *to, int32_t capacity, int32_t *length, UErrorCode *err) {
    u_strToUTF32WithSub(reinterpret_cast<UChar32 *>(to), capacity, length, wide.data(), int32_t(wide.size()), 0xFFFD,
                        nullptr, err);
  });
}

std::string utf8_of(const std::u32string &text) {
  return utf8_of(filled<std::u16string>([&](char16_t *to, int32_t capacity, int32_t *length, UErrorCode *err) {
    u_strFromUTF32WithSub(to, capacity, length, reinterpret_cast<const UChar32 *>(text.data()), int32_t(text.size()),
                          0xFFFD, nullptr, err);
  }));
}

namespace {
using CaseMap = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *, UErrorCode *);
// The result may be longer than the text: "ß" in capitals is "SS", one unit turned into two. That
// is why the length is measured by running the map itself and not taken from the input.
std::string case_mapped(const std::string &utf8, CaseMap map) {
  std::u16string from = utf16_of(utf8);
  return utf8_of(filled<std::u16string>([&](char16_t *to, int32_t capacity, int32_t *length, UErrorCode *err) {
    int32_t n = map(to, capacity, from.data(), int32_t(from.size()), "", err);
    if (length) *length = n;
  }));
}
// Drops the break iterator argument that u_strToTitle has beyond the other two maps, so that it
// fits CaseMap.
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
  // Without a collator the order is that of the bytes, and case_sensitive plays no part.
  if (U_FAILURE(err)) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  // Secondary strength ignores case but still tells accents apart: "a" equals "A" and differs from
  // "á". Tertiary strength tells case apart too.
  ucol_setStrength(c.get(), case_sensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
  std::u16string x = utf16_of(a), y = utf16_of(b);
  UCollationResult r = ucol_strcoll(c.get(), reinterpret_cast<const UChar *>(x.data()), int32_t(x.size()),
                                    reinterpret_cast<const UChar *>(y.data()), int32_t(y.size()));
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace xscript
