// The tables behind member access and built-in functions.
#pragma once

#include "interpreter.h"

namespace xscript {

// ---- members of plug-in classes, through their records (members.cpp)
// `self` null: shared members and constants of `cls`. Answer false when the
// class has no member of that name.
bool plugin_get(Interpreter &in, const std::string &cls, const Value *self, const std::string &name,
                std::vector<Arg> &args, bool parens, Value &result);
bool plugin_set(Interpreter &in, const std::string &cls, const Value *self, const std::string &name,
                std::vector<Arg> &args, const Value &value);
Value plugin_construct(Interpreter &in, const std::string &cls, std::vector<Arg> &args);
// The Constructor of plug-in class `cls` (an ancestor) run on an object made already.
void plugin_construct_on(Interpreter &in, const std::string &cls, const Value &self, std::vector<Arg> &args);
// Whether plug-in class `cls` has a Constructor method.
bool plugin_has_constructor(Interpreter &in, const std::string &cls);
// Operator_Add, Operator_Compare ... of plug-in class `cls` on self, when it has one that takes args.
bool plugin_operator(Interpreter &in, const std::string &cls, const Value &self, const std::string &method,
                     std::vector<Arg> &args, Value &result);
// Operator_Convert of v's plug-in class to type t; `probing`: only whether it has one.
bool plugin_convert(Interpreter &in, const Value &v, const Type &t, bool probing, Value &result);
// A member declaration of the object's class that is an event, or null.
const xhost::Member *plugin_event(Interpreter &in, const std::string &cls, const std::string &name);

// The host's tagged values, by declared type.
xhost::Host::Value to_host(Interpreter &in, const Value &v, const Type &t);
Value from_host(Interpreter &in, xhost::Host::Value v, const Type &t);
Value variant_value(Interpreter &in, REALobject variant);   // decodes a host Variant
xhost::Obj host_variant(Interpreter &in, const Value &v);   // makes one
xhost::Str host_string(Interpreter &in, const Value &string);
Value script_string(Interpreter &in, const xhost::Str &string);   // a null string is ""
Value make_pair(Value left, Value right);   // a Pair: a : b
Value make_entry(Value key, Value value);  // a DictionaryEntry
// An entry point the host resolves by name; fails when it has none.
template <class F>
F host_entry(Interpreter &in, const char *name) {
  void *p = in.host.resolver()(name);
  if (!p) in.fail(std::string("the host lacks the entry point \"") + name + "\"");
  return reinterpret_cast<F>(p);
}

// ---- members of built-in values and classes (builtin_members.cpp):
// String, arrays, exceptions, Variants, numbers, MemoryBlock, Dictionary,
// FolderItem. Answer false when there is no such member.
bool builtin_get(Interpreter &in, const Value &self, const std::string &name, std::vector<Arg> &args,
                 Value &result);
bool builtin_set(Interpreter &in, const Value &self, const std::string &name, std::vector<Arg> &args,
                 const Value &value);
// New MemoryBlock / Dictionary / FolderItem / exception classes.
bool builtin_new(Interpreter &in, const std::string &cls, std::vector<Arg> &args, Value &result);
// Modules: Encodings.UTF8, SpecialFolder.Temporary, App.DoEvents.
bool is_builtin_module(const std::string &name);
bool builtin_module_get(Interpreter &in, const std::string &module, const std::string &name,
                        std::vector<Arg> &args, Value &result);
bool is_builtin_class(const std::string &name);  // type names the script may declare
// A MemoryBlock's bytes, where the host keeps them.
struct Bytes {
  uint8_t *data;
  int64_t size;
};
Bytes block_bytes(const xhost::Host &host, const Value &mb);
// MemoryBlock + MemoryBlock: a new block of the bytes of both; false for other operands.
bool block_operator(Interpreter &in, Op op, const Value &l, const Value &r, Value &result);
// A Dictionary's entries as DictionaryEntry objects, for For Each.
Value dictionary_entries(Interpreter &in, const Value &d);

// A member of a built-in value or class, as the tables list it.
struct MemberEntry {
  using Getter = Value (*)(Interpreter &, const Value &self, std::vector<Arg> &);
  using Setter = void (*)(Interpreter &, const Value &self, std::vector<Arg> &, const Value &);
  const char *owner;   // "String", "Array", "Exception", "Variant", "Number", a host class or a runner class
  const char *name;    // lowercase
  size_t min, max;     // arguments
  Getter get;
  Setter set;
  const char *builtin = nullptr;  // else: the built-in function of this name, the value first
  // No get, set or builtin: a member of the Xojo class the runner does not provide.
};

// ---- the framework classes the runner supplies (framework.cpp): DateTime,
// text and binary streams, Pair, DictionaryEntry, System, and FolderItem's
// file system members.
extern const MemberEntry kFrameworkMembers[];
extern const size_t kFrameworkMemberCount;
bool framework_new(Interpreter &in, const std::string &cls, std::vector<Arg> &args, Value &result);
bool is_framework_class(const std::string &name);
bool is_framework_module(const std::string &name);
bool framework_module_get(Interpreter &in, const std::string &module, const std::string &name,
                          std::vector<Arg> &args, Value &result);

// ---- DateTime, DateInterval and TimeZone (datetime.cpp)
extern const MemberEntry kDateTimeMembers[];
extern const size_t kDateTimeMemberCount;
bool datetime_new(Interpreter &in, const std::string &cls, std::vector<Arg> &args, Value &result);
bool datetime_module_get(Interpreter &in, const std::string &module, const std::string &name,
                         std::vector<Arg> &args, Value &result);
// DateTime + DateInterval, DateTime - DateInterval, DateTime - DateTime; false for other operands.
bool date_operator(Interpreter &in, Op op, const Value &l, const Value &r, Value &result);
Value date_time(double seconds_from_1970);          // a DateTime in the current zone
bool date_seconds(const Value &v, double &seconds);  // a DateTime's seconds since 1970
double now_seconds();
Value folder_item(Interpreter &in, const std::string &path);
std::string path_of(Interpreter &in, const Value &folderitem);

// ---- built-in functions (builtins.cpp): Str, Val, Len ... Answer false for
// an unknown name.
bool call_builtin(Interpreter &in, const std::string &name, std::vector<Arg> &args, Value &result);
// "2 arguments", "1 to 3 arguments", "at least 1 argument(s)": what a call expects.
std::string argument_count(size_t min, size_t max);
// Checks the number of arguments of a built-in, failing with what was expected.
void expect_args(Interpreter &in, const std::string &name, const std::vector<Arg> &args, size_t min,
                 size_t max);
// Argument helpers for the tables.
int64_t int_arg(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name);
double double_arg(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name);
Value string_arg(Interpreter &in, const std::vector<Arg> &args, size_t i, const std::string &name);
std::string format_double(double d);
double leading_number(const std::string &text);   // Val: the number the text starts with
// ComparisonOptions: how String.Compare, IndexOf, Replace ... compare.
enum ComparisonOption : int64_t { kCaseInsensitive = 0, kCaseSensitive = 1, kBinary = 2, kLexicographic = 3 };
// ---- text through ICU (text.cpp): UTF-8 as code points or UTF-16 and back,
// full case mapping, and the folding of case-insensitive comparison and search.
std::u32string code_points(const std::string &utf8);
std::string utf8_of(const std::u32string &text);
std::u16string utf16_of(const std::string &utf8);
std::string utf8_of(const std::u16string &text);
std::string uppercase(const std::string &utf8);
std::string lowercase(const std::string &utf8);
std::string titlecase(const std::string &utf8);
std::u32string fold_case(const std::string &utf8);   // one code point for one
bool is_space(char32_t c);
// Order of two texts in the root collation: -1, 0 or 1.
int collate(const std::string &a, const std::string &b, bool case_sensitive);
// Search as InStr and IndexOf: index or npos; without regard to case unless asked.
size_t find_text(const std::u32string &hay, const std::u32string &needle, size_t from, bool case_sensitive);
// Replace and ReplaceAll (text, find, replacement[, ComparisonOptions]).
Value replace_text(Interpreter &in, std::vector<Arg> &args, const char *name, bool all);

// ---- events (events.cpp)
// The class `New cls` makes: cls, or for a class with events a subclass whose
// handlers pass the events to the Subs bound by AddHandler.
std::string instance_class(Interpreter &in, const std::string &cls);
// Handlers for every event of `cls` and its superclasses, by event name.
std::map<std::string, void *> event_handlers(Interpreter &in, const std::string &cls);
// The class of an object as the script named it (not the handler subclass).
std::string visible_class(const xhost::Host &host, REALobject o);

}  // namespace xscript
