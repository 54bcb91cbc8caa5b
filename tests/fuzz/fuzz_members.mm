// Random bytes into the members of one class that take a MemoryBlock (its
// constructors and shared factories), then the object made read back through
// its other members with keys and numbers taken from the input. Built once
// per class: FUZZ_CLASS names it, FUZZ_SEEDS the seeds it starts from.
// Answers 77 (skipped) while the class is not registered.
#include "fuzz.h"

#include "xhost/host.h"

#import <Foundation/Foundation.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Objective-C defines Nil as a macro; Value::Nil is an enumerator.
#undef Nil

namespace {

using xhost::ClassInfo;
using xhost::Host;
using xhost::Member;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;
using Value = Host::Value;

std::string lower(std::string s) {
  for (auto &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Param { Bytes, Text, Number, Real, Truth, Other };

Param param_kind(const std::string &type) {
  std::string t = lower(type);
  if (t == "memoryblock") return Param::Bytes;
  if (t == "string") return Param::Text;
  if (t == "integer" || t == "int64" || t == "int32" || t == "uint32" || t == "uint64" || t == "uinteger" ||
      t == "int16" || t == "uint16" || t == "int8" || t == "uint8" || t == "byte")
    return Param::Number;
  if (t == "double" || t == "single") return Param::Real;
  if (t == "boolean") return Param::Truth;
  return Param::Other;
}

bool simple(const Member &m, bool allow_bytes) {
  for (auto &p : m.decl.params) {
    Param k = param_kind(p.type);
    if (k == Param::Other || (k == Param::Bytes && !allow_bytes)) return false;
  }
  return true;
}

bool takes_bytes(const Member &m) {
  for (auto &p : m.decl.params)
    if (param_kind(p.type) == Param::Bytes) return true;
  return false;
}

// Reads what an input holds beyond its bytes: choices, keys and numbers.
struct Reader {
  const std::string &s;
  size_t at = 0;
  uint64_t next() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | (at < s.size() ? uint8_t(s[at++ % s.size()]) : 0x5a);
    return v;
  }
};

const std::vector<std::string> &keys() {
  static const std::vector<std::string> k = {"root", "key", "string", "int", "double", "data", "bool", "point",
                                             "$objects", "NS.string", "", "\xC3\xA9", "missing"};
  return k;
}

struct Target {
  const ClassInfo *cls = nullptr;
  std::vector<const Member *> makers;   // take a MemoryBlock
  std::vector<const Member *> readers;  // instance members of simple parameters
};

// Members left out until their mend lands, from known_faults.txt:
// "<harness> | <declaration> | why" per line.
std::vector<std::string> left_out() {
  std::vector<std::string> out;
  std::ifstream in(FUZZ_KNOWN_FAULTS);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find(" | "), b = a == std::string::npos ? a : line.find(" | ", a + 3);
    if (b == std::string::npos || line.substr(0, a) != FUZZ_NAME) continue;
    std::string decl = line.substr(a + 3, b - a - 3);
    std::printf("%s: %s is left out: %s\n", FUZZ_NAME, decl.c_str(), line.substr(b + 3).c_str());
    out.push_back(lower(decl));
  }
  return out;
}

Target &target() {
  static Target t = [] {
    Target t;
    Host &host = Host::get();
    std::vector<std::string> skipped = left_out();
    t.cls = host.find_class(FUZZ_CLASS);
    if (!t.cls) return t;
    for (const ClassInfo *c = t.cls; c; c = c->super)
      for (auto &m : c->members) {
        std::string name = lower(m.decl.name);
        if (name == "destructor" || std::find(skipped.begin(), skipped.end(), lower(m.text)) != skipped.end()) continue;
        bool own = c == t.cls;
        bool maker = (m.kind == MemberKind::Method && name == "constructor" && own) ||
                     (m.kind == MemberKind::SharedMethod && own && lower(m.decl.result) == lower(t.cls->name));
        if (maker && takes_bytes(m) && simple(m, true)) t.makers.push_back(&m);
        else if ((m.kind == MemberKind::Method && name != "constructor") || m.kind == MemberKind::Property)
          if (simple(m, false)) t.readers.push_back(&m);
      }
    return t;
  }();
  return t;
}

Value argument(Param kind, Reader &r, const Obj &block) {
  Value v;
  switch (kind) {
    case Param::Bytes:
      v.kind = Value::Object;
      v.o = block;
      break;
    case Param::Text:
      v.kind = Value::String;
      v.s = Host::get().str(keys()[r.next() % keys().size()]);
      break;
    case Param::Number: {
      static const int64_t kNumbers[] = {0, 1, -1, 65, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, INT64_MAX, INT64_MIN};
      uint64_t n = r.next();
      v.kind = Value::Integer;
      v.i = n % 3 ? kNumbers[n % (sizeof kNumbers / sizeof kNumbers[0])] : int64_t(n);
      break;
    }
    case Param::Real:
      v.kind = Value::Double;
      v.d = double(int64_t(r.next())) / 1e6;
      break;
    case Param::Truth:
      v.kind = Value::Boolean;
      v.b = r.next() & 1;
      break;
    case Param::Other: break;
  }
  return v;
}

std::vector<Value> arguments(const Member &m, Reader &r, const Obj &block) {
  std::vector<Value> args;
  for (auto &p : m.decl.params) args.push_back(argument(param_kind(p.type), r, block));
  return args;
}

// FUZZ_VERBOSE=1 names each call before it is made.
void trace(const Member &m, const std::vector<Value> &args) {
  static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  if (!verbose) return;
  std::string shown;
  for (auto &a : args) {
    shown += shown.empty() ? "" : ", ";
    if (a.kind == Value::String) shown += "\"" + Host::get().utf8(a.s) + "\"";
    else if (a.kind == Value::Integer) shown += std::to_string(a.i);
    else if (a.kind == Value::Double) shown += std::to_string(a.d);
    else if (a.kind == Value::Boolean) shown += a.b ? "True" : "False";
    else if (a.kind == Value::Object) shown += "the MemoryBlock";
    else shown += "Nil";
  }
  std::fprintf(stderr, "%s: %s with (%s)\n", FUZZ_NAME, m.text.c_str(), shown.c_str());
}

void run(const std::string &input) {
  Host &host = Host::get();
  Target &t = target();
  if (t.makers.empty()) return;
  // The bytes are the input after its first byte, which picks the maker.
  std::string bytes = input.size() > 1 ? input.substr(1) : std::string();
  Obj block = host.memoryblock(bytes.size());
  if (!bytes.empty()) {
    auto ptr = reinterpret_cast<void *(*)(REALmemoryBlock)>(host.resolver()("memoryBlockGetPtr"));
    std::memcpy(ptr(reinterpret_cast<REALmemoryBlock>(block.get())), bytes.data(), bytes.size());
  }
  Reader r{input};
  const Member &maker = *t.makers[(input.empty() ? 0 : uint8_t(input[0])) % t.makers.size()];
  std::vector<Value> args = arguments(maker, r, block);
  Obj made;
  trace(maker, args);
  try {
    if (maker.kind == MemberKind::Method) {
      made = host.new_object(t.cls->name);
      host.call_member(maker, &made, args);
    } else {
      made = host.call_member(maker, nullptr, args).o;
    }
  } catch (const xhost::HostException &) {
    return;
  }
  if (!made || !host.is_a(made.get(), t.cls->name)) return;
  for (int i = 0; i < 24 && !t.readers.empty(); ++i) {
    const Member &m = *t.readers[r.next() % t.readers.size()];
    std::vector<Value> read_args = arguments(m, r, block);
    trace(m, read_args);
    try {
      if (m.kind == MemberKind::Property) host.get_member(m, &made);
      else host.call_member(m, &made, read_args);
    } catch (const xhost::HostException &) {
    }
  }
}

std::string bytes_of(NSData *data) { return std::string(static_cast<const char *>(data.bytes), data.length); }

std::vector<std::string> keyed_archive_seeds() {
  std::vector<std::string> seeds;
  for (NSPropertyListFormat format : {NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0}) {
    NSMutableData *data = [NSMutableData data];
    NSKeyedArchiver *archiver = [[NSKeyedArchiver alloc] initForWritingWithMutableData:data];
    [archiver setOutputFormat:format];
    [archiver encodeObject:@"text \u00e9" forKey:@"string"];
    [archiver encodeInt64:-5 forKey:@"int"];
    [archiver encodeDouble:2.5 forKey:@"double"];
    [archiver encodeBool:YES forKey:@"bool"];
    [archiver encodeObject:[NSData dataWithBytes:"\x01\x02" length:2] forKey:@"data"];
    NSArray *list = [NSArray arrayWithObjects:[NSNumber numberWithInt:1], @"two",
                                              [NSURL URLWithString:@"file:///tmp/x"], nil];
    [archiver encodeObject:[NSDictionary dictionaryWithObject:list forKey:@"root"] forKey:@"root"];
    [archiver finishEncoding];
    [archiver release];
    seeds.push_back(std::string(1, '\0') + bytes_of(data));
  }
  return seeds;
}

std::vector<std::string> bitmap_seeds() {
  std::vector<std::string> seeds;
  for (NSCharacterSet *set : {[NSCharacterSet alphanumericCharacterSet], [NSCharacterSet whitespaceCharacterSet],
                              [NSCharacterSet characterSetWithRange:NSMakeRange(0x1F600, 64)]})
    seeds.push_back(std::string(1, '\0') + bytes_of([set bitmapRepresentation]));
  seeds.push_back(std::string(1, '\0') + std::string(8192, '\0'));
  seeds.push_back(std::string(1, '\0') + std::string(8192, '\xff'));
  seeds.push_back(std::string(1, '\0') + std::string(8192 + 1 + 8192, '\x55'));
  seeds.push_back(std::string(1, '\0') + std::string(8191, '\x01'));
  return seeds;
}

}  // namespace

int main(int argc, char **argv) {
  Host &host = Host::start();
  host.load(QUORVELCORE_PATH);
  host.load(TESSIK_PATH);
  if (target().makers.empty()) {
    // In the shape of a skipped test case, so the test summary shows why.
    std::printf("%s: Skipped\n%s is not registered, or none of its members that take a MemoryBlock is left to "
                "fuzz (known_faults.txt)\n[  SKIPPED ] %s\n",
                FUZZ_NAME, FUZZ_CLASS, FUZZ_NAME);
    return 77;
  }
  fuzz::Harness h;
  h.name = FUZZ_NAME;
  {
    xhost::AutoreleasePool pool;
    h.seeds = std::string(FUZZ_SEEDS) == "keyed-archive" ? keyed_archive_seeds() : bitmap_seeds();
  }
  h.tokens = {"bplist00", "$archiver", "$objects", "$top", "NSKeyedArchiver", "CF$UID", "<dict>", "<key>",
              std::string(8, '\xff'), std::string(8, '\0'), "\x7f\xff\xff\xff"};
  h.run = run;
  return fuzz::main(argc, argv, std::move(h));
}
