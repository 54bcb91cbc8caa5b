// Start-up of plughost: whole-process time of `plughost run` on a one-line
// script against a bare GNUstep program that prints one line. Both run many
// times, interleaved so that a busy machine slows both alike; the figure is
// the ratio of the medians, and beside it the ratio of the fastest runs,
// which a busy machine disturbs least, and the ratio of the median processor
// times (user and system), which leave out the time spent waiting for a
// processor. The machine's load average before and after the runs follows,
// to tell a quiet measurement from a busy one. A second line gives the
// median of each pair's ratio, which drift between pairs leaves alone. All
// runs are held on the processor the benchmark starts on: on a machine of
// many virtual processors, ones that run at different speeds would otherwise
// decide the figure.
//   tessik_startup_bench [RUNS]
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Times {
  double wall, processor;  // milliseconds
};

// Milliseconds from spawn to exit, and of processor time, output discarded;
// negative on failure.
Times run_once(const std::vector<std::string> &argv) {
  std::vector<char *> args;
  for (auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (failed || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {-1, -1};
  auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// The one-minute load average, or -1 when unknown.
double load_average() {
  double load = -1;
  return getloadavg(&load, 1) == 1 ? load : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Holds this process, and so every process it spawns, on the processor it
// runs on now; false when it cannot.
bool stay_on_this_processor() {
  const int processor = sched_getcpu();
  if (processor < 0) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  const bool pinned = stay_on_this_processor();
  int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 100;
  std::string script = "/tmp/tessik-startup-" + std::to_string(getpid()) + ".xs";
  std::ofstream(script) << "Print \"hello\"\n";
  std::vector<std::string> plughost{TESSIK_PLUGHOST, "run", script}, baseline{TESSIK_BASELINE};
  std::vector<double> tool, bare, tool_processor, bare_processor, pair_ratios;
  double load_before = load_average();
  for (int i = 0; i < runs + 3; ++i) {
    Times t = run_once(plughost), b = run_once(baseline);
    if (t.wall < 0 || b.wall < 0) {
      std::fprintf(stderr, "tessik_startup_bench: %s failed\n", t.wall < 0 ? "plughost run" : "the baseline");
      std::remove(script.c_str());
      return 1;
    }
    if (i < 3) continue;  // the first runs warm the caches
    tool.push_back(t.wall), bare.push_back(b.wall), pair_ratios.push_back(t.wall / b.wall);
    tool_processor.push_back(t.processor), bare_processor.push_back(b.processor);
  }
  std::remove(script.c_str());
  double t = median(tool), b = median(bare);
  double tf = *std::min_element(tool.begin(), tool.end()), bf = *std::min_element(bare.begin(), bare.end());
  double tp = median(tool_processor), bp = median(bare_processor);
  std::printf("start-up, median of %d runs: plughost run of a one-line script %.1f ms, "
              "bare GNUstep program %.1f ms, ratio %.2f (fastest runs %.1f and %.1f ms, ratio %.2f; "
              "processor time %.1f and %.1f ms, ratio %.2f); load average %.1f before, %.1f after; %s\n",
              runs, t, b, t / b, tf, bf, tf / bf, tp, bp, tp / bp, load_before, load_average(),
              pinned ? "all on one processor" : "processors as the system chose");
  // Each pair ran back to back, so its ratio holds when the machine's speed
  // drifts between pairs.
  std::printf("start-up, median of the %d pairs' ratios (<= 1.15): %.2f\n", runs, median(pair_ratios));
  return 0;
}
