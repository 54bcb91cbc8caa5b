// Host strings: reference-counted bytes with an encoding number, converted
// between encodings with iconv.
#include "internal.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace xhost {

namespace {
// Keeps strings as reference-counted records and converts their bytes between encodings.
// new_string enters a record in live_strings with one reference; lock and unlock move the count,
// and the last unlock empties the record and moves its handle to dead_handles. The sets and counts
// change under the shared mutex. Reads go through live_record, which reports a handle that is not
// live. Conversion goes through convert_bytes, which finds both encodings in kEncodings, tries
// iconv on the whole buffer and falls back to a path through UTF-32LE that replaces what will not
// convert.
struct Encoding {
  uint32_t number;
  const char *iconv_name;
  unsigned long platform;  // NSStringEncoding
  size_t unit;             // bytes skipped over an unreadable sequence
};

// Machine byte order is little-endian on every host this runs on.
const Encoding kEncodings[] = {
    {kREALEncodingMacRoman, "MACINTOSH", 30, 1},
    {kREALEncodingUTF16, "UTF-16LE", 0x94000100, 2},
    {kREALEncodingISOLatin1, "ISO-8859-1", 5, 1},
    {kREALEncodingWindowsLatin1, "CP1252", 12, 1},
    {kREALEncodingASCII, "ASCII", 1, 1},
    {kREALEncodingUTF8, "UTF-8", 4, 1},
    {kREALEncodingUTF32, "UTF-32LE", 0x9c000100, 4},
    {kREALEncodingUTF16BE, "UTF-16BE", 0x90000100, 2},
    {kREALEncodingUTF16LE, "UTF-16LE", 0x94000100, 2},
    {kREALEncodingUTF32BE, "UTF-32BE", 0x98000100, 4},
    {kREALEncodingUTF32LE, "UTF-32LE", 0x9c000100, 4},
};

const Encoding *find_encoding(uint32_t number) {
  for (auto &e : kEncodings)
    if (e.number == number) return &e;
  return nullptr;
}

bool pure_ascii(std::string_view bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

// Bytes without an encoding read as ASCII when they are, else as MacRoman.
const Encoding *reading_encoding(std::string_view bytes, uint32_t number) {
  // One byte of 0x80 or more decides for the whole string: 41 42 reads as ASCII, 41 8E as
  // MacRoman.
  if (number == kREALEncodingNone)
    return find_encoding(pure_ascii(bytes) ? kREALEncodingASCII : kREALEncodingMacRoman);
  return find_encoding(number);
}

struct Converter {
  iconv_t cd;
  Converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != iconv_t(-1)) iconv_close(cd);
  }
  // Converts as much as it can; answers false with errno at the first
  // sequence it cannot convert, `in` pointing at it.
  bool run(const char *&in, size_t &left, std::string &out) {
    char buffer[4096];
    while (left > 0) {
      char *o = buffer;
      size_t room = sizeof buffer;
      size_t r = iconv(cd, const_cast<char **>(&in), &left, &o, &room);
      // Appended before the error test, so that what was converted ahead of a bad sequence is
      // kept.
      out.append(buffer, o - buffer);
      // E2BIG only means that the buffer is full, so the loop goes on: 10000 ASCII bytes to UTF-8
      // take rounds of 4096, 4096 and 1808.
      if (r == size_t(-1) && errno != E2BIG) return false;
    }
    return true;
  }
};

// Decodes to UTF-32LE; unreadable sequences become U+FFFD.
std::string decode(std::string_view bytes, const Encoding &from) {
  Converter c("UTF-32LE", from.iconv_name);
  std::string out;
  const char *in = bytes.data();
  size_t left = bytes.size();
  while (!c.run(in, left, out)) {
    out.append("\xFD\xFF\0\0", 4);
    // At least one byte goes each time, so the loop ends; the minimum covers a unit cut off at the
    // end. In UTF-8, 61 E2 82 gives "a" and two U+FFFD.
    size_t skip = std::min(left, from.unit);
    in += skip;
    left -= skip;
  }
  return out;
}

// Encodes UTF-32LE; characters the target cannot hold become '?'.
std::string encode(std::string_view utf32, const Encoding &to) {
  Converter c(to.iconv_name, "UTF-32LE");
  std::string out;
  const char *in = utf32.data();
  size_t left = utf32.size();
  while (!c.run(in, left, out)) {
    static const char kQuestion[4] = {'?', 0, 0, 0};
    const char *q = kQuestion;
    size_t qleft = 4;
    // The '?' goes through the same converter to get the target's width and byte order, 00 3F in
    // UTF-16BE.
    c.run(q, qleft, out);
    // A UTF-32 character is four bytes, so each lost one gives a single '?': "€5" to ISO-8859-1
    // becomes "?5".
    size_t skip = std::min<size_t>(left, 4);
    in += skip;
    left -= skip;
  }
  return out;
}
}  // namespace

bool known_encoding(uint32_t encoding) {
  return encoding == kREALEncodingNone || find_encoding(encoding) != nullptr;
}

unsigned long platform_encoding(uint32_t encoding) {
  // There are no bytes to examine here, so a missing encoding is taken as MacRoman, which includes
  // ASCII.
  const Encoding *e = find_encoding(encoding == kREALEncodingNone ? uint32_t{kREALEncodingMacRoman} : encoding);
  return e ? e->platform : 0;
}

std::optional<std::string> convert_bytes(std::string_view bytes, uint32_t from, uint32_t to) {
  if (to == kREALEncodingNone) return std::string(bytes);
  const Encoding *src = reading_encoding(bytes, from);
  const Encoding *dst = find_encoding(to);
  if (!src || !dst) return std::nullopt;
  // Bytes already labelled with the target encoding are copied without a check, unreadable
  // sequences included.
  if (src->number == dst->number && from != kREALEncodingNone) return std::string(bytes);
  // Whole buffer first; the careful path only when something does not convert.
  {
    Converter c(dst->iconv_name, src->iconv_name);
    if (c.cd == iconv_t(-1)) return std::nullopt;
    std::string out;
    const char *in = bytes.data();
    size_t left = bytes.size();
    // On failure the partial output is dropped, and the careful path starts again from the
    // untouched bytes.
    if (c.run(in, left, out)) return out;
  }
  return encode(decode(bytes, *src), *dst);
}

// ------------------------------------------------------------- the records

REALstring Host::Impl::new_string(const void *bytes, size_t length, uint32_t encoding) {
  auto *r = new StringRec{kLiveString, 1, encoding, std::string()};
  if (bytes && length) r->bytes.assign(static_cast<const char *>(bytes), length);
  auto s = reinterpret_cast<REALstring>(r);
  std::lock_guard<std::recursive_mutex> g(mutex);
  live_strings.insert(r);
  string_count++;
  return s;
}

bool Host::Impl::valid(REALstring s) const { return s && live_strings.contains(s); }

const StringRec *Host::Impl::live_record(REALstring s, const char *use) const {
  auto &self = const_cast<Impl &>(*this);  // reporting is the only change
  std::lock_guard<std::recursive_mutex> g(self.mutex);
  // The mutex is let go on return, so the record stays usable only while someone holds a reference
  // to the string.
  if (valid(s)) return record(s);
  self.handle_error(use, s, "string");
  return nullptr;
}

// The mutex is held across the check and the count's change.
void Host::Impl::lock(REALstring s) {
  if (!s) return;
  std::lock_guard<std::recursive_mutex> g(mutex);
  if (const StringRec *live = live_record(s, "lock")) const_cast<StringRec *>(live)->refs++;
}

void Host::Impl::unlock(REALstring s) {
  if (!s) return;
  std::lock_guard<std::recursive_mutex> g(mutex);
  StringRec *r = const_cast<StringRec *>(live_record(s, "unlock"));
  if (!r) return;
  if (--r->refs > 0) return;
  r->magic = kDeadString;
  r->bytes.clear();
  r->bytes.shrink_to_fit();
  live_strings.erase(r);
  string_count--;
  bury(r);
}

std::optional<std::string> Host::Impl::convert(REALstring s, uint32_t to) const {
  // Null converts to empty text; nullopt is kept for a dead handle or an impossible conversion.
  if (!s) return std::string();
  const StringRec *r = live_record(s, "conversion");
  if (!r) return std::nullopt;
  return convert_bytes(r->bytes, r->encoding, to);
}

// ------------------------------------------------------------ the host API

Str Host::str(std::string_view utf8, uint32_t encoding) {
  auto bytes = convert_bytes(utf8, kREALEncodingUTF8, encoding);
  if (!bytes) throw HostError("no conversion from UTF-8 to encoding " + std::to_string(encoding));
  return str_bytes(bytes->data(), bytes->size(), encoding);
}

Str Host::str_bytes(const void *bytes, size_t length, uint32_t encoding) {
  // new_string already counted one reference, and the Str takes that one over instead of adding
  // its own.
  return Str::adopt(impl_->new_string(bytes, length, encoding));
}

std::string Host::utf8(REALstring s) const {
  if (!s) return "";
  const StringRec *r = impl_->live_record(s, "read");
  if (!r) return "";
  auto text = convert_bytes(r->bytes, r->encoding, kREALEncodingUTF8);
  // Where no conversion exists, as with an unknown encoding number, the raw bytes are answered.
  return text ? *text : r->bytes;
}

std::string Host::bytes(REALstring s) const {
  const StringRec *r = s ? impl_->live_record(s, "read") : nullptr;
  return r ? r->bytes : std::string();
}

uint32_t Host::encoding(REALstring s) const {
  const StringRec *r = s ? impl_->live_record(s, "read") : nullptr;
  return r ? r->encoding : uint32_t{kREALEncodingUTF8};
}

}  // namespace xhost
