// Types and conversions: declared types, defaults, the conversions that
// assigning and passing arguments make, and how values print.
#include "interpreter.h"

#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xscript {

std::string Type::text() const {
  // Indexed by Type::Base, so the order must stay that of the enum.
  static const char *const names[] = {"Integer", "Double", "Boolean", "String", "Variant", "Object"};
  std::string t = base == Object && !cls.empty() ? cls : names[base];
  // Only the signed 64-bit type keeps the plain name: 32 signed bits give "Int32", 64 unsigned
  // bits "UInt64".
  if (base == Integer && (bits < 64 || is_unsigned)) t = (is_unsigned ? "UInt" : "Int") + std::to_string(bits);
  if (base == Double && bits == 32) t = "Single";
  return array ? t + "()" : t;
}

namespace {
int64_t scalar_type_code(Type::Base base, int bits, bool dated) {
  switch (base) {
    // Int8 and Int16 have no code of their own here and report as Int32; the sign plays no part.
    case Type::Integer: return bits <= 32 ? 2 : 3;   // TypeInt32, TypeInt64
    case Type::Double: return bits == 32 ? 4 : 5;    // TypeSingle, TypeDouble
    case Type::Boolean: return 11;
    case Type::String: return 8;
    case Type::Variant: return 12;
    case Type::Object: return dated ? 38 : 9;        // TypeDateTime, TypeObject
  }
  return 9;
}
}  // namespace

int64_t variant_type_code(const Value &v) {
  switch (v.kind) {
    case Value::Nil: return 0;
    case Value::Integer: return scalar_type_code(Type::Integer, v.bits, false);
    case Value::Double: return scalar_type_code(Type::Double, v.bits, false);
    case Value::Boolean: return 11;
    case Value::String: return 8;
    case Value::Array: {
      const Type &e = v.a->element;
      // An Int32 array gives 4096 + 2 = 4098, a String array 4096 + 8 = 4104. The element's class
      // is kept as written in the script, so it is lowered before the comparison.
      return 4096 + scalar_type_code(e.base, e.bits, lower(e.cls) == "datetime");
    }
    case Value::Native: return std::string(v.n->class_name()) == "DateTime" ? 38 : 9;
    default: return 9;
  }
}

std::string kind_name(const Value &v) {
  switch (v.kind) {
    case Value::Nil: return "Nil";
    case Value::Integer: return "Integer";
    case Value::Double: return "Double";
    case Value::Boolean: return "Boolean";
    case Value::String: return "String";
    case Value::Object: return visible_class(xhost::Host::get(), v.o.get());
    case Value::Array: return v.a->element.text() + "()";
    case Value::Exception: return v.e->cls;
    case Value::Routine: return "AddressOf";
    case Value::Native: return v.n->class_name();
  }
  return "?";
}

// ----------------------------------------------------------------- types

Type Interpreter::resolve(const std::string &text, bool strict) const {
  TypeName t;
  t.name = text;
  while (!t.name.empty() && t.name.back() == ' ') t.name.pop_back();
  // One pair of parentheses is taken off and remembered as the array flag: "String()" becomes the
  // name "String" with array set. A bare "()" is too short to count and stays a name.
  if (t.name.size() > 2 && t.name.compare(t.name.size() - 2, 2, "()") == 0) {
    t.array = true;
    t.name.resize(t.name.size() - 2);
  }
  return resolve(t, strict);
}

Type Interpreter::resolve(const TypeName &tn, bool strict) const {
  struct Scalar { Type::Base base; int bits; bool is_unsigned; };
  static const std::map<std::string, Scalar> scalars = {
      {"integer", {Type::Integer, 64, false}}, {"int8", {Type::Integer, 8, false}},
      {"int16", {Type::Integer, 16, false}},   {"int32", {Type::Integer, 32, false}},
      {"int64", {Type::Integer, 64, false}},   {"uint8", {Type::Integer, 8, true}},
      {"byte", {Type::Integer, 8, true}},      {"uint16", {Type::Integer, 16, true}},
      {"uint32", {Type::Integer, 32, true}},   {"uint64", {Type::Integer, 64, true}},
      {"ptr", {Type::Integer, 64, false}},     {"color", {Type::Integer, 32, true}},
      {"double", {Type::Double, 64, false}},   {"single", {Type::Double, 32, false}},
      {"currency", {Type::Double, 64, false}}, {"boolean", {Type::Boolean, 64, false}},
      {"string", {Type::String, 64, false}},   {"cstring", {Type::String, 64, false}},
      {"text", {Type::String, 64, false}},     {"variant", {Type::Variant, 64, false}},
      {"auto", {Type::Variant, 64, false}},    {"object", {Type::Object, 64, false}}};
  Type t;
  t.array = tn.array;
  // Scalars are looked up before classes, so a class named like one of them is not reached through
  // a declaration. Lowering the name makes the lookup ignore case.
  auto it = scalars.find(lower(tn.name));
  if (it != scalars.end()) {
    t.base = it->second.base;
    t.bits = it->second.bits;
    t.is_unsigned = it->second.is_unsigned;
    return t;
  }
  t.base = Type::Object;
  if (!host.find_class(tn.name) && !is_builtin_class(tn.name) && !is_exception_class(tn.name) && !script_interface(tn.name)) {
    // A caller that is not strict gets a plain Object for an unknown name: cls stays empty, and
    // convert then lets an object of whatever class through.
    if (strict) fail("expected a type, found unknown type '" + tn.name + "'");
    return t;
  }
  t.cls = tn.name;
  return t;
}

Value Interpreter::default_of(const Type &t) const {
  if (t.array) {
    Value v;
    v.kind = Value::Array;
    // Each call makes a new ArrayData. Copies of a Value share theirs through the pointer, so
    // handing out one common empty array would tie unrelated variables together.
    v.a = std::make_shared<ArrayData>();
    v.a->element = t.element();
    // arrays_ does not keep arrays alive, so entries of freed ones pile up until this sweep. The
    // next sweep waits until the list has doubled and grown by 1024 more: with 500 left alive it
    // comes at 2024 entries. That keeps the cost per new array small.
    if (arrays_.size() >= next_prune_) {
      arrays_.erase(std::remove_if(arrays_.begin(), arrays_.end(), [](const auto &w) { return w.expired(); }),
                    arrays_.end());
      next_prune_ = 2 * arrays_.size() + 1024;
    }
    arrays_.push_back(v.a);
    return v;
  }
  switch (t.base) {
    case Type::Integer: return Value::integer(0);
    case Type::Double: return Value::real(0);
    case Type::Boolean: return Value::boolean(false);
    case Type::String: return Value::string("");
    // Variant and Object variables start as Nil.
    default: return Value{};
  }
}

Value Interpreter::make_array(Type element, std::vector<Value> items) {
  // Setting the flag sends default_of down its array branch, which also records the new array in
  // arrays_. The items are moved in as they are; none is converted to the element type.
  element.array = true;
  Value v = default_of(element);
  v.a->items = std::move(items);
  return v;
}

namespace {
// Exceptions the runner's own classes raise, subclasses of RuntimeException.
bool is_runner_exception(const std::string &cls) {
  std::string key = lower(cls);
  return key == "ioexception" || key == "endoffileexception" || key == "invalidargumentexception" ||
         key == "typemismatchexception";
}
}  // namespace

bool Interpreter::is_exception_class(const std::string &cls) const {
  if (is_runner_exception(cls)) return true;
  // A script class is judged by the host class its chain ends in, and a host class of the same
  // name is then not looked at. With no host class at the root it is no exception.
  if (const ClassDecl *c = script_class(cls)) {  // Class MyError Inherits RuntimeException
    std::string root = host_super(*c);
    return !root.empty() && is_exception_class(root);
  }
  for (const xhost::ClassInfo *c = host.find_class(cls); c; c = c->super)
    if (lower(c->name) == "runtimeexception") return true;
  return false;
}

bool Interpreter::exception_is_a(const ExceptionData &e, const std::string &cls) const {
  std::string want = lower(cls);
  // Catching RuntimeException takes every exception, whatever its class.
  if (want == "runtimeexception" || lower(e.cls) == want) return true;
  std::string root = e.cls;
  int guard = 0;
  // Climbs the script's own classes first and remembers the host class below them in root, where
  // the second loop goes on. The guard ends the climb after 1000 steps should classes inherit from
  // each other in a circle.
  for (const ClassDecl *c = script_class(e.cls); c && guard < 1000; c = script_super(*c), ++guard) {
    if (lower(c->name) == want) return true;
    root = host_super(*c);
  }
  for (const xhost::ClassInfo *c = host.find_class(root); c; c = c->super)
    if (lower(c->name) == want) return true;
  return false;
}


// Integers of fewer bits wrap as Xojo's do: a UInt8 of 255 plus 1 is 0.
static void wrap(Value &v, const Type &t) {
  // At 64 bits nothing needs cutting, and shifting a 64-bit one by 64 would be undefined, so the
  // mask is built for narrower types only.
  if (t.bits < 64) {
    uint64_t mask = (uint64_t(1) << t.bits) - 1;
    uint64_t bits = uint64_t(v.i) & mask;
    // Carries the sign bit into the upper bits. For an Int8, 200 is 0xC8 with bit 7 set, so the
    // upper bits are filled and the value becomes -56; 300 is cut to 44, has bit 7 clear and stays
    // 44.
    if (!t.is_unsigned && (bits >> (t.bits - 1)) & 1) bits |= ~mask;
    v.i = int64_t(bits);
  }
  // Narrower unsigned values fit an int64_t as they are. Only a UInt64 needs the flag, to be read
  // as unsigned when it is printed or turned into a Double.
  v.is_unsigned = t.is_unsigned && t.bits == 64;
  v.bits = t.bits;
}

// Returns false and fills why, if given, when the value does not fit. The v.variant flag widens
// what is accepted: a String "12" read through a Variant converts to Integer, a plain String is
// refused.
bool Interpreter::convert(const Value &v, const Type &t, Value &out, std::string *why) const {
  auto refuse = [&](const std::string &reason) {
    if (why) *why = reason;
    return false;
  };
  auto mismatch = [&]() { return refuse("expected " + t.text() + ", found " + kind_name(v)); };
  if ((v.kind == Value::Object || t.base == Type::Object) && convert_by_operator(v, t, out)) return true;
  if (t.array) {
    if (v.kind != Value::Array) return mismatch();
    const Type &have = v.a->element;
    Type want = t.element();
    bool same = have.base == want.base &&
                (want.base != Type::Object || want.cls.empty() || lower(have.cls) == lower(want.cls));
    // Element types must agree in base and, for a named class, in name. An array read through a
    // Variant, or one going into a Variant array, passes without that check and keeps its element
    // type.
    if (!same && !v.variant && want.base != Type::Variant) return mismatch();
    if (same && (have.bits != want.bits || have.is_unsigned != want.is_unsigned)) {
      // Array(1, 2) into an Int32 array: the array takes the declared width.
      v.a->element = want;
      // Source and target are the same Value here, which works because the scalar cases build the
      // new value before assigning it. Other holders of the array see the change as well: 300 in
      // an Integer array becomes 44 once it is passed as a UInt8 array.
      for (Value &x : v.a->items) convert(x, want, x);
    }
    out = v;
    out.variant = false;
    return true;
  }
  switch (t.base) {
    case Type::Variant:
      out = v;
      // The flag stays with the value and is what later lets the looser conversions below apply.
      // Converting to another declared type clears it.
      out.variant = true;
      return true;
    case Type::Integer:
      if (v.kind == Value::Integer) out = Value::integer(v.i);
      else if (v.kind == Value::Double && (std::isnan(v.d) || std::fabs(v.d) >= 9.3e18)) out = Value::integer(0);
      else if (v.kind == Value::Double) out = Value::integer(int64_t(v.d));
      else if (v.variant && v.kind == Value::String) out = Value::integer(int64_t(leading_number(utf8(v))));
      else if (v.variant && v.kind == Value::Boolean) out = Value::integer(v.b ? 1 : 0);
      else if (v.variant && v.kind == Value::Nil) out = Value::integer(0);
      else return mismatch();
      // Every accepted source comes through here, since Value::integer leaves the width at 64 and
      // signed. The wrap also records the declared width, which variant_type_code reads.
      wrap(out, t);
      return true;
    case Type::Double:
      if (v.is_number()) out = Value::real(v.number());
      else if (v.variant && v.kind == Value::String) out = Value::real(leading_number(utf8(v)));
      else if (v.variant && v.kind == Value::Boolean) out = Value::real(v.b ? 1 : 0);
      else if (v.variant && v.kind == Value::Nil) out = Value::real(0);
      else return mismatch();
      if (t.bits == 32) out.d = double(float(out.d));   // a Single keeps a float's precision
      out.bits = t.bits;
      return true;
    case Type::Boolean:
      if (v.kind == Value::Boolean) out = Value::boolean(v.b);
      else if (v.variant && v.is_number()) out = Value::boolean(v.number() != 0);
      else if (v.variant && v.kind == Value::String)
        out = Value::boolean(lower(utf8(v)) == "true" || leading_number(utf8(v)) != 0);
      else if (v.variant && v.kind == Value::Nil) out = Value::boolean(false);
      else return mismatch();
      return true;
    case Type::String:
      // The bytes are kept with their encoding, not turned into UTF-8.
      if (v.kind == Value::String) out = Value::string(v.s, v.encoding);
      else if (v.kind == Value::Object && host.is_a(v.o.get(), "MemoryBlock"))  // all its bytes
        out = Value::string(host.memoryblock_bytes(v.o), kREALEncodingNone);
      else if (v.variant && (v.is_number() || v.kind == Value::Boolean)) out = Value::string(display(v));
      else if (v.variant && v.kind == Value::Nil) out = Value::string("");
      else return mismatch();
      return true;
    case Type::Object:
      if (v.kind == Value::Nil) {
        out = Value{};
        return true;
      }
      if (v.kind == Value::String && lower(t.cls) == "memoryblock") {  // a block of the string's bytes
        // A new block is made for each conversion, so writing to it leaves the string alone. An
        // empty string gives a block of size 0 and skips the copy.
        out = Value::object(host.memoryblock(v.s.size()));
        if (!v.s.empty()) std::memcpy(block_bytes(host, out).data, v.s.data(), v.s.size());
        return true;
      }
      if (v.kind == Value::Object) {
        if (!t.cls.empty() && !object_is_a(v.o.get(), t.cls)) return mismatch();
      } else if (v.kind == Value::Exception) {
        if (!t.cls.empty() && !exception_is_a(*v.e, t.cls)) return mismatch();
      } else if (v.kind == Value::Native) {
        if (!t.cls.empty() && lower(t.cls) != lower(v.n->class_name())) return mismatch();
      } else if (!(v.kind == Value::Array && t.cls.empty())) {
        return mismatch();
      }
      out = v;
      out.variant = false;
      return true;
  }
  return mismatch();
}

// Ranks an argument for a parameter: -1 does not convert, 1 converts, 2 is already of the
// parameter's kind. A plain Integer scores 2 for an Integer parameter of whatever width, 1 for
// Double or Variant and -1 for String.
int Interpreter::argument_fit(const Value &v, const Type &t) const {
  Value out;
  bool was_probing = probing_;
  probing_ = true;
  bool converts = convert(v, t, out);
  // The earlier state is put back, not false, so a probe made inside another leaves the outer one
  // in force.
  probing_ = was_probing;
  if (!converts) return -1;
  bool own = (t.array && v.kind == Value::Array) ||
             (!t.array && ((t.base == Type::Integer && v.kind == Value::Integer) ||
                           (t.base == Type::Double && v.kind == Value::Double) ||
                           (t.base == Type::Boolean && v.kind == Value::Boolean) ||
                           (t.base == Type::String && v.kind == Value::String) ||
                           (t.base == Type::Object && (v.kind == Value::Object || v.kind == Value::Exception ||
                                                       v.kind == Value::Native))));
  return own ? 2 : 1;
}

// Stricter than convert, with no change of kind: an Integer variable does not fit a Double
// parameter, and a Variant parameter takes only a Variant. Widths are not compared, so an Int32
// fits Integer.
bool Interpreter::byref_fits(const Value &v, const Type &t, std::string *why) const {
  bool fits = false;
  if (t.array) {
    fits = v.kind == Value::Array && !v.variant && v.a->element.base == t.base;
  } else {
    switch (t.base) {
      case Type::Variant: fits = v.variant; break;
      case Type::Integer: fits = v.kind == Value::Integer && !v.variant; break;
      case Type::Double: fits = v.kind == Value::Double && !v.variant; break;
      case Type::Boolean: fits = v.kind == Value::Boolean && !v.variant; break;
      case Type::String: fits = v.kind == Value::String && !v.variant; break;
      case Type::Object: {
        Value out;
        // Nil fits a parameter of any class. For the rest convert decides on the class, and the
        // value it makes is dropped.
        fits = !v.variant && (v.kind == Value::Object || v.kind == Value::Nil || v.kind == Value::Exception) &&
               convert(v, t, out);
        break;
      }
    }
  }
  // A Variant is named as such, since kind_name would name what it holds.
  if (!fits && why) *why = "expected a variable of type " + t.text() + ", found " + (v.variant ? "Variant" : kind_name(v));
  return fits;
}

Value Interpreter::coerce(const Value &v, const Type &t, const std::string &what) const {
  Value out;
  std::string why;
  if (!convert(v, t, out, &why)) fail(what + ": " + why);
  return out;
}

std::string Interpreter::utf8(const Value &v) const {
  // ASCII is already UTF-8. Bytes without an encoding are returned unchanged, so the result need
  // not be well-formed UTF-8.
  if (v.encoding == kREALEncodingUTF8 || v.encoding == kREALEncodingASCII ||
      v.encoding == kREALEncodingNone)
    return v.s;
  xhost::Str s = host.str_bytes(v.s.data(), v.s.size(), v.encoding);
  return host.utf8(s.get());
}

std::string format_double(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[64];
  // Seven significant digits without trailing zeros: 0.5 prints as 0.5, 1234567.89 as 1234568 and
  // 1e20 as 1e+20. Converting a Variant Double to String comes through here too, so digits past
  // the seventh are lost.
  std::snprintf(buf, sizeof buf, "%.7g", d);
  return buf;
}

std::string Interpreter::display(const Value &v) const {
  switch (v.kind) {
    case Value::Nil: return "";
    // A UInt64 is held as the same 64 bits in a signed field: with the flag set, an i of -1 prints
    // as 18446744073709551615.
    case Value::Integer: return v.is_unsigned ? std::to_string(uint64_t(v.i)) : std::to_string(v.i);
    case Value::Double: return format_double(v.d);
    case Value::Boolean: return v.b ? "True" : "False";
    case Value::String: return utf8(v);
    default: fail("expected a String, found " + kind_name(v));
  }
}


}  // namespace xscript
