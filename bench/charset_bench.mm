// Speed of NSCharacterSetZRV's members against their baselines:
//   characterIsMember through the member's function against characterIsMember:
//   sent directly;
//   stringByTrimmingCharactersInSet on a 10,000-character text through the
//   member against the same work done directly: the host's platform string of
//   the text, stringByTrimmingCharactersInSet: sent to it, and a UTF-8 host
//   string of the result (the bare platform call is printed as well);
//   StringValue of the full plane (65,536 members) against a plain loop that
//   builds the same UTF-16 text from the set.
// Members are called through their function pointers from the class records,
// as compiled Xojo code calls them. Two floors of characterIsMember, called
// the same way, show what is the platform's and the host's: the member's
// shape without any guard (a nil check, the field, the send), and the same
// with the send inside the least guard there is (guard_floor.m).
#include "xhost/host.h"

#import <Foundation/Foundation.h>
#include <benchmark/benchmark.h>

#include "bench_program.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using xhost::Host;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;

// The wrapped set, as the wrapper's Handle property gives it.
id platformSet(const Obj &set) { return (id)(intptr_t)Host::get().get<int64_t>(set, "Handle"); }

Obj letters() { return Host::get().call_shared<Obj>("NSCharacterSetZRV", "letterCharacterSet"); }

// ---- characterIsMember

void CharacterIsMemberMember(benchmark::State &state) {
  Obj set = letters();
  auto isMember = memberFunction<bool (*)(REALobject, int64_t)>("NSCharacterSetZRV", MemberKind::Method,
                                                                 "characterIsMember");
  int64_t c = 0;
  for (auto _ : state) benchmark::DoNotOptimize(isMember(set.get(), c++ & 0xFFFF));
}

// A host object as the floors see it: the wrapped set in its field.
struct FloorObject {
  NSCharacterSet *set;
};

__attribute__((noinline)) bool unguardedIsMember(FloorObject *self, int64_t c) {
  NSCharacterSet *set = self ? self->set : nil;
  if (!set) return false;
  return [set characterIsMember:unichar(c)];
}

extern "C" int benchFloorGuardCall(int (*fn)(void *), void *context);

__attribute__((noinline)) bool leastGuardedIsMember(FloorObject *self, int64_t c) {
  NSCharacterSet *set = self ? self->set : nil;
  if (!set) return false;
  struct Send {
    NSCharacterSet *set;
    unichar c;
    bool result;
  } send{set, unichar(c), false};
  if (benchFloorGuardCall(
          [](void *opaque) {
            auto *s = static_cast<Send *>(opaque);
            s->result = [s->set characterIsMember:s->c];
            return 0;
          },
          &send))
    return false;
  return send.result;
}

void CharacterIsMemberFloor(benchmark::State &state, bool (*isMember)(FloorObject *, int64_t)) {
  Obj set = letters();
  FloorObject object{platformSet(set)};
  bool (*volatile call)(FloorObject *, int64_t) = isMember;  // called through a pointer, as the host does
  auto member = call;
  int64_t c = 0;
  for (auto _ : state) benchmark::DoNotOptimize(member(&object, c++ & 0xFFFF));
}

void CharacterIsMemberDirect(benchmark::State &state) {
  Obj set = letters();
  NSCharacterSet *platform = platformSet(set);
  int64_t c = 0;
  for (auto _ : state) benchmark::DoNotOptimize([platform characterIsMember:unichar(c++ & 0xFFFF)]);
}

// ---- trimming 10,000 characters with whitespace at both ends

std::string paddedText() {
  std::string text = "   ";
  for (int i = 0; text.size() < 10000 - 3; i++) text += (i % 7 == 6) ? ' ' : char('a' + i % 26);
  return text + "\t\n ";
}

void TrimMember(benchmark::State &state) {
  Obj set = Host::get().call_shared<Obj>("NSCharacterSetZRV", "whitespaceAndNewlineCharacterSet");
  Str text = Host::get().str(paddedText());
  auto trim = memberFunction<REALstring (*)(REALobject, REALstring)>("NSCharacterSetZRV", MemberKind::Method,
                                                                      "stringByTrimmingCharactersInSet");
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    REALstring s = trim(set.get(), text.get());
    benchmark::DoNotOptimize(s);
    unlockString(s);
    [pool release];
  }
}

void TrimDirect(benchmark::State &state) {
  Host &host = Host::get();
  Obj set = host.call_shared<Obj>("NSCharacterSetZRV", "whitespaceAndNewlineCharacterSet");
  NSCharacterSet *platform = platformSet(set);
  Str text = host.str(paddedText());
  auto platformString = reinterpret_cast<const void *(*)(REALstring, int)>(host.resolver()("REALGetStringCFString"));
  auto build = reinterpret_cast<REALstring (*)(const void *, int64_t, uint32_t)>(
      host.resolver()("REALBuildStringWithEncoding"));
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    NSString *string = [(NSString *)platformString(text.get(), 0) autorelease];
    const char *trimmed = [[string stringByTrimmingCharactersInSet:platform] UTF8String];
    REALstring s = build(trimmed, int64_t(strlen(trimmed)), kREALEncodingUTF8);
    benchmark::DoNotOptimize(s);
    unlockString(s);
    [pool release];
  }
}

void TrimPlatformOnly(benchmark::State &state) {
  Obj set = Host::get().call_shared<Obj>("NSCharacterSetZRV", "whitespaceAndNewlineCharacterSet");
  NSCharacterSet *platform = platformSet(set);
  NSString *text = [NSString stringWithUTF8String:paddedText().c_str()];
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    benchmark::DoNotOptimize([text stringByTrimmingCharactersInSet:platform]);
    [pool release];
  }
}

// ---- the text of the full plane

Obj fullPlane() {
  Obj empty = Host::get().construct("NSCharacterSetZRV", "Constructor");
  return Host::get().call<Obj>(empty, "invertedSet");
}

void StringValueMember(benchmark::State &state) {
  Obj set = fullPlane();
  auto text = reinterpret_cast<REALstring (*)(REALobject, intptr_t)>(
      Host::get().member("NSCharacterSetZRV", MemberKind::Property, "StringValue").function);
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    REALstring s = text(set.get(), 0);
    benchmark::DoNotOptimize(s);
    unlockString(s);
    [pool release];
  }
}

void StringValuePlainLoop(benchmark::State &state) {
  Obj set = fullPlane();
  NSCharacterSet *platform = platformSet(set);
  for (auto _ : state) {
    std::u16string text;
    for (uint32_t c = 0; c < 0x10000; c++)
      if ([platform characterIsMember:unichar(c)]) text.push_back(char16_t(c));
    benchmark::DoNotOptimize(text.data());
  }
}

}  // namespace

int main(int argc, char **argv) {
  BenchProgram program{QUORVELCORE_PATH, TESSIK_PATH};

  benchmark::RegisterBenchmark("characterIsMember/member", CharacterIsMemberMember);
  benchmark::RegisterBenchmark("characterIsMember/direct", CharacterIsMemberDirect);
  benchmark::RegisterBenchmark("characterIsMember/floorUnguarded", CharacterIsMemberFloor, unguardedIsMember);
  benchmark::RegisterBenchmark("characterIsMember/floorLeastGuard", CharacterIsMemberFloor, leastGuardedIsMember);
  benchmark::RegisterBenchmark("stringByTrimmingCharactersInSet/member", TrimMember);
  benchmark::RegisterBenchmark("stringByTrimmingCharactersInSet/direct", TrimDirect);
  benchmark::RegisterBenchmark("stringByTrimmingCharactersInSet/platformOnly", TrimPlatformOnly);
  benchmark::RegisterBenchmark("StringValue/member", StringValueMember);
  benchmark::RegisterBenchmark("StringValue/plainLoop", StringValuePlainLoop);

  program.run(argc, argv);
  RatioReporter &reporter = program.reporter;

  std::printf("\nRatios (time of the measured path / time of its baseline):\n");
  printRatio(reporter, "characterIsMember member / sent directly (<= 1.3 wanted)", "characterIsMember/member",
             "characterIsMember/direct");
  printRatio(reporter, "  floor: the member's shape without a guard / sent directly", "characterIsMember/floorUnguarded",
             "characterIsMember/direct");
  printRatio(reporter, "  member / the member's shape without a guard (<= 1.1 wanted)", "characterIsMember/member",
             "characterIsMember/floorUnguarded");
  printRatio(reporter, "  floor: the same inside the least guard / sent directly", "characterIsMember/floorLeastGuard",
             "characterIsMember/direct");
  printRatio(reporter, "  member / the least guard's floor", "characterIsMember/member",
             "characterIsMember/floorLeastGuard");
  printRatio(reporter, "stringByTrimmingCharactersInSet, 10,000 characters, member / directly (<= 1.3 wanted)",
             "stringByTrimmingCharactersInSet/member", "stringByTrimmingCharactersInSet/direct");
  printRatio(reporter, "stringByTrimmingCharactersInSet member / the bare platform call (no target)",
             "stringByTrimmingCharactersInSet/member", "stringByTrimmingCharactersInSet/platformOnly");
  printRatio(reporter, "StringValue of the full plane / plain loop (<= 2 wanted)", "StringValue/member",
             "StringValue/plainLoop");
  return 0;
}
