// What each plug-in benchmark program does around its own benchmarks: one
// autorelease pool for the whole run, the host with the plug-ins loaded in
// order, and a run of the registered benchmarks that keeps their times for
// the ratios printed after the table. Objective-C++ only.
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
