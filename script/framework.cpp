// Framework classes scripts use beside the plug-in: the text and
// binary streams on files, Pair, DictionaryEntry, the System module, and
// FolderItem's file-system members.
#include "byte_order.h"
#include "log.h"
#include "runtime.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace xscript {

using Args = std::vector<Arg>;

// These two convert between a FolderItem value and its native path through the host. path_of uses
// the object without looking at the value's kind, so open_stream and the existence test of
// BinaryStream.Create check for an object first.
std::string path_of(Interpreter &in, const Value &f) { return in.host.native_path(f.o); }
Value folder_item(Interpreter &in, const std::string &path) { return Value::object(in.host.folderitem(path)); }

namespace {

struct PairObject : NativeObject {
  Value left, right;
  const char *class_name() const override { return "Pair"; }
};

struct EntryObject : NativeObject {
  // Both values are stored with the Variant mark already set by make_entry, so the getters return
  // them as they are. A PairObject stores them unmarked and its getters add the mark.
  Value key, value;
  const char *class_name() const override { return "DictionaryEntry"; }
};

// What a stream reads and writes: a file (closed when the stream goes), a
// MemoryBlock, or a String's bytes (read-only).
struct StreamObject : NativeObject {
  // Only the pointer is kept, so the name must outlive the stream; the callers pass string
  // literals. It also tells st_write whether to write text or raw bytes.
  const char *cls;
  // Owned by the stream. It is null for a stream in memory and after Close.
  std::FILE *file = nullptr;
  // in_memory chooses between the FILE and the memory path in the helpers below. Close clears
  // open, and stream() refuses further use from then on.
  bool in_memory = false, open = true, writable = true;
  Value block;             // a MemoryBlock, or Nil for a String's bytes
  std::string bytes;       // a String's bytes
  // Used in memory only; a file keeps its own position. It may lie past the end, where reads
  // return nothing and a write enlarges the MemoryBlock.
  int64_t position = 0;    // in memory
  bool little_endian = false;   // BinaryStream: big-endian unless asked
  uint32_t encoding = kREALEncodingUTF8;   // text streams
  std::string delimiter = "\n";           // TextOutputStream.WriteLine
  explicit StreamObject(const char *cls) : cls(cls) {}
  ~StreamObject() override {
    if (file) std::fclose(file);
  }
  const char *class_name() const override { return cls; }
};

// The time a clock started, for Ticks and Microseconds.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

}  // namespace

Value make_pair(Value left, Value right) {
  auto p = std::make_shared<PairObject>();
  // The marks are cleared for storage and p_left and p_right set them on the copy they return. A
  // script thus gets Variants whichever way the Pair was made.
  left.variant = right.variant = false;
  p->left = std::move(left);
  p->right = std::move(right);
  return Value::native(std::move(p));
}

Value make_entry(Value key, Value value) {
  auto e = std::make_shared<EntryObject>();
  key.variant = value.variant = true;
  e->key = std::move(key);
  e->value = std::move(value);
  return Value::native(std::move(e));
}

namespace {

// ---- Pair and DictionaryEntry
Value p_left(Interpreter &, const Value &v, Args &) { Value x = v.as<PairObject>()->left; x.variant = true; return x; }
Value p_right(Interpreter &, const Value &v, Args &) { Value x = v.as<PairObject>()->right; x.variant = true; return x; }
Value de_key(Interpreter &, const Value &v, Args &) { return v.as<EntryObject>()->key; }
Value de_value(Interpreter &, const Value &v, Args &) { return v.as<EntryObject>()->value; }

// ---- streams
StreamObject &stream(Interpreter &in, const Value &v) {
  // Stream members come through here before they touch the data, except Close. An open stream that
  // is not in memory has a valid FILE, so the helpers use s.file without testing it.
  auto *s = v.as<StreamObject>();
  if (!s->open) in.raise("IOException", std::string("The ") + s->cls + " is closed");
  return *s;
}
[[noreturn]] void io_failure(Interpreter &in, const std::string &what, const std::string &path) {
  // The message uses errno, so this has to be called directly after the failing system call,
  // before another one can change it.
  in.raise("IOException", what + " " + path + ": " + std::strerror(errno));
}
Value open_stream(Interpreter &in, const char *cls, const Value &f, const char *mode, const char *what) {
  // Nil is rejected before path_of, which needs an object.
  if (f.kind != Value::Object) in.raise("NilObjectException", std::string("The FolderItem is Nil: cannot ") + what);
  std::string path = path_of(in, f);
  auto s = std::make_shared<StreamObject>(cls);
  s->file = std::fopen(path.c_str(), mode);
  if (!s->file) io_failure(in, std::string("Cannot ") + what, path);
  // Only plain "r" is read-only. "r+" passes by its second character, and "w", "w+" and "a" by
  // their first. For a one-letter mode, mode[1] is the terminating zero.
  s->writable = mode[0] != 'r' || mode[1] == '+';
  return Value::native(std::move(s));
}
// The bytes of a stream in memory.
Bytes memory_of(Interpreter &in, StreamObject &s) {
  // The pointer is fetched for each use and not stored, since resizing the MemoryBlock may move
  // its bytes.
  if (s.block.kind == Value::Object) return block_bytes(in.host, s.block);
  return Bytes{reinterpret_cast<uint8_t *>(s.bytes.data()), int64_t(s.bytes.size())};
}
size_t read_bytes(Interpreter &in, StreamObject &s, void *to, size_t n) {
  if (!s.in_memory) return std::fread(to, 1, n, s.file);
  Bytes b = memory_of(in, s);
  // Fewer bytes than asked for mean the end was reached. With 10 bytes, position 8 and n = 4, got
  // is 2; at or past the end it is 0.
  size_t got = s.position >= b.size ? 0 : std::min(n, size_t(b.size - s.position));
  if (got) std::memcpy(to, b.data + s.position, got);
  s.position += int64_t(got);
  return got;
}
std::string read_string(Interpreter &in, StreamObject &s, int64_t n) {
  // Reading goes through a 4096-byte buffer, so a huge count costs no memory in advance: ReadAll
  // passes INT64_MAX and simply stops at the first empty read. A string shorter than requested is
  // a normal result at the end, not an error.
  if (n < 0) in.raise("OutOfBoundsException", "Read: cannot read " + std::to_string(n) + " bytes");
  std::string out;
  char buf[4096];
  while (n > 0) {
    size_t got = read_bytes(in, s, buf, std::min<size_t>(sizeof buf, size_t(n)));
    if (!got) break;
    out.append(buf, got);
    n -= int64_t(got);
  }
  return out;
}
// Writing past the end of a MemoryBlock grows it.
void write_bytes(Interpreter &in, StreamObject &s, const void *from, size_t n) {
  // Every write ends up here, so this one test protects files opened for reading and streams over
  // a String. It also means that the memory path below always has a MemoryBlock.
  if (!s.writable) in.raise("IOException", std::string("The ") + s.cls + " is not open for writing");
  if (!s.in_memory) {
    if (std::fwrite(from, 1, n, s.file) != n) in.raise("IOException", std::string("Cannot write: ") + std::strerror(errno));
    return;
  }
  // With 10 bytes, position 8 and 4 bytes to write, the block is resized to 12. A write that fits
  // leaves the size alone.
  if (s.position + int64_t(n) > memory_of(in, s).size && !in.host.memoryblock_resize(s.block.o, size_t(s.position) + n))
    in.raise("OutOfMemoryException", "Cannot grow the MemoryBlock of the BinaryStream");
  // memory_of is called again because the resize may have moved the bytes.
  if (n) std::memcpy(memory_of(in, s).data + s.position, from, n);
  s.position += int64_t(n);
}
int read_byte(Interpreter &in, StreamObject &s) {
  // The unsigned type keeps the byte 0xFF at 255. As a signed char it could become -1 and look
  // like EOF.
  unsigned char c;
  return read_bytes(in, s, &c, 1) == 1 ? c : EOF;
}
void unread_byte(StreamObject &s, int c) {
  // Valid only straight after a successful read_byte, and for one byte: ungetc guarantees no more
  // than a single pushed-back character.
  if (s.in_memory) --s.position;
  else std::ungetc(c, s.file);
}
int64_t position_of(StreamObject &s) { return s.in_memory ? s.position : std::ftell(s.file); }
int64_t length_of(Interpreter &in, StreamObject &s) {
  if (s.in_memory) return memory_of(in, s).size;
  struct stat st;
  // Bytes still in the C library's buffer are not part of the size that fstat reports, so they are
  // written out first. If fstat fails, the length is 0.
  std::fflush(s.file);
  return ::fstat(fileno(s.file), &st) == 0 ? int64_t(st.st_size) : 0;
}
// Text in the stream's encoding (or the one the call names) and back.
uint32_t encoding_arg(Interpreter &in, const StreamObject &s, Args &a, size_t i, const char *what) {
  // An encoding named in the call applies to that call only; the stream's own setting stays
  // unchanged.
  return a.size() > i ? uint32_t(int_arg(in, a, i, what)) : s.encoding;
}
void text_write(Interpreter &in, StreamObject &s, const std::string &utf8) {
  std::string bytes = utf8;
  // Text in UTF-8, ASCII or without an encoding is written as its UTF-8 bytes. For the others, the
  // host makes a string in the target encoding and its bytes are written.
  if (s.encoding != kREALEncodingUTF8 && s.encoding != kREALEncodingASCII && s.encoding != kREALEncodingNone)
    bytes = in.host.bytes(in.host.str(utf8, s.encoding).get());
  write_bytes(in, s, bytes.data(), bytes.size());
}
Value st_write(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  Value text = string_arg(in, a, 0, "Write");
  // One function serves two classes. A TextOutputStream converts the text to its encoding, while a
  // BinaryStream writes the string's bytes untouched, whatever encoding they are in.
  if (std::string(s.cls) == "TextOutputStream") text_write(in, s, in.utf8(text));
  else write_bytes(in, s, text.s.data(), text.s.size());
  return Value{};
}
Value st_write_line(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  // Text and delimiter are joined before the conversion, so the line end is written in the
  // stream's encoding too. Without an argument only the delimiter is written.
  text_write(in, s, (a.empty() ? "" : in.utf8(string_arg(in, a, 0, "WriteLine"))) + s.delimiter);
  return Value{};
}
Value st_flush(Interpreter &in, const Value &v, Args &) {
  StreamObject &s = stream(in, v);
  if (s.file) std::fflush(s.file);
  return Value{};
}
Value st_close(Interpreter &, const Value &v, Args &) {
  // This bypasses stream(), so closing twice does nothing the second time instead of raising.
  // Setting file to null keeps the destructor from closing it again.
  auto *s = v.as<StreamObject>();
  if (s->file) std::fclose(s->file);
  s->file = nullptr;
  s->open = false;
  return Value{};
}
Value st_eof(Interpreter &in, const Value &v, Args &) {
  StreamObject &s = stream(in, v);
  // C's feof reports the end only after a read has failed. Reading one byte and putting it back
  // answers beforehand, so a loop on EndOfFile doesn't run once too often, and the position stays
  // the same.
  int c = read_byte(in, s);
  if (c == EOF) return Value::boolean(true);
  unread_byte(s, c);
  return Value::boolean(false);
}
Value st_read_line(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  std::string line;
  for (int c; (c = read_byte(in, s)) != EOF;) {
    if (c == '\n') break;
    // A line may end in LF, CR LF or a lone CR. After a CR the next byte is read: an LF belongs to
    // the same line end and is dropped, another byte starts the next line and is put back.
    // "a\r\nb" gives "a" and then "b".
    if (c == '\r') {
      int next = read_byte(in, s);
      if (next != '\n' && next != EOF) unread_byte(s, next);
      break;
    }
    line += char(c);
  }
  return Value::string(line, encoding_arg(in, s, a, 0, "ReadLine"));
}
Value st_read_all(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  return Value::string(read_string(in, s, INT64_MAX), encoding_arg(in, s, a, 0, "ReadAll"));
}
// The bytes of one character that starts with `lead`.
size_t character_bytes(uint32_t encoding, int lead) {
  switch (encoding) {
    // The lead byte of UTF-8 tells the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0
    // gives 4. A continuation byte in this place counts as one. UTF-16 is read in 2-byte units.
    case kREALEncodingUTF8: return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    case kREALEncodingUTF16: case kREALEncodingUTF16BE: case kREALEncodingUTF16LE: return 2;
    case kREALEncodingUTF32: case kREALEncodingUTF32BE: case kREALEncodingUTF32LE: return 4;
    default: return 1;
  }
}
Value st_read_characters(Interpreter &in, const Value &v, Args &a) {  // TextInputStream.Read(count): characters
  StreamObject &s = stream(in, v);
  int64_t n = int_arg(in, a, 0, "Read");
  uint32_t encoding = encoding_arg(in, s, a, 1, "Read");
  std::string bytes;
  // Each round reads one byte and then the rest of its character. For "é" in UTF-8 the lead 0xC3
  // asks for one more byte; a single-byte character asks for 0. At the end of the stream the
  // result has fewer than n characters.
  for (int64_t got = 0; got < n; ++got) {
    int lead = read_byte(in, s);
    if (lead == EOF) break;
    bytes += char(lead);
    bytes += read_string(in, s, int64_t(character_bytes(encoding, lead)) - 1);
  }
  return Value::string(bytes, encoding);
}
Value st_read(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  std::string bytes = read_string(in, s, int_arg(in, a, 0, "Read"));
  // Here the count means bytes. Without a second argument the string is marked as having no
  // encoding, because binary data doesn't say what its bytes represent.
  return Value::string(bytes, a.size() > 1 ? uint32_t(int_arg(in, a, 1, "Read")) : uint32_t(kREALEncodingNone));
}
Value st_position(Interpreter &in, const Value &v, Args &) { return Value::integer(position_of(stream(in, v))); }
void st_set_position(Interpreter &in, const Value &v, Args &, const Value &x) {
  StreamObject &s = stream(in, v);
  int64_t at = in.coerce(x, Type{Type::Integer}, "BytePosition").i;
  // A position before the start is refused, but one past the end is accepted.
  if (at < 0) in.raise("OutOfBoundsException", "BytePosition: " + std::to_string(at) + " is before the start");
  if (s.in_memory) s.position = at;
  else std::fseek(s.file, long(at), SEEK_SET);
}
Value st_length(Interpreter &in, const Value &v, Args &) { return Value::integer(length_of(in, stream(in, v))); }
void st_set_length(Interpreter &in, const Value &v, Args &, const Value &x) {
  StreamObject &s = stream(in, v);
  int64_t n = in.coerce(x, Type{Type::Integer}, "Length").i;
  if (n < 0) in.raise("OutOfBoundsException", "Length: a stream cannot have " + std::to_string(n) + " bytes");
  // This test must precede the resize: a stream over a String has no MemoryBlock to resize.
  if (!s.writable) in.raise("IOException", std::string("The ") + s.cls + " is not open for writing");
  // Buffered output is flushed before the file is cut or extended; written later, it could
  // lengthen the file again.
  bool done = s.in_memory ? in.host.memoryblock_resize(s.block.o, size_t(n))
                          : (std::fflush(s.file) == 0 && ::ftruncate(fileno(s.file), off_t(n)) == 0);
  if (!done) in.raise("IOException", "Cannot set the Length of the " + std::string(s.cls));
  // A position beyond the new end is moved back to it. After cutting 100 bytes to 50, position 80
  // becomes 50, so the next write continues there without leaving a gap.
  if (position_of(s) > n) {
    if (s.in_memory) s.position = n;
    else std::fseek(s.file, long(n), SEEK_SET);
  }
}
Value st_little_endian(Interpreter &in, const Value &v, Args &) { return Value::boolean(stream(in, v).little_endian); }
void st_set_little_endian(Interpreter &in, const Value &v, Args &, const Value &x) {
  stream(in, v).little_endian = in.coerce(x, Type{Type::Boolean}, "LittleEndian").b;
}
Value ts_encoding(Interpreter &in, const Value &v, Args &) { return Value::integer(stream(in, v).encoding); }
void ts_set_encoding(Interpreter &in, const Value &v, Args &, const Value &x) {
  stream(in, v).encoding = uint32_t(in.coerce(x, Type{Type::Integer}, "Encoding").i);
}
Value ts_delimiter(Interpreter &in, const Value &v, Args &) { return Value::string(stream(in, v).delimiter); }
void ts_set_delimiter(Interpreter &in, const Value &v, Args &, const Value &x) {
  // Kept as UTF-8, the form text_write expects, so changing Encoding later doesn't spoil the
  // delimiter.
  stream(in, v).delimiter = in.utf8(in.coerce(x, Type{Type::String}, "Delimiter"));
}
// Fixed-width numbers in the stream's byte order; past the end they read as 0.
template <class T>
Value st_read_number(Interpreter &in, const Value &v, Args &) {
  StreamObject &s = stream(in, v);
  // The zeros fill in for bytes the stream no longer has. If two bytes, 01 02, are left for a
  // big-endian Int32, both are consumed and the value is 0x01020000.
  uint8_t raw[sizeof(T)] = {};
  read_bytes(in, s, raw, sizeof raw);
  T x = load_number<T>(raw, s.little_endian);
  if constexpr (std::is_floating_point_v<T>) return Value::real(double(x));
  else if constexpr (std::is_same_v<T, bool>) return Value::boolean(x);
  else {
    Value n = Value::integer(int64_t(x));
    // Only UInt64 can exceed the signed 64-bit storage. The flag records that the bits are to be
    // taken as unsigned; the narrower unsigned types fit as they are.
    n.is_unsigned = std::is_same_v<T, uint64_t>;
    return n;
  }
}
template <class T>
Value st_write_number(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  T x;
  if constexpr (std::is_floating_point_v<T>) x = T(double_arg(in, a, 0, "Write"));
  else if constexpr (std::is_same_v<T, bool>) x = in.coerce(a[0].value, Type{Type::Boolean}, "WriteBoolean").b;
  else x = T(int_arg(in, a, 0, "Write"));
  // An Integer was narrowed to T by keeping its low bits, so writing 300 as a UInt8 stores 44. The
  // buffer has precisely the width of T, and store_number fills it in the stream's byte order.
  uint8_t raw[sizeof(T)];
  store_number<T>(raw, x, s.little_endian);
  write_bytes(in, s, raw, sizeof raw);
  return Value{};
}
Value st_read_pstring(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  // One length byte, 0 to 255, precedes the data. At the end of the stream the result is an empty
  // string, and if the data breaks off early it is what was left.
  int n = read_byte(in, s);
  std::string bytes = n == EOF ? "" : read_string(in, s, n);
  return Value::string(bytes, a.empty() ? uint32_t(kREALEncodingNone) : uint32_t(int_arg(in, a, 0, "ReadPString")));
}
Value st_write_pstring(Interpreter &in, const Value &v, Args &a) {
  StreamObject &s = stream(in, v);
  std::string bytes = string_arg(in, a, 0, "WritePString").s;
  // The length is checked before anything is written, so a string that is too long leaves the
  // stream as it was. "abc" is written as 03 61 62 63.
  if (bytes.size() > 255) in.raise("OutOfBoundsException", "WritePString: " + std::to_string(bytes.size()) + " bytes do not fit a length byte");
  uint8_t n = uint8_t(bytes.size());
  write_bytes(in, s, &n, 1);
  write_bytes(in, s, bytes.data(), bytes.size());
  return Value{};
}

// ---- FolderItem's file system members
struct stat stat_of(Interpreter &in, const Value &f, bool &exists) {
  // The struct starts zeroed, so it has defined content even when stat fails; callers still look
  // at exists before they use it. stat follows symbolic links and describes their target.
  struct stat st{};
  exists = ::stat(path_of(in, f).c_str(), &st) == 0;
  return st;
}
Value f_length(Interpreter &in, const Value &f, Args &) {
  bool exists;
  struct stat st = stat_of(in, f, exists);
  // A folder and a missing file both report 0, without raising.
  return Value::integer(exists && !S_ISDIR(st.st_mode) ? int64_t(st.st_size) : 0);
}
std::vector<std::string> entries(Interpreter &in, const Value &f) {
  std::vector<std::string> names;
  std::string p = path_of(in, f);
  DIR *d = ::opendir(p.c_str());
  // A missing or unreadable folder counts as empty.
  if (!d) return names;
  while (dirent *e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  // readdir returns names in no fixed order. Sorting makes ChildAt(i) mean the same item from call
  // to call while the folder doesn't change.
  std::sort(names.begin(), names.end());
  return names;
}
std::string child_path(Interpreter &in, const Value &f, const std::string &name) {
  std::string p = path_of(in, f);
  // The separator is added only where it is missing: "/tmp" and "a" give "/tmp/a", and "/" and "a"
  // give "/a".
  return (p.empty() || p.back() != '/' ? p + "/" : p) + name;
}
Value f_children(Interpreter &in, const Value &f, Args &) {
  std::vector<Value> items;
  for (const std::string &name : entries(in, f)) items.push_back(folder_item(in, child_path(in, f, name)));
  return in.make_array(Type{Type::Object, "FolderItem"}, std::move(items));
}
Value f_count(Interpreter &in, const Value &f, Args &) { return Value::integer(int64_t(entries(in, f).size())); }
Value f_child_at(Interpreter &in, const Value &f, Args &a) {  // ChildAt(index), 0-based
  // The folder is listed again for every call, so an index is checked against its content at this
  // moment, which may differ from an earlier Count.
  std::vector<std::string> names = entries(in, f);
  int64_t i = int_arg(in, a, 0, "ChildAt");
  if (i < 0 || i >= int64_t(names.size()))
    in.raise("OutOfBoundsException", "ChildAt: index " + std::to_string(i) + " is outside the folder's items");
  return folder_item(in, child_path(in, f, names[size_t(i)]));
}
Value f_modified(Interpreter &in, const Value &f, Args &) {
  bool exists;
  struct stat st = stat_of(in, f, exists);
  // A missing file has no date and gives Nil.
  if (!exists) return Value{};
  return date_time(double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
}
Value f_extension(Interpreter &in, const Value &f, Args &) {
  std::string p = path_of(in, f);
  // A dot before the last slash belongs to a folder's name, so "/a.b/c" has no extension. Only the
  // last dot counts: "x.tar.gz" gives "gz". The dot itself is not returned.
  size_t slash = p.rfind('/'), dot = p.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Value::string("");
  return Value::string(p.substr(dot + 1));
}

}  // namespace

// Each row gives the class, the member's name in lower case, the fewest and most arguments, the
// getter or method, and the setter. Functions such as st_write_number<bool> read a[0] directly and
// depend on the minimum of 1 given here.
const MemberEntry kFrameworkMembers[] = {
    {"Pair", "left", 0, 0, p_left, nullptr},
    {"Pair", "right", 0, 0, p_right, nullptr},
    {"DictionaryEntry", "key", 0, 0, de_key, nullptr},
    {"DictionaryEntry", "value", 0, 0, de_value, nullptr},

    {"TextOutputStream", "write", 1, 1, st_write, nullptr},
    {"TextOutputStream", "writeline", 0, 1, st_write_line, nullptr},
    {"TextOutputStream", "delimiter", 0, 0, ts_delimiter, ts_set_delimiter},
    {"TextOutputStream", "encoding", 0, 0, ts_encoding, ts_set_encoding},
    {"TextOutputStream", "flush", 0, 0, st_flush, nullptr},
    {"TextOutputStream", "close", 0, 0, st_close, nullptr},
    {"TextInputStream", "readline", 0, 1, st_read_line, nullptr},
    {"TextInputStream", "readall", 0, 1, st_read_all, nullptr},
    {"TextInputStream", "read", 1, 2, st_read_characters, nullptr},
    {"TextInputStream", "endoffile", 0, 0, st_eof, nullptr},
    {"TextInputStream", "eof", 0, 0, st_eof, nullptr},
    {"TextInputStream", "encoding", 0, 0, ts_encoding, ts_set_encoding},
    {"TextInputStream", "byteposition", 0, 0, st_position, st_set_position},
    {"TextInputStream", "positionb", 0, 0, st_position, st_set_position},
    {"TextInputStream", "close", 0, 0, st_close, nullptr},
    {"BinaryStream", "read", 1, 2, st_read, nullptr},
    {"BinaryStream", "write", 1, 1, st_write, nullptr},
    {"BinaryStream", "littleendian", 0, 0, st_little_endian, st_set_little_endian},
    {"BinaryStream", "readboolean", 0, 0, st_read_number<bool>, nullptr},
    {"BinaryStream", "readint8", 0, 0, st_read_number<int8_t>, nullptr},
    {"BinaryStream", "readint16", 0, 0, st_read_number<int16_t>, nullptr},
    {"BinaryStream", "readint32", 0, 0, st_read_number<int32_t>, nullptr},
    {"BinaryStream", "readint64", 0, 0, st_read_number<int64_t>, nullptr},
    {"BinaryStream", "readuint8", 0, 0, st_read_number<uint8_t>, nullptr},
    {"BinaryStream", "readuint16", 0, 0, st_read_number<uint16_t>, nullptr},
    {"BinaryStream", "readuint32", 0, 0, st_read_number<uint32_t>, nullptr},
    {"BinaryStream", "readuint64", 0, 0, st_read_number<uint64_t>, nullptr},
    {"BinaryStream", "readbyte", 0, 0, st_read_number<uint8_t>, nullptr},
    {"BinaryStream", "readshort", 0, 0, st_read_number<int16_t>, nullptr},
    {"BinaryStream", "readlong", 0, 0, st_read_number<int32_t>, nullptr},
    {"BinaryStream", "readsingle", 0, 0, st_read_number<float>, nullptr},
    {"BinaryStream", "readdouble", 0, 0, st_read_number<double>, nullptr},
    {"BinaryStream", "readpstring", 0, 1, st_read_pstring, nullptr},
    {"BinaryStream", "writeboolean", 1, 1, st_write_number<bool>, nullptr},
    {"BinaryStream", "writeint8", 1, 1, st_write_number<int8_t>, nullptr},
    {"BinaryStream", "writeint16", 1, 1, st_write_number<int16_t>, nullptr},
    {"BinaryStream", "writeint32", 1, 1, st_write_number<int32_t>, nullptr},
    {"BinaryStream", "writeint64", 1, 1, st_write_number<int64_t>, nullptr},
    {"BinaryStream", "writeuint8", 1, 1, st_write_number<uint8_t>, nullptr},
    {"BinaryStream", "writeuint16", 1, 1, st_write_number<uint16_t>, nullptr},
    {"BinaryStream", "writeuint32", 1, 1, st_write_number<uint32_t>, nullptr},
    {"BinaryStream", "writeuint64", 1, 1, st_write_number<uint64_t>, nullptr},
    {"BinaryStream", "writebyte", 1, 1, st_write_number<uint8_t>, nullptr},
    {"BinaryStream", "writeshort", 1, 1, st_write_number<int16_t>, nullptr},
    {"BinaryStream", "writelong", 1, 1, st_write_number<int32_t>, nullptr},
    {"BinaryStream", "writesingle", 1, 1, st_write_number<float>, nullptr},
    {"BinaryStream", "writedouble", 1, 1, st_write_number<double>, nullptr},
    {"BinaryStream", "writepstring", 1, 1, st_write_pstring, nullptr},
    {"BinaryStream", "byteposition", 0, 0, st_position, st_set_position},
    {"BinaryStream", "position", 0, 0, st_position, st_set_position},
    {"BinaryStream", "length", 0, 0, st_length, st_set_length},
    {"BinaryStream", "endoffile", 0, 0, st_eof, nullptr},
    {"BinaryStream", "eof", 0, 0, st_eof, nullptr},
    {"BinaryStream", "flush", 0, 0, st_flush, nullptr},
    {"BinaryStream", "close", 0, 0, st_close, nullptr},
    // Currency values, OS handles and the old error reporting (failures raise IOException).
    {"BinaryStream", "readcurrency", 0, 0, nullptr, nullptr},
    {"BinaryStream", "writecurrency", 0, 0, nullptr, nullptr},
    {"BinaryStream", "handle", 0, 0, nullptr, nullptr},
    {"BinaryStream", "lasterrorcode", 0, 0, nullptr, nullptr},
    {"BinaryStream", "readerror", 0, 0, nullptr, nullptr},
    {"BinaryStream", "writeerror", 0, 0, nullptr, nullptr},
    {"TextInputStream", "lasterrorcode", 0, 0, nullptr, nullptr},
    {"TextInputStream", "readerror", 0, 0, nullptr, nullptr},
    {"TextOutputStream", "lasterrorcode", 0, 0, nullptr, nullptr},
    {"TextOutputStream", "writeerror", 0, 0, nullptr, nullptr},

    {"FolderItem", "length", 0, 0, f_length, nullptr},
    {"FolderItem", "children", 0, 0, f_children, nullptr},
    {"FolderItem", "count", 0, 0, f_count, nullptr},
    {"FolderItem", "childat", 1, 1, f_child_at, nullptr},
    {"FolderItem", "modificationdatetime", 0, 0, f_modified, nullptr},
    {"FolderItem", "modificationdate", 0, 0, f_modified, nullptr},
    {"FolderItem", "extension", 0, 0, f_extension, nullptr},
};
const size_t kFrameworkMemberCount = sizeof kFrameworkMembers / sizeof kFrameworkMembers[0];

namespace {
// Being listed makes a name a known class, not one that New can build: framework_new has no branch
// of its own for DictionaryEntry or the text streams.
const char *const kClasses[] = {"DateTime", "DateInterval", "TimeZone", "Pair", "DictionaryEntry", "TextOutputStream", "TextInputStream",
                                "BinaryStream"};
// These names can stand before a '.' for shared members. DateTime and the streams appear in both
// lists because they have instances as well; Integer, Double and String are here for the functions
// at the end of framework_module_get.
const char *const kModules[] = {"System", "DateTime", "TimeZone", "TextOutputStream", "TextInputStream", "BinaryStream",
                                "Integer", "Double", "String"};
bool listed(const char *const *names, size_t n, const std::string &name) {
  std::string key = lowercase_ascii(name);
  for (size_t i = 0; i < n; ++i)
    if (key == lowercase_ascii(names[i])) return true;
  return false;
}
}  // namespace

bool is_framework_class(const std::string &name) { return listed(kClasses, std::size(kClasses), name); }
bool is_framework_module(const std::string &name) { return listed(kModules, std::size(kModules), name); }

bool framework_new(Interpreter &in, const std::string &cls, Args &args, Value &result) {
  // The date classes get the first chance. Returning false means that the class isn't built here,
  // so the caller can look elsewhere.
  if (datetime_new(in, cls, args, result)) return true;
  std::string key = lowercase_ascii(cls);
  if (key == "binarystream") {  // over a MemoryBlock (read and write) or a String's bytes (read only)
    expect_args(in, "New BinaryStream", args, 1, 1);
    const Value &from = args[0].value;
    auto s = std::make_shared<StreamObject>("BinaryStream");
    s->in_memory = true;
    if (from.kind == Value::Object && in.host.is_a(from.o.get(), "MemoryBlock")) {
      // The stream refers to the script's own MemoryBlock and keeps it alive, so writes show up in
      // the block at once. A String's bytes are copied instead.
      s->block = from;
      s->block.variant = false;
    } else if (from.kind == Value::String) {
      s->bytes = from.s;
      s->writable = false;
    } else if (from.kind == Value::Nil) {
      in.raise("NilObjectException", "New BinaryStream: the MemoryBlock is Nil");
    } else {
      in.fail("expected a MemoryBlock or a String for New BinaryStream, found " + kind_name(from));
    }
    result = Value::native(std::move(s));
    return true;
  }
  if (key == "pair") {
    expect_args(in, "New Pair", args, 2, 2);
    result = make_pair(args[0].value, args[1].value);
    return true;
  }
  return false;
}

bool framework_module_get(Interpreter &in, const std::string &module, const std::string &name, Args &args,
                          Value &result) {
  if (datetime_module_get(in, module, name, args, result)) return true;
  std::string mod = lowercase_ascii(module), key = lowercase_ascii(name);
  auto none = [&](const char *what) { expect_args(in, what, args, 0, 0); };
  if (mod == "system") {
    if (key == "microseconds" || key == "ticks") {
      none(key == "ticks" ? "System.Ticks" : "System.Microseconds");
      // Multiplying before dividing keeps fractions of a second in Ticks, which count sixtieths:
      // 2500000 microseconds give 150. Dividing first would give 120.
      auto since = std::chrono::steady_clock::now() - g_start;
      int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
      result = key == "ticks" ? Value::integer(us * 60 / 1000000) : Value::real(double(us));
      return true;
    }
    if (key == "commandline") {
      none("System.CommandLine");
      std::string line;
      for (const std::string &a : in.options.args) {
        if (!line.empty()) line += " ";
        // An argument with a space, tab or quote is put in quotes so that its limits stay visible:
        // the arguments a and b c become a "b c".
        line += a.find_first_of(" \t\"") == std::string::npos ? a : "\"" + a + "\"";
      }
      result = Value::string(line);
      return true;
    }
    if (key == "debuglog") {
      expect_args(in, "System.DebugLog", args, 1, 1);
      platform_log(in.utf8(string_arg(in, args, 0, "System.DebugLog")));
      return true;
    }
    if (key == "environmentvariable") {
      expect_args(in, "System.EnvironmentVariable", args, 1, 1);
      const char *v = std::getenv(in.utf8(string_arg(in, args, 0, "System.EnvironmentVariable")).c_str());
      // An unset variable gives an empty string, so a script can't tell it from one that is set
      // but empty.
      result = Value::string(v ? v : "");
      return true;
    }
    return false;
  }
  if (mod == "textoutputstream" && (key == "create" || key == "open" || key == "append")) {
    expect_args(in, "TextOutputStream." + name, args, 1, 1);
    // Create empties an existing file. Open and Append both add to the end and make the file if it
    // doesn't exist.
    result = open_stream(in, "TextOutputStream", args[0].value, key == "create" ? "w" : "a",
                         key == "create" ? "create" : "open");
    return true;
  }
  if (mod == "textinputstream" && key == "open") {
    expect_args(in, "TextInputStream.Open", args, 1, 1);
    result = open_stream(in, "TextInputStream", args[0].value, "r", "open");
    return true;
  }
  if (mod == "binarystream" && (key == "create" || key == "open")) {
    expect_args(in, "BinaryStream." + name, args, 1, 2);
    // The optional Boolean means overwrite for Create and read-write for Open. Open with True uses
    // "r+", which needs an existing file and keeps its content; Create uses "w+" in both cases.
    bool second = args.size() > 1 && in.coerce(args[1].value, Type{Type::Boolean}, "BinaryStream." + name).b;
    const char *mode = key == "create" ? "w+" : second ? "r+" : "r";
    if (key == "create" && !second) {  // Create(f, overwrite = False) refuses an existing file
      struct stat st;
      // A Nil FolderItem is passed over here and raises in open_stream.
      if (args[0].value.kind == Value::Object && ::stat(path_of(in, args[0].value).c_str(), &st) == 0)
        in.raise("IOException", "Cannot create " + path_of(in, args[0].value) + ": it exists");
    }
    result = open_stream(in, "BinaryStream", args[0].value, mode, key == "create" ? "create" : "open");
    return true;
  }
  if ((mod == "integer" || mod == "double") && (key == "fromstring" || key == "parse")) {
    expect_args(in, module + "." + name, args, 1, 1);
    std::string text = in.utf8(string_arg(in, args, 0, module + "." + name));
    size_t start = text.find_first_not_of(" \t");
    char *end = nullptr;
    // strtod and strtoll set errno when the number is out of range but never reset it, so an older
    // error must be cleared first.
    errno = 0;
    // Leading blanks are skipped. For empty or blank text c points at the terminating zero,
    // nothing is converted, and end == c leads to the exception below.
    const char *c = text.c_str() + (start == std::string::npos ? text.size() : start);
    double d = mod == "integer" ? 0 : std::strtod(c, &end);
    long long i = mod == "integer" ? std::strtoll(c, &end, 10) : 0;
    // The whole text must be one number: " 42 " gives 42, while "42x" raises because of the rest.
    // Integer.Parse of "3.5" stops at ".5" and raises as well.
    if (end == c || errno == ERANGE || (end && *end && std::string(end).find_first_not_of(" \t") != std::string::npos))
      in.raise("InvalidArgumentException", "'" + text + "' is not " + (mod == "integer" ? "an Integer" : "a Double"));
    result = mod == "integer" ? Value::integer(i) : Value::real(d);
    return true;
  }
  if (mod == "string" && key == "fromarray") {
    expect_args(in, "String.FromArray", args, 1, 2);
    return call_builtin(in, "Join", args, result);
  }
  if (mod == "string" && key == "chr") {
    expect_args(in, "String.Chr", args, 1, 1);
    return call_builtin(in, "Chr", args, result);
  }
  return false;
}

}  // namespace xscript
