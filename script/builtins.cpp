// Built-in functions: Print, Str, Val, Len, Left ... as Xojo has them.
#include "runtime.h"

#include <algorithm>
#include <cmath>

namespace xscript {

// Xojo's InStr and IndexOf search without regard to case unless asked: index or npos.
size_t find_text(const std::u32string &hay, const std::u32string &needle, size_t from, bool case_sensitive) {
  // A from beyond the end of the text is allowed: find then answers npos, so callers need no
  // bounds check of their own.
  if (case_sensitive) return hay.find(needle, from);
  // Both sides are folded and the index found belongs to the folded text. Callers cut the original
  // text at that index, so folding has to keep code point positions unchanged.
  return fold_case(utf8_of(hay)).find(fold_case(utf8_of(needle)), from);
}

// Reads the number at the start of the text and ignores what follows it: " 12abc" gives 12, while
// blank text or "abc" gives 0. Val and CDbl both rest on this.
double leading_number(const std::string &text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  if (text[i] == '&' && i + 1 < text.size()) {
    // The cast to unsigned char matters because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    char b = char(std::tolower((unsigned char)text[i + 1]));
    // Another letter after '&' leaves radix 0 and falls through to strtod, which finds no number
    // at '&' and answers 0.
    int radix = b == 'h' ? 16 : b == 'b' ? 2 : b == 'o' ? 8 : 0;
    // Digits are read as 64 unsigned bits and then taken as signed, so "&hFF" gives 255 and
    // "&hFFFFFFFFFFFFFFFF" gives -1.
    if (radix) return double(int64_t(std::strtoull(text.c_str() + i + 2, nullptr, radix)));
  }
  return std::strtod(text.c_str() + i, nullptr);
}

// Words the accepted count for an error message: (1, 1) gives "1 argument", (2, 3) gives "2 to 3
// arguments". A max of size_t(-1) means no upper limit.
std::string argument_count(size_t min, size_t max) {
  std::string want = min == max ? std::to_string(min) : max == size_t(-1) ? "at least " + std::to_string(min)
                                                                          : std::to_string(min) + " to " + std::to_string(max);
  return want + " argument" + (max == 1 && min == 1 ? "" : "s");
}

// Both bounds are inclusive. The built-ins index their arguments without looking at the size, so
// this check has to come before the call.
void expect_args(Interpreter &in, const std::string &name, const std::vector<Arg> &args, size_t min, size_t max) {
  if (args.size() >= min && args.size() <= max) return;
  in.fail("expected " + argument_count(min, max) + " for " + name + ", found " + std::to_string(args.size()));
}

namespace {
// Converts argument i to type t. The index counts from 0 but the error text counts from 1, and i
// must already be known to be in range.
Value argument(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name, Type t) {
  return in.coerce(args[i].value, t, "argument " + std::to_string(i + 1) + " of " + name);
}
}  // namespace

int64_t int_arg(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name) {
  return argument(in, args, i, name, Type{Type::Integer}).i;
}
double double_arg(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name) {
  return argument(in, args, i, name, Type{Type::Double}).d;
}
Value string_arg(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name) {
  return argument(in, args, i, name, Type{Type::String});
}

namespace {

using Args = std::vector<Arg>;
using Fn = Value (*)(Interpreter &, Args &);

// Decodes an argument to one element per code point, so that lengths and positions in the text
// functions count characters and not UTF-8 bytes.
std::u32string text_arg(Interpreter &in, Args &a, size_t i, const char *name) {
  return code_points(in.utf8(string_arg(in, a, i, name)));
}
Value text(const std::u32string &s) { return Value::string(utf8_of(s)); }
std::string format_number(double d, const std::string &format_text);


// Without an argument this writes an empty line.
Value b_print(Interpreter &in, Args &a) {
  in.out << (a.empty() ? "" : in.display(a[0].value)) << "\n";
  return Value{};
}
Value b_str(Interpreter &in, Args &a) {  // Str(value[, format]): always "." for the decimal point
  const Value &v = a[0].value;
  // Nil is refused here, with or without a format, whereas CStr hands its argument straight to
  // display.
  if (v.kind == Value::Nil) in.fail("expected a number for Str, found Nil");
  if (a.size() > 1) return Value::string(format_number(double_arg(in, a, 0, "Str"), in.utf8(string_arg(in, a, 1, "Str"))));
  return Value::string(in.display(v));
}
Value b_val(Interpreter &in, Args &a) { return Value::real(leading_number(in.utf8(string_arg(in, a, 0, "Val")))); }
// A negative number shows its 64-bit two's complement pattern: Hex(-1) is sixteen F digits, which
// fits the buffer with room to spare.
Value b_hex(Interpreter &in, Args &a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", (unsigned long long)int_arg(in, a, 0, "Hex"));
  return Value::string(buf);
}
Value b_len(Interpreter &in, Args &a) { return Value::integer(int64_t(text_arg(in, a, 0, "Len").size())); }
// Counts the bytes as stored, with no conversion to UTF-8 first. For "é" held as UTF-8, LenB is 2
// where Len is 1.
Value b_lenb(Interpreter &in, Args &a) { return Value::integer(int64_t(string_arg(in, a, 0, "LenB").s.size())); }
Value b_chr(Interpreter &in, Args &a) {
  int64_t c = int_arg(in, a, 0, "Chr");
  // The range is checked on the 64-bit value, before the cast to char32_t could cut off high bits
  // and turn a bad number into a valid one.
  if (c < 0 || c > 0x10FFFF) in.fail("expected a code point from 0 to &h10FFFF for Chr, found " + std::to_string(c));
  return text(std::u32string(1, char32_t(c)));
}
Value b_asc(Interpreter &in, Args &a) {
  std::u32string s = text_arg(in, a, 0, "Asc");
  // Empty text has no first code point and answers 0, the same result as for a text that starts
  // with Chr(0).
  return Value::integer(s.empty() ? 0 : int64_t(s[0]));
}
Value b_left(Interpreter &in, Args &a) {
  std::u32string s = text_arg(in, a, 0, "Left");
  // A negative count becomes 0 before the cast to size_t, where it would turn into a huge count
  // and return the whole text. A count past the end is cut down by substr.
  int64_t n = std::max<int64_t>(0, int_arg(in, a, 1, "Left"));
  return text(s.substr(0, size_t(n)));
}
Value b_right(Interpreter &in, Args &a) {
  std::u32string s = text_arg(in, a, 0, "Right");
  size_t n = size_t(std::max<int64_t>(0, int_arg(in, a, 1, "Right")));
  // The comparison with the size comes first because s.size() - n is unsigned and would wrap
  // around for a count longer than the text.
  return text(n >= s.size() ? s : s.substr(s.size() - n));
}
Value b_mid(Interpreter &in, Args &a) {  // 1-based start
  std::u32string s = text_arg(in, a, 0, "Mid");
  int64_t start = int_arg(in, a, 1, "Mid");
  if (start < 1) in.fail("expected a start of 1 or more for Mid, found " + std::to_string(start));
  // A start past the end gives "" here; substr would throw for a position beyond the size. For
  // "hello", start 5 still yields "o" and start 6 yields "".
  if (size_t(start - 1) >= s.size()) return Value::string("");
  // Without a length the rest of the text is taken. Mid("hello", 2, 3) becomes substr(1, 3), which
  // is "ell".
  size_t n = a.size() > 2 ? size_t(std::max<int64_t>(0, int_arg(in, a, 2, "Mid"))) : std::u32string::npos;
  return text(s.substr(size_t(start - 1), n));
}
Value b_upper(Interpreter &in, Args &a) { return Value::string(uppercase(in.utf8(string_arg(in, a, 0, "Uppercase")))); }
Value b_lower(Interpreter &in, Args &a) { return Value::string(lowercase(in.utf8(string_arg(in, a, 0, "Lowercase")))); }
Value b_trim(Interpreter &in, Args &a) {
  std::u32string s = text_arg(in, a, 0, "Trim");
  // The range [b, e) shrinks from both ends. For text made of spaces alone b reaches e, the second
  // loop does not run, and the result is empty.
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return text(s.substr(b, e - b));
}
Value b_instr(Interpreter &in, Args &a) {  // InStr([start,] text, find): 1-based, 0 when absent
  // With three arguments the start comes first and moves text and find along by one; first is the
  // index of the text in either form.
  size_t first = a.size() == 3 ? 1 : 0;
  int64_t start = a.size() == 3 ? int_arg(in, a, 0, "InStr") : 1;
  std::u32string s = text_arg(in, a, first, "InStr"), f = text_arg(in, a, first + 1, "InStr");
  if (start < 1) start = 1;
  // The 1-based start becomes a 0-based index and the result is turned back: InStr("banana", "an")
  // finds index 1 and answers 2, and with a start of 3 it searches from index 2, finds 3 and
  // answers 4.
  size_t at = find_text(s, f, size_t(start - 1), false);
  return Value::integer(at == std::u32string::npos ? 0 : int64_t(at) + 1);
}
}  // namespace

// Replace and ReplaceAll; a fourth argument is a ComparisonOptions.
Value replace_text(Interpreter &in, Args &a, const char *name, bool all) {
  std::u32string s = text_arg(in, a, 0, name), f = text_arg(in, a, 1, name), r = text_arg(in, a, 2, name);
  // With three arguments the search ignores case. A fourth makes it case-sensitive unless it is
  // one of the two options named here.
  bool case_sensitive = a.size() > 3 && int_arg(in, a, 3, name) != kCaseInsensitive && int_arg(in, a, 3, name) != kLexicographic;
  // An empty search text would match at from each time without moving it on, and the loop below
  // would not end.
  if (f.empty()) return text(s);
  std::u32string out;
  size_t from = 0;
  for (;;) {
    size_t at = find_text(s, f, from, case_sensitive);
    if (at == std::u32string::npos) break;
    out += s.substr(from, at - from) + r;
    // The search resumes after the match in the original text, so inserted text is not searched
    // again: replacing all "aa" by "b" in "aaa" gives "ba".
    from = at + f.size();
    if (!all) break;
  }
  return text(out + s.substr(from));
}

namespace {
Value b_replace(Interpreter &in, Args &a) { return replace_text(in, a, "Replace", false); }
Value b_replaceall(Interpreter &in, Args &a) { return replace_text(in, a, "ReplaceAll", true); }
Value b_split(Interpreter &in, Args &a) {
  std::u32string s = text_arg(in, a, 0, "Split");
  std::u32string sep = a.size() > 1 ? text_arg(in, a, 1, "Split") : U" ";
  std::vector<Value> items;
  // An empty separator splits into single code points, and empty text then gives an array without
  // elements.
  if (sep.empty()) {
    for (char32_t c : s) items.push_back(text(std::u32string(1, c)));
  } else {
    size_t from = 0;
    for (;;) {
      size_t at = find_text(s, sep, from, false);
      // The piece is stored before the test for the end, so the last one is kept even when empty:
      // "a,,b" gives "a", "", "b", and empty text gives one empty element.
      items.push_back(text(s.substr(from, at == std::u32string::npos ? std::u32string::npos : at - from)));
      if (at == std::u32string::npos) break;
      from = at + sep.size();
    }
  }
  return in.make_array(Type{Type::String}, std::move(items));
}
Value b_join(Interpreter &in, Args &a) {
  // Coercing the whole array first means the loop below can treat each element as a String.
  Value arr = in.coerce(a[0].value, in.resolve("String()"), "argument 1 of Join");
  std::string sep = a.size() > 1 ? in.utf8(string_arg(in, a, 1, "Join")) : " ";
  std::string out;
  // The separator goes before each element but the first, so an empty array gives "" and a single
  // element stands alone.
  for (size_t i = 0; i < arr.a->items.size(); ++i) out += (i ? sep : "") + in.utf8(arr.a->items[i]);
  return Value::string(out);
}
// The first argument alone picks the element type and the rest are coerced to it: Array(2.5, 1)
// makes a Double array, while Array(1, 2.5) asks for an Integer from 2.5. Reading a[0] relies on
// the table's minimum of one argument.
Value b_array(Interpreter &in, Args &a) {
  const Value &first = a[0].value;
  Type t;
  switch (first.kind) {
    case Value::Integer: t.base = Type::Integer; break;
    case Value::Double: t.base = Type::Double; break;
    case Value::Boolean: t.base = Type::Boolean; break;
    case Value::String: t.base = Type::String; break;
    case Value::Object: {
      // Objects of one class make an array of that class, as Xojo infers it.
      t.base = Type::Object;
      // The first object's class is the candidate. One element of another class, or one that is no
      // object, clears the name, and the array then has element type Object with no class.
      std::string cls = visible_class(in.host, first.o.get());
      for (const Arg &x : a)
        if (x.value.kind != Value::Object || visible_class(in.host, x.value.o.get()) != cls) cls.clear();
      t.cls = cls;
      break;
    }
    default: t.base = Type::Variant;
  }
  // A first value that carries the variant flag overrides the type chosen above, whatever kind it
  // holds at the moment.
  if (first.variant) t.base = Type::Variant;
  std::vector<Value> items;
  for (size_t i = 0; i < a.size(); ++i)
    items.push_back(in.coerce(a[i].value, t, "element " + std::to_string(i + 1) + " of Array"));
  // The elements are stored without the variant flag; what the array holds is told by its type t.
  for (Value &v : items) v.variant = false;
  return in.make_array(t, std::move(items));
}
// Answers the last index and not the count, so an array of three gives 2 and an empty one gives
// -1.
Value b_ubound(Interpreter &in, Args &a) {
  if (a[0].value.kind != Value::Array) in.fail("expected an array for Ubound, found " + kind_name(a[0].value));
  return Value::integer(int64_t(a[0].value.a->items.size()) - 1);
}
// Has the host produce new text in the wanted encoding, and a null result from it ends in an
// error. DefineEncoding, by contrast, leaves the bytes alone.
Value b_convert_encoding(Interpreter &in, Args &a) {
  Value s = string_arg(in, a, 0, "ConvertEncoding");
  int64_t enc = int_arg(in, a, 1, "ConvertEncoding");
  auto convert = host_entry<REALstring (*)(REALstring, uint32_t)>(in, "REALConvertString");
  xhost::Str made = xhost::Str::adopt(convert(host_string(in, s).get(), uint32_t(enc)));
  if (!made) in.fail("expected text that converts to encoding &h" + std::to_string(enc));
  return script_string(in, made);
}
Value b_define_encoding(Interpreter &in, Args &a) {
  Value s = string_arg(in, a, 0, "DefineEncoding");
  // Only the encoding label changes; the bytes in s stay as they are.
  s.encoding = uint32_t(int_arg(in, a, 1, "DefineEncoding"));
  return s;
}
Value b_sign(Interpreter &in, Args &a) {
  double d = double_arg(in, a, 0, "Sign");
  // NaN fails both comparisons and so gives 0.
  return Value::integer(d < 0 ? -1 : d > 0 ? 1 : 0);
}
Value b_abs(Interpreter &in, Args &a) {
  const Value &v = a[0].value;
  if (v.kind == Value::Integer) return Value::integer(v.i < 0 ? -v.i : v.i);
  return Value::real(std::fabs(double_arg(in, a, 0, "Abs")));
}
// std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
Value b_round(Interpreter &in, Args &a) { return Value::real(std::round(double_arg(in, a, 0, "Round"))); }
Value b_floor(Interpreter &in, Args &a) { return Value::real(std::floor(double_arg(in, a, 0, "Floor"))); }
Value b_ceiling(Interpreter &in, Args &a) { return Value::real(std::ceil(double_arg(in, a, 0, "Ceiling"))); }
Value b_sqrt(Interpreter &in, Args &a) { return Value::real(std::sqrt(double_arg(in, a, 0, "Sqrt"))); }
// Two Integers are compared as integers, which keeps the result an Integer and exact beyond 2^53,
// where a double would lose digits. One argument of another kind makes both doubles: Max(3, 2.5)
// gives 3 as a Double.
Value extreme(Interpreter &in, Args &a, const char *name, bool max) {
  if (a[0].value.kind == Value::Integer && a[1].value.kind == Value::Integer)
    return Value::integer(max ? std::max(a[0].value.i, a[1].value.i) : std::min(a[0].value.i, a[1].value.i));
  double x = double_arg(in, a, 0, name), y = double_arg(in, a, 1, name);
  return Value::real(max ? std::max(x, y) : std::min(x, y));
}
Value b_max(Interpreter &in, Args &a) { return extreme(in, a, "Max", true); }
Value b_min(Interpreter &in, Args &a) { return extreme(in, a, "Min", false); }
Value b_oct(Interpreter &in, Args &a) {
  char buf[32];
  // 64 bits need at most 22 octal digits, so the buffer suffices for negative numbers too.
  std::snprintf(buf, sizeof buf, "%llo", (unsigned long long)int_arg(in, a, 0, "Oct"));
  return Value::string(buf);
}
Value b_cdbl(Interpreter &in, Args &a) { return Value::real(leading_number(in.utf8(string_arg(in, a, 0, "CDbl")))); }
Value b_cstr(Interpreter &in, Args &a) { return Value::string(in.display(a[0].value)); }
Value b_end_of_line(Interpreter &, Args &) { return Value::string("\n"); }
Value b_args(Interpreter &in, Args &a) {  // Args() or Args(i)
  std::vector<Value> items;
  for (const std::string &s : in.options.args) items.push_back(Value::string(s));
  // A new array is built on each call, so a script that changes the one it got does not alter
  // options.args.
  Value all = in.make_array(Type{Type::String}, std::move(items));
  return a.empty() ? all : in.index_array(all, a);
}
Value b_titlecase(Interpreter &in, Args &a) { return Value::string(titlecase(in.utf8(string_arg(in, a, 0, "Titlecase")))); }
// Same shrinking range as in Trim, but moving only the end that left selects.
Value trim_side(Interpreter &in, Args &a, const char *name, bool left) {
  std::u32string s = text_arg(in, a, 0, name);
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && is_space(s[b])) ++b;
  else
    while (e > b && is_space(s[e - 1])) --e;
  return text(s.substr(b, e - b));
}
Value b_ltrim(Interpreter &in, Args &a) { return trim_side(in, a, "LTrim", true); }
Value b_rtrim(Interpreter &in, Args &a) { return trim_side(in, a, "RTrim", false); }
// The fields of text between separators (found without regard to case).
std::vector<std::u32string> fields(const std::u32string &s, const std::u32string &sep) {
  std::vector<std::u32string> out;
  // An empty separator makes the whole text one field; searching for it would not advance from and
  // the loop would not end.
  if (sep.empty()) return {s};
  size_t from = 0;
  for (;;) {
    size_t at = find_text(s, sep, from, false);
    out.push_back(s.substr(from, at == std::u32string::npos ? std::u32string::npos : at - from));
    if (at == std::u32string::npos) return out;
    // A separator at the very end leaves one more, empty field: "a,b," gives "a", "b" and "".
    from = at + sep.size();
  }
}
Value b_count_fields(Interpreter &in, Args &a) {
  std::u32string s = text_arg(in, a, 0, "CountFields"), sep = text_arg(in, a, 1, "CountFields");
  // fields answers one empty field for empty text, so the count of 0 needs a case of its own.
  return Value::integer(s.empty() ? 0 : int64_t(fields(s, sep).size()));
}
Value b_nth_field(Interpreter &in, Args &a) {  // 1-based; "" past the last field
  std::u32string s = text_arg(in, a, 0, "NthField"), sep = text_arg(in, a, 1, "NthField");
  int64_t n = int_arg(in, a, 2, "NthField");
  std::vector<std::u32string> all = fields(s, sep);
  // A number below 1 also gives "". The test guards the cast and the index: NthField("a,b,c", ",",
  // 2) reads all[1], which is "b".
  return n < 1 || n > int64_t(all.size()) ? Value::string("") : text(all[size_t(n - 1)]);
}
Value b_strcomp(Interpreter &in, Args &a) {  // mode 0: bytes; otherwise without regard to case
  std::string x = in.utf8(string_arg(in, a, 0, "StrComp")), y = in.utf8(string_arg(in, a, 1, "StrComp"));
  int64_t mode = a.size() > 2 ? int_arg(in, a, 2, "StrComp") : 0;
  int c;
  if (mode == 0) {
    c = x.compare(y);
  } else {
    std::u32string fx = fold_case(x), fy = fold_case(y);
    c = fx.compare(fy);
  }
  // compare promises only the sign of its result, so it is brought down to -1, 0 or 1.
  return Value::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
}
Value b_var_type(Interpreter &, Args &a) { return Value::integer(variant_type_code(a[0].value)); }

// Format(number, "#,##0.00"): digits '0' (always) and '#' (when needed),
// ',' for thousands, '.', '%' (times 100), '+' and '-' for the sign, "\x"
// for a literal x; "positive;negative;zero" sections.
std::string format_number(double d, const std::string &format_text) {
  std::vector<std::string> sections;
  size_t from = 0;
  for (;;) {
    size_t at = format_text.find(';', from);
    sections.push_back(format_text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  // The loop stores a section before it can stop, so sections[0] exists even for an empty format.
  std::string pattern = sections[0];
  bool negative_section = false;
  // A negative section shows its own sign, so no minus is added later: "0;(0)" turns -5 into
  // "(5)".
  if (d < 0 && sections.size() > 1) { pattern = sections[1]; negative_section = true; }
  if (d == 0 && sections.size() > 2) pattern = sections[2];
  // Scaling comes after the choice of section and before rounding, so 0.256 with "0.0%" is rounded
  // as 25.6; the '%' itself is copied later as an ordinary character.
  if (pattern.find('%') != std::string::npos) d *= 100;
  bool exponent = pattern.find_first_of("eE") != std::string::npos;
  size_t dot = pattern.find('.');
  std::string int_pattern = pattern.substr(0, dot), frac_pattern = dot == std::string::npos ? "" : pattern.substr(dot + 1);
  auto count = [](const std::string &s, char c) { return size_t(std::count(s.begin(), s.end(), c)); };
  // A '0' demands a digit and a '#' permits one, so the decimals range from min_frac to max_frac.
  size_t min_int = count(int_pattern, '0'), min_frac = count(frac_pattern, '0'), max_frac = min_frac + count(frac_pattern, '#');
  bool thousands = int_pattern.find(',') != std::string::npos;
  double mag = std::fabs(d);
  int exp10 = 0;
  // Zero is left out because its logarithm is minus infinity; its exponent stays 0.
  if (exponent && mag != 0) {
    exp10 = int(std::floor(std::log10(mag)));
    mag /= std::pow(10.0, exp10);
  }
  char buf[512];
  // printf does the rounding to the most decimals allowed; the sign is left out here and handled
  // while laying out.
  std::snprintf(buf, sizeof buf, "%.*f", int(max_frac), mag);
  std::string digits = buf;
  // Zeros beyond the required decimals are then dropped: 1.5 with "0.0##" is printed as "1.500"
  // and cut back to "1.5".
  std::string ip = digits.substr(0, digits.find('.')), fp = digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.') + 1);
  while (fp.size() > min_frac && !fp.empty() && fp.back() == '0') fp.pop_back();
  // A pattern without a '0' before the point drops a lone zero, so 0.5 with "#.00" gives ".50".
  if (ip == "0" && min_int == 0) ip = "";
  while (ip.size() < min_int) ip = "0" + ip;
  // Commas go in from the right, so positions still to come do not shift: "1234567" becomes
  // "1234,567" and then "1,234,567".
  if (thousands)
    for (int i = int(ip.size()) - 3; i > 0; i -= 3) ip.insert(size_t(i), ",");
  std::string number = ip + (fp.empty() ? "" : "." + fp);
  // The exponent carries a sign and at least two digits, as in e+03.
  if (exponent) number += "e" + std::string(exp10 < 0 ? "-" : "+") + (std::abs(exp10) < 10 ? "0" : "") + std::to_string(std::abs(exp10));
  // Lay the number into the pattern: the first digit placeholder takes it, other characters stay.
  std::string out;
  bool placed = false, sign_written = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // The character after a backslash is copied as it stands, so "\#" shows a '#' and does not
    // take the number.
    if (c == '\\' && i + 1 < pattern.size()) { out += pattern[++i]; continue; }
    if (c == '#' || c == '0' || c == ',' || c == '.') {
      // Placeholders after the first write nothing, since the number already contains its point,
      // commas and decimals.
      if (!placed) { out += number; placed = true; }
      continue;
    }
    // The exponent is already part of number, so its letter, sign and digits in the pattern are
    // skipped to avoid showing them twice.
    if (exponent && (c == 'e' || c == 'E')) {
      while (i + 1 < pattern.size() && (pattern[i + 1] == '+' || pattern[i + 1] == '-' || pattern[i + 1] == '0' || pattern[i + 1] == '#')) ++i;
      continue;
    }
    // '+' writes a sign for either direction while '-' writes one for negatives alone. Both mark
    // the sign as handled, which keeps the minus from being added again at the front.
    if (c == '+') { out += d < 0 ? "-" : "+"; sign_written = true; continue; }
    if (c == '-') { if (d < 0) out += "-"; sign_written = true; continue; }
    out += c;
  }
  // A pattern without placeholders gets the number after its literal text.
  if (!placed) out += number;
  // The last test leaves out the minus for a value that rounds to zero: -0.001 with "0.00" scales
  // to 0.1, below 0.5, and shows "0.00" and not "-0.00".
  if (d < 0 && !sign_written && !negative_section && std::fabs(d) * std::pow(10.0, double(max_frac)) >= 0.5) out = "-" + out;
  return out;
}
Value b_format(Interpreter &in, Args &a) {
  return Value::string(format_number(double_arg(in, a, 0, "Format"), in.utf8(string_arg(in, a, 1, "Format"))));
}

Value b_do_events(Interpreter &in, Args &a) {
  double ms = a.empty() ? 0 : double_arg(in, a, 0, "DoEvents");
  // The script gives milliseconds and the host's loop takes seconds; without an argument the time
  // is 0.
  in.host.run_loop(ms / 1000.0);
  // This follows the loop because code run from the host, such as an object's Destructor, stores
  // its exception in pending_error instead of throwing through the host.
  in.raise_pending();
  return Value{};
}

struct Builtin {
  const char *name;  // lowercase
  // Inclusive bounds on the argument count. A function may read args[0] to args[min - 1] freely
  // but must test the size before reading further.
  size_t min, max;
  Fn fn;
};

// The largest size_t, so no count exceeds it; argument_count recognises the same value and words
// it as "at least".
const size_t kMany = size_t(-1);

// Searched from top to bottom, with the first match winning. A name with a capital letter would
// not be found, since the lookup key is lowercased.
const Builtin kBuiltins[] = {
    {"print", 0, 1, b_print},
    {"str", 1, 2, b_str},
    {"val", 1, 1, b_val},
    {"hex", 1, 1, b_hex},
    {"len", 1, 1, b_len},
    {"lenb", 1, 1, b_lenb},
    {"chr", 1, 1, b_chr},
    {"asc", 1, 1, b_asc},
    {"left", 2, 2, b_left},
    {"mid", 2, 3, b_mid},
    {"right", 2, 2, b_right},
    {"uppercase", 1, 1, b_upper},
    {"lowercase", 1, 1, b_lower},
    {"trim", 1, 1, b_trim},
    {"instr", 2, 3, b_instr},
    {"replace", 3, 3, b_replace},
    {"replaceall", 3, 3, b_replaceall},
    {"split", 1, 2, b_split},
    {"join", 1, 2, b_join},
    {"array", 1, kMany, b_array},
    {"ubound", 1, 1, b_ubound},
    {"convertencoding", 2, 2, b_convert_encoding},
    {"defineencoding", 2, 2, b_define_encoding},
    {"abs", 1, 1, b_abs},
    {"sign", 1, 1, b_sign},
    {"round", 1, 1, b_round},
    {"floor", 1, 1, b_floor},
    {"ceiling", 1, 1, b_ceiling},
    {"sqrt", 1, 1, b_sqrt},
    {"max", 2, 2, b_max},
    {"min", 2, 2, b_min},
    {"doevents", 0, 1, b_do_events},
    {"oct", 1, 1, b_oct},
    {"cdbl", 1, 1, b_cdbl},
    {"cstr", 1, 1, b_cstr},
    {"endofline", 0, 0, b_end_of_line},
    {"args", 0, 1, b_args},
    {"titlecase", 1, 1, b_titlecase},
    {"ltrim", 1, 1, b_ltrim},
    {"rtrim", 1, 1, b_rtrim},
    {"countfields", 2, 2, b_count_fields},
    {"nthfield", 3, 3, b_nth_field},
    {"strcomp", 2, 3, b_strcomp},
    {"vartype", 1, 1, b_var_type},
    {"format", 2, 2, b_format},
};

}  // namespace

// Answers false and leaves result alone when no built-in has this name, so the caller can look
// elsewhere. A known name with a wrong number of arguments is an error instead.
bool call_builtin(Interpreter &in, const std::string &name, std::vector<Arg> &args, Value &result) {
  std::string key = lowercase_ascii(name);
  for (const Builtin &b : kBuiltins) {
    if (key != b.name) continue;
    // The script's own spelling of the name goes into the message, and the check precedes the call
    // because the functions index args unchecked.
    expect_args(in, name, args, b.min, b.max);
    result = b.fn(in, args);
    return true;
  }
  return false;
}

}  // namespace xscript
