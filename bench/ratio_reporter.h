// The benchmarks' report: the usual table, then each figure as the ratio of
// a measured path's time to its baseline's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints the usual table and keeps each run's time per iteration by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> nanoseconds;
};

// "  <label>  <measured / baseline>"; nothing when either did not run.
inline void printRatio(const RatioReporter &r, const char *label, const std::string &measured,
                       const std::string &baseline) {
  auto m = r.nanoseconds.find(measured), b = r.nanoseconds.find(baseline);
  if (m == r.nanoseconds.end() || b == r.nanoseconds.end() || b->second <= 0) return;
  std::printf("  %-66s %8.2f\n", label, m->second / b->second);
}
