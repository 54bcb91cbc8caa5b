// The check of every member row: its declaration text, which the host reads
// to build each call, is parsed at compile time and compared with the C++
// types of the row's functions. A row that disagrees does not compile; the
// error shows the row's text and names what disagrees (a call to one of the
// Disagrees functions below).
//
// Functions written against the host's types are read by those types
// (REALstring is a String, int64_t an Integer, REALobject any class, a
// Dictionary or a Variant). Functions behind the member adapters
// (frame/member.h) are read by their platform types, each through the name
// its caster gives (NSString * is a String, NSBundle * an NSBundleZRV,
// FolderPath a FolderItem).
//
// A row does not say which table it is in: a hand-written method that
// takes the host object first and one parameter more than its text is read
// as an instance method, otherwise as a shared one. What a row cannot show
// stays unchecked: the wrapped object's class of an instance member, event
// and constant rows (no function), and direct fields (no code runs).
#pragma once

#include "real_plugin.h"
#include "host_boolean.h"  // beside this header: the tests include it by path

#include <stddef.h>
#include <stdint.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The member adapter's casters (frame/member.h), named here so that adapter
// rows can be read by the casters' type names.
template <class T, class Enable>
struct HostValue;

namespace declaration_check {

// What disagrees in a row; position counts the text's parameters from 1.
enum class Disagreement { None, Unreadable, ParameterCount, ParameterType, ResultType, SetterType };
struct Verdict {
  Disagreement what = Disagreement::None;
  size_t position = 0;
  constexpr bool operator==(const Verdict &) const = default;
};

// Reached only when a row disagrees: being no constant expression, each
// stops the build at the row, and its name says what disagrees.
void DeclarationUnreadable();
void ParameterCountDisagrees();
void ParameterTypeDisagrees(size_t position);
void ResultTypeDisagrees();
void SetterTypeDisagrees();

// A type as the text names it: "integer", "string()" (array), "byref
// x as integer" (by reference).
struct TextType {
  const char *name = nullptr;
  size_t length = 0;
  bool array = false;
  bool byReference = false;
};

constexpr size_t kMaximumParameters = 24;

struct Declaration {
  bool readable = true;
  TextType parameters[kMaximumParameters];
  size_t parameterCount = 0;
  TextType result;
  bool hasResult = false;
};

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
constexpr bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}
constexpr size_t Length(const char *text) {
  size_t n = 0;
  while (text[n]) n++;
  return n;
}
// The host reads type names and keywords without regard to case.
constexpr bool SameWord(const char *word, size_t length, const char *other) {
  size_t i = 0;
  for (; i < length; i++)
    if (!other[i] || Lower(word[i]) != Lower(other[i])) return false;
  return other[i] == 0;
}

struct Reader {
  const char *at;
  bool failed = false;

  constexpr void SkipSpace() {
    while (IsSpace(*at)) at++;
  }
  constexpr size_t Word(const char **start) {
    SkipSpace();
    *start = at;
    while (IsNameCharacter(*at)) at++;
    return size_t(at - *start);
  }
  constexpr bool Take(char c) {
    SkipSpace();
    if (*at != c) return false;
    at++;
    return true;
  }
  constexpr bool TakeEmptyParentheses() {
    const char *before = at;
    if (Take('(') && Take(')')) return true;
    at = before;
    return false;
  }
  constexpr bool TakeKeyword(const char *keyword) {
    const char *before = at;
    const char *word = nullptr;
    size_t length = Word(&word);
    if (SameWord(word, length, keyword)) return true;
    at = before;
    return false;
  }
  // "as type" with an optional "()" after the type.
  constexpr TextType Type() {
    TextType type;
    if (!TakeKeyword("as")) failed = true;
    type.length = Word(&type.name);
    if (type.length == 0) failed = true;
    type.array = TakeEmptyParentheses();
    return type;
  }
  // A default value runs to the next comma or closing parenthesis.
  constexpr void SkipDefault() {
    if (!Take('=')) return;
    int depth = 0;
    bool quoted = false;
    for (; *at; at++) {
      if (*at == '"') quoted = !quoted;
      if (quoted) continue;
      if (*at == '(') depth++;
      if ((*at == ',' || *at == ')') && depth-- == 0) return;
    }
  }
};

// name [ "(" parameter { "," parameter } ")" ] [ "as" type ["()"] ], where
// parameter is [ByRef | ByVal | Optional | Assigns | ParamArray]... name
// ["()"] "as" type ["()"] [ "=" default ].
constexpr Declaration Parse(const char *text) {
  Declaration declaration;
  Reader reader{text};
  const char *name = nullptr;
  if (reader.Word(&name) == 0) reader.failed = true;
  if (!reader.failed && reader.Take('(') && !reader.Take(')')) {
    do {
      if (declaration.parameterCount == kMaximumParameters) reader.failed = true;
      if (reader.failed) break;
      bool byReference = false;
      for (;;) {
        if (reader.TakeKeyword("byref")) byReference = true;
        else if (!reader.TakeKeyword("byval") && !reader.TakeKeyword("optional") &&
                 !reader.TakeKeyword("assigns") && !reader.TakeKeyword("paramarray"))
          break;
      }
      const char *parameterName = nullptr;
      if (reader.Word(&parameterName) == 0) reader.failed = true;
      const bool arrayName = reader.TakeEmptyParentheses();
      TextType type = reader.Type();
      type.array = type.array || arrayName;
      type.byReference = byReference;
      declaration.parameters[declaration.parameterCount++] = type;
      reader.SkipDefault();
    } while (!reader.failed && reader.Take(','));
    if (!reader.Take(')')) reader.failed = true;
  }
  reader.SkipSpace();
  if (!reader.failed && *reader.at) {
    declaration.result = reader.Type();
    declaration.hasResult = true;
  }
  reader.SkipSpace();
  declaration.readable = !reader.failed && !*reader.at;
  return declaration;
}

// A type name of the text: a whole word, "()" for an array.
constexpr TextType TypeNamed(const char *name) {
  TextType type{name, Length(name), false, false};
  if (type.length > 2 && name[type.length - 2] == '(' && name[type.length - 1] == ')') {
    type.length -= 2;
    type.array = true;
  }
  return type;
}

constexpr bool IsIntegerName(TextType type) {
  const char *names[] = {"integer", "int8", "int16", "int32", "int64", "uinteger", "uint8", "uint16", "uint32", "uint64"};
  for (const char *name : names)
    if (SameWord(type.name, type.length, name)) return true;
  return false;
}
// Integer names by width in bytes (Integer is 64-bit on every host).
constexpr bool IsIntegerOfWidth(TextType type, size_t width) {
  const char *eight[] = {"integer", "uinteger", "int64", "uint64"};
  const char *four[] = {"int32", "uint32"};
  const char *two[] = {"int16", "uint16"};
  const char *one[] = {"int8", "uint8", "boolean"};
  for (const char *name : eight)
    if (width == 8 && SameWord(type.name, type.length, name)) return true;
  for (const char *name : four)
    if (width == 4 && SameWord(type.name, type.length, name)) return true;
  for (const char *name : two)
    if (width == 2 && SameWord(type.name, type.length, name)) return true;
  for (const char *name : one)
    if (width == 1 && SameWord(type.name, type.length, name)) return true;
  return false;
}
// What is not one of the host's value types names a class (a Dictionary,
// a Variant or a class of a plug-in), which the host passes as an object.
constexpr bool IsObjectName(TextType type) {
  const char *values[] = {"boolean", "single", "double", "string", "memoryblock", "folderitem", "ptr", "currency", "color"};
  if (IsIntegerName(type)) return false;
  for (const char *name : values)
    if (SameWord(type.name, type.length, name)) return false;
  return true;
}

// Two words alike but for case.
constexpr bool SameWords(const char *word, size_t length, const char *other, size_t otherLength) {
  if (length != otherLength) return false;
  for (size_t i = 0; i < length; i++)
    if (Lower(word[i]) != Lower(other[i])) return false;
  return true;
}

// The text's type against a caster's name. "Integer" stands for every
// integer name, as the integer caster converts at the platform's width;
// "a|b" accepts either.
constexpr bool MatchesCasterName(TextType type, const char *names) {
  const char *start = names;
  for (const char *at = names;; at++) {
    if (*at && *at != '|') continue;
    TextType caster{start, size_t(at - start), false, false};
    if (caster.length > 2 && start[caster.length - 2] == '(') {
      caster.length -= 2;
      caster.array = true;
    }
    const bool sameName = SameWords(caster.name, caster.length, "integer", 7)
                              ? IsIntegerName(type)
                              : SameWords(caster.name, caster.length, type.name, type.length);
    if (sameName && caster.array == type.array) return true;
    if (!*at) return false;
    start = at + 1;
  }
}

// The text's type against a type of the host's calling convention.
template <class H>
constexpr bool HostAccepts(TextType type) {
  if (type.byReference) {
    if constexpr (std::is_pointer_v<H>) {
      TextType value = type;
      value.byReference = false;
      return HostAccepts<std::remove_pointer_t<H>>(value);
    } else {
      return false;
    }
  }
  if (type.array) {
    if constexpr (std::is_same_v<H, REALarrayInteger>) return IsIntegerName(type);
    else if constexpr (std::is_same_v<H, REALarrayString>) return SameWord(type.name, type.length, "string");
    else if constexpr (std::is_same_v<H, REALarrayObject>) return IsObjectName(type);
    else return false;
  }
  if constexpr (std::is_same_v<H, bool> || std::is_same_v<H, HostBoolean>) return SameWord(type.name, type.length, "boolean");
  else if constexpr (std::is_integral_v<H>) return IsIntegerOfWidth(type, sizeof(H));
  else if constexpr (std::is_same_v<H, float>) return SameWord(type.name, type.length, "single");
  else if constexpr (std::is_same_v<H, double>) return SameWord(type.name, type.length, "double");
  else if constexpr (std::is_same_v<H, REALstring>) return SameWord(type.name, type.length, "string");
  else if constexpr (std::is_same_v<H, REALmemoryBlock>) return SameWord(type.name, type.length, "memoryblock");
  else if constexpr (std::is_same_v<H, REALfolderItem>) return SameWord(type.name, type.length, "folderitem");
  else if constexpr (std::is_same_v<H, REALobject>) return IsObjectName(type);
  else return false;
}

// The text's type against a platform type behind the adapter: the caster's
// name where it gives one, else the host type it passes.
template <class T>
constexpr bool PlatformAccepts(TextType type) {
  using Caster = HostValue<std::decay_t<T>, void>;
  if constexpr (requires { Caster::kXojoType; })
    return !type.byReference && MatchesCasterName(type, Caster::kXojoType);
  else
    return HostAccepts<typename Caster::Host>(type);
}

enum class Reading { Host, Platform };

template <Reading reading, class T>
constexpr bool Accepts(TextType type) {
  if constexpr (reading == Reading::Host) return HostAccepts<T>(type);
  else return PlatformAccepts<T>(type);
}

// The first of two verdicts that disagrees.
constexpr Verdict operator||(Verdict first, Verdict second) {
  return first.what != Disagreement::None ? first : second;
}
constexpr Verdict Agreed() { return {}; }

// The parameters (after skip leading ones) against the text's; extra counts
// the function's parameters after the text's (a setter's value).
template <Reading reading, size_t skip, class Types, size_t... I>
constexpr Verdict EachParameter(const Declaration &declaration, std::index_sequence<I...>) {
  Verdict verdict;
  ((verdict = verdict || (I < declaration.parameterCount &&
                                  !Accepts<reading, std::tuple_element_t<I + skip, Types>>(declaration.parameters[I])
                              ? Verdict{Disagreement::ParameterType, I + 1}
                              : Agreed())),
   ...);
  return verdict;
}
template <Reading reading, size_t skip, class... A>
constexpr Verdict Parameters(const Declaration &declaration, size_t extra = 0) {
  constexpr size_t count = sizeof...(A) - skip;
  if (declaration.parameterCount + extra != count) return {Disagreement::ParameterCount};
  return EachParameter<reading, skip, std::tuple<A...>>(declaration, std::make_index_sequence<count>());
}

template <Reading reading, class R>
constexpr Verdict Result(const Declaration &declaration) {
  bool agrees;
  if constexpr (std::is_void_v<R>) agrees = !declaration.hasResult;
  else agrees = declaration.hasResult && Accepts<reading, R>(declaration.result);
  return agrees ? Agreed() : Verdict{Disagreement::ResultType};
}

// A setter: no result, and its last parameter is the text's result type.
template <Reading reading, class R, class... A>
constexpr Verdict SetterValue(const Declaration &declaration) {
  if constexpr (!std::is_void_v<R> || sizeof...(A) == 0) {
    return {Disagreement::SetterType};
  } else {
    using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
    return declaration.hasResult && Accepts<reading, Last>(declaration.result) ? Agreed()
                                                                               : Verdict{Disagreement::SetterType};
  }
}

// How a row uses its function.
enum class Use { Method, Setter, PropertyGetter, PropertySetter };

template <class... A>
struct Pack {};
template <class... A>
struct FirstOf {
  using type = void;
  using rest = Pack<>;
};
template <class F, class... A>
struct FirstOf<F, A...> {
  using type = F;
  using rest = Pack<A...>;
};
template <class... A>
struct FirstOf<Pack<A...>> : FirstOf<A...> {};

// A function written against the host's types. A method takes the host
// object first unless it is shared, which the parameter count tells; a
// property's getter and setter take the object and the record's parameter
// first, unless the property is shared.
template <Use use, class R, class... A>
constexpr Verdict HostFunction(const Declaration &declaration, R (*)(A...)) {
  constexpr size_t count = sizeof...(A);
  constexpr bool objectFirst = std::is_same_v<typename FirstOf<A...>::type, REALobject>;
  if constexpr (use == Use::Method || use == Use::Setter) {
    const size_t extra = use == Use::Setter ? 1 : 0;
    Verdict parameters;
    if constexpr (objectFirst) {
      parameters = count == declaration.parameterCount + extra + 1 ? Parameters<Reading::Host, 1, A...>(declaration, extra)
                                                                   : Parameters<Reading::Host, 0, A...>(declaration, extra);
    } else {
      parameters = Parameters<Reading::Host, 0, A...>(declaration, extra);
    }
    if constexpr (use == Use::Method) return parameters || Result<Reading::Host, R>(declaration);
    else return parameters || SetterValue<Reading::Host, R, A...>(declaration);
  } else {
    constexpr size_t lead = objectFirst ? 2 : 0;
    using Second = typename FirstOf<typename FirstOf<A...>::rest>::type;
    if constexpr (objectFirst && !std::is_same_v<Second, intptr_t>) {
      return {Disagreement::ParameterCount};  // not (object, parameter, ...)
    } else if constexpr (use == Use::PropertyGetter) {
      if constexpr (count != lead) return {Disagreement::ParameterCount};
      else return Result<Reading::Host, R>(declaration);
    } else {
      if constexpr (count != lead + 1) return {Disagreement::ParameterCount};
      else return SetterValue<Reading::Host, R, A...>(declaration);
    }
  }
}

// A row function behind an adapter: the adapter's pointer for the record,
// the platform function for the check.
enum class Adapter { Member, Getter, Setter, Shared };

template <auto pointer, auto platformFunction, Adapter adapter>
struct AdapterRow {
  static constexpr auto kPointer = pointer;
  static constexpr auto kPlatformFunction = platformFunction;
  static constexpr Adapter kAdapter = adapter;
  // Called like the function it stands for.
  constexpr operator decltype(pointer)() const { return pointer; }
};

// The function a row's record stores: an adapter row's adapter, else what
// the row names. A constant, so the tables stay static data.
template <class F>
constexpr auto FunctionOf(F function) {
  if constexpr (requires { F::kPointer; }) return F::kPointer;
  else return function;
}

// A platform function behind an adapter; instance adapters take the wrapped
// platform object first.
template <Use use, Adapter adapter, class R, class... A>
constexpr Verdict PlatformFunction(const Declaration &declaration, R (*)(A...)) {
  constexpr size_t skip = adapter == Adapter::Shared ? 0 : 1;
  if constexpr (use == Use::Method)
    return Parameters<Reading::Platform, skip, A...>(declaration) || Result<Reading::Platform, R>(declaration);
  else if constexpr (use == Use::Setter)
    return Parameters<Reading::Platform, skip, A...>(declaration, 1) || SetterValue<Reading::Platform, R, A...>(declaration);
  else if constexpr (use == Use::PropertyGetter)
    return Parameters<Reading::Platform, skip, A...>(Declaration{}) || Result<Reading::Platform, R>(declaration);
  else
    return Parameters<Reading::Platform, skip, A...>(Declaration{}, 1) || SetterValue<Reading::Platform, R, A...>(declaration);
}

template <Use use, class F>
constexpr Verdict RowFunction(const Declaration &declaration, F function) {
  if constexpr (std::is_same_v<F, std::nullptr_t> || std::is_integral_v<F>)  // none (NULL or nullptr)
    return Agreed();
  else if constexpr (requires { F::kPlatformFunction; })
    return PlatformFunction<use, F::kAdapter>(declaration, F::kPlatformFunction);
  else
    return HostFunction<use>(declaration, function);
}

// A method row: its function, and the setter of an assignable method.
template <class G, class S>
constexpr Verdict MethodVerdict(const char *text, G getter, S setter) {
  const Declaration declaration = Parse(text);
  if (!declaration.readable) return {Disagreement::Unreadable};
  return RowFunction<Use::Method>(declaration, getter) || RowFunction<Use::Setter>(declaration, setter);
}

// A property row: its type read as the declaration "name as type".
template <class G, class S>
constexpr Verdict PropertyVerdict(const char *type, G getter, S setter) {
  Declaration declaration;
  declaration.result = TypeNamed(type);
  declaration.hasResult = true;
  return RowFunction<Use::PropertyGetter>(declaration, getter) ||
         RowFunction<Use::PropertySetter>(declaration, setter);
}

constexpr void Report(Verdict verdict) {
  switch (verdict.what) {
    case Disagreement::None: return;
    case Disagreement::Unreadable: DeclarationUnreadable(); return;
    case Disagreement::ParameterCount: ParameterCountDisagrees(); return;
    case Disagreement::ParameterType: ParameterTypeDisagrees(verdict.position); return;
    case Disagreement::ResultType: ResultTypeDisagrees(); return;
    case Disagreement::SetterType: SetterTypeDisagrees(); return;
  }
}

template <class G, class S>
consteval const char *CheckedMethod(const char *text, G getter, S setter) {
  Report(MethodVerdict(text, getter, setter));
  return text;
}

template <class G, class S>
consteval const char *CheckedProperty(const char *type, G getter, S setter) {
  Report(PropertyVerdict(type, getter, setter));
  return type;
}

}  // namespace declaration_check
