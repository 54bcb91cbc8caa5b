// Text conversions on random bytes in every encoding: the host's own (to
// UTF-8 and each encoding, string data, platform strings) and the plug-in's,
// reached through the probe plug-in's conversion members.
#include "fuzz.h"

#include "xhost/host.h"

#import <Foundation/Foundation.h>

#include <cstring>
// Objective-C defines Nil as a macro; Value::Nil is an enumerator.
#undef Nil

#include <cstdio>

namespace {

using xhost::Host;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;
using Value = Host::Value;

const uint32_t kEncodings[] = {
    kREALEncodingUTF8,      kREALEncodingUTF16,   kREALEncodingUTF16BE, kREALEncodingUTF16LE,
    kREALEncodingUTF32,     kREALEncodingUTF32BE, kREALEncodingUTF32LE, kREALEncodingASCII,
    kREALEncodingMacRoman,  kREALEncodingISOLatin1, kREALEncodingWindowsLatin1, kREALEncodingNone,
    0x7777,  // an encoding the host does not know
};
constexpr size_t kEncodingCount = sizeof kEncodings / sizeof kEncodings[0];

// The probe's text members; one taking a String each.
const char *const kStringMembers[] = {
    "RoundTrip(s as String) as String",       "PlatformLength(s as String) as Integer",
    "UTF8Of(s as String) as String",          "UTF8InPlace(s as String) as Boolean",
    "UTF8Stable(s as String) as Boolean",     "UTF8Length(s as String) as Integer",
    "StringViewLength(s as String) as Integer", "MemoryOfString(s as String) as MemoryBlock",
    "URLOfText(s as String) as String",       "FolderItemFromText(s as String) as FolderItem",
};

struct Probe {
  std::vector<const xhost::Member *> string_members;
  const xhost::Member *utf8_of = nullptr, *round_trip = nullptr, *of_units = nullptr, *build = nullptr;
  const xhost::Member *new_platform = nullptr, *host_of_platform = nullptr, *release_platform = nullptr;
};

const xhost::Member *find(const char *decl) {
  try {
    return &Host::get().member("TessikProbe", MemberKind::SharedMethod, decl);
  } catch (const xhost::HostError &) {
    std::fprintf(stderr, "fuzz_text: the probe has no member \"%s\"; not fuzzed\n", decl);
    return nullptr;
  }
}

Probe &probe() {
  static Probe p = [] {
    Probe p;
    for (const char *d : kStringMembers)
      if (auto *m = find(d)) p.string_members.push_back(m);
    p.utf8_of = find("UTF8Of(s as String) as String");
    p.round_trip = find("RoundTrip(s as String) as String");
    p.of_units = find("StringOfUnits(units as MemoryBlock) as String");
    p.build = find("BuildString(m as MemoryBlock, length as Integer, encoding as Integer) as String");
    p.new_platform = find("NewPlatformString(s as String) as Integer");
    p.host_of_platform = find("HostStringOfPlatform(handle as Integer) as String");
    p.release_platform = find("ReleasePlatformString(handle as Integer)");
    return p;
  }();
  return p;
}

Value string_value(const Str &s) {
  Value v;
  v.kind = s ? Value::String : Value::Nil;
  v.s = s;
  return v;
}
Value integer_value(int64_t i) {
  Value v;
  v.kind = Value::Integer;
  v.i = i;
  return v;
}
Value object_value(const Obj &o) {
  Value v;
  v.kind = Value::Object;
  v.o = o;
  return v;
}

Value call(const xhost::Member *m, std::vector<Value> args) {
  if (!m) return Value{};
  try {
    return Host::get().call_member(*m, nullptr, args);
  } catch (const xhost::HostException &) {
    return Value{};
  }
}

// Well-formed UTF-8 without NUL, surrogates or overlong forms.
bool plain_utf8(const std::string &s) {
  NSString *text = [[NSString alloc] initWithBytes:s.data() length:s.size() encoding:NSUTF8StringEncoding];
  bool ok = text != nil && s.find('\0') == std::string::npos;
  [text release];
  return ok;
}

void run(const std::string &input) {
  Host &host = Host::get();
  if (input.empty()) return;
  uint32_t encoding = kEncodings[uint8_t(input[0]) % kEncodingCount];
  uint32_t other = kEncodings[uint8_t(input.size() > 1 ? input[1] : 0) % kEncodingCount];
  std::string bytes = input.substr(input.size() > 1 ? 2 : 1);
  Str s = host.str_bytes(bytes.data(), bytes.size(), encoding);

  // The host's conversions.
  (void)host.utf8(s);
  auto resolve = host.resolver();
  auto convert = reinterpret_cast<REALstring (*)(REALstring, uint32_t)>(resolve("REALConvertString"));
  for (uint32_t to : kEncodings) Str::adopt(convert(s.get(), to));
  auto platform = reinterpret_cast<void *(*)(REALstring, int)>(resolve("REALGetStringCFString"));
  if (id text = (id)platform(s.get(), 0)) [text release];
  auto get_data = reinterpret_cast<int (*)(REALstring, uint32_t, REALstringData *)>(resolve("PluginGetStringData"));
  auto dispose = reinterpret_cast<void (*)(REALstringData *)>(resolve("PluginDisposeStringData"));
  REALstringData data{};
  if (get_data(s.get(), other, &data)) dispose(&data);

  // The plug-in's.
  Probe &p = probe();
  for (auto *m : p.string_members) call(m, {string_value(s)});
  Obj block = host.memoryblock(bytes.size());
  host.invoke([&] {});  // nothing pending before the calls below
  if (p.of_units) call(p.of_units, {object_value(block)});
  if (p.build) {
    // The block's own bytes, so the length never passes its end.
    auto ptr = reinterpret_cast<void *(*)(REALmemoryBlock)>(resolve("memoryBlockGetPtr"));
    std::memcpy(ptr(reinterpret_cast<REALmemoryBlock>(block.get())), bytes.data(), bytes.size());
    call(p.build, {object_value(block), integer_value(int64_t(bytes.size())), integer_value(other)});
    call(p.of_units, {object_value(block)});
  }
  if (p.new_platform && p.host_of_platform && p.release_platform) {
    Value handle = call(p.new_platform, {string_value(s)});
    if (handle.kind == Value::Integer && handle.i) {
      call(p.host_of_platform, {integer_value(handle.i)});
      call(p.release_platform, {integer_value(handle.i)});
    }
  }

  // UTF-8 text reads back as it is, directly and through the platform (a
  // leading U+FEFF is text, never a byte-order mark).
  if (encoding == kREALEncodingUTF8 && p.utf8_of && p.round_trip && plain_utf8(bytes)) {
    Value viewed = call(p.utf8_of, {string_value(s)});
    if (host.bytes(viewed.s.get()) != bytes) throw fuzz::Finding("UTF8Of changed UTF-8 text");
    Value round = call(p.round_trip, {string_value(s)});
    if (host.utf8(round.s) != bytes) throw fuzz::Finding("RoundTrip changed UTF-8 text");
  }
}

}  // namespace

int main(int argc, char **argv) {
  Host &host = Host::start();
  host.load(TESSIK_PROBE_PATH);
  fuzz::Harness h;
  h.name = "fuzz_text";
  // An encoding byte, another encoding byte, then the text.
  for (std::string text : std::vector<std::string>{"plain ASCII", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xFF\xFE\x00\xD8",
                           std::string("a\0b", 3), "\xEF\xBB\xBF" "bom", std::string(300, 'x')})
    for (uint8_t e = 0; e < kEncodingCount; e += 3) h.seeds.push_back(std::string(1, char(e)) + char(e + 1) + text);
  h.tokens = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xEF\xBB\xBF", "\xFE\xFF", std::string(1, '\0'),
              "\xC0\x80", "\xF4\x90\x80\x80"};
  h.run = run;
  return fuzz::main(argc, argv, std::move(h));
}
