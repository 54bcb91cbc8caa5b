// What each plug-in benchmark program does around its own benchmarks: one
// autorelease pool for the whole run, the host with the plug-ins loaded in
// order, and a run of the registered benchmarks that keeps their times for
// the ratios printed after the table; and the raw calls the benchmarks make
// as compiled Xojo code does. Objective-C++ only.
#pragma once

#include "xhost/host.h"

#import <Foundation/Foundation.h>

#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <initializer_list>

class BenchProgram {
 public:
  explicit BenchProgram(std::initializer_list<const char *> plugins)
      : pool_([NSAutoreleasePool new]), host(xhost::Host::start()) {
    for (const char *path : plugins) host.load(path);
  }
  ~BenchProgram() {
    benchmark::Shutdown();
    [pool_ release];
  }
  BenchProgram(const BenchProgram &) = delete;
  BenchProgram &operator=(const BenchProgram &) = delete;

  // Runs the benchmarks registered so far, reading the program's options.
  void run(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }

 private:
  NSAutoreleasePool *pool_;

 public:
  xhost::Host &host;
  RatioReporter reporter;
};

// A member's function from its class record, to be called through the pointer
// as compiled Xojo code calls it.
template <class Fn>
Fn memberFunction(const char *cls, xhost::MemberKind kind, const char *name) {
  return reinterpret_cast<Fn>(xhost::Host::get().member(cls, kind, name).function);
}

// Hand back the reference a raw member call returned (nil is no reference).
inline void unlockString(REALstring s) {
  static auto unlock = reinterpret_cast<void (*)(REALstring)>(xhost::Host::get().resolver()("REALUnlockString"));
  if (s) unlock(s);
}
inline void unlockObject(REALobject o) {
  static auto unlock = reinterpret_cast<void (*)(REALobject)>(xhost::Host::get().resolver()("REALUnlockObject"));
  if (o) unlock(o);
}
