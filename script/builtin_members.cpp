// Members of the values and classes the host and the language supply:
// String, arrays, exceptions, Variants, numbers, MemoryBlock, Dictionary and
// FolderItem; the modules Encodings, SpecialFolder and App.
#include "byte_order.h"
#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace xscript {

// Gives scripts the properties and methods of values the language and the host supply. builtin_get
// and builtin_set pass the value and the lowercased member name to find_entry, which asks
// owners_of for the value's table names and searches the member tables for the first match. The
// row found gives the allowed argument count, checked before its getter, setter or built-in
// function runs, so accessors can read their required arguments without testing for them. Arrays
// and exceptions are changed through the pointer inside the Value, while MemoryBlock and
// Dictionary contents stay in host objects reached through entry points looked up by name. Script
// errors leave through in.raise, which accessors rely on not to return. builtin_new and
// builtin_module_get do the same work for constructors and for module constants and folders.
Bytes block_bytes(const xhost::Host &host, const Value &mb) {
  // The resolver's result is cast to a function pointer, so the signature written here is all that
  // ties the call to the host's function; the argument and result types have to match the host's.
  auto ptr = reinterpret_cast<void *(*)(REALobject)>(host.resolver()("memoryBlockGetPtr"));
  auto size = reinterpret_cast<int64_t (*)(REALobject)>(host.resolver()("memoryBlockGetSize"));
  // The result is a bare pointer and a length and holds no reference to the block, so the Value it
  // came from must stay alive while the bytes are used.
  return Bytes{static_cast<uint8_t *>(ptr(mb.o.get())), size(mb.o.get())};
}

namespace {

using Args = std::vector<Arg>;
using Entry = MemberEntry;

// ---- String: the API's method forms of the built-in functions. Most are the
// built-in with the string as its first argument (the table names it); these
// change the arguments or the result.
Args with_first(const Value &self, const Args &a) {
  Args all{Arg{self, nullptr}};
  all.insert(all.end(), a.begin(), a.end());
  return all;
}
// Runs a global built-in as a method: "abc".Left(2) becomes Left("abc", 2). The argument limits in
// the member table count only what the script wrote, so they leave the string itself out.
Value with_self(Interpreter &in, const char *fn, const Value &self, Args &a) {
  Args all = with_first(self, a);
  Value r;
  call_builtin(in, fn, all, r);
  return r;
}
Value s_middle(Interpreter &in, const Value &s, Args &a) {  // 0-based
  // Works on a copy so that the caller's argument list keeps the 0-based position.
  Args shifted = a;
  // Mid counts from 1 and Middle from 0: Middle(2) is passed on as Mid(s, 3).
  shifted[0].value = Value::integer(int_arg(in, a, 0, "Middle") + 1);
  return with_self(in, "Mid", s, shifted);
}
// Whether a ComparisonOptions argument at i asks for case to matter.
bool case_sensitive(Interpreter &in, const Args &a, size_t i, const char *name) {
  // Without an options argument, case does not matter.
  if (a.size() <= i) return false;
  int64_t o = int_arg(in, a, i, name);
  // Binary counts as exact here too; other option values, lexicographic included, fall back to
  // ignoring case.
  return o == kCaseSensitive || o == kBinary;
}
// IndexOf([start,] find[, options]): 0-based, -1 when absent.
int64_t index_of(Interpreter &in, const Value &s, const Args &a, const char *name) {
  // Two arguments are ambiguous: IndexOf(2, "a") gives a start, IndexOf("a", 1) gives options. A
  // leading plain number is taken as the start. A number held in a Variant is taken as the text to
  // find instead.
  bool from_start = a.size() > 1 && a[0].value.is_number() && !a[0].value.variant;
  size_t find = from_start ? 1 : 0;
  // A negative start is raised to 0, which also keeps the conversion to size_t below from turning
  // it into a huge position.
  int64_t start = from_start ? std::max<int64_t>(0, int_arg(in, a, 0, name)) : 0;
  // Both texts are turned into code points first, so positions count characters and not UTF-8
  // bytes. The options sit right after the text to find: at index 1 without a start, at index 2
  // with one.
  size_t at = find_text(code_points(in.utf8(s)), code_points(in.utf8(string_arg(in, a, find, name))), size_t(start),
                        case_sensitive(in, a, find + 1, name));
  return at == std::u32string::npos ? -1 : int64_t(at);
}
Value s_index_of(Interpreter &in, const Value &s, Args &a) { return Value::integer(index_of(in, s, a, "IndexOf")); }
// A match at the very beginning is position 0, so the test is >= 0 and not > 0.
Value s_contains(Interpreter &in, const Value &s, Args &a) { return Value::boolean(index_of(in, s, a, "Contains") >= 0); }
Value s_encoding(Interpreter &, const Value &s, Args &) { return Value::integer(s.encoding); }
// Shared by BeginsWith and EndsWith; at_end picks the side and name is used in argument errors. An
// empty piece matches at either end.
bool starts(Interpreter &in, const Value &s, Args &a, bool at_end, const char *name) {
  bool exact = case_sensitive(in, a, 1, name);
  std::string whole = in.utf8(s), piece = in.utf8(string_arg(in, a, 0, name));
  // Folding happens before lengths are compared, so the sizes and offsets below belong to the same
  // text that is compared.
  std::u32string text = exact ? code_points(whole) : fold_case(whole), part = exact ? code_points(piece) : fold_case(piece);
  // A piece longer than the text cannot match. Without this test, text.size() - part.size() would
  // wrap around, and compare would throw for a position past the end.
  if (part.size() > text.size()) return false;
  return at_end ? text.compare(text.size() - part.size(), part.size(), part) == 0 : text.compare(0, part.size(), part) == 0;
}
// Compare(other[, options]): in the order of the Unicode collation, without
// regard to case unless asked; Binary: by code points. -1, 0 or 1.
Value s_compare(Interpreter &in, const Value &s, Args &a) {
  // Leaving out the options means a comparison without regard to case.
  int64_t option = a.size() > 1 ? int_arg(in, a, 1, "Compare") : kCaseInsensitive;
  std::string x = in.utf8(s), y = in.utf8(string_arg(in, a, 0, "Compare"));
  if (option == kBinary) {
    int c = code_points(x).compare(code_points(y));
    // compare promises only the sign of its result, so it is reduced to the -1, 0 or 1 that
    // scripts get.
    return Value::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
  }
  return Value::integer(collate(x, y, option == kCaseSensitive));
}
// Differs from ReplaceAll only in the name used for messages and in the flag passed last. An
// optional third script argument reaches replace_text as the fourth, after the string, the text to
// find and the replacement.
Value s_replace(Interpreter &in, const Value &s, Args &a) {
  Args all = with_first(s, a);
  return replace_text(in, all, "Replace", false);
}
Value s_replace_all(Interpreter &in, const Value &s, Args &a) {
  Args all = with_first(s, a);
  return replace_text(in, all, "ReplaceAll", true);
}
// LeftBytes, RightBytes, MiddleBytes (0-based): bytes, in the string's encoding.
Value byte_range(const Value &s, int64_t from, int64_t n) {
  int64_t size = int64_t(s.s.size());
  // The start is clamped first, so that size - from is never negative when it becomes the upper
  // limit of n. With 5 bytes, from 3 and n 10 give the last 2 bytes; a start past the end gives an
  // empty string.
  from = std::clamp<int64_t>(from, 0, size);
  n = std::clamp<int64_t>(n, 0, size - from);
  // The cut is by bytes, so it can fall inside a multi-byte character; the piece still carries the
  // encoding of the whole string.
  return Value::string(s.s.substr(size_t(from), size_t(n)), s.encoding);
}
Value s_left_bytes(Interpreter &in, const Value &s, Args &a) { return byte_range(s, 0, int_arg(in, a, 0, "LeftBytes")); }
Value s_right_bytes(Interpreter &in, const Value &s, Args &a) {
  // Asking for more bytes than there are gives the whole string, because the count is cut to the
  // size before the start is computed from it.
  int64_t n = std::min<int64_t>(int_arg(in, a, 0, "RightBytes"), int64_t(s.s.size()));
  // For 10 bytes, RightBytes(3) starts at 7. A negative count starts at 10 and is then clamped to
  // 0 by byte_range, giving an empty string.
  return byte_range(s, int64_t(s.s.size()) - std::max<int64_t>(0, n), n);
}
Value s_middle_bytes(Interpreter &in, const Value &s, Args &a) {
  int64_t from = int_arg(in, a, 0, "MiddleBytes");
  // Without a length the full size is passed, and byte_range cuts it down to what follows the
  // start.
  return byte_range(s, from, a.size() > 1 ? int_arg(in, a, 1, "MiddleBytes") : int64_t(s.s.size()));
}
Value s_is_empty(Interpreter &, const Value &s, Args &) { return Value::boolean(s.s.empty()); }
// Counts the fields and then asks for the one with that number, since fields are numbered from 1:
// for "a,b,c" split at ",", CountFields gives 3 and NthField(3) gives "c".
Value s_last_field(Interpreter &in, const Value &s, Args &a) {
  Args count{Arg{s, nullptr}, a[0]};
  Value n;
  call_builtin(in, "CountFields", count, n);
  Args nth{Arg{s, nullptr}, a[0], Arg{n, nullptr}};
  Value field;
  call_builtin(in, "NthField", nth, field);
  return field;
}
// An empty string gives 0. The cast to uint8_t keeps bytes above 127 positive where char is
// signed: byte E9 gives 233, not -23.
Value s_asc_byte(Interpreter &, const Value &s, Args &) { return Value::integer(s.s.empty() ? 0 : uint8_t(s.s[0])); }
Value s_begins_with(Interpreter &in, const Value &s, Args &a) { return Value::boolean(starts(in, s, a, false, "BeginsWith")); }
Value s_ends_with(Interpreter &in, const Value &s, Args &a) { return Value::boolean(starts(in, s, a, true, "EndsWith")); }
Value s_to_integer(Interpreter &in, const Value &s, Args &) {
  return Value::integer(int64_t(leading_number(in.utf8(s))));
}

// ---- numbers and Booleans
Value n_to_string(Interpreter &in, const Value &v, Args &) { return Value::string(in.display(v)); }
// ToHex, ToOctal, ToBinary: the digits of the integer's bits.
template <int Radix>
Value n_digits(Interpreter &in, const Value &v, Args &) {
  // The value is treated as unsigned from here on, so a negative number shows its two's complement
  // bits instead of a minus sign.
  uint64_t x = uint64_t(in.coerce(v, Type{Type::Integer}, "ToHex").i);
  // Narrower integers keep only their own width: a 32-bit -1 gives FFFFFFFF and not sixteen Fs.
  // The test for less than 64 matters, because shifting a 64-bit value by 64 is undefined.
  if (v.kind == Value::Integer && v.bits < 64) x &= (uint64_t(1) << v.bits) - 1;
  std::string out;
  // The lowest digit comes out first, so each one is inserted at the front: 26 in hexadecimal
  // yields A, then 1, giving "1A". The loop tests at its end so that 0 still prints "0".
  do out.insert(out.begin(), "0123456789ABCDEF"[x % Radix]);
  while (x /= Radix);
  return Value::string(out);
}
// Integers and Booleans share the Number table with Doubles, hence the check of the kind; for them
// the answer is False.
Value n_is_infinite(Interpreter &, const Value &v, Args &) { return Value::boolean(v.kind == Value::Double && std::isinf(v.d)); }
Value n_is_nan(Interpreter &, const Value &v, Args &) { return Value::boolean(v.kind == Value::Double && std::isnan(v.d)); }

// LastIndexOf(find[, options]): 0-based, -1 when absent.
Value s_last_index_of(Interpreter &in, const Value &s, Args &a) {
  bool exact = case_sensitive(in, a, 1, "LastIndexOf");
  std::string whole = in.utf8(s), piece = in.utf8(string_arg(in, a, 0, "LastIndexOf"));
  std::u32string text = exact ? code_points(whole) : fold_case(whole), part = exact ? code_points(piece) : fold_case(piece);
  // An empty search text is found after the last character, so the result is then the length of
  // the text.
  size_t at = text.rfind(part);
  return Value::integer(at == std::u32string::npos ? -1 : int64_t(at));
}
// IndexOfBytes([start,] find): byte-exact, 0-based, -1 when absent.
Value s_index_of_bytes(Interpreter &in, const Value &s, Args &a) {
  // There is no options argument here, so a second argument alone shows that the first is a start
  // position; its type is not examined as it is in IndexOf.
  bool from_start = a.size() > 1;
  int64_t start = from_start ? std::max<int64_t>(0, int_arg(in, a, 0, "IndexOfBytes")) : 0;
  // Compares the stored bytes without converting encodings, so the same text in two different
  // encodings does not match. A start past the end finds nothing and gives -1.
  size_t at = s.s.find(string_arg(in, a, from_start ? 1 : 0, "IndexOfBytes").s, size_t(start));
  return Value::integer(at == std::string::npos ? -1 : int64_t(at));
}
Value replace_bytes(Interpreter &in, const Value &s, Args &a, bool all) {
  std::string find = string_arg(in, a, 0, "ReplaceBytes").s, with = string_arg(in, a, 1, "ReplaceBytes").s, out;
  // An empty search text would match at every position without moving `from` on, so the loop for
  // ReplaceAllBytes would not end; the string is returned unchanged.
  if (find.empty()) return s;
  size_t from = 0;
  // Each round copies the bytes between matches and then the replacement, and continues after the
  // match. Inserted text is not searched again, so replacing "a" by "aa" ends.
  for (size_t at; (at = s.s.find(find, from)) != std::string::npos;) {
    out += s.s.substr(from, at - from) + with;
    from = at + find.size();
    if (!all) break;
  }
  // Adds what follows the last replacement. With no match `from` is still 0 and this is the whole
  // string. The result keeps the encoding of the original, whatever the replacement had.
  return Value::string(out + s.s.substr(from), s.encoding);
}
Value s_replace_bytes(Interpreter &in, const Value &s, Args &a) { return replace_bytes(in, s, a, false); }
Value s_replace_all_bytes(Interpreter &in, const Value &s, Args &a) { return replace_bytes(in, s, a, true); }
Value s_split_bytes(Interpreter &in, const Value &s, Args &a) {
  std::string sep = string_arg(in, a, 0, "SplitBytes").s;
  std::vector<Value> parts;
  // An empty separator splits into single bytes, so an empty string gives an empty array here.
  // With a real separator an empty string gives one empty element.
  if (sep.empty()) {
    for (char c : s.s) parts.push_back(Value::string(std::string(1, c), s.encoding));
  } else {
    size_t from = 0;
    for (;;) {
      size_t at = s.s.find(sep, from);
      // Empty pieces are kept: "a,,b," split at "," gives "a", "", "b" and "". The last piece,
      // after the final separator, is added before the loop ends.
      parts.push_back(Value::string(s.s.substr(from, at == std::string::npos ? std::string::npos : at - from), s.encoding));
      if (at == std::string::npos) break;
      from = at + sep.size();
    }
  }
  return in.make_array(Type{Type::String}, std::move(parts));
}
// ReplaceLineEndings(ending): every CR LF, CR and LF becomes `ending`.
Value s_replace_line_endings(Interpreter &in, const Value &s, Args &a) {
  std::string text = in.utf8(s), ending = in.utf8(string_arg(in, a, 0, "ReplaceLineEndings")), out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF is one line ending, so the LF is skipped and `ending` is written once. The reverse
      // order, LF CR, counts as two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ending;
    } else {
      out += text[i];
    }
  }
  return Value::string(out);
}

// ---- arrays
ArrayData &items(const Value &v) { return *v.a; }
// The size is made signed before subtracting, so an empty array gives -1 instead of a huge
// unsigned number.
Value a_last_index(Interpreter &, const Value &v, Args &) { return Value::integer(int64_t(items(v).items.size()) - 1); }
Value a_count(Interpreter &, const Value &v, Args &) { return Value::integer(int64_t(items(v).items.size())); }
// Brings a value to the array's element type before it is stored, which keeps the array uniform.
// The text passed along names the element type for the message when the conversion fails.
Value element(Interpreter &in, const Value &v, const Value &x) {
  ArrayData &a = items(v);
  return in.coerce(x, a.element, "element of " + a.element.text() + "()");
}
// Reads argument i as an index and raises unless it lies in the array. `extra` widens the upper
// end: with 3 elements, AddAt passes 1 and accepts 0 to 3, where 3 appends, while RemoveAt passes
// 0 and accepts 0 to 2. An empty array has no valid index for RemoveAt.
int64_t position(Interpreter &in, const Value &v, const Args &a, size_t i, const char *name, size_t extra) {
  int64_t at = int_arg(in, a, i, name);
  if (at < 0 || at > int64_t(items(v).items.size()) - 1 + int64_t(extra))
    in.raise("OutOfBoundsException", std::string(name) + ": index " + std::to_string(at) + " is outside the array");
  return at;
}
Value a_add(Interpreter &in, const Value &v, Args &a) {
  // Converted before the array is touched, so a value of the wrong type leaves the array as it
  // was.
  Value x = element(in, v, a[0].value);
  items(v).items.push_back(std::move(x));
  return Value{};
}
Value a_add_at(Interpreter &in, const Value &v, Args &a) {
  // Both the index check and the conversion come before the insertion; if either raises, nothing
  // has been shifted.
  int64_t at = position(in, v, a, 0, "AddAt", 1);
  Value x = element(in, v, a[1].value);
  items(v).items.insert(items(v).items.begin() + at, std::move(x));
  return Value{};
}
Value a_remove_at(Interpreter &in, const Value &v, Args &a) {
  int64_t at = position(in, v, a, 0, "RemoveAt", 0);
  items(v).items.erase(items(v).items.begin() + at);
  return Value{};
}
Value a_remove_all(Interpreter &, const Value &v, Args &) {
  items(v).items.clear();
  return Value{};
}
Value a_pop(Interpreter &in, const Value &v, Args &) {
  ArrayData &a = items(v);
  // back() and pop_back() on an empty vector are undefined, so this has to come first.
  if (a.items.empty()) in.raise("OutOfBoundsException", "Pop: the array is empty");
  Value x = std::move(a.items.back());
  a.items.pop_back();
  return x;
}
Value a_sort(Interpreter &in, const Value &v, Args &) {
  std::vector<Value> &xs = items(v).items;
  // Elements that compare as equal keep their order, because the sort is stable. The order itself
  // is the interpreter's own comparison for the script's < operator.
  std::stable_sort(xs.begin(), xs.end(), [&](const Value &a, const Value &b) { return in.compare(a, b, Op::Less) < 0; });
  return Value{};
}
Value a_first_index(Interpreter &, const Value &, Args &) { return Value::integer(0); }
Value a_resize_to(Interpreter &in, const Value &v, Args &a) {  // the new last index; -1 empties
  int64_t last = int_arg(in, a, 0, "ResizeTo");
  // -1 is the lowest valid last index and means no elements; anything lower would become a huge
  // size in the cast below.
  if (last < -1) in.raise("OutOfBoundsException", "ResizeTo: " + std::to_string(last) + " is below -1");
  ArrayData &arr = items(v);
  // The argument is a last index, so ResizeTo(4) leaves 5 elements. Shrinking drops elements from
  // the end, and growing fills the new places with the element type's default value.
  arr.items.resize(size_t(last + 1), in.default_of(arr.element));
  return Value{};
}
Value a_index_of(Interpreter &in, const Value &v, Args &a) {
  ArrayData &arr = items(v);
  // The first equal element wins. The value looked for is compared as it was given, without first
  // being converted to the element type.
  for (size_t i = 0; i < arr.items.size(); ++i)
    if (in.compare(arr.items[i], a[0].value, Op::Equal) == 0) return Value::integer(int64_t(i));
  return Value::integer(-1);
}

// ---- exceptions
Value e_message(Interpreter &, const Value &v, Args &) { return Value::string(v.e->message); }
// Writes to the exception the Value points to, so other references to the same exception see the
// new message. The unused argument list is there because setters share one signature.
void e_set_message(Interpreter &in, const Value &v, Args &, const Value &x) {
  v.e->message = in.utf8(in.coerce(x, Type{Type::String}, "Message"));
}
Value e_error_number(Interpreter &, const Value &v, Args &) { return Value::integer(v.e->number); }
void e_set_error_number(Interpreter &in, const Value &v, Args &, const Value &x) {
  v.e->number = in.coerce(x, Type{Type::Integer}, "ErrorNumber").i;
}
Value e_class_name(Interpreter &, const Value &v, Args &) { return Value::string(v.e->cls); }

// ---- Variants
Value as_type(Interpreter &in, const Value &v, Type t, const char *what) {
  // The flag is set on a copy, so coerce applies its handling of Variants while the value the
  // script holds stays as it is.
  Value x = v;
  x.variant = true;
  return in.coerce(x, t, what);
}
Type sized(Type::Base base, int bits, bool is_unsigned = false) {
  Type t{base};
  t.bits = bits;
  t.is_unsigned = is_unsigned;
  return t;
}
Value v_integer(Interpreter &in, const Value &v, Args &) { return as_type(in, v, Type{Type::Integer}, "IntegerValue"); }
Value v_double(Interpreter &in, const Value &v, Args &) { return as_type(in, v, Type{Type::Double}, "DoubleValue"); }
Value v_boolean(Interpreter &in, const Value &v, Args &) { return as_type(in, v, Type{Type::Boolean}, "BooleanValue"); }
Value v_string(Interpreter &in, const Value &v, Args &) { return as_type(in, v, Type{Type::String}, "StringValue"); }
Value v_is_null(Interpreter &, const Value &v, Args &) { return Value::boolean(v.kind == Value::Nil); }
Value v_type(Interpreter &, const Value &v, Args &) { return Value::integer(variant_type_code(v)); }
Value v_is_array(Interpreter &, const Value &v, Args &) { return Value::boolean(v.kind == Value::Array); }
Value v_array_element_type(Interpreter &in, const Value &v, Args &) {
  if (v.kind != Value::Array) in.raise("TypeMismatchException", "ArrayElementType: the Variant does not hold an array");
  // An array's type code is 4096, the value of Variant.TypeArray, plus the code of its elements:
  // an array of Strings has 4096 + 8, which gives 8, the value of Variant.TypeString.
  return Value::integer(variant_type_code(v) - 4096);
}
// Numbers answer True at once and strings are parsed; a Variant holding something else, such as
// Nil or an object, is not numeric.
Value v_is_numeric(Interpreter &in, const Value &v, Args &) {
  if (v.is_number()) return Value::boolean(true);
  if (v.kind != Value::String) return Value::boolean(false);
  std::string text = in.utf8(v);
  char *end = nullptr;
  size_t start = text.find_first_not_of(" \t");
  // Empty or blank text is not a number. Leaving here also means that start is a real position
  // when it is added to the pointer below.
  if (start == std::string::npos) return Value::boolean(false);
  // strtod sets the rule for what counts, so besides "12.5" it also takes an exponent as in "1e5",
  // hexadecimal as in "0x1F", and "inf" or "nan".
  std::strtod(text.c_str() + start, &end);
  // Two conditions: strtod must have consumed something, and only blanks may follow. " 12 "
  // passes, while "12abc" and "abc" do not.
  return Value::boolean(end != text.c_str() + start && std::string(end).find_first_not_of(" \t") == std::string::npos);
}
template <int Bits, bool Unsigned>
Value v_sized_integer(Interpreter &in, const Value &v, Args &) {
  return as_type(in, v, sized(Type::Integer, Bits, Unsigned), "Variant");
}
Value v_single(Interpreter &in, const Value &v, Args &) { return as_type(in, v, sized(Type::Double, 32), "SingleValue"); }
Value v_object(Interpreter &in, const Value &v, Args &) {
  // Nil passes as an object reference that points nowhere; strings, numbers, Booleans and arrays
  // raise.
  if (v.kind == Value::Nil || v.kind == Value::Object || v.kind == Value::Native || v.kind == Value::Exception) {
    Value x = v;
    // Clearing the flag changes how members are found: owners_of no longer puts "Variant" first,
    // so the object's own members are used.
    x.variant = false;
    return x;
  }
  in.raise("TypeMismatchException", "Expected an object, but the Variant holds " + kind_name(v));
}
Value v_date_time(Interpreter &in, const Value &v, Args &) {
  double seconds;
  if (v.kind == Value::Nil) return Value{};
  // date_seconds serves only as a test of whether the value is a date; the seconds are dropped and
  // the value itself is returned, without the Variant flag.
  if (date_seconds(v, seconds)) {
    Value x = v;
    x.variant = false;
    return x;
  }
  in.raise("TypeMismatchException", "Expected a DateTime, but the Variant holds " + kind_name(v));
}

// ---- MemoryBlock
Bytes bytes_of(Interpreter &in, const Value &mb) { return block_bytes(in.host, mb); }
// Checks that [offset, offset + length) lies inside the block.
Bytes span(Interpreter &in, const Value &mb, int64_t offset, int64_t length, const char *what) {
  // The returned Bytes describe the whole block, not the checked range, so callers still add the
  // offset to data themselves.
  Bytes b = bytes_of(in, mb);
  // Written as a subtraction because offset + length could overflow for large script values. The
  // earlier tests make it valid: once offset <= size holds, size - offset is not negative. A
  // length of 0 is accepted even at the very end, so offset 8 in an 8-byte block passes.
  if (offset < 0 || length < 0 || offset > b.size || length > b.size - offset)
    in.raise("OutOfBoundsException", std::string(what) + ": bytes " + std::to_string(offset) + " to " +
                                         std::to_string(offset + length - 1) + " are outside the MemoryBlock of " +
                                         std::to_string(b.size) + " bytes");
  return b;
}
Value m_byte(Interpreter &in, const Value &mb, Args &a) {
  int64_t at = int_arg(in, a, 0, "Byte");
  return Value::integer(span(in, mb, at, 1, "Byte").data[at]);
}
void m_set_byte(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t at = int_arg(in, a, 0, "Byte");
  // Converted before the block is touched, so a value that is no integer changes nothing.
  int64_t x = in.coerce(v, Type{Type::Integer}, "Byte").i;
  // Only the low 8 bits are stored: 258 becomes 2 and -1 becomes 255.
  span(in, mb, at, 1, "Byte").data[at] = uint8_t(x);
}
// Int8Value ... DoubleValue: a number at a byte offset, in the block's byte order.
template <class T>
Value m_number(Interpreter &in, const Value &mb, Args &a) {
  int64_t at = int_arg(in, a, 0, "MemoryBlock");
  // The check covers all bytes of T: in an 8-byte block a 4-byte number can start at 4 but not at
  // 5. The byte order is read from the block on each access, so changing its LittleEndian property
  // affects the next read.
  T x = load_number<T>(span(in, mb, at, sizeof(T), "MemoryBlock").data + at, in.host.memoryblock_little_endian(mb.o));
  if constexpr (std::is_floating_point_v<T>) return Value::real(double(x));
  else {
    Value v = Value::integer(int64_t(x));
    // Unsigned types up to 32 bits fit in the signed 64-bit field, but a uint64_t above the signed
    // maximum is held there with its sign bit set; the flag tells the rest of the interpreter to
    // read it as unsigned.
    v.is_unsigned = std::is_same_v<T, uint64_t>;
    return v;
  }
}
template <class T>
void m_set_number(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t at = int_arg(in, a, 0, "MemoryBlock");
  T x;
  // Values are narrowed to T, not range-checked: a Double loses precision as a float, and integers
  // keep their low bits, so 70000 stored as a 16-bit number becomes 4464.
  if constexpr (std::is_floating_point_v<T>) x = T(in.coerce(v, Type{Type::Double}, "MemoryBlock").d);
  else x = T(in.coerce(v, Type{Type::Integer}, "MemoryBlock").i);
  store_number<T>(span(in, mb, at, sizeof(T), "MemoryBlock").data + at, x, in.host.memoryblock_little_endian(mb.o));
}
Value m_boolean(Interpreter &in, const Value &mb, Args &a) {
  int64_t at = int_arg(in, a, 0, "BooleanValue");
  // A byte other than 0 reads as True, although the setter below writes only 1 or 0.
  return Value::boolean(span(in, mb, at, 1, "BooleanValue").data[at] != 0);
}
void m_set_boolean(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t at = int_arg(in, a, 0, "BooleanValue");
  span(in, mb, at, 1, "BooleanValue").data[at] = in.coerce(v, Type{Type::Boolean}, "BooleanValue").b ? 1 : 0;
}
Value m_string_value(Interpreter &in, const Value &mb, Args &a) {
  int64_t offset = int_arg(in, a, 0, "StringValue"), length = int_arg(in, a, 1, "StringValue");
  // The block does not record what encoding its bytes are in, so without the third argument the
  // string is marked as having none.
  uint32_t encoding = a.size() > 2 ? uint32_t(int_arg(in, a, 2, "StringValue")) : uint32_t(kREALEncodingNone);
  Bytes b = span(in, mb, offset, length, "StringValue");
  // Copies exactly `length` bytes, zero bytes included; only CString stops at a zero.
  return Value::string(std::string(reinterpret_cast<char *>(b.data) + offset, size_t(length)), encoding);
}
void m_set_string_value(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t offset = int_arg(in, a, 0, "StringValue"), length = int_arg(in, a, 1, "StringValue");
  Value s = in.coerce(v, Type{Type::String}, "StringValue");
  Bytes b = span(in, mb, offset, length, "StringValue");
  // The range is cleared first so that a short string leaves no old bytes behind it. With length
  // 5, "abc" is followed by two zeros, and a string of 7 bytes is cut to its first 5. No
  // terminating zero is added beyond the range.
  std::memset(b.data + offset, 0, size_t(length));
  std::memcpy(b.data + offset, s.s.data(), std::min(size_t(length), s.s.size()));
}
// CString: the bytes up to a zero byte; assigning writes them and the zero.
Value m_cstring(Interpreter &in, const Value &mb, Args &a) {
  int64_t at = int_arg(in, a, 0, "CString");
  // Length 0 checks only the start, which may be the very end of the block; the string is then
  // empty.
  Bytes b = span(in, mb, at, 0, "CString");
  // The search is limited to the rest of the block. If it holds no zero byte, the string runs to
  // the end of the block.
  const uint8_t *end = static_cast<const uint8_t *>(std::memchr(b.data + at, 0, size_t(b.size - at)));
  int64_t n = end ? end - (b.data + at) : b.size - at;
  return Value::string(std::string(reinterpret_cast<char *>(b.data) + at, size_t(n)), kREALEncodingNone);
}
void m_set_cstring(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t at = int_arg(in, a, 0, "CString");
  std::string bytes = in.coerce(v, Type{Type::String}, "CString").s;
  // The extra byte is for the terminating zero, so "abc" needs 4 bytes. The whole range is checked
  // before the first byte is written.
  Bytes b = span(in, mb, at, int64_t(bytes.size()) + 1, "CString");
  std::memcpy(b.data + at, bytes.data(), bytes.size());
  b.data[at + int64_t(bytes.size())] = 0;
}
// PString: a length byte, then the bytes.
Value m_pstring(Interpreter &in, const Value &mb, Args &a) {
  int64_t at = int_arg(in, a, 0, "PString");
  // Checked in two steps, because the length byte has to be readable before it can say how many
  // bytes follow.
  Bytes b = span(in, mb, at, 1, "PString");
  int64_t n = b.data[at];
  // Called only for its check: a length byte that points past the end of the block raises before
  // the copy below.
  span(in, mb, at + 1, n, "PString");
  return Value::string(std::string(reinterpret_cast<char *>(b.data) + at + 1, size_t(n)), kREALEncodingNone);
}
void m_set_pstring(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t at = int_arg(in, a, 0, "PString");
  std::string bytes = in.coerce(v, Type{Type::String}, "PString").s;
  // A larger size would be cut to its low 8 bits when stored in the length byte: 256 would be
  // recorded as 0.
  if (bytes.size() > 255) in.raise("OutOfBoundsException", "PString: " + std::to_string(bytes.size()) + " bytes do not fit a length byte");
  Bytes b = span(in, mb, at, int64_t(bytes.size()) + 1, "PString");
  b.data[at] = uint8_t(bytes.size());
  std::memcpy(b.data + at + 1, bytes.data(), bytes.size());
}
// WString: zero-terminated 4-byte characters, as wide characters are on Linux.
Value m_wstring(Interpreter &in, const Value &mb, Args &a) {
  int64_t at = int_arg(in, a, 0, "WString");
  Bytes b = span(in, mb, at, 0, "WString");
  std::u32string text;
  // Stops at a zero character or when fewer than 4 bytes are left, so an unterminated string ends
  // with the last whole character in the block.
  for (int64_t i = at; i + 4 <= b.size; i += 4) {
    // The byte order is fixed to little-endian here and in the setter, whatever the block's
    // LittleEndian property says.
    char32_t c = load_number<uint32_t>(b.data + i, true);
    if (!c) break;
    text += c;
  }
  return Value::string(utf8_of(text));
}
void m_set_wstring(Interpreter &in, const Value &mb, Args &a, const Value &v) {
  int64_t at = int_arg(in, a, 0, "WString");
  std::u32string text = code_points(in.utf8(in.coerce(v, Type{Type::String}, "WString")));
  // One more character is counted for the terminator: "ab" takes 12 bytes.
  Bytes b = span(in, mb, at, int64_t(text.size() + 1) * 4, "WString");
  // The loop runs once past the last character, and that extra round writes the terminating zero.
  for (size_t i = 0; i <= text.size(); ++i) store_number<uint32_t>(b.data + at + 4 * i, i < text.size() ? text[i] : 0, true);
}
// LeftB, MidB, RightB: new blocks with a copy of the range.
Value sub_block(Interpreter &in, const Value &mb, int64_t offset, int64_t length, const char *what) {
  // The check comes before the allocation, so a negative length raises here and is not turned into
  // a huge size by the cast.
  Bytes b = span(in, mb, offset, length, what);
  Value made = Value::object(in.host.memoryblock(size_t(length)));
  std::memcpy(bytes_of(in, made).data, b.data + offset, size_t(length));
  return made;
}
Value m_left(Interpreter &in, const Value &mb, Args &a) { return sub_block(in, mb, 0, int_arg(in, a, 0, "LeftB"), "LeftB"); }
Value m_right(Interpreter &in, const Value &mb, Args &a) {
  int64_t n = int_arg(in, a, 0, "RightB");
  // A count above the block's size makes the offset negative, which span refuses. LeftB, MidB and
  // RightB raise for ranges that do not fit, where the String counterparts cut them down.
  return sub_block(in, mb, bytes_of(in, mb).size - n, n, "RightB");
}
Value m_mid(Interpreter &in, const Value &mb, Args &a) {
  int64_t offset = int_arg(in, a, 0, "MidB");
  // Without a length the range runs to the end. An offset past the end makes this negative, and
  // span raises for it.
  int64_t n = a.size() > 1 ? int_arg(in, a, 1, "MidB") : bytes_of(in, mb).size - offset;
  return sub_block(in, mb, offset, n, "MidB");
}
Value m_copy_bytes(Interpreter &in, const Value &mb, Args &a) {  // CopyBytes(source, offset, length, target = 0)
  Value source = in.coerce(a[0].value, Type{Type::Object, "MemoryBlock"}, "CopyBytes");
  // A Nil source gets its own exception here; going on would ask the host for the bytes of no
  // object.
  if (source.kind == Value::Nil) in.raise("NilObjectException", "CopyBytes: the source MemoryBlock is Nil");
  int64_t offset = int_arg(in, a, 1, "CopyBytes"), length = int_arg(in, a, 2, "CopyBytes");
  int64_t target = a.size() > 3 ? int_arg(in, a, 3, "CopyBytes") : 0;
  Bytes from = span(in, source, offset, length, "CopyBytes");
  // Both ranges are checked before anything is written, so a target that is too small is not
  // partly filled.
  Bytes to = span(in, mb, target, length, "CopyBytes");
  // Source and target can be the same block with overlapping ranges, which memcpy does not allow
  // and memmove does.
  std::memmove(to.data + target, from.data + offset, size_t(length));
  return Value{};
}

// ---- Dictionary: keys and values are Variants
REALobject dictionary_value(Interpreter &in, const Value &d, const Value &key) {
  // Holds the boxed key until the host call has returned. The object that call returns belongs to
  // the caller, and callers wrap it with Obj::adopt so that it is released.
  xhost::Obj k = host_variant(in, key);
  return host_entry<REALobject (*)(REALobject, REALobject)>(in, "XHDictionaryValue")(d.o.get(), k.get());
}
bool has_key(Interpreter &in, const Value &d, const Value &key) {
  // A value that is not null settles the matter with one lookup. A null one means either a missing
  // key or a key stored with Nil, and only a walk through the keys can tell; asking for a missing
  // key therefore costs time in proportion to the number of entries.
  xhost::Obj v = xhost::Obj::adopt(dictionary_value(in, d, key));
  return bool(v) || [&] {
    // A key stored with a Nil value: look through the keys.
    int64_t n = host_entry<int64_t (*)(REALobject)>(in, "XHDictionaryCount")(d.o.get());
    auto key_at = host_entry<REALobject (*)(REALobject, int64_t)>(in, "XHDictionaryKey");
    for (int64_t i = 0; i < n; ++i) {
      xhost::Obj k = xhost::Obj::adopt(key_at(d.o.get(), i));
      Value kv = variant_value(in, k.get());
      // The kinds must agree before the values are compared, so in this walk the Integer 1 does
      // not match a key stored as the Double 1.0.
      if (kv.kind == key.kind && in.compare(kv, key, Op::Equal) == 0) return true;
    }
    return false;
  }();
}
Value d_value(Interpreter &in, const Value &d, Args &a) {
  xhost::Obj v = xhost::Obj::adopt(dictionary_value(in, d, a[0].value));
  // The second look separates a key that holds Nil, which returns normally, from a missing one,
  // which raises. Only strings and numbers are shown in the message; other keys appear by their
  // kind.
  if (!v && !has_key(in, d, a[0].value))
    in.raise("KeyNotFoundException", "The key " + (a[0].value.kind == Value::String || a[0].value.is_number()
                                                       ? "'" + in.display(a[0].value) + "'"
                                                       : kind_name(a[0].value)) + " is not in the Dictionary");
  return variant_value(in, v.get());
}
void d_set_value(Interpreter &in, const Value &d, Args &a, const Value &v) {
  // Key and value are both boxed before the call and stay referenced until it has returned.
  xhost::Obj k = host_variant(in, a[0].value), x = host_variant(in, v);
  host_entry<void (*)(REALobject, REALobject, REALobject)>(in, "XHDictionarySetValue")(d.o.get(), k.get(), x.get());
}
Value d_has_key(Interpreter &in, const Value &d, Args &a) { return Value::boolean(has_key(in, d, a[0].value)); }
Value d_lookup(Interpreter &in, const Value &d, Args &a) {
  // Asks has_key rather than testing the value for null, so a key stored with Nil gives Nil and
  // not the default. Unlike Value, a missing key does not raise.
  if (!has_key(in, d, a[0].value)) {
    Value fallback = a[1].value;
    // The default leaves as a Variant, so owners_of looks for its members in the Variant table
    // first.
    fallback.variant = true;
    return fallback;
  }
  xhost::Obj v = xhost::Obj::adopt(dictionary_value(in, d, a[0].value));
  return variant_value(in, v.get());
}
Value d_count(Interpreter &in, const Value &d, Args &) {
  return Value::integer(host_entry<int64_t (*)(REALobject)>(in, "XHDictionaryCount")(d.o.get()));
}
// Returns the keys, or the values in key order, as an array of Variants. Both lists walk the same
// key indexes, so entry i of one belongs to entry i of the other while the Dictionary is unchanged
// between the two calls; Clone and dictionary_entries depend on that.
Value d_entries(Interpreter &in, const Value &d, bool keys) {
  int64_t n = host_entry<int64_t (*)(REALobject)>(in, "XHDictionaryCount")(d.o.get());
  auto key_at = host_entry<REALobject (*)(REALobject, int64_t)>(in, "XHDictionaryKey");
  std::vector<Value> out;
  for (int64_t i = 0; i < n; ++i) {
    xhost::Obj k = xhost::Obj::adopt(key_at(d.o.get(), i));
    if (keys) {
      out.push_back(variant_value(in, k.get()));
    } else {
      xhost::Obj v = xhost::Obj::adopt(
          host_entry<REALobject (*)(REALobject, REALobject)>(in, "XHDictionaryValue")(d.o.get(), k.get()));
      out.push_back(variant_value(in, v.get()));
    }
  }
  // The array's element type already says Variant; the elements themselves are stored without the
  // flag.
  for (Value &v : out) v.variant = false;
  return in.make_array(Type{Type::Variant}, std::move(out));
}
Value d_remove_all(Interpreter &in, const Value &d, Args &) {
  // The keys are collected into an array before the first removal, because fetching them by index
  // while entries disappear could skip some.
  Value keys = d_entries(in, d, true);
  for (const Value &k : keys.a->items) {
    Args a{Arg{k, nullptr}};
    Value ignored;
    // Removal goes through the Remove method of the host's Dictionary class; its result is not
    // needed.
    plugin_get(in, "Dictionary", &d, "Remove", a, true, ignored);
  }
  return Value{};
}
Value d_keys(Interpreter &in, const Value &d, Args &) { return d_entries(in, d, true); }
Value d_clone(Interpreter &in, const Value &d, Args &) {  // a shallow copy: objects are shared
  Value copy = Value::object(in.host.dictionary());
  // Taken one after the other with no change in between, so the two lists line up by index.
  Value keys = d_entries(in, d, true), values = d_entries(in, d, false);
  for (size_t i = 0; i < keys.a->items.size(); ++i) {
    Args key{Arg{keys.a->items[i], nullptr}};
    d_set_value(in, copy, key, values.a->items[i]);
  }
  return copy;
}
Value d_values(Interpreter &in, const Value &d, Args &) { return d_entries(in, d, false); }

// ---- FolderItem
Value f_native_path(Interpreter &in, const Value &f, Args &) { return Value::string(path_of(in, f)); }
Value f_name(Interpreter &in, const Value &f, Args &) {
  // Trailing slashes are dropped first, so "/a/b/" is named "b". The loop below keeps a lone "/",
  // whose name comes out empty.
  std::string p = path_of(in, f);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return Value::string(slash == std::string::npos ? p : p.substr(slash + 1));
}
Value f_child(Interpreter &in, const Value &f, Args &a) {
  std::string p = path_of(in, f);
  std::string name = in.utf8(string_arg(in, a, 0, "Child"));
  // A slash would name something deeper than a direct child, so the name is refused.
  if (name.find('/') != std::string::npos) in.fail("expected a name without '/' for Child, found '" + name + "'");
  // A separator is added unless the path already ends in one: "/" and "etc" give "/etc", not
  // "//etc". Whether the child exists is not checked here.
  return folder_item(in, (p.empty() || p.back() != '/' ? p + "/" : p) + name);
}
Value f_parent(Interpreter &in, const Value &f, Args &) {
  std::string p = path_of(in, f);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  // Nil stands for no parent: the root has none, and neither has a relative path without a slash.
  if (slash == std::string::npos || p == "/") return Value{};
  // A slash at position 0 means the parent is the root; the substring would be empty there. "/etc"
  // gives "/" and "/a/b" gives "/a".
  return folder_item(in, slash == 0 ? "/" : p.substr(0, slash));
}
Value f_exists(Interpreter &in, const Value &f, Args &) {
  struct stat st;
  // stat follows symbolic links, so a link whose target is gone counts as not existing. Other
  // failures, such as a folder on the way that may not be searched, also give False.
  return Value::boolean(::stat(path_of(in, f).c_str(), &st) == 0);
}
Value f_is_folder(Interpreter &in, const Value &f, Args &) {
  struct stat st;
  return Value::boolean(::stat(path_of(in, f).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}
Value f_create_folder(Interpreter &in, const Value &f, Args &) {
  std::string p = path_of(in, f);
  // Finding the name already there is no error, so a script can call this repeatedly. Only the
  // last folder of the path is made: a missing parent raises. The process's umask can take
  // permissions away from 0755.
  if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST)
    in.raise("IOException", "Cannot create the folder " + p + ": " + std::strerror(errno));
  return Value{};
}
Value f_remove(Interpreter &in, const Value &f, Args &) {
  std::string p = path_of(in, f);
  // The C library's remove deletes files and empty folders; a folder that still has entries raises
  // with the system's message.
  if (::remove(p.c_str()) != 0) in.raise("IOException", "Cannot remove " + p + ": " + std::strerror(errno));
  return Value{};
}


// One row per member: owner, name, least and greatest argument count, getter, setter and, last,
// the global built-in to forward to, which is null when left out. Names must be in lowercase,
// because find_entry lowercases only the name it looks for; owners must match owners_of letter for
// letter. A row with neither functions nor a built-in marks a known member that stops the script
// as not supported. Aliases such as "add" and "append" are separate rows with the same function.
const Entry kMembers[] = {
    {"Variant", "integervalue", 0, 0, v_integer, nullptr},
    {"Variant", "doublevalue", 0, 0, v_double, nullptr},
    {"Variant", "booleanvalue", 0, 0, v_boolean, nullptr},
    {"Variant", "stringvalue", 0, 0, v_string, nullptr},
    {"Variant", "isnull", 0, 0, v_is_null, nullptr},
    {"Variant", "type", 0, 0, v_type, nullptr},
    {"Variant", "isarray", 0, 0, v_is_array, nullptr},
    {"Variant", "arrayelementtype", 0, 0, v_array_element_type, nullptr},
    {"Variant", "isnumeric", 0, 0, v_is_numeric, nullptr},
    {"Variant", "int32value", 0, 0, v_sized_integer<32, false>, nullptr},
    {"Variant", "int64value", 0, 0, v_sized_integer<64, false>, nullptr},
    {"Variant", "uint32value", 0, 0, v_sized_integer<32, true>, nullptr},
    {"Variant", "uint64value", 0, 0, v_sized_integer<64, true>, nullptr},
    {"Variant", "singlevalue", 0, 0, v_single, nullptr},
    {"Variant", "objectvalue", 0, 0, v_object, nullptr},
    {"Variant", "datetimevalue", 0, 0, v_date_time, nullptr},

    {"String", "length", 0, 0, nullptr, nullptr, "Len"},
    {"String", "bytes", 0, 0, nullptr, nullptr, "LenB"},
    {"String", "uppercase", 0, 0, nullptr, nullptr, "Uppercase"},
    {"String", "lowercase", 0, 0, nullptr, nullptr, "Lowercase"},
    {"String", "left", 1, 1, nullptr, nullptr, "Left"},
    {"String", "right", 1, 1, nullptr, nullptr, "Right"},
    {"String", "middle", 1, 2, s_middle, nullptr},
    {"String", "indexof", 1, 3, s_index_of, nullptr},
    {"String", "beginswith", 1, 2, s_begins_with, nullptr},
    {"String", "endswith", 1, 2, s_ends_with, nullptr},
    {"String", "titlecase", 0, 0, nullptr, nullptr, "Titlecase"},
    {"String", "replace", 2, 3, s_replace, nullptr},
    {"String", "trimleft", 0, 0, nullptr, nullptr, "LTrim"},
    {"String", "trimright", 0, 0, nullptr, nullptr, "RTrim"},
    {"String", "countfields", 1, 1, nullptr, nullptr, "CountFields"},
    {"String", "nthfield", 2, 2, nullptr, nullptr, "NthField"},
    {"String", "compare", 1, 3, s_compare, nullptr},
    {"String", "contains", 1, 2, s_contains, nullptr},
    {"String", "trim", 0, 0, nullptr, nullptr, "Trim"},
    {"String", "split", 0, 1, nullptr, nullptr, "Split"},
    {"String", "replaceall", 2, 3, s_replace_all, nullptr},
    {"String", "leftbytes", 1, 1, s_left_bytes, nullptr},
    {"String", "rightbytes", 1, 1, s_right_bytes, nullptr},
    {"String", "middlebytes", 1, 2, s_middle_bytes, nullptr},
    {"String", "isempty", 0, 0, s_is_empty, nullptr},
    {"String", "lastfield", 1, 1, s_last_field, nullptr},
    {"String", "ascbyte", 0, 0, s_asc_byte, nullptr},
    {"String", "toarray", 0, 1, nullptr, nullptr, "Split"},
    {"String", "toint64", 0, 0, s_to_integer, nullptr},
    {"String", "lastindexof", 1, 2, s_last_index_of, nullptr},
    {"String", "indexofbytes", 1, 2, s_index_of_bytes, nullptr},
    {"String", "replacebytes", 2, 2, s_replace_bytes, nullptr},
    {"String", "replaceallbytes", 2, 2, s_replace_all_bytes, nullptr},
    {"String", "splitbytes", 1, 1, s_split_bytes, nullptr},
    {"String", "replacelineendings", 1, 1, s_replace_line_endings, nullptr},
    {"String", "asc", 0, 0, nullptr, nullptr, "Asc"},
    {"String", "val", 0, 0, nullptr, nullptr, "Val"},
    {"String", "todouble", 0, 0, nullptr, nullptr, "Val"},
    {"String", "tointeger", 0, 0, s_to_integer, nullptr},
    {"String", "encoding", 0, 0, s_encoding, nullptr},
    {"String", "convertencoding", 1, 1, nullptr, nullptr, "ConvertEncoding"},
    {"String", "defineencoding", 1, 1, nullptr, nullptr, "DefineEncoding"},

    {"Number", "tostring", 0, 0, n_to_string, nullptr},
    {"Number", "tohex", 0, 0, n_digits<16>, nullptr},
    {"Number", "tooctal", 0, 0, n_digits<8>, nullptr},
    {"Number", "tobinary", 0, 0, n_digits<2>, nullptr},
    {"Number", "isinfinite", 0, 0, n_is_infinite, nullptr},
    {"Number", "isnotanumber", 0, 0, n_is_nan, nullptr},

    {"Array", "lastindex", 0, 0, a_last_index, nullptr},
    {"Array", "ubound", 0, 0, a_last_index, nullptr},
    {"Array", "count", 0, 0, a_count, nullptr},
    {"Array", "add", 1, 1, a_add, nullptr},
    {"Array", "addrow", 1, 1, a_add, nullptr},
    {"Array", "firstindex", 0, 0, a_first_index, nullptr},
    {"Array", "resizeto", 1, 1, a_resize_to, nullptr},
    {"Array", "append", 1, 1, a_add, nullptr},
    {"Array", "addat", 2, 2, a_add_at, nullptr},
    {"Array", "insert", 2, 2, a_add_at, nullptr},
    {"Array", "removeat", 1, 1, a_remove_at, nullptr},
    {"Array", "remove", 1, 1, a_remove_at, nullptr},
    {"Array", "removeall", 0, 0, a_remove_all, nullptr},
    {"Array", "pop", 0, 0, a_pop, nullptr},
    {"Array", "indexof", 1, 1, a_index_of, nullptr},
    {"Array", "sort", 0, 0, a_sort, nullptr},

    {"Exception", "message", 0, 0, e_message, e_set_message},
    {"Exception", "errornumber", 0, 0, e_error_number, e_set_error_number},
    {"Exception", "classname", 0, 0, e_class_name, nullptr},

    // Size and LittleEndian are the host's properties of the block.
    {"MemoryBlock", "byte", 1, 1, m_byte, m_set_byte},
    {"MemoryBlock", "uint8value", 1, 1, m_byte, m_set_byte},
    {"MemoryBlock", "int8value", 1, 1, m_number<int8_t>, m_set_number<int8_t>},
    {"MemoryBlock", "int16value", 1, 1, m_number<int16_t>, m_set_number<int16_t>},
    {"MemoryBlock", "short", 1, 1, m_number<int16_t>, m_set_number<int16_t>},
    {"MemoryBlock", "uint16value", 1, 1, m_number<uint16_t>, m_set_number<uint16_t>},
    {"MemoryBlock", "ushort", 1, 1, m_number<uint16_t>, m_set_number<uint16_t>},
    {"MemoryBlock", "int32value", 1, 1, m_number<int32_t>, m_set_number<int32_t>},
    {"MemoryBlock", "long", 1, 1, m_number<int32_t>, m_set_number<int32_t>},
    {"MemoryBlock", "uint32value", 1, 1, m_number<uint32_t>, m_set_number<uint32_t>},
    {"MemoryBlock", "int64value", 1, 1, m_number<int64_t>, m_set_number<int64_t>},
    {"MemoryBlock", "uint64value", 1, 1, m_number<uint64_t>, m_set_number<uint64_t>},
    {"MemoryBlock", "singlevalue", 1, 1, m_number<float>, m_set_number<float>},
    {"MemoryBlock", "doublevalue", 1, 1, m_number<double>, m_set_number<double>},
    {"MemoryBlock", "booleanvalue", 1, 1, m_boolean, m_set_boolean},
    {"MemoryBlock", "stringvalue", 2, 3, m_string_value, m_set_string_value},
    {"MemoryBlock", "cstring", 1, 1, m_cstring, m_set_cstring},
    {"MemoryBlock", "pstring", 1, 1, m_pstring, m_set_pstring},
    {"MemoryBlock", "wstring", 1, 1, m_wstring, m_set_wstring},
    {"MemoryBlock", "leftb", 1, 1, m_left, nullptr},
    {"MemoryBlock", "midb", 1, 2, m_mid, nullptr},
    {"MemoryBlock", "rightb", 1, 1, m_right, nullptr},
    {"MemoryBlock", "copybytes", 3, 4, m_copy_bytes, nullptr},
    // The runner has no Color, Currency or Ptr values of a block, and no compression.
    {"MemoryBlock", "colorvalue", 0, 0, nullptr, nullptr},
    {"MemoryBlock", "currencyvalue", 0, 0, nullptr, nullptr},
    {"MemoryBlock", "ptr", 0, 0, nullptr, nullptr},
    {"MemoryBlock", "compress", 0, 0, nullptr, nullptr},
    {"MemoryBlock", "decompress", 0, 0, nullptr, nullptr},

    {"Dictionary", "value", 1, 1, d_value, d_set_value},
    {"Dictionary", "haskey", 1, 1, d_has_key, nullptr},
    {"Dictionary", "lookup", 2, 2, d_lookup, nullptr},
    {"Dictionary", "count", 0, 0, d_count, nullptr},
    {"Dictionary", "keycount", 0, 0, d_count, nullptr},
    {"Dictionary", "removeall", 0, 0, d_remove_all, nullptr},
    {"Dictionary", "keys", 0, 0, d_keys, nullptr},
    {"Dictionary", "values", 0, 0, d_values, nullptr},
    {"Dictionary", "clone", 0, 0, d_clone, nullptr},

    {"FolderItem", "nativepath", 0, 0, f_native_path, nullptr},
    {"FolderItem", "name", 0, 0, f_name, nullptr},
    {"FolderItem", "child", 1, 1, f_child, nullptr},
    {"FolderItem", "parent", 0, 0, f_parent, nullptr},
    {"FolderItem", "exists", 0, 0, f_exists, nullptr},
    {"FolderItem", "isfolder", 0, 0, f_is_folder, nullptr},
    {"FolderItem", "createfolder", 0, 0, f_create_folder, nullptr},
    {"FolderItem", "remove", 0, 0, f_remove, nullptr},
    {"FolderItem", "delete", 0, 0, f_remove, nullptr},

    // Members of Xojo's classes the runner does not provide: using one stops as not supported.
    {"String", "characters", 0, 0, nullptr, nullptr},
    {"String", "codepoints", 0, 0, nullptr, nullptr},
    {"String", "totext", 0, 0, nullptr, nullptr},
    {"Array", "shuffle", 0, 0, nullptr, nullptr},
    {"Array", "sortwith", 0, 0, nullptr, nullptr},
    {"Variant", "equals", 0, 0, nullptr, nullptr},
    {"Variant", "hash", 0, 0, nullptr, nullptr},
    {"Variant", "colorvalue", 0, 0, nullptr, nullptr},
    {"Variant", "currencyvalue", 0, 0, nullptr, nullptr},
    {"Variant", "ptrvalue", 0, 0, nullptr, nullptr},
    {"Variant", "cstringvalue", 0, 0, nullptr, nullptr},
    {"Variant", "pstringvalue", 0, 0, nullptr, nullptr},
    {"Variant", "wstringvalue", 0, 0, nullptr, nullptr},
    {"Variant", "cfstringrefvalue", 0, 0, nullptr, nullptr},
    {"Variant", "ostypevalue", 0, 0, nullptr, nullptr},
    {"Variant", "textvalue", 0, 0, nullptr, nullptr},
    {"Variant", "datevalue", 0, 0, nullptr, nullptr},
    {"Variant", "windowptrvalue", 0, 0, nullptr, nullptr},
    {"Exception", "stack", 0, 0, nullptr, nullptr},
    {"Exception", "stackframes", 0, 0, nullptr, nullptr},
    {"Dictionary", "bincount", 0, 0, nullptr, nullptr},
    {"FolderItem", "copyto", 0, 0, nullptr, nullptr},
    {"FolderItem", "moveto", 0, 0, nullptr, nullptr},
    {"FolderItem", "open", 0, 0, nullptr, nullptr},
    {"FolderItem", "isreadable", 0, 0, nullptr, nullptr},
    {"FolderItem", "iswriteable", 0, 0, nullptr, nullptr},
    {"FolderItem", "isalias", 0, 0, nullptr, nullptr},
    {"FolderItem", "displayname", 0, 0, nullptr, nullptr},
    {"FolderItem", "shellpath", 0, 0, nullptr, nullptr},
    {"FolderItem", "creationdatetime", 0, 0, nullptr, nullptr},
    {"FolderItem", "creationdate", 0, 0, nullptr, nullptr},
    {"FolderItem", "locked", 0, 0, nullptr, nullptr},
    {"FolderItem", "visible", 0, 0, nullptr, nullptr},
    {"FolderItem", "extensionvisible", 0, 0, nullptr, nullptr},
    {"FolderItem", "permissions", 0, 0, nullptr, nullptr},
    {"FolderItem", "owner", 0, 0, nullptr, nullptr},
    {"FolderItem", "group", 0, 0, nullptr, nullptr},
    {"FolderItem", "type", 0, 0, nullptr, nullptr},
    {"FolderItem", "removefolderandcontents", 0, 0, nullptr, nullptr},
    {"FolderItem", "saveinfo", 0, 0, nullptr, nullptr},
    {"FolderItem", "zip", 0, 0, nullptr, nullptr},
    {"FolderItem", "unzip", 0, 0, nullptr, nullptr},
};

// Host classes whose objects get member tables here. The spelling has to equal the owner column of
// kMembers, which is compared exactly. A name added here also needs a branch in builtin_new before
// scripts can create it.
const char *const kBuiltinClasses[] = {"MemoryBlock", "Dictionary", "FolderItem"};

// The tables a value's members are looked up in, most specific first.
std::vector<std::string> owners_of(Interpreter &in, const Value &v) {
  std::vector<std::string> owners;
  // First in the list, so the conversions win for a value in a Variant; members not found there
  // fall through to the table of what it holds, so a Variant with a string still has Left.
  if (v.variant) owners.push_back("Variant");
  switch (v.kind) {
    case Value::String: owners.push_back("String"); break;
    case Value::Integer:
    case Value::Double:
    case Value::Boolean: owners.push_back("Number"); break;
    case Value::Array: owners.push_back("Array"); break;
    case Value::Exception: owners.push_back("Exception"); break;
    // Native values name their own table, through the class name they report.
    case Value::Native: owners.push_back(v.n->class_name()); break;
    case Value::Object:
      // Does not stop at the first match, so an object adds each listed class the host says it is.
      for (const char *c : kBuiltinClasses)
        if (in.host.is_a(v.o.get(), c)) owners.push_back(c);
      break;
    // Nil and the remaining kinds have no table of their own; a Nil in a Variant still has the
    // Variant members, such as IsNull.
    default: break;
  }
  return owners;
}

const Entry *find_entry(Interpreter &in, const Value &self, const std::string &name) {
  std::string key = lowercase_ascii(name);
  struct Table {
    const Entry *entries;
    size_t count;
  };
  const Table tables[] = {{kMembers, std::size(kMembers)},
                          {kFrameworkMembers, kFrameworkMemberCount},
                          {kDateTimeMembers, kDateTimeMemberCount}};
  // Owners form the outer loop, so a match for an earlier owner in any table beats a later owner.
  // For a MemoryBlock in a Variant, StringValue is thus the Variant's conversion without arguments
  // and not the block's, which takes an offset and a length; ObjectValue leads to the block's own
  // members.
  for (const std::string &owner : owners_of(in, self))
    for (const Table &t : tables)
      for (size_t i = 0; i < t.count; ++i)
        if (owner == t.entries[i].owner && key == t.entries[i].name) return &t.entries[i];
  return nullptr;
}

}  // namespace

bool builtin_get(Interpreter &in, const Value &self, const std::string &name, std::vector<Arg> &args,
                 Value &result) {
  const Entry *e = find_entry(in, self, name);
  // False means no table knows the member, which leaves the caller free to look elsewhere. It
  // differs from the failure below, for names that are listed without code.
  if (!e) return false;
  // Tested before the argument count, so the script hears that the member is not supported rather
  // than that its arguments are wrong; it also keeps a null getter from being called below.
  if (!e->get && !e->set && !e->builtin) in.fail("'" + std::string(e->owner) + "." + name + "' is not supported by plughost");
  expect_args(in, std::string(e->owner) + "." + name, args, e->min, e->max);
  // Rows with a built-in name have no getter, so that name is tested first.
  result = e->builtin ? with_self(in, e->builtin, self, args) : e->get(in, self, args);
  return true;
}

bool builtin_set(Interpreter &in, const Value &self, const std::string &name, std::vector<Arg> &args,
                 const Value &value) {
  const Entry *e = find_entry(in, self, name);
  if (!e) return false;
  if (!e->get && !e->set && !e->builtin) in.fail("'" + std::string(e->owner) + "." + name + "' is not supported by plughost");
  // A member without a setter can only be read; methods such as Count or Pop end up here when a
  // script assigns to them.
  if (!e->set) in.fail(std::string(e->owner) + "." + name + " is read-only: expected a property that can be set");
  expect_args(in, std::string(e->owner) + "." + name, args, e->min, e->max);
  // The arguments are those before the equals sign and the assigned value comes apart from them:
  // block.Byte(3) = 5 passes 3 as the argument and 5 as the value.
  e->set(in, self, args, value);
  return true;
}

bool block_operator(Interpreter &in, Op op, const Value &l, const Value &r, Value &result) {
  auto is_block = [&](const Value &v) { return v.kind == Value::Object && in.host.is_a(v.o.get(), "MemoryBlock"); };
  // Only block + block is handled. For other operators or operands the result is left alone and
  // False lets the caller treat the operation in another way.
  if (op != Op::Add || !is_block(l) || !is_block(r)) return false;
  Bytes a = bytes_of(in, l), b = bytes_of(in, r);
  result = Value::object(in.host.memoryblock(size_t(a.size + b.size)));
  Bytes both = bytes_of(in, result);
  // An empty block may have no bytes to point to, and memcpy must not get a null pointer even for
  // 0 bytes. Blocks of 3 and 4 bytes give 7, with the second one copied to offset 3.
  if (a.size) std::memcpy(both.data, a.data, size_t(a.size));
  if (b.size) std::memcpy(both.data + a.size, b.data, size_t(b.size));
  return true;
}

Value dictionary_entries(Interpreter &in, const Value &d) {
  Value keys = d_entries(in, d, true), values = d_entries(in, d, false);
  std::vector<Value> items;
  // Joins key i and value i into one entry; the two lists have the same order because the
  // Dictionary is not changed between reading them.
  for (size_t i = 0; i < keys.a->items.size(); ++i) items.push_back(make_entry(keys.a->items[i], values.a->items[i]));
  return in.make_array(Type{Type::Object, "DictionaryEntry"}, std::move(items));
}

bool is_builtin_class(const std::string &name) {
  if (is_framework_class(name)) return true;
  std::string key = lowercase_ascii(name);
  for (const char *c : kBuiltinClasses)
    if (key == lowercase_ascii(c)) return true;
  return false;
}

bool builtin_new(Interpreter &in, const std::string &cls, std::vector<Arg> &args, Value &result) {
  // Framework classes are asked first. False at the end of the function means the class is not one
  // that can be made here.
  if (framework_new(in, cls, args, result)) return true;
  std::string key = lowercase_ascii(cls);
  if (key == "memoryblock") {
    expect_args(in, "New MemoryBlock", args, 1, 1);
    int64_t size = int_arg(in, args, 0, "New MemoryBlock");
    // Has to come before the cast to size_t, where -1 would turn into an enormous size.
    if (size < 0) in.raise("OutOfBoundsException", "A MemoryBlock cannot have " + std::to_string(size) + " bytes");
    // Turns the host's C++ exception into a script exception, which the script can catch like its
    // others.
    try {
      result = Value::object(in.host.memoryblock(size_t(size)));
    } catch (const xhost::HostError &) {  // the host could not allocate it
      in.raise("OutOfMemoryException", "Cannot allocate a MemoryBlock of " + std::to_string(size) + " bytes");
    }
    return true;
  }
  if (key == "dictionary") {  // New Dictionary("a" : 1, "b" : 2)
    result = Value::object(in.host.dictionary());
    for (size_t i = 0; i < args.size(); ++i) {
      const Value &p = args[i].value;
      // Each argument has to be a Pair, written key : value. The check comes before Left and Right
      // are read below, and the message counts arguments from 1.
      if (p.kind != Value::Native || std::string(p.n->class_name()) != "Pair")
        in.fail("expected Pairs (key : value) for New Dictionary, found " + kind_name(p) + " as argument " +
                std::to_string(i + 1));
      Args key;
      Value k, v;
      Args none;
      // Reads the two halves through the same member lookup a script uses, so the Pair's layout
      // does not have to be known here.
      builtin_get(in, p, "Left", none, k);
      builtin_get(in, p, "Right", none, v);
      key.push_back(Arg{k, nullptr});
      d_set_value(in, result, key, v);
    }
    return true;
  }
  if (key == "folderitem") {
    expect_args(in, "New FolderItem", args, 1, 1);
    result = folder_item(in, in.utf8(string_arg(in, args, 0, "New FolderItem")));
    return true;
  }
  if (in.is_exception_class(cls) || key == "runtimeexception") {
    expect_args(in, "New " + cls, args, 0, 2);
    std::string message = args.empty() ? "" : in.utf8(string_arg(in, args, 0, "New " + cls));
    int64_t number = args.size() > 1 ? int_arg(in, args, 1, "New " + cls) : 0;
    // Class names are matched without regard to case, so the host's spelling is taken where it
    // knows the class; ClassName then shows that form and not what the script typed. Classes the
    // host does not know keep the script's spelling.
    const xhost::ClassInfo *c = in.host.find_class(cls);
    result = in.make_exception(c ? c->name : cls, message, number);
    return true;
  }
  return false;
}

namespace {
// Constants of the built-in modules and enumerations, by module.
struct ModuleValue {
  const char *module, *name;
  int64_t value;
};
// Names are stored in lowercase, because the lookup lowercases the script's name and compares it
// as it is; module names keep the spelling shown in messages. The Variant numbers have to agree
// with variant_type_code, since scripts compare a Variant's Type with them. TypeInteger and
// TypeInt64 are the same code.
const ModuleValue kModuleValues[] = {
    {"Encodings", "utf8", kREALEncodingUTF8},          {"Encodings", "utf16", kREALEncodingUTF16},
    {"Encodings", "utf16be", kREALEncodingUTF16BE},    {"Encodings", "utf16le", kREALEncodingUTF16LE},
    {"Encodings", "utf32", kREALEncodingUTF32},        {"Encodings", "utf32be", kREALEncodingUTF32BE},
    {"Encodings", "utf32le", kREALEncodingUTF32LE},    {"Encodings", "ascii", kREALEncodingASCII},
    {"Encodings", "macroman", kREALEncodingMacRoman},  {"Encodings", "isolatin1", kREALEncodingISOLatin1},
    {"Encodings", "windowslatin1", kREALEncodingWindowsLatin1},

    {"Variant", "typenil", 0},        {"Variant", "typeint32", 2},      {"Variant", "typeint64", 3},
    {"Variant", "typeinteger", 3},    {"Variant", "typesingle", 4},     {"Variant", "typedouble", 5},
    {"Variant", "typecurrency", 6},   {"Variant", "typedate", 7},       {"Variant", "typestring", 8},
    {"Variant", "typeobject", 9},     {"Variant", "typeboolean", 11},   {"Variant", "typecolor", 16},
    {"Variant", "typecstring", 18},   {"Variant", "typewstring", 19},   {"Variant", "typepstring", 20},
    {"Variant", "typecfstringref", 21}, {"Variant", "typewindowptr", 22}, {"Variant", "typeostype", 23},
    {"Variant", "typeptr", 26},       {"Variant", "typestructure", 36}, {"Variant", "typetext", 37},
    {"Variant", "typedatetime", 38},  {"Variant", "typearray", 4096},

    {"ComparisonOptions", "caseinsensitive", kCaseInsensitive}, {"ComparisonOptions", "casesensitive", kCaseSensitive},
    {"ComparisonOptions", "binary", kBinary},                   {"ComparisonOptions", "lexicographic", kLexicographic},
};
}  // namespace

bool is_builtin_module(const std::string &name) {
  std::string key = lowercase_ascii(name);
  // Listed by hand: a module added to kModuleValues or handled in builtin_module_get has to be
  // named here as well.
  return key == "encodings" || key == "variant" || key == "comparisonoptions" || key == "specialfolder" ||
         key == "app" || is_framework_module(name);
}

bool builtin_module_get(Interpreter &in, const std::string &module, const std::string &name, std::vector<Arg> &args,
                        Value &result) {
  std::string mod = lowercase_ascii(module), key = lowercase_ascii(name);
  for (const ModuleValue &e : kModuleValues) {
    if (mod != lowercase_ascii(e.module) || key != e.name) continue;
    // Constants take no arguments; the check comes after the match so that the message names the
    // constant.
    expect_args(in, std::string(e.module) + "." + name, args, 0, 0);
    result = Value::integer(e.value);
    return true;
  }
  // These three modules consist of constants only, so a name not found above does not exist.
  if (mod == "encodings" || mod == "variant" || mod == "comparisonoptions") return false;
  if (mod == "specialfolder") {
    expect_args(in, "SpecialFolder." + name, args, 0, 0);
    if (key == "temporary") {
      // An unset or empty TMPDIR falls back to /tmp.
      const char *tmp = std::getenv("TMPDIR");
      result = folder_item(in, tmp && *tmp ? tmp : "/tmp");
      return true;
    }
    if (key == "resources") {  // the folder of the script being run
      std::string file = in.program.file;
      // A relative script path is placed under the working directory: "demo/run" started in
      // "/work" gives "/work/demo". Without a script file the folder is the working directory
      // itself.
      if (file.empty() || file[0] != '/') {
        char buf[4096];
        file = std::string(::getcwd(buf, sizeof buf) ? buf : ".") + "/" + file;
      }
      // Cuts off the file name; the code above has made sure that there is a slash to find.
      result = folder_item(in, file.substr(0, file.find_last_of('/')));
      return true;
    }
    if (key == "currentworkingdirectory") {
      char buf[4096];
      result = folder_item(in, ::getcwd(buf, sizeof buf) ? buf : ".");
      return true;
    }
    // The home folder and the XDG folders under it.
    const char *home_env = std::getenv("HOME");
    // Without a usable HOME the root folder stands in, so the paths below are still absolute.
    std::string home = home_env && *home_env ? home_env : "/";
    auto xdg = [&](const char *var, const char *fallback) {
      const char *v = std::getenv(var);
      // Only an absolute value counts, as the XDG base directory rules ask. With XDG_CACHE_HOME
      // set to "cache", the result is still .cache in the home folder.
      return v && *v == '/' ? std::string(v) : home + "/" + fallback;
    };
    std::string path;
    // The personal folders are fixed names under the home folder; the desktop's own settings for
    // them are not read. Movies maps to Videos, the usual name on Linux desktops. An unknown name
    // gives False.
    if (key == "userhome") path = home;
    else if (key == "documents") path = home + "/Documents";
    else if (key == "desktop") path = home + "/Desktop";
    else if (key == "downloads") path = home + "/Downloads";
    else if (key == "music") path = home + "/Music";
    else if (key == "pictures") path = home + "/Pictures";
    else if (key == "movies") path = home + "/Videos";
    else if (key == "applicationdata") path = xdg("XDG_DATA_HOME", ".local/share");
    else if (key == "preferences") path = xdg("XDG_CONFIG_HOME", ".config");
    else if (key == "cache") path = xdg("XDG_CACHE_HOME", ".cache");
    else if (key == "sharedapplicationdata") path = "/usr/share";
    else if (key == "system") path = "/";
    else return false;
    result = folder_item(in, path);
    return true;
  }
  // App.DoEvents is the global built-in of that name, so its arguments are passed on unchanged and
  // its answer is returned.
  if (mod == "app" && key == "doevents") return call_builtin(in, "DoEvents", args, result);
  // Names not handled above, including other members of App, are left to the framework modules,
  // whose result also says whether the name was found.
  return framework_module_get(in, module, name, args, result);
}

}  // namespace xscript
