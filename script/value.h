// Values of a running script and the types variables are declared with.
#pragma once

#include "ast.h"
#include "xhost/host.h"

#include <memory>
#include <string>
#include <vector>

namespace xscript {

struct ArrayData;
struct ExceptionData;

// Objects of the classes the runner supplies itself (DateTime, streams,
// Pair, DictionaryEntry): their members are in builtin_members.cpp.
struct NativeObject {
  virtual ~NativeObject() = default;
  virtual const char *class_name() const = 0;
};

// A declared type: a scalar, Variant, or an object of a class ("" = Object).
struct Type {
  enum Base { Integer, Double, Boolean, String, Variant, Object } base = Variant;
  std::string cls;     // Object: the class as written
  bool array = false;
  // Integer: the width values wrap at, as Xojo's Int8 ... UInt64 do.
  int bits = 64;
  bool is_unsigned = false;
  Type() = default;
  Type(Base base, std::string cls = "", bool array = false) : base(base), cls(std::move(cls)), array(array) {}
  std::string text() const;   // as a Xojo developer writes it: "Integer", "String()"
  Type element() const { Type t = *this; t.array = false; return t; }
};

struct Value {
  enum Kind { Nil, Integer, Double, Boolean, String, Object, Array, Exception, Routine, Native } kind = Nil;
  int64_t i = 0;
  double d = 0;
  bool b = false;
  std::string s;                       // bytes in `encoding`
  uint32_t encoding = kREALEncodingUTF8;
  xhost::Obj o;
  std::shared_ptr<ArrayData> a;
  std::shared_ptr<ExceptionData> e;
  const xscript::Routine *routine = nullptr;
  std::shared_ptr<NativeObject> n;
  bool variant = false;                // read through a Variant: Xojo's conversions apply
  bool is_unsigned = false;            // Integer: a UInt64 above the Integer maximum prints as such
  int bits = 64;                       // Integer, Double: the width of the type it was stored as (Single: 32)

  static Value integer(int64_t v) { Value x; x.kind = Integer; x.i = v; return x; }
  static Value real(double v) { Value x; x.kind = Double; x.d = v; return x; }
  static Value boolean(bool v) { Value x; x.kind = Boolean; x.b = v; return x; }
  static Value string(std::string bytes, uint32_t encoding = kREALEncodingUTF8) {
    Value x; x.kind = String; x.s = std::move(bytes); x.encoding = encoding; return x;
  }
  static Value object(xhost::Obj o) {
    Value x;
    if (o) { x.kind = Object; x.o = std::move(o); }
    return x;
  }
  static Value native(std::shared_ptr<NativeObject> o) {
    Value x; x.kind = Native; x.n = std::move(o); return x;
  }
  template <class T> T *as() const { return kind == Native ? dynamic_cast<T *>(n.get()) : nullptr; }
  bool is_number() const { return kind == Integer || kind == Double; }
  double number() const { return kind == Integer ? (is_unsigned ? double(uint64_t(i)) : double(i)) : d; }
};

struct ArrayData {
  Type element;
  std::vector<Value> items;

  ArrayData() = default;
  ArrayData(const ArrayData &) = delete;
  ArrayData &operator=(const ArrayData &) = delete;
  // Frees arrays nested in arrays without recursing once per level: the
  // arrays only this one holds are detached before they are freed.
  ~ArrayData() {
    std::vector<std::shared_ptr<ArrayData>> pending;
    auto detach = [&pending](std::vector<Value> &values) {
      for (Value &v : values)
        if (v.a && v.a.use_count() == 1) pending.push_back(std::move(v.a));
    };
    detach(items);
    while (!pending.empty()) {
      std::shared_ptr<ArrayData> a = std::move(pending.back());
      pending.pop_back();
      detach(a->items);
    }
  }
};

// A raised exception: from the host (with its object) or from the script.
struct ExceptionData {
  std::string cls;
  std::string message;
  int64_t number = 0;
  xhost::Obj object;
};

// What a script value is called in messages: "Integer", "NSUUIDZRV", "Nil".
std::string kind_name(const Value &v);
// Variant.Type and VarType: Xojo's type codes (TypeInt32 2, TypeDateTime 38, arrays 4096 + the element's).
int64_t variant_type_code(const Value &v);

}  // namespace xscript
