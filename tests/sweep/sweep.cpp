// The member sweep: every member of every class the plug-ins register,
// called with bad arguments made from its declaration as the records give it.
//
// One test per registered class (MemberSweep.<class>), found when the
// program starts, so classes added later are swept without being named here.
// Instance members are called on objects made by the class's constructors
// and factories, on an object whose Constructor never ran, and on a released
// object (which the host must refuse). Each parameter in turn takes each bad
// value of its type while the others keep a plain one.
//
// A test passes when nothing crashes, every failure arrives as a host
// exception, a member of an object whose Constructor never ran answers its
// neutral value or raises, no platform exception escapes, no reference error
// is recorded and no host reference is left when the class is done.
//
//   member_sweep [--gtest_filter=MemberSweep.NSUUIDZRV]
// loads the plug-ins of SWEEP_PLUGINS (paths separated by ':'), the family's
// core part and Tessik as built.
// SWEEP_VERBOSE=1 prints every call before it is made; SWEEP_MEMBER=text
// sweeps only the members whose declaration starts with it.
#include "plugin_test.h"
#include "temp_folder.h"

#include <signal.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using xhost::ClassInfo;
using xhost::Host;
using xhost::HostError;
using xhost::HostException;
using xhost::Member;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;
using Value = Host::Value;

// ---------------------------------------------------------------- values

const char kPlainArguments[] = "plain arguments";

struct Arg {
  std::string what;
  Value value;
};

Value nil() { return Value{}; }
Value integer(int64_t i) {
  Value v;
  v.kind = Value::Integer;
  v.i = i;
  return v;
}
Value real(double d) {
  Value v;
  v.kind = Value::Double;
  v.d = d;
  return v;
}
Value boolean(bool b, uint8_t byte = 0) {
  Value v;
  v.kind = Value::Boolean;
  v.b = b;
  v.byte = byte;
  return v;
}
Value string(Str s) {
  Value v;
  v.kind = s ? Value::String : Value::Nil;
  v.s = std::move(s);
  return v;
}
Value object(Obj o) {
  Value v;
  v.kind = o ? Value::Object : Value::Nil;
  v.o = std::move(o);
  return v;
}

std::string lower(std::string s) {
  for (auto &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool one_of(const std::string &t, std::initializer_list<const char *> names) {
  for (const char *n : names)
    if (t == n) return true;
  return false;
}

// Faults the sweep finds in members whose mend is still to come, from
// known_faults.txt: "<start of the fault text> | <why>" per line. They are
// printed, not failed; a line whose fault is no longer seen should go.
struct KnownFault {
  std::string start, reason;
};

std::vector<KnownFault> &known_faults() {
  static std::vector<KnownFault> faults = [] {
    std::vector<KnownFault> v;
    std::ifstream in(SWEEP_KNOWN_FAULTS);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      size_t bar = line.find(" | ");
      v.push_back({line.substr(0, bar), bar == std::string::npos ? "" : line.substr(bar + 3)});
    }
    return v;
  }();
  return faults;
}

// "leave out <Class>.<declaration> | why": a member whose fault ends the
// process under the sanitizers is not called at all until its mend.
const KnownFault *left_out(const Member &m) {
  static const std::string kLeaveOut = "leave out ";
  std::string name = (m.owner ? m.owner->name : "") + "." + m.text;
  for (auto &k : known_faults())
    if (k.start.compare(0, kLeaveOut.size(), kLeaveOut) == 0 && k.start.substr(kLeaveOut.size()) == name) return &k;
  return nullptr;
}

const KnownFault *known_fault(const std::string &fault) {
  for (auto &k : known_faults())
    if (fault.compare(0, k.start.size(), k.start) == 0) return &k;
  return nullptr;
}

struct Totals {
  int64_t classes = 0, members = 0, calls = 0;
} g_totals;

class Sweep {
 public:
  explicit Sweep(Host &host) : host_(host), folder_("tessik-sweep") {
    xhost_test::WriteFile(folder_.path() + "/file.txt", "sweep\n");
    xhost_test::WriteFile(folder_.path() + "/sub/inner.txt", "inner\n");
    // Relative paths the members make or write land in the scratch folder.
    if (chdir(folder_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder_.path();
  }

  void run(const ClassInfo &cls);

  int64_t calls = 0, members = 0, raised = 0, refused = 0;

 private:
  Host &host_;
  xhost_test::TempFolder folder_;
  std::map<std::string, Obj> instances_;  // class -> one constructed object, or none
  std::vector<Obj> keep_alive_;           // owners of the addresses handed over
  // Members that waited seconds for a service this machine does not run (the
  // pasteboard server): called once, not once per argument set and object.
  std::set<const Member *> slow_;
  double last_seconds_ = 0;
  bool skip_slow(const Member &m) { return slow_.count(&m) != 0; }
  void note_time(const Member &m) {
    if (last_seconds_ < 2 || !slow_.insert(&m).second) return;
    std::printf("sweep: %s took %.1f s; called once only\n", current_.c_str(), last_seconds_);
  }
  std::set<std::string> making_;          // classes whose instance is being made
  std::vector<std::string> faults_;
  std::string current_;

  Str bytes(const std::string &b, uint32_t encoding) { return host_.str_bytes(b.data(), b.size(), encoding); }

  // The values a parameter of `type` takes: the plain one first.
  const std::vector<Arg> &values_for(const std::string &type);
  std::vector<Arg> make_values(const std::string &type);
  std::map<std::string, std::vector<Arg>> values_;  // by type, made once per class
  Value plain(const std::string &type) { return values_for(type).front().value; }
  std::vector<Arg> strings();
  std::vector<Arg> integers(int bits, bool is_unsigned);
  std::vector<Arg> doubles();
  Obj object_array(std::vector<Obj> elements);

  // An Integer parameter named ...Handle takes a platform object's address,
  // as Handle reads it: no other number is one the caller may hand over.
  static bool address(const xhost::Param &p) {
    std::string n = lower(p.name), t = lower(p.type);
    return (t == "integer" || t == "ptr") && n.size() >= 6 && n.compare(n.size() - 6, 6, "handle") == 0;
  }
  // The Handle of a constructed object of a class that has one, and 0.
  const std::vector<Arg> &addresses();
  std::vector<Arg> addresses_;

  const ClassInfo *registered(const std::string &type) const {
    const ClassInfo *c = host_.find_class(type);
    return c && !c->builtin ? c : nullptr;
  }
  Obj unconstructed(const std::string &cls) {
    try {
      return host_.new_object(cls);
    } catch (const HostException &) {
      return Obj();
    }
  }
  Obj instance(const std::string &cls);
  std::vector<Obj> constructed(const ClassInfo &cls);

  // One call; a fault is recorded, never thrown.
  enum class Outcome { Returned, Raised, Refused };
  Outcome attempt(const std::string &what, const std::function<Value()> &call, bool expect_neutral = false);
  void fault(const std::string &what) { faults_.push_back(current_ + ": " + what); }

  // Each argument set for the member's parameters: all plain, then each
  // parameter through its bad values, then every parameter at its first bad value.
  void argument_sets(const Member &m, const std::function<void(const std::string &, std::vector<Value> &)> &f);
  void sweep_member(const Member &m, const std::vector<Obj> &objects);
  std::string current_class_;
  void sweep_released(const ClassInfo &cls);
  bool sweepable(const Member &m) const {
    if (m.kind == MemberKind::Event || m.kind == MemberKind::Constant) return false;
    // The host runs the destructor; calling it again would release twice.
    return lower(m.decl.name) != "destructor";
  }
  static bool shared(const Member &m) {
    return m.kind == MemberKind::SharedMethod || m.kind == MemberKind::SharedProperty;
  }
};

std::vector<Arg> Sweep::strings() {
  std::vector<Arg> v;
  v.push_back({"plain", string(host_.str("sweep"))});
  v.push_back({"Nil", nil()});
  v.push_back({"empty", string(bytes("", kREALEncodingUTF8))});
  v.push_back({"long", string(host_.str(std::string(1 << 18, 'x')))});
  std::string wide;
  for (int i = 0; i < 20000; ++i) wide += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  v.push_back({"long non-ASCII", string(host_.str(wide))});
  v.push_back({"broken UTF-8", string(bytes("a\xC3\x28\xFF\xFE\xED\xA0\x80z", kREALEncodingUTF8))});
  v.push_back({"lone surrogate in UTF-16", string(bytes(std::string("\x00\xD8\x61\x00", 4), kREALEncodingUTF16))});
  v.push_back({"odd-length UTF-16", string(bytes(std::string("a\x00z", 3), kREALEncodingUTF16))});
  v.push_back({"UTF-32 beyond Unicode", string(bytes(std::string("\xFF\xFF\xFF\x7F", 4), kREALEncodingUTF32))});
  v.push_back({"no encoding, high bytes", string(bytes("\x80\x81\xFF\xA0", kREALEncodingNone))});
  v.push_back({"unknown encoding", string(bytes("abc", 0x7777))});
  v.push_back({"MacRoman", string(bytes("caf\x8E", kREALEncodingMacRoman))});
  v.push_back({"NUL inside", string(bytes(std::string("a\0b", 3), kREALEncodingUTF8))});
  v.push_back({"format specifiers", string(host_.str("%@%s%n%d%%%x"))});
  v.push_back({"path climbing", string(host_.str("../../../../etc/passwd"))});
  v.push_back({"control characters", string(host_.str("\x01\x1b[2J\r\n\t\x7f"))});
  v.push_back({"UUID-like non-ASCII", string(host_.str("\xC3\xA9" "6B29FC4-0CA4-4A2F-9E8C-D6A5F1E2B3C4"))});
  return v;
}

std::vector<Arg> Sweep::integers(int bits, bool is_unsigned) {
  std::vector<Arg> v{{"plain", integer(1)}, {"zero", integer(0)}, {"-1", integer(-1)}};
  int64_t max = bits == 64 ? INT64_MAX : (int64_t(1) << (bits - 1)) - 1;
  int64_t min = bits == 64 ? INT64_MIN : -(int64_t(1) << (bits - 1));
  if (is_unsigned && bits < 64) max = (int64_t(1) << bits) - 1;
  v.push_back({"largest", integer(max)});
  v.push_back({"smallest", integer(is_unsigned ? 0 : min)});
  v.push_back({"Int64 largest", integer(INT64_MAX)});
  v.push_back({"Int64 smallest", integer(INT64_MIN)});
  v.push_back({"2^31", integer(int64_t(1) << 31)});
  v.push_back({"2^32 + 1", integer((int64_t(1) << 32) + 1)});
  v.push_back({"-2^53 - 1", integer(-(int64_t(1) << 53) - 1)});
  return v;
}

std::vector<Arg> Sweep::doubles() {
  return {{"plain", real(1.5)},
          {"zero", real(0)},
          {"minus zero", real(-0.0)},
          {"NaN", real(std::nan(""))},
          {"infinity", real(INFINITY)},
          {"minus infinity", real(-INFINITY)},
          {"largest", real(DBL_MAX)},
          {"most negative", real(-DBL_MAX)},
          {"denormal", real(std::numeric_limits<double>::denorm_min())},
          {"-1", real(-1)},
          {"2^63", real(9223372036854775808.0)}};
}

Obj Sweep::object_array(std::vector<Obj> elements) {
  Obj a = host_.new_array(kREALArrayOfObject);
  auto insert_proc = reinterpret_cast<void (*(*)(REALobject))(REALobject, int64_t, REALobject)>(
      host_.resolver()("PluginObjectArrayInsertProc"));
  auto insert = insert_proc(a.get());
  for (size_t i = 0; i < elements.size(); ++i) insert(a.get(), int64_t(i), elements[i].get());
  return a;
}

const std::vector<Arg> &Sweep::values_for(const std::string &type) {
  auto found = values_.find(lower(type));
  if (found != values_.end()) return found->second;
  std::vector<Arg> made = make_values(type);
  return values_[lower(type)] = std::move(made);
}

std::vector<Arg> Sweep::make_values(const std::string &declared) {
  std::string t = lower(declared);
  if (t == "string") return strings();
  if (one_of(t, {"integer", "int64", "uinteger", "uint64"})) return integers(64, t[0] == 'u');
  if (one_of(t, {"int32", "uint32", "color"})) return integers(32, t != "int32");
  if (one_of(t, {"int16", "uint16"})) return integers(16, t[0] == 'u');
  if (one_of(t, {"int8", "uint8", "byte"})) return integers(8, t != "int8");
  // A raw address: only Nil means something the caller can hand over.
  if (t == "ptr") return {{"plain", integer(0)}};
  if (t == "double" || t == "single") return doubles();
  // True as any non-zero byte, as compiled code may hold it.
  if (t == "boolean")
    return {{"plain", boolean(true)}, {"false", boolean(false)}, {"2", boolean(true, 2)}, {"255", boolean(true, 255)}};
  if (t.find('.') != std::string::npos && t.find("()") == std::string::npos) return integers(64, false);  // an enumeration
  if (t == "memoryblock") {
    Obj filled = host_.memoryblock(16);
    return {{"plain", object(filled)},
            {"Nil", nil()},
            {"size 0", object(host_.memoryblock(0))},
            {"size 1", object(host_.memoryblock(1))},
            {"size 4096", object(host_.memoryblock(4096))}};
  }
  if (t == "folderitem") {
    Obj no_path = host_.new_object("FolderItem");
    return {{"plain", object(host_.folderitem(folder_.path() + "/file.txt"))},
            {"Nil", nil()},
            {"without a path", object(no_path)},
            {"folder", object(host_.folderitem(folder_.path()))},
            {"missing", object(host_.folderitem(folder_.path() + "/missing/deeper.txt"))},
            {"odd name", object(host_.folderitem(folder_.path() + "/\xC3\xA9 %20\n:*?"))},
            {"relative", object(host_.folderitem("relative/path"))}};
  }
  if (t == "dictionary") {
    Obj filled = host_.dictionary();
    host_.assign(filled, "Value(key As Variant) As Variant", host_.variant_string("value"), host_.variant_string("key"));
    Obj odd = host_.dictionary();
    host_.assign(odd, "Value(key As Variant) As Variant", host_.variant_double(std::nan("")), host_.variant_object(Obj()));
    host_.assign(odd, "Value(key As Variant) As Variant", host_.memoryblock(0), host_.variant_integer(INT64_MIN));
    host_.assign(odd, "Value(key As Variant) As Variant", host_.string_array({"", "a"}), host_.variant_boolean(true));
    Obj itself = host_.dictionary();
    host_.assign(itself, "Value(key As Variant) As Variant", itself, host_.variant_string("me"));
    return {{"plain", object(filled)},
            {"Nil", nil()},
            {"empty", object(host_.dictionary())},
            {"odd keys and values", object(odd)},
            {"containing itself", object(itself)}};
  }
  if (t == "variant") {
    Obj nested = host_.dictionary();
    return {{"plain", object(host_.variant_string("sweep"))},
            {"Nil", nil()},
            {"empty string", object(host_.variant_string(""))},
            {"smallest integer", object(host_.variant_integer(INT64_MIN))},
            {"NaN", object(host_.variant_double(std::nan("")))},
            {"infinity", object(host_.variant_double(INFINITY))},
            {"boolean", object(host_.variant_boolean(false))},
            {"dictionary", object(host_.variant_object(nested))},
            {"string array", object(host_.variant_object(host_.string_array({"a", ""})))},
            {"MemoryBlock", object(host_.variant_object(host_.memoryblock(0)))}};
  }
  if (t == "string()") {
    std::vector<std::string> huge(100000, "element");
    return {{"plain", object(host_.string_array({"a", "b"}))},
            {"Nil", nil()},
            {"empty", object(host_.string_array({}))},
            {"empty elements", object(host_.string_array({"", "", "x"}))},
            {"huge", object(host_.string_array(huge))},
            {"odd elements", object(host_.string_array({"%@%n", std::string(70000, 'y'), "\xC3\x28"}))}};
  }
  if (t == "integer()" || t == "int64()" || t == "int32()") {
    return {{"plain", object(host_.integer_array({1, 2}))},
            {"Nil", nil()},
            {"empty", object(host_.integer_array({}))},
            {"extremes", object(host_.integer_array({INT64_MIN, -1, 0, INT64_MAX}))},
            {"huge", object(host_.integer_array(std::vector<int64_t>(100000, 7)))}};
  }
  if (t.size() > 2 && t.compare(t.size() - 2, 2, "()") == 0) {
    std::string element = declared.substr(0, declared.size() - 2);
    std::vector<Arg> v{{"plain", object(object_array({}))}, {"Nil", nil()}};
    v.push_back({"Nil elements", object(object_array({Obj(), Obj()}))});
    if (registered(element)) {
      if (Obj one = instance(element)) v.front().value = object(object_array({one}));
      v.push_back({"unconstructed element", object(object_array({unconstructed(element)}))});
    }
    v.push_back({"other objects", object(object_array({host_.dictionary(), host_.memoryblock(0)}))});
    return v;
  }
  if (t == "object") {
    return {{"plain", object(host_.dictionary())}, {"Nil", nil()}, {"MemoryBlock", object(host_.memoryblock(0))}};
  }
  if (registered(declared)) {
    std::vector<Arg> v{{"plain", object(instance(declared))}, {"Nil", nil()}};
    if (Obj bare = unconstructed(declared)) v.push_back({"unconstructed", object(bare)});
    return v;
  }
  // A host class of its own (Dictionary and the like) or one not registered.
  return {{"plain", nil()}};
}

// ------------------------------------------------------------ the calls

bool neutral(const Value &v) {
  switch (v.kind) {
    case Value::Nil: return true;
    case Value::Integer: return v.i == 0 || v.i == -1;
    case Value::Double: return v.d == 0;
    case Value::Boolean: return !v.b;
    case Value::String: return Host::get().bytes(v.s.get()).empty();
    case Value::Object: {
      // An empty MemoryBlock or array, a zero-filled MemoryBlock, a Nil Variant.
      Host &h = Host::get();
      REALobject o = v.o.get();
      if (h.is_a(o, "MemoryBlock")) return h.memoryblock_bytes(v.o).find_first_not_of('\0') == std::string::npos;
      if (h.array_kind(v.o) >= 0) return h.ubound(v.o) < 0;
      if (h.is_a(o, "Variant")) return h.get<int64_t>(v.o, "Type") == kREALVariantNil;
      return false;
    }
  }
  return false;
}

// Leaves other values in the registers results come back in.
__attribute__((noinline)) double dirty_registers() {
  static volatile double seed = 4242.4242;
  return seed * 1.5;
}

std::string describe(const Value &v) {
  switch (v.kind) {
    case Value::Nil: return "Nil";
    case Value::Integer: return std::to_string(v.i);
    case Value::Double: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", v.d);
      return text;
    }
    case Value::Boolean: return v.b ? "True" : "False";
    case Value::String: return "\"" + Host::get().utf8(v.s).substr(0, 60) + "\"";
    case Value::Object: return "a " + Host::get().class_of(v.o.get());
  }
  return "?";
}

// Ends the process, naming the call, when one call takes longer than a
// minute: a member that never returns is a fault the test would otherwise
// only show as its time running out. (An alarm, not a thread: the leak
// checker's tracer trips over a sleeping thread here.)
namespace watchdog {
char g_call[1024];

void on_alarm(int) {
  static const char kText[] = "sweep: no answer within a minute from ";
  (void)!write(2, kText, sizeof kText - 1);
  (void)!write(2, g_call, std::strlen(g_call));
  (void)!write(2, "\n", 1);
  _exit(3);
}

void start(const std::string &call) {
  static bool installed = (signal(SIGALRM, on_alarm), true);
  (void)installed;
  std::snprintf(g_call, sizeof g_call, "%s", call.c_str());
  alarm(60);
}
void stop() { alarm(0); }
}  // namespace watchdog

Sweep::Outcome Sweep::attempt(const std::string &what, const std::function<Value()> &call, bool expect_neutral) {
  static const bool verbose = std::getenv("SWEEP_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "sweep: %s: %s\n", current_.c_str(), what.c_str());
  watchdog::start(current_ + ": " + what);
  struct Stop {
    ~Stop() { watchdog::stop(); }
  } stop;
  size_t errors_before = host_.reference_errors().size();
  ++calls;
  Outcome outcome = Outcome::Returned;
  auto started = std::chrono::steady_clock::now();
  struct Timed {
    double &seconds;
    std::chrono::steady_clock::time_point started;
    ~Timed() { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
  } timed{last_seconds_, started};
  try {
    Value result = call();
    // Without a platform object a member fails and answers its neutral
    // value, or answers what does not depend on the object (a process-wide
    // fact, two empty objects compared, a description of empty fields). A
    // floating-point answer other than 0 is what the platform leaves in a
    // register for a message to nil; an integer that changes from one call
    // to the next is as unfounded.
    if (expect_neutral && !neutral(result)) {
      if (result.kind == Value::Double) {
        fault(what + ": answered " + describe(result) + " on an object whose Constructor never ran");
      } else if (result.kind == Value::Integer) {
        (void)dirty_registers();
        Value again = call();
        if (describe(again) != describe(result))
          fault(what + ": answered " + describe(result) + ", then " + describe(again) +
                ", on an object whose Constructor never ran");
      }
    }
  } catch (const HostException &e) {
    outcome = Outcome::Raised;
    ++raised;
  } catch (const HostError &e) {
    outcome = Outcome::Refused;
    ++refused;
    if (std::string(e.what()).find("escaped from plug-in code") != std::string::npos)
      fault(what + ": " + e.what());
  }
  if (Obj pending = host_.take_pending_exception())
    fault(what + ": left an exception of class " + host_.class_of(pending.get()) + " pending");
  auto &errors = host_.reference_errors();
  for (size_t i = errors_before; i < errors.size(); ++i) fault(what + ": reference error: " + errors[i]);
  return outcome;
}

void Sweep::argument_sets(const Member &m, const std::function<void(const std::string &, std::vector<Value> &)> &f) {
  std::vector<std::vector<Arg>> per_param;
  for (auto &p : m.decl.params) per_param.push_back(address(p) ? addresses() : values_for(p.type));
  auto plain_set = [&] {
    std::vector<Value> args;
    for (auto &vals : per_param) args.push_back(vals.front().value);
    return args;
  };
  std::vector<Value> args = plain_set();
  f(kPlainArguments, args);
  for (size_t i = 0; i < per_param.size(); ++i)
    for (size_t k = 1; k < per_param[i].size(); ++k) {
      std::vector<Value> varied = plain_set();
      varied[i] = per_param[i][k].value;
      f(m.decl.params[i].name + " " + per_param[i][k].what, varied);
    }
  if (per_param.size() > 1) {
    std::vector<Value> worst;
    for (auto &vals : per_param) worst.push_back(vals[std::min<size_t>(1, vals.size() - 1)].value);
    f("every argument at its first bad value", worst);
  }
}

const std::vector<Arg> &Sweep::addresses() {
  if (!addresses_.empty()) return addresses_;
  addresses_.push_back({"zero", integer(0)});
  for (const ClassInfo *c : host_.classes()) {
    if (!c->record) continue;
    for (auto &m : c->members) {
      if (m.kind != MemberKind::Property || !m.direct_field() || lower(m.decl.name) != "handle") continue;
      Obj o = instance(c->name);
      if (!o) continue;
      Value h = host_.get_member(m, &o);
      if (h.kind != Value::Integer || !h.i) continue;
      keep_alive_.push_back(o);
      addresses_.insert(addresses_.begin(), {"the Handle of a " + c->name, h});
      return addresses_;
    }
  }
  return addresses_;
}

Obj Sweep::instance(const std::string &cls_name) {
  const ClassInfo *cls = registered(cls_name);
  if (!cls) return Obj();
  auto found = instances_.find(cls->name);
  if (found != instances_.end()) return found->second;
  if (!making_.insert(cls->name).second) return Obj();
  std::vector<Obj> made = constructed(*cls);
  making_.erase(cls->name);
  Obj first = made.empty() ? Obj() : made.front();
  instances_[cls->name] = first;
  return first;
}

// Objects of the class made the ways Xojo code makes them: each Constructor
// with plain arguments (or else with the first argument set it accepts),
// then every factory: a member of any class whose result is this class.
std::vector<Obj> Sweep::constructed(const ClassInfo &cls) {
  std::vector<Obj> made;
  std::string saved = current_;
  for (auto &m : cls.members) {
    if (m.kind != MemberKind::Method || lower(m.decl.name) != "constructor") continue;
    current_ = cls.name + "." + m.text + " (making an instance)";
    bool done = false;
    argument_sets(m, [&](const std::string &what, std::vector<Value> &args) {
      if (done || skip_slow(m)) return;
      Obj o = unconstructed(cls.name);
      if (!o) return;
      Outcome outcome = attempt(what, [&] { return host_.call_member(m, &o, args); });
      note_time(m);
      if (outcome == Outcome::Returned) {
        made.push_back(o);
        done = true;
      }
    });
  }
  for (const ClassInfo *owner : host_.classes()) {
    if (!owner->record) continue;
    for (auto &m : owner->members) {
      bool readable = m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod ||
                      m.kind == MemberKind::Property || m.kind == MemberKind::SharedProperty;
      if (!readable || lower(m.decl.result) != lower(cls.name)) continue;
      Obj self;
      if (!shared(m)) {
        self = owner == &cls && !made.empty() ? made.front() : instance(owner->name);
        if (!self) continue;
      }
      current_ = owner->name + "." + m.text + " (making a " + cls.name + ")";
      std::vector<Value> args;
      for (auto &p : m.decl.params) args.push_back(address(p) ? addresses().front().value : plain(p.type));
      Value result;
      if (skip_slow(m)) continue;
      attempt(kPlainArguments, [&] {
        result = m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod
                     ? host_.call_member(m, shared(m) ? nullptr : &self, args)
                     : host_.get_member(m, shared(m) ? nullptr : &self);
        return Value{};
      });
      note_time(m);
      if (result.kind == Value::Object && host_.is_a(result.o.get(), cls.name)) made.push_back(result.o);
      if (made.size() >= 4) break;
    }
  }
  current_ = saved;
  return made;
}

void Sweep::sweep_member(const Member &m, const std::vector<Obj> &objects) {
  if (const KnownFault *k = left_out(m)) {
    std::printf("sweep: %s: %s\n", k->start.c_str(), k->reason.c_str());
    return;
  }
  ++members;
  const std::string owner = m.owner ? m.owner->name : "?";
  bool is_method = m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod;
  bool handle = m.direct_field() && lower(m.decl.name) == "handle";

  // The objects to call on: none for shared members; each constructed one,
  // then a fresh one for every call whose Constructor never ran.
  struct Target {
    std::string what;
    const Obj *self;  // null: shared, or a fresh object without a Constructor
  };
  std::vector<Target> targets;
  if (shared(m)) targets.push_back({"shared", nullptr});
  else {
    for (size_t i = 0; i < objects.size(); ++i) targets.push_back({"constructed object " + std::to_string(i + 1), &objects[i]});
    targets.push_back({"object whose Constructor never ran", nullptr});
  }
  const std::string &cls = current_class_;

  for (auto &target : targets) {
    bool bare = !shared(m) && !target.self;
    // Calls `f` on the target: a fresh object for each call when bare.
    auto on_target = [&](const std::function<Value(const Obj *)> &f) -> std::function<Value()> {
      return [&, f] {
        if (!bare) return f(target.self);
        Obj fresh = unconstructed(cls);
        return f(&fresh);
      };
    };
    current_ = owner + "." + m.text + " on the " + target.what;
    if (is_method) {
      bool check = bare && lower(m.decl.name) != "constructor";
      argument_sets(m, [&](const std::string &what, std::vector<Value> &args) {
        if (skip_slow(m)) return;
        attempt(what, on_target([&](const Obj *self) { return host_.call_member(m, self, args); }), check);
        note_time(m);
        if (!m.setter) return;
        // The assigned value goes through its bad values with plain arguments;
        // bad arguments assign the plain value.
        const std::vector<Arg> &assigned = values_for(m.decl.result);
        bool plain_args = what == kPlainArguments;
        for (size_t k = 0; k < (plain_args ? assigned.size() : 1); ++k)
          attempt(what + ", assigning " + assigned[k].what, on_target([&](const Obj *self) {
                    host_.set_assignable(m, self ? *self : Obj(), args, assigned[k].value);
                    return Value{};
                  }));
      });
      continue;
    }
    // Properties: read, then write each value where the record allows it,
    // and put the first reading back for shared ones.
    Value original;
    if (skip_slow(m)) continue;
    attempt("read", on_target([&](const Obj *self) { return original = host_.get_member(m, self); }), bare);
    note_time(m);
    if (!m.setter) continue;
    if (handle) {
      // Writing Handle hands over an owned platform reference: only Nil (0)
      // is one the sweep can hand over, and only where the field is empty.
      if (bare)
        attempt("write 0", on_target([&](const Obj *self) {
                  host_.set_member(m, self, integer(0));
                  return Value{};
                }));
      continue;
    }
    for (auto &value : values_for(m.decl.result))
      attempt("write " + value.what, on_target([&](const Obj *self) {
                host_.set_member(m, self, value.value);
                return Value{};
              }));
    if (shared(m) && original.kind != Value::Nil)
      attempt("write back", [&] {
        host_.set_member(m, nullptr, original);
        return Value{};
      });
  }
}

// The host must refuse a call on a released object before plug-in code runs.
void Sweep::sweep_released(const ClassInfo &cls) {
  // Arguments are made first: the host may reuse a released handle's memory
  // once enough other handles have been released after it.
  std::vector<std::pair<const Member *, std::vector<Value>>> calls_to_make;
  for (const ClassInfo *c = &cls; c; c = c->super)
    for (auto &m : c->members) {
      if (!sweepable(m) || shared(m)) continue;
      std::vector<Value> args;
      for (auto &p : m.decl.params) args.push_back(address(p) ? addresses().front().value : plain(p.type));
      calls_to_make.emplace_back(&m, std::move(args));
    }
  Obj doomed = unconstructed(cls.name);
  if (!doomed) return;
  REALobject released = doomed.get();
  doomed = Obj();
  for (auto &[m, args] : calls_to_make) {
    current_ = cls.name + "." + m->text + " on a released object";
    Obj self = Obj::adopt(released);
    Outcome o = attempt(kPlainArguments, [&, m = m, &args = args] {
      return m->kind == MemberKind::Method ? host_.call_member(*m, &self, args) : host_.get_member(*m, &self);
    });
    self.release();  // never ours: the handle is dead
    if (o != Outcome::Refused) fault("the host let the call through");
  }
}

void Sweep::run(const ClassInfo &cls) {
  size_t made = 0;
  auto objects_before = host_.live_objects();
  int64_t strings_before = host_.live_strings();
  size_t errors_before = host_.reference_errors().size();
  {
    current_class_ = cls.name;
    std::vector<Obj> objects = constructed(cls);
    made = objects.size();
    // Members of the class and those it inherits from plug-in superclasses.
    const char *only = std::getenv("SWEEP_MEMBER");
    for (const ClassInfo *c = &cls; c; c = c->super)
      for (auto &m : c->members)
        if (sweepable(m) && (c == &cls || !shared(m)) && (!only || m.text.rfind(only, 0) == 0))
          sweep_member(m, objects);
    sweep_released(cls);
    instances_.clear();
    values_.clear();
    addresses_.clear();
    keep_alive_.clear();
  }
  std::map<const KnownFault *, int> known;
  for (auto &f : faults_) {
    if (const KnownFault *k = known_fault(f)) known[k]++;
    else ADD_FAILURE() << f;
  }
  for (auto &[k, count] : known)
    std::printf("sweep: known fault, %d calls: %s: %s\n", count, k->start.c_str(), k->reason.c_str());
  std::string leaks = xhost_test::leaks_since(host_, objects_before, strings_before, errors_before);
  if (!leaks.empty()) ADD_FAILURE() << "host references left after sweeping " << cls.name << ":\n" << leaks;
  g_totals.classes++;
  g_totals.members += members;
  g_totals.calls += calls;
  std::printf("sweep: %s: %zu objects made, %lld members, %lld calls (%lld raised a host exception, %lld refused by the host)\n",
              cls.name.c_str(), made, (long long)members, (long long)calls, (long long)raised, (long long)refused);
}

class MemberSweep : public testing::Test {
 public:
  explicit MemberSweep(const ClassInfo &cls) : cls_(cls) {}
  void TestBody() override {
    xhost::AutoreleasePool pool;
    Sweep sweep(Host::get());
    sweep.run(cls_);
  }

 private:
  const ClassInfo &cls_;
};

}  // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  Host &host = Host::start();
  std::string paths = SWEEP_PLUGINS;
  for (size_t start = 0, end; start < paths.size(); start = end + 1) {
    end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    host.load(paths.substr(start, end - start));
  }
  for (auto &e : host.record_errors()) std::fprintf(stderr, "sweep: record error: %s\n", e.c_str());
  for (const ClassInfo *c : host.classes()) {
    if (!c->record) continue;
    testing::RegisterTest("MemberSweep", c->name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [c]() -> testing::Test * { return new MemberSweep(*c); });
  }
  int status = RUN_ALL_TESTS();
  if (g_totals.classes > 1)
    std::printf("sweep: %lld classes, %lld members, %lld calls\n", (long long)g_totals.classes,
                (long long)g_totals.members, (long long)g_totals.calls);
  return status;
}
