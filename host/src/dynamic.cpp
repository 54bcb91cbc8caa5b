// Calls by declared types: arguments in tagged form are converted to the
// native types of the member's declaration and the function is called
// through libffi. The typed templates of host_calls.h come through here too.
#include "internal.h"

#include <ffi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <type_traits>

namespace xhost {

namespace {
using Value = Host::Value;

const char *kind_name(Value::Kind k) {
  switch (k) {
    case Value::Nil: return "Nil";
    case Value::Integer: return "Integer";
    case Value::Double: return "Double";
    case Value::Boolean: return "Boolean";
    case Value::String: return "String";
    case Value::Object: return "Object";
  }
  return "?";
}

// Signedness matters even at equal width, because libffi extends narrow integers according to the
// type given here.
ffi_type *ffi_of(const TypeInfo &t) {
  switch (t.kind) {
    case TypeKind::Void: return &ffi_type_void;
    case TypeKind::Int8: return t.is_unsigned ? &ffi_type_uint8 : &ffi_type_sint8;
    case TypeKind::Int16: return t.is_unsigned ? &ffi_type_uint16 : &ffi_type_sint16;
    case TypeKind::Int32: return t.is_unsigned ? &ffi_type_uint32 : &ffi_type_sint32;
    case TypeKind::Int64: return t.is_unsigned ? &ffi_type_uint64 : &ffi_type_sint64;
    case TypeKind::Single: return &ffi_type_float;
    case TypeKind::Double: return &ffi_type_double;
    case TypeKind::Boolean: return &ffi_type_uint8;
    case TypeKind::String:
    case TypeKind::Handle: return &ffi_type_pointer;
  }
  return &ffi_type_void;
}

// Storage for one native argument or result.
union Slot {
  int8_t i8;
  int16_t i16;
  int32_t i32;
  int64_t i64;
  uint8_t u8;
  float f;
  double d;
  void *p;
  // libffi returns integers narrower than a register as a full ffi_arg, so such results have to be
  // read through this member and not through i8, i16 or i32.
  ffi_arg widened;
};

// Where a call goes wrong before it is made: the member and what did not fit.
[[noreturn]] void mismatch(const Member &m, const std::string &what) {
  // A member without an owner is named by its text alone.
  std::string owner = m.owner ? m.owner->name + "." : "";
  throw HostError(owner + m.text + ": " + what);
}

Value literal_value(const Param &p) {
  Value v;
  const std::string &t = p.default_value;
  TypeInfo ti = type_info(p.type);
  if (ti.kind == TypeKind::String) {
    v.kind = Value::String;
    std::string body = t.size() >= 2 && t.front() == '"' ? t.substr(1, t.size() - 2) : t;
    v.s = Host::get().str(body);
  } else if (ti.kind == TypeKind::Boolean) {
    v.kind = Value::Boolean;
    v.b = same_name(t, "true");
  } else if (ti.kind == TypeKind::Single || ti.kind == TypeKind::Double) {
    v.kind = Value::Double;
    v.d = std::strtod(t.c_str(), nullptr);
  } else if (ti.kind == TypeKind::Handle && (!ti.is_variant || same_name(t, "nil"))) {
    v.kind = Value::Nil;
  } else {
    v.kind = Value::Integer;
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'h' || t[1] == 'H')) v.i = std::strtoll(t.c_str() + 2, nullptr, 16);
    else v.i = std::strtoll(t.c_str(), nullptr, 10);
  }
  return v;
}

Obj variant_of(Host &h, const Value &v) {
  switch (v.kind) {
    case Value::Nil: return Obj();
    case Value::Integer: return h.variant_integer(v.i);
    case Value::Double: return h.variant_double(v.d);
    case Value::Boolean: return h.variant_boolean(v.b);
    case Value::String: return h.variant_string(h.utf8(v.s));
    // An object that already is a Variant is passed on as it is, so it is not wrapped twice.
    case Value::Object: return h.is_a(v.o.get(), "Variant") ? v.o : h.variant_object(v.o);
  }
  return Obj();
}

// Converts v for a parameter of type `type`; objects made on the way are
// kept in `keep` until the call returns.
void to_native(const Member &m, size_t index, const std::string &type, const Value &v, Slot &slot,
               std::vector<Obj> &keep) {
  Host &h = Host::get();
  TypeInfo t = type_info(type);
  auto wrong = [&]() {
    mismatch(m, "argument " + std::to_string(index + 1) + " must be " + type + ", not " + kind_name(v.kind));
  };
  std::memset(&slot, 0, sizeof slot);
  switch (t.kind) {
    case TypeKind::Int8:
    case TypeKind::Int16:
    case TypeKind::Int32:
    case TypeKind::Int64: {
      int64_t i;
      if (v.kind == Value::Integer) i = v.i;
      else if (v.kind == Value::Double && std::floor(v.d) == v.d) i = static_cast<int64_t>(v.d);
      else wrong();
      if (t.kind == TypeKind::Int8) slot.i8 = static_cast<int8_t>(i);
      else if (t.kind == TypeKind::Int16) slot.i16 = static_cast<int16_t>(i);
      else if (t.kind == TypeKind::Int32) slot.i32 = static_cast<int32_t>(i);
      else slot.i64 = i;
      return;
    }
    case TypeKind::Single:
    case TypeKind::Double: {
      double d;
      if (v.kind == Value::Double) d = v.d;
      else if (v.kind == Value::Integer) d = static_cast<double>(v.i);
      else wrong();
      if (t.kind == TypeKind::Single) slot.f = static_cast<float>(d);
      else slot.d = d;
      return;
    }
    case TypeKind::Boolean:
      if (v.kind != Value::Boolean) wrong();
      slot.u8 = v.b ? (v.byte ? v.byte : 1) : 0;
      return;
    case TypeKind::String:
      if (v.kind == Value::String) slot.p = v.s.get();
      else if (v.kind != Value::Nil) wrong();
      return;
    case TypeKind::Handle:
      if (t.is_variant) {
        keep.push_back(variant_of(h, v));
        slot.p = keep.back().get();
        return;
      }
      if (v.kind == Value::Nil) return;
      if (v.kind != Value::Object) wrong();
      if (!v.o) return;
      if (h.find_class(type) && !h.is_a(v.o.get(), type))
        mismatch(m, "argument " + std::to_string(index + 1) + " must be " + type + ", not " +
                        h.class_of(v.o.get()));
      slot.p = v.o.get();
      return;
    case TypeKind::Void: wrong();
  }
}

// A widened integer result at its declared width and signedness.
template <class Signed>
int64_t narrow_integer(const TypeInfo &t, const Slot &slot) {
  using Unsigned = std::make_unsigned_t<Signed>;
  // The cast to the declared width drops the upper bits, and the signedness decides the value: a
  // low byte of 0xFF is -1 for int8 and 255 for uint8.
  return t.is_unsigned ? int64_t(Unsigned(slot.widened)) : int64_t(Signed(slot.widened));
}

// The result of a call, or the value of a ByRef slot, in tagged form.
Value from_native(const TypeInfo &t, const Slot &slot, bool owned) {
  Value v;
  switch (t.kind) {
    case TypeKind::Void: break;
    case TypeKind::Int8:
    case TypeKind::Int16:
    case TypeKind::Int32:
    case TypeKind::Int64:
      v.kind = Value::Integer;
      v.i = t.kind == TypeKind::Int8    ? narrow_integer<int8_t>(t, slot)
            : t.kind == TypeKind::Int16 ? narrow_integer<int16_t>(t, slot)
            : t.kind == TypeKind::Int32 ? narrow_integer<int32_t>(t, slot)
                                        : slot.i64;
      break;
    case TypeKind::Single:
    case TypeKind::Double:
      v.kind = Value::Double;
      v.d = t.kind == TypeKind::Single ? double(slot.f) : slot.d;
      break;
    case TypeKind::Boolean:
      v.kind = Value::Boolean;
      // Only the low byte counts, as Booleans are declared to libffi as uint8.
      v.b = uint8_t(slot.widened) != 0;
      break;
    case TypeKind::String:
      v.kind = Value::String;
      // With owned set, the reference already held by the slot is taken over. Otherwise a new one
      // is added, because the slot's owner keeps its own. Mixing the two up would leak or release
      // too early.
      v.s = owned ? Str::adopt(static_cast<REALstring>(slot.p)) : Str::retain(static_cast<REALstring>(slot.p));
      break;
    case TypeKind::Handle:
      if (!slot.p) break;
      v.kind = Value::Object;
      v.o = owned ? Obj::adopt(static_cast<REALobject>(slot.p)) : Obj::retain(static_cast<REALobject>(slot.p));
      break;
  }
  return v;
}

// A ByRef slot read back: narrow widths are widened first.
Value from_slot(const TypeInfo &t, const Slot &slot) {
  // Memory holds a narrow value at its own width, but from_native expects the widened form. Zero
  // extension is enough, since narrow_integer restores the sign: an int16 of -2 is 0xFFFE, widened
  // to 65534 and cast back to -2.
  Slot wide;
  std::memset(&wide, 0, sizeof wide);
  switch (t.kind) {
    case TypeKind::Int8:
    case TypeKind::Boolean: wide.widened = slot.u8; break;
    case TypeKind::Int16: wide.widened = uint16_t(slot.i16); break;
    case TypeKind::Int32: wide.widened = uint32_t(slot.i32); break;
    default: wide = slot;
  }
  // The storage keeps its reference, so strings and objects are retained, not adopted.
  return from_native(t, wide, false);
}

// The pieces of one native call. types and slots run in parallel, one entry per native argument,
// and args is filled from slots just before the call.
struct Call {
  std::vector<ffi_type *> types;
  std::vector<Slot> slots;   // native argument values
  std::vector<Slot> refs;    // ByRef storage, pointed at by slots
  std::vector<void *> args;  // what ffi_call reads
  std::vector<Obj> keep;
  // Has to come before the first ByRef parameter is added: slots hold addresses of elements in
  // refs, and a reallocation of refs would leave them dangling. The count must cover the
  // parameters plus whatever the caller adds, such as the object.
  void reserve(size_t n) {
    slots.reserve(n);
    refs.reserve(n);
    types.reserve(n);
  }
  void add_pointer(void *p) {
    types.push_back(&ffi_type_pointer);
    slots.push_back(Slot{});
    slots.back().p = p;
  }
  void add_integer(intptr_t i) {
    types.push_back(&ffi_type_sint64);
    slots.push_back(Slot{});
    slots.back().i64 = i;
  }
};

// Prepares the declared parameters from args (defaults fill missing ones).
void add_params(Call &call, const Member &m, std::vector<Value> &args, std::vector<Value> &filled) {
  // The caller owns filled as well as args, because the slots borrow string and object pointers
  // from both and these must last until the call is over.
  const auto &params = m.decl.params;
  if (args.size() > params.size())
    mismatch(m, "takes " + std::to_string(params.size()) + " arguments, got " + std::to_string(args.size()));
  filled.clear();
  // Only trailing parameters can be left out, and each needs a default. With one argument for
  // three parameters, filled holds values for parameters 1 and 2 (counted from 0), and parameter i
  // is read from filled[i - 1].
  for (size_t i = args.size(); i < params.size(); ++i) {
    if (!params[i].has_default)
      mismatch(m, "takes " + std::to_string(params.size()) + " arguments, got " + std::to_string(args.size()));
    filled.push_back(literal_value(params[i]));
  }
  for (size_t i = 0; i < params.size(); ++i) {
    Value &v = i < args.size() ? args[i] : filled[i - args.size()];
    Slot s;
    to_native(m, i, params[i].type, v, s, call.keep);
    if (params[i].byref) {
      // The value goes into refs first, and the native argument is that element's address, so the
      // callee can change it in place.
      call.refs.push_back(s);
      call.add_pointer(&call.refs.back());
    } else {
      call.types.push_back(ffi_of(type_info(params[i].type)));
      call.slots.push_back(s);
    }
  }
}

// Writes ByRef slots back into the arguments.
void write_back(const Member &m, std::vector<Value> &args, const Call &call) {
  size_t r = 0;
  for (size_t i = 0; i < m.decl.params.size(); ++i) {
    if (!m.decl.params[i].byref) continue;
    // r advances for each ByRef parameter, even one filled from a default, to stay in step with
    // refs; such a parameter has no argument to write to and is skipped next.
    const Slot &s = call.refs[r++];
    if (i >= args.size()) continue;
    Value v = from_slot(type_info(m.decl.params[i].type), s);
    // When ref is set, the new value goes to the Value it points at; otherwise it replaces the
    // entry in args.
    if (args[i].ref) *args[i].ref = std::move(v);
    else args[i] = std::move(v);
  }
}

// Expects types and slots to be complete, as it describes the signature and takes addresses from
// them. Callers of setters pass an empty TypeInfo and ignore the answer.
Value ffi_invoke(const Member &m, void *fn, Call &call, const TypeInfo &result) {
  if (!fn) mismatch(m, "has no function");
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(call.types.size()), ffi_of(result), call.types.data()) != FFI_OK)
    mismatch(m, "cannot be called (libffi refused the signature)");
  call.args.clear();
  for (auto &s : call.slots) call.args.push_back(&s);
  Slot out;
  // The slot is read even when the call raised. Starting from zero, a string or object result that
  // was not written is null rather than stray bytes.
  std::memset(&out, 0, sizeof out);
  try {
    Host::get().invoke([&] { ffi_call(&cif, FFI_FN(fn), &out, call.args.data()); });
  } catch (const HostException &) {
    // The member returned and raised: what it answered is still the
    // caller's, and goes with the result's owner.
    from_native(result, out, true);
    throw;
  }
  return from_native(result, out, true);
}

// Returns null for shared members, and callers take that as the sign to pass no object argument.
// For others, Nil or an object of the wrong class is refused here, before any native code sees the
// pointer.
REALobject self_of(const Member &m, const Obj *self) {
  bool shared = m.kind == MemberKind::SharedMethod || m.kind == MemberKind::SharedProperty;
  if (shared) return nullptr;
  if (!self || !*self) mismatch(m, "needs an object (Nil given)");
  if (m.owner && !Host::get().is_a(self->get(), m.owner->name))
    mismatch(m, "called on a " + Host::get().class_of(self->get()));
  return self->get();
}

// For direct fields, param is an offset inside the data of the owning class: with a data_offset of
// 16 and a param of 8 the field starts 24 bytes into the object. The member must have an owner.
char *field_of(const Member &m, REALobject self) {
  return reinterpret_cast<char *>(self) + m.owner->data_offset + m.param;
}
}  // namespace

// The object, if there is one, goes first and the declared parameters follow, hence the extra slot
// reserved. ByRef results reach args only after a normal return; when the call raises, args keeps
// its values.
Value Host::call_member(const Member &m, const Obj *self, std::vector<Value> &args) {
  if (m.kind != MemberKind::Method && m.kind != MemberKind::SharedMethod)
    mismatch(m, "is not a method");
  REALobject me = self_of(m, self);
  Call call;
  call.reserve(m.decl.params.size() + 1);
  if (me) call.add_pointer(me);
  std::vector<Value> filled;
  add_params(call, m, args, filled);
  Value result = ffi_invoke(m, m.function, call, type_info(m.decl.result));
  write_back(m, args, call);
  return result;
}

// Calls the setter behind a method that can be assigned to. The assigned value travels as one more
// argument after the declared parameters, converted to the method's result type.
void Host::set_assignable(const Member &m, const Obj &self, std::vector<Value> &args, Value value) {
  if (!m.setter) mismatch(m, "cannot be assigned");
  REALobject me = self_of(m, &self);
  Call call;
  // Two more than the parameters: the object in front and the assigned value at the end.
  call.reserve(m.decl.params.size() + 2);
  if (me) call.add_pointer(me);
  std::vector<Value> filled;
  add_params(call, m, args, filled);
  Slot s;
  // The index numbers the value after the parameters, so with two parameters a wrong type is
  // reported as argument 3.
  to_native(m, m.decl.params.size(), m.decl.result, value, s, call.keep);
  call.types.push_back(ffi_of(type_info(m.decl.result)));
  call.slots.push_back(s);
  ffi_invoke(m, m.setter, call, TypeInfo{});
}

// Reads a member in one of three ways: a method is called without arguments, so its parameters all
// need defaults; a direct field is read from memory; and any other property goes through its
// getter function.
Value Host::get_member(const Member &m, const Obj *self) {
  if (m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod) {
    std::vector<Value> none;
    return call_member(m, self, none);
  }
  if (m.kind != MemberKind::Property && m.kind != MemberKind::SharedProperty) mismatch(m, "is not a property");
  REALobject me = self_of(m, self);
  if (m.direct_field()) return impl_->read_property(m, me);
  if (!m.function) mismatch(m, "cannot be read");
  Call call;
  // An instance accessor takes the object and then the property's param number, which lets one
  // function tell several properties apart; a shared one gets neither.
  if (me) {
    call.add_pointer(me);
    call.add_integer(m.param);
  }
  return ffi_invoke(m, m.function, call, type_info(m.decl.result));
}

void Host::set_member(const Member &m, const Obj *self, Value value) {
  if (m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod) {
    // Checked here because set_assignable takes a reference and a null self is replaced by an
    // empty Obj below. For shared methods that empty Obj is harmless, as self_of does not look at
    // it.
    if (!self && m.kind == MemberKind::Method) mismatch(m, "needs an object (Nil given)");
    std::vector<Value> none;
    return set_assignable(m, self ? *self : Obj(), none, std::move(value));
  }
  if (m.kind != MemberKind::Property && m.kind != MemberKind::SharedProperty) mismatch(m, "is not a property");
  REALobject me = self_of(m, self);
  if (m.direct_field()) return impl_->write_property(m, me, std::move(value));
  if (!m.setter) mismatch(m, "is read-only");
  Call call;
  // The argument order mirrors the getter's, with the new value added last.
  if (me) {
    call.add_pointer(me);
    call.add_integer(m.param);
  }
  Slot s;
  to_native(m, 0, m.decl.result, value, s, call.keep);
  call.types.push_back(ffi_of(type_info(m.decl.result)));
  call.slots.push_back(s);
  ffi_invoke(m, m.setter, call, TypeInfo{});
}

// Direct fields: the host reads and writes them at their offset, locking
// the strings and objects it stores.
Value Host::Impl::read_property(const Member &m, REALobject self) {
  // get_member calls back into this function only for direct fields, so the detour cannot recurse.
  // The temporary Obj holds a reference during the call.
  if (!m.direct_field()) {
    Obj me = Obj::retain(self);
    return Host::get().get_member(m, &me);
  }
  TypeInfo t = type_info(m.decl.result);
  Slot s;
  std::memset(&s, 0, sizeof s);
  std::memcpy(&s, field_of(m, self), field_width(t));  // a union: every width starts at byte 0
  // from_slot adds a reference to a string or object, so the returned value stays valid after the
  // field is overwritten.
  return from_slot(t, s);
}

void Host::Impl::write_property(const Member &m, REALobject self, Value v) {
  TypeInfo t = type_info(m.decl.result);
  Slot s;
  // May hold a freshly made Variant until the end of this function; the field survives that
  // because replace_reference takes its own lock.
  std::vector<Obj> keep;
  to_native(m, 0, m.decl.result, v, s, keep);
  char *field = field_of(m, self);
  // A reference field: the new value is locked before the old one goes.
  auto replace_reference = [&](auto old) {
    // The parameter old only supplies the type, which selects the string or object form of lock
    // and unlock; its value is loaded here. Locking first matters when the field already holds the
    // same value, since unlocking could otherwise drop the last reference.
    std::memcpy(&old, field, 8);
    lock(static_cast<decltype(old)>(s.p));
    std::memcpy(field, &s.p, 8);
    unlock(old);
  };
  switch (t.kind) {
    case TypeKind::String: replace_reference(REALstring{}); break;
    case TypeKind::Handle: replace_reference(REALobject{}); break;
    // Copies just the declared width, so writing a Boolean changes one byte and leaves the fields
    // beside it alone.
    default: std::memcpy(field, &s, field_width(t)); break;
  }
}

// ---------------------------------------------------------------- handlers

namespace {
// Everything a native callback needs when it fires. libffi keeps pointers to cif and to this
// object, and cif points into types, so a Closure must neither move nor have types changed once
// prepared. A deque suits this, since appending leaves existing elements where they are.
struct Closure {
  Member event;                 // names the event in messages
  Host::Handler handler;
  // Worked out once in make_handler, so a firing event does not parse type names again for its
  // arguments.
  std::vector<TypeInfo> param_types;  // of the event's parameters, in order
  TypeInfo result_type;
  std::vector<ffi_type *> types;
  ffi_cif cif;
  void *code = nullptr;
};

// Native code pointers handed to the host's classes stay valid for the process.
std::deque<Closure> g_closures;
// Guards additions to the deque. A running callback reaches its own Closure through the user
// pointer and does not take this lock.
std::mutex g_closures_mutex;

// The handler's result where libffi wants it: integers narrower than a
// register widened, strings and objects with one reference for the caller.
void write_result(const TypeInfo &t, Value &v, void *ret) {
  auto integer = [&]() { return v.kind == Value::Boolean ? int64_t(v.b) : v.kind == Value::Double ? int64_t(v.d) : v.i; };
  switch (t.kind) {
    case TypeKind::Void: return;
    case TypeKind::Int8:
    case TypeKind::Int16:
    case TypeKind::Int32:
    case TypeKind::Boolean: {
      // A Boolean result also accepts an integer, where anything but zero is true.
      int64_t i = t.kind == TypeKind::Boolean ? int64_t(v.kind == Value::Boolean ? v.b : v.i != 0) : integer();
      // The mask clears the bits above the declared width: -1 returned for a uint8 becomes 0xFF.
      // Signed types take the other branch, which extends the sign over the whole ffi_sarg.
      if (t.is_unsigned || t.kind == TypeKind::Boolean) *static_cast<ffi_arg *>(ret) = ffi_arg(uint64_t(i) & (t.kind == TypeKind::Int32 ? 0xFFFFFFFFu : t.kind == TypeKind::Int16 ? 0xFFFFu : 0xFFu));
      else *static_cast<ffi_sarg *>(ret) = ffi_sarg(t.kind == TypeKind::Int32 ? int32_t(i) : t.kind == TypeKind::Int16 ? int16_t(i) : int8_t(i));
      return;
    }
    case TypeKind::Int64: *static_cast<int64_t *>(ret) = integer(); return;
    case TypeKind::Single: *static_cast<float *>(ret) = float(v.kind == Value::Integer ? double(v.i) : v.d); return;
    case TypeKind::Double: *static_cast<double *>(ret) = v.kind == Value::Integer ? double(v.i) : v.d; return;
    // release gives up the reference without dropping it, so the native caller receives it as its
    // own.
    case TypeKind::String: *static_cast<void **>(ret) = v.kind == Value::String ? v.s.release() : nullptr; return;
    case TypeKind::Handle:
      // A Variant result has to be an object, so plain values are boxed first; an object is handed
      // over as it is.
      if (t.is_variant && v.kind != Value::Object) {
        *static_cast<void **>(ret) = variant_of(Host::get(), v).release();
        return;
      }
      *static_cast<void **>(ret) = v.kind == Value::Object ? v.o.release() : nullptr;
      return;
  }
}

void closure_entry(ffi_cif *, void *ret, void **args, void *user) {
  Closure &c = *static_cast<Closure *>(user);
  const Declaration &d = c.event.decl;
  // Done before anything can throw, so that a failing handler answers zero, False or null instead
  // of leaving the caller's result undefined.
  std::memset(ret, 0, std::max(sizeof(ffi_arg), sizeof(double)));
  // Each entry of args points at an argument, and the first is the object, so parameter i is found
  // at args[i + 1].
  REALobject self = *static_cast<REALobject *>(args[0]);
  try {
    std::vector<Value> values;
    for (size_t i = 0; i < d.params.size(); ++i) {
      const TypeInfo &t = c.param_types[i];
      // For ByRef the argument is itself a pointer, so one more dereference leads to the caller's
      // storage. If that is null, the handler sees a zeroed value.
      const void *raw = d.params[i].byref ? *static_cast<void **>(args[i + 1]) : args[i + 1];
      Slot s;
      std::memset(&s, 0, sizeof s);
      if (raw) std::memcpy(&s, raw, field_width(t));
      values.push_back(from_slot(t, s));
    }
    Value result = c.handler(self, values);
    // ByRef parameters: what the handler left goes back to the caller.
    for (size_t i = 0; i < d.params.size() && i < values.size(); ++i) {
      if (!d.params[i].byref) continue;
      void *raw = *static_cast<void **>(args[i + 1]);
      if (!raw) continue;
      const TypeInfo &t = c.param_types[i];
      std::vector<Obj> keep;
      Slot s;
      // Runs for references too, so a value of the wrong kind is refused. That exception skips
      // write_result, and the zeroed result stands.
      to_native(c.event, i, d.params[i].type, values[i], s, keep);
      if (t.kind == TypeKind::String || t.kind == TypeKind::Handle) continue;  // references stay the caller's
      std::memcpy(raw, &s, field_width(t));
    }
    write_result(c.result_type, result, ret);
  } catch (const std::exception &e) {
    // The exception stops here because it must not unwind through the libffi frame into native
    // code that knows nothing of it.
    std::fprintf(stderr, "xhost: the handler of event %s failed: %s\n", c.event.text.c_str(), e.what());
  }
}
}  // namespace

// Builds a native function pointer that forwards to handler. The lock is held throughout, and the
// Closure is filled in its final place in the deque because libffi will keep its address.
void *Host::make_handler(const Declaration &event, Handler handler) {
  std::lock_guard<std::mutex> g(g_closures_mutex);
  g_closures.emplace_back();
  Closure &c = g_closures.back();
  c.event.kind = MemberKind::Event;
  c.event.decl = event;
  c.event.text = event.name;
  c.handler = std::move(handler);
  c.result_type = type_info(event.result);
  c.types.push_back(&ffi_type_pointer);  // the object
  for (const Param &p : event.params) {
    // param_types follows the event's parameters directly, while types is one ahead because of the
    // object. A ByRef parameter is a pointer to libffi but keeps its real type in param_types for
    // the copies.
    c.param_types.push_back(type_info(p.type));
    c.types.push_back(p.byref ? &ffi_type_pointer : ffi_of(c.param_types.back()));
  }
  // Comes after the last push to types, as cif stores the address of that array and growth could
  // move it.
  if (ffi_prep_cif(&c.cif, FFI_DEFAULT_ABI, unsigned(c.types.size()), ffi_of(c.result_type), c.types.data()) != FFI_OK)
    throw HostError("event " + event.name + ": libffi refused the signature");
  // The allocation yields two addresses: closure is the one to write to, and code the one to call.
  // They may differ, so code is what gets returned.
  auto *closure = static_cast<ffi_closure *>(ffi_closure_alloc(sizeof(ffi_closure), &c.code));
  if (!closure || ffi_prep_closure_loc(closure, &c.cif, closure_entry, &c, c.code) != FFI_OK)
    throw HostError("event " + event.name + ": libffi could not make a handler");
  return c.code;
}

}  // namespace xhost
