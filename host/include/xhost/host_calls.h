// Typed calls into plug-ins. Each converts its C++ arguments to tagged values
// and goes through the dynamic calls (Host::call_member and friends), so
// the member's declared types decide the native types: an `int` argument
// for an Integer parameter is passed as 64 bits, a mismatch is a HostError
// naming the member.
//
// Arguments: integers, double, float, bool, const char * and std::string
// (UTF-8 text), REALstring, Str, REALobject, Obj, nullptr (Nil). A pointer to
// one of the value types (int64_t *, double *, bool *, Str *, Obj *) is a
// ByRef argument: its value goes in and the final value comes back.
// Results: void, integers, double, float, bool, Str, Obj, std::string (UTF-8).
#pragma once

#include <type_traits>
#include <utility>

namespace xhost {
namespace calls {

using Value = Host::Value;

template <class T>
inline constexpr bool always_false = false;

template <class T>
Value in(T x) {
  Value v;
  if constexpr (std::is_same_v<T, bool>) {
    v.kind = Value::Boolean;
    v.b = x;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    v.kind = Value::Integer;
    v.i = static_cast<int64_t>(x);
  } else if constexpr (std::is_floating_point_v<T>) {
    v.kind = Value::Double;
    v.d = x;
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
  } else if constexpr (std::is_same_v<T, REALstring>) {
    return in(Str::retain(x));
  } else if constexpr (std::is_same_v<T, REALobject>) {
    return in(Obj::retain(x));
  } else if constexpr (std::is_same_v<T, const char *> || std::is_same_v<T, char *>) {
    v.kind = Value::String;
    v.s = Host::get().str(x ? x : "");
  } else if constexpr (std::is_same_v<T, std::string>) {
    v.kind = Value::String;
    v.s = Host::get().str(x);
  } else if constexpr (std::is_same_v<T, Str>) {
    v.kind = x ? Value::String : Value::Nil;
    v.s = std::move(x);
  } else if constexpr (std::is_same_v<T, Obj>) {
    v.kind = x ? Value::Object : Value::Nil;
    v.o = std::move(x);
  } else if constexpr (std::is_pointer_v<T>) {
    return in(*x);  // ByRef
  } else {
    static_assert(always_false<T>, "no host value for this argument type");
  }
  return v;
}

[[noreturn]] inline void result_mismatch(const std::string &member, const char *want) {
  throw HostError(member + ": result is not " + want);
}

template <class T>
T out(Value &v, const std::string &member) {
  auto fail = [&](const char *want) { result_mismatch(member, want); };
  if constexpr (std::is_void_v<T>) {
    return;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v.kind != Value::Boolean) fail("a Boolean");
    return v.b;
  } else if constexpr (std::is_integral_v<T>) {
    if (v.kind != Value::Integer) result_mismatch(member, "an integer");
    return static_cast<T>(v.i);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (v.kind == Value::Double) return static_cast<T>(v.d);
    if (v.kind != Value::Integer) result_mismatch(member, "a number");
    return static_cast<T>(v.i);
  } else if constexpr (std::is_same_v<T, Str>) {
    if (v.kind != Value::String && v.kind != Value::Nil) fail("a String");
    return std::move(v.s);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.kind != Value::String && v.kind != Value::Nil) fail("a String");
    return Host::get().utf8(v.s);
  } else if constexpr (std::is_same_v<T, Obj>) {
    if (v.kind != Value::Object && v.kind != Value::Nil) fail("an object");
    return std::move(v.o);
  } else {
    static_assert(always_false<T>, "no C++ result for this type");
  }
}

// ByRef arguments get their final value back; others are left alone.
template <class T>
void write_back(T x, Value &v, const std::string &member) {
  if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, REALstring> && !std::is_same_v<T, REALobject> &&
                !std::is_same_v<T, const char *> && !std::is_same_v<T, char *>) {
    *x = out<std::remove_pointer_t<T>>(v, member);
  }
}

template <class... A>
std::vector<Value> values(A &...args) {
  std::vector<Value> vals;
  vals.reserve(sizeof...(A));
  (vals.push_back(in(args)), ...);
  return vals;
}

template <class... A>
void write_backs(std::vector<Value> &vals, const std::string &member, A... args) {
  size_t i = 0;
  (write_back(args, vals[i++], member), ...);
}

}  // namespace calls

template <class R, class... A>
R Host::call(const Obj &self, std::string_view decl, A... args) {
  const Member &m = member(class_of(self.get()), MemberKind::Method, decl);
  auto vals = calls::values(args...);
  Value r = call_member(m, &self, vals);
  calls::write_backs(vals, m.text, args...);
  return calls::out<R>(r, m.text);
}

template <class R, class... A>
R Host::call_shared(std::string_view cls, std::string_view decl, A... args) {
  const Member &m = member(cls, MemberKind::SharedMethod, decl);
  auto vals = calls::values(args...);
  Value r = call_member(m, nullptr, vals);
  calls::write_backs(vals, m.text, args...);
  return calls::out<R>(r, m.text);
}

template <class... A>
Obj Host::construct(std::string_view cls, std::string_view decl, A... args) {
  Obj o = new_object(cls);
  call<void>(o, decl, args...);
  return o;
}

template <class T>
T Host::get(const Obj &self, std::string_view property) {
  const Member &m = readable(class_of(self.get()), property, false);
  Value v = get_member(m, &self);
  return calls::out<T>(v, m.text);
}

template <class T>
void Host::set(const Obj &self, std::string_view property, T value) {
  set_member(readable(class_of(self.get()), property, false), &self, calls::in(value));
}

template <class T>
T Host::get_shared(std::string_view cls, std::string_view property) {
  const Member &m = readable(cls, property, true);
  Value v = get_member(m, nullptr);
  return calls::out<T>(v, m.text);
}

template <class T>
void Host::set_shared(std::string_view cls, std::string_view property, T value) {
  set_member(readable(cls, property, true), nullptr, calls::in(value));
}

template <class V, class... A>
void Host::assign(const Obj &self, std::string_view decl, V value, A... args) {
  const Member &m = member(class_of(self.get()), MemberKind::Method, decl);
  auto vals = calls::values(args...);
  set_assignable(m, self, vals, calls::in(value));
}

}  // namespace xhost
