// Speed of the conversions and of a member call, each against its baseline:
//   reading a 1,000-element String array and Integer array directly against
//   the host's accessor;
//   CFString2RBString against the bare platform UTF-8 copy of the same string;
//   a string argument reaching a member as a platform string against the
//   platform string made straight from the same UTF-8 bytes;
//   NSUUIDZRV's isEqual called through the member's function against isEqual:;
//   members through the adapter against the same members written by hand;
//   the failure path of a member: a platform exception and a C++ exception
//   reported, per call, and the resident memory before and after 200,000 of
//   each (the reports' log lines go to /dev/null meanwhile).
// Members are called through their function pointers from the class records,
// as compiled Xojo code calls them. Runs the probe plug-in on the host.
#include "xhost/host.h"

#import <Foundation/Foundation.h>
#include <benchmark/benchmark.h>

#include "bench_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using xhost::Host;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;

template <class Fn>
Fn sharedMethod(const char *name) {
  return memberFunction<Fn>("TessikProbe", MemberKind::SharedMethod, name);
}

// ---- host arrays of 1,000 elements, read by the probe's reader of the kind

template <class Array>
void ReadArray(benchmark::State &state, Obj array, const char *reader, bool direct) {
  sharedMethod<void (*)(bool)>("UseDirectArrayReads")(direct);
  auto readAll = sharedMethod<int64_t (*)(Array)>(reader);
  auto handle = reinterpret_cast<Array>(array.get());
  for (auto _ : state) benchmark::DoNotOptimize(readAll(handle));
  state.SetItemsProcessed(state.iterations() * 1000);
}

void ReadStringArray(benchmark::State &state, bool direct) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; i++) texts.push_back("element " + std::to_string(i));
  ReadArray<REALarrayString>(state, Host::get().string_array(texts), "ReadStringElements", direct);
}

void ReadIntegerArray(benchmark::State &state, bool direct) {
  std::vector<int64_t> values;
  for (int64_t i = 0; i < 1000; i++) values.push_back(i * 7);
  ReadArray<REALarrayInteger>(state, Host::get().integer_array(values), "ReadIntegerElements", direct);
}

// ---- platform string to host string

std::string textOfUnits(int64_t units) {
  std::string text;
  const char *pieces[] = {"a", "\xC3\xA9", "b", "\xE2\x82\xAC"};  // one UTF-16 unit each
  for (int64_t i = 0; i < units; i++) text += pieces[i % 4];
  return text;
}

struct PlatformString {
  explicit PlatformString(int64_t units) {
    Str s = Host::get().str(textOfUnits(units));
    handle = sharedMethod<int64_t (*)(REALstring)>("NewPlatformString")(s.get());
  }
  ~PlatformString() { sharedMethod<void (*)(int64_t)>("ReleasePlatformString")(handle); }
  int64_t handle;
};

void HostStringOfPlatform(benchmark::State &state) {
  PlatformString text(state.range(0));
  auto convert = sharedMethod<REALstring (*)(int64_t)>("HostStringOfPlatform");
  for (auto _ : state) {
    REALstring s = convert(text.handle);
    benchmark::DoNotOptimize(s);
    unlockString(s);
  }
}

void UTF8CopyOfPlatform(benchmark::State &state) {
  PlatformString text(state.range(0));
  auto copy = sharedMethod<int64_t (*)(int64_t)>("UTF8CopyOfPlatform");
  for (auto _ : state) benchmark::DoNotOptimize(copy(text.handle));
}

// ---- a string argument as a platform string

// Autoreleased objects of the calls are given back every so many calls, as
// the host's pool per call from Xojo code would give them back.
constexpr int kCallsPerPool = 1024;

void StringArgumentMember(benchmark::State &state) {
  Str s = Host::get().str(textOfUnits(state.range(0)));
  auto lengthOf = memberFunction<int64_t (*)(REALstring)>("AdapterProbeZRV", MemberKind::SharedMethod, "LengthOf");
  NSAutoreleasePool *pool = [NSAutoreleasePool new];
  int calls = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lengthOf(s.get()));
    if (++calls % kCallsPerPool == 0) {
      [pool release];
      pool = [NSAutoreleasePool new];
    }
  }
  [pool release];
}

void StringArgumentDirect(benchmark::State &state) {
  const std::string text = textOfUnits(state.range(0));
  for (auto _ : state) {
    NSString *platform = [[NSString alloc] initWithBytes:text.data() length:text.size() encoding:NSUTF8StringEncoding];
    benchmark::DoNotOptimize([platform length]);
    [platform release];
  }
}

// ---- NSUUIDZRV isEqual

// Two equal UUIDs of the class (NSUUIDZRV or a subclass).
struct UUIDPair {
  explicit UUIDPair(const char *cls = "NSUUIDZRV") {
    Host &host = Host::get();
    const char *text = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    a = host.construct(cls, "Constructor(UUID as String)", text);
    b = host.construct(cls, "Constructor(UUID as String)", text);
  }
  // The wrapped NSUUID, as the wrapper's Handle property gives it.
  static id platformObject(const Obj &o) { return (id)(intptr_t)Host::get().get<int64_t>(o, "Handle"); }
  Obj a, b;
};

void UUIDIsEqualMember(benchmark::State &state) {
  UUIDPair uuids;
  auto isEqual = reinterpret_cast<bool (*)(REALobject, REALobject)>(
      Host::get().member("NSUUIDZRV", MemberKind::Method, "isEqual").function);
  for (auto _ : state) benchmark::DoNotOptimize(isEqual(uuids.a.get(), uuids.b.get()));
}

void UUIDIsEqualDirect(benchmark::State &state) {
  UUIDPair uuids;
  id a = UUIDPair::platformObject(uuids.a), b = UUIDPair::platformObject(uuids.b);
  for (auto _ : state) benchmark::DoNotOptimize([a isEqual:b]);
}

// ---- members through the adapter and written by hand (UUIDProbeZRV)

template <class Fn>
Fn probeMethod(const char *name) {
  return memberFunction<Fn>("UUIDProbeZRV", MemberKind::Method, name);
}

void ProbeIsEqual(benchmark::State &state, const char *member) {
  UUIDPair uuids("UUIDProbeZRV");
  auto isEqual = probeMethod<bool (*)(REALobject, REALobject)>(member);
  for (auto _ : state) benchmark::DoNotOptimize(isEqual(uuids.a.get(), uuids.b.get()));
}

void ProbeUUIDString(benchmark::State &state, const char *member) {
  UUIDPair uuids("UUIDProbeZRV");
  auto text = probeMethod<REALstring (*)(REALobject)>(member);
  for (auto _ : state) {
    REALstring s = text(uuids.a.get());
    benchmark::DoNotOptimize(s);
    unlockString(s);
  }
}

// ---- the failure path (GuardProbeZRV)

constexpr int64_t kPlatformFailure = 1, kCxxFailure = 2;

struct FailingMember {
  FailingMember()
      : probe(Host::get().construct("GuardProbeZRV", "Constructor(UUID as String)",
                                    "E621E1F8-C36C-495A-93FC-0C247A3E6E5F")),
        call(memberFunction<int64_t (*)(REALobject, int64_t)>("GuardProbeZRV", MemberKind::Method,
                                                              "integerAnswer")) {}
  // One failing call inside its own pool, as the host runs a call from Xojo
  // code, and the raised exception taken back.
  void fail(int64_t how) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    benchmark::DoNotOptimize(call(probe.get(), how));
    Host::get().take_pending_exception();
    [pool release];
  }
  Obj probe;
  int64_t (*call)(REALobject, int64_t);
};

// Sends what fd 2 receives to /dev/null while it lives.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(2)) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~QuietStandardError() {
    dup2(saved_, 2);
    close(saved_);
  }

 private:
  int saved_;
};

void MemberFailure(benchmark::State &state, int64_t how) {
  FailingMember member;
  QuietStandardError quiet;
  for (auto _ : state) member.fail(how);
}

long residentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void printFailureMemory() {
  FailingMember member;
  const long before = residentKilobytes();
  {
    QuietStandardError quiet;
    for (int i = 0; i < 200000; i++) member.fail(kPlatformFailure);
    for (int i = 0; i < 200000; i++) member.fail(kCxxFailure);
  }
  std::printf("  %-66s %5ld -> %ld KB\n", "resident memory around 200,000 platform and 200,000 C++ failures", before,
              residentKilobytes());
}

}  // namespace

int main(int argc, char **argv) {
  BenchProgram program{TESSIK_PROBE_PATH};

  benchmark::RegisterBenchmark("StringArray1000/accessor", ReadStringArray, false);
  benchmark::RegisterBenchmark("StringArray1000/direct", ReadStringArray, true);
  benchmark::RegisterBenchmark("IntegerArray1000/accessor", ReadIntegerArray, false);
  benchmark::RegisterBenchmark("IntegerArray1000/direct", ReadIntegerArray, true);
  for (int64_t units : {10, 100, 10000}) {
    benchmark::RegisterBenchmark("CFString2RBString", HostStringOfPlatform)->Arg(units);
    benchmark::RegisterBenchmark("UTF8Copy", UTF8CopyOfPlatform)->Arg(units);
  }
  benchmark::RegisterBenchmark("StringArgument/member", StringArgumentMember)->Arg(10);
  benchmark::RegisterBenchmark("StringArgument/direct", StringArgumentDirect)->Arg(10);
  benchmark::RegisterBenchmark("NSUUIDZRV.isEqual/member", UUIDIsEqualMember);
  benchmark::RegisterBenchmark("NSUUIDZRV.isEqual/direct", UUIDIsEqualDirect);
  benchmark::RegisterBenchmark("isEqual/adapter", ProbeIsEqual, "isEqualThroughAdapter");
  benchmark::RegisterBenchmark("isEqual/by-hand", ProbeIsEqual, "isEqualByHand");
  benchmark::RegisterBenchmark("UUIDString/adapter", ProbeUUIDString, "UUIDStringThroughAdapter");
  benchmark::RegisterBenchmark("UUIDString/by-hand", ProbeUUIDString, "UUIDStringByHand");
  benchmark::RegisterBenchmark("failure/platform", MemberFailure, kPlatformFailure);
  benchmark::RegisterBenchmark("failure/cxx", MemberFailure, kCxxFailure);

  program.run(argc, argv);
  RatioReporter &reporter = program.reporter;

  std::printf("\nRatios (time of the measured path / time of its baseline):\n");
  printRatio(reporter, "String array of 1,000: accessor / direct (>= 3 wanted)", "StringArray1000/accessor",
             "StringArray1000/direct");
  printRatio(reporter, "Integer array of 1,000: accessor / direct (>= 2 wanted)", "IntegerArray1000/accessor",
             "IntegerArray1000/direct");
  for (const char *units : {"10", "100", "10000"})
    printRatio(reporter, (std::string("CFString2RBString / UTF-8 copy, ") + units + " units").c_str(),
               std::string("CFString2RBString/") + units, std::string("UTF8Copy/") + units);
  printRatio(reporter, "string argument, 10 units: member / platform string made directly (no target)",
             "StringArgument/member/10", "StringArgument/direct/10");
  printRatio(reporter, "NSUUIDZRV isEqual member / isEqual: sent directly (<= 1.1 wanted)", "NSUUIDZRV.isEqual/member",
             "NSUUIDZRV.isEqual/direct");
  printRatio(reporter, "isEqual through the adapter / written by hand (~1 wanted)", "isEqual/adapter",
             "isEqual/by-hand");
  printRatio(reporter, "UUIDString through the adapter / written by hand (~1 wanted)", "UUIDString/adapter",
             "UUIDString/by-hand");

  std::printf("\nThe failure path of a member (microseconds a call):\n");
  for (const char *kind : {"platform", "cxx"}) {
    auto time = reporter.nanoseconds.find(std::string("failure/") + kind);
    if (time != reporter.nanoseconds.end())
      std::printf("  %-66s %8.2f\n",
                  std::strcmp(kind, "platform") == 0 ? "a platform exception reported" : "a C++ exception reported",
                  time->second / 1000);
  }
  printFailureMemory();
  return 0;
}
