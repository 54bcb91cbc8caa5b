// Cost of a key-value notification that reaches Xojo code, against the
// platform's own callback:
//   a platform value change until the Xojo handler of
//   observedValueForKeyPathChanged returns, against the same change heard by
//   a plain platform observer (at most 2 wanted);
//   one delivery in microseconds, and as a ratio to one plain member call
//   (NSUUIDZRV's isEqual through its member function).
// Runs QuorvelCore and Tessik on the host; the handler is a test subclass's.
#include "xhost/host.h"

#import <Foundation/Foundation.h>
#include <benchmark/benchmark.h>

#include "bench_program.h"

#include <cstdio>
#include <map>
#include <string>

@interface BenchValue : NSObject {
  long value;
}
- (long)value;
- (void)setValue:(long)newValue;
@end

@implementation BenchValue
- (long)value { return value; }
- (void)setValue:(long)newValue { value = newValue; }
@end

static long gPlatformCallbacks = 0;
static long gHostEvents = 0;

@interface BenchPlainObserver : NSObject
@end

@implementation BenchPlainObserver
- (void)observeValueForKeyPath:(NSString *)keyPath ofObject:(id)object change:(NSDictionary *)change context:(void *)context {
  (void)keyPath, (void)object, (void)change, (void)context;
  gPlatformCallbacks++;
}
@end

namespace {

using xhost::Host;
using xhost::MemberKind;
using xhost::Obj;

bool HostHandler(REALobject, REALstring, REALvariant, REALobject, REALobject, int64_t) {
  gHostEvents++;
  return false;
}

void ChangeHeardByObserverOf(benchmark::State &state, const char *observerClass) {
  Host &host = Host::get();
  BenchValue *observed = [[BenchValue alloc] init];
  {
    Obj observer = host.construct(observerClass, "Constructor(TargetHandle as integer)",
                                  static_cast<int64_t>(reinterpret_cast<intptr_t>(observed)));
    host.call(observer, "addObserver(keyPath as string, options as integer = 5, context as variant = nil)", "value",
              int64_t(1), REALobject(nullptr));
    long v = 0;
    for (auto _ : state) {
      NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
      [observed setValue:++v];
      [pool release];
    }
  }
  [observed release];
}

void ChangeHeardByPlatformObserver(benchmark::State &state) {
  BenchValue *observed = [[BenchValue alloc] init];
  BenchPlainObserver *observer = [[BenchPlainObserver alloc] init];
  [observed addObserver:observer forKeyPath:@"value" options:NSKeyValueObservingOptionNew context:NULL];
  long v = 0;
  for (auto _ : state) {
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    [observed setValue:++v];
    [pool release];
  }
  [observed removeObserver:observer forKeyPath:@"value"];
  [observer release];
  [observed release];
}

void PlainMemberCall(benchmark::State &state) {
  Host &host = Host::get();
  const char *text = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
  Obj a = host.construct("NSUUIDZRV", "Constructor(UUID as String)", text);
  Obj b = host.construct("NSUUIDZRV", "Constructor(UUID as String)", text);
  auto isEqual = memberFunction<bool (*)(REALobject, REALobject)>("NSUUIDZRV", MemberKind::Method, "isEqual");
  for (auto _ : state) benchmark::DoNotOptimize(isEqual(a.get(), b.get()));
}

}  // namespace

int main(int argc, char **argv) {
  BenchProgram program{QUORVELCORE_PATH, TESSIK_PATH};
  program.host.define_subclass("DeafBench", "NSKeyValueObserverZRV");
  program.host.define_subclass("BenchObserver", "NSKeyValueObserverZRV",
                               {{"observedValueForKeyPathChanged", reinterpret_cast<void *>(&HostHandler)}});

  benchmark::RegisterBenchmark("KVO/xojo-event", ChangeHeardByObserverOf, "BenchObserver");
  benchmark::RegisterBenchmark("KVO/no-handler", ChangeHeardByObserverOf, "DeafBench");
  benchmark::RegisterBenchmark("KVO/platform-callback", ChangeHeardByPlatformObserver);
  benchmark::RegisterBenchmark("member/NSUUIDZRV.isEqual", PlainMemberCall);
  program.run(argc, argv);
  RatioReporter &reporter = program.reporter;

  auto &ns = reporter.nanoseconds;
  if (ns.count("KVO/xojo-event") && ns.count("KVO/platform-callback") && ns.count("member/NSUUIDZRV.isEqual")) {
    const double event = ns["KVO/xojo-event"], platform = ns["KVO/platform-callback"],
                 member = ns["member/NSUUIDZRV.isEqual"];
    std::printf("\nKey-value observing (events heard: %ld Xojo, %ld platform):\n", gHostEvents, gPlatformCallbacks);
    std::printf("  %-58s %8.2f\n", "change to Xojo handler / direct platform callback (<= 2)", event / platform);
    std::printf("  %-58s %8.2f\n", "one observedValueForKeyPathChanged delivery, microseconds", event / 1000.0);
    std::printf("  %-58s %8.2f\n", "one delivery / one plain member call", event / member);
  }
  return 0;
}
