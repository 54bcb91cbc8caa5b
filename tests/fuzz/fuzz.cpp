#include "fuzz.h"

#include "xhost/host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef TESSIK_SANITIZE
#include <sanitizer/common_interface_defs.h>
#endif

namespace fuzz {

// About one input in ten is pure random bytes; the others are a seed changed in several rounds.
// The indexing relies on number(n) staying below n.
std::string Mutator::next(const Harness &h) {
  if (h.seeds.empty() || number(10) == 0) {
    // One time in eight the length may reach 65535, otherwise 511; it may also be 0.
    std::string bytes(number(number(8) == 0 ? 65536 : 512), '\0');
    for (auto &c : bytes) c = static_cast<char>(number(256));
    return bytes;
  }
  std::string s = h.seeds[number(h.seeds.size())];
  // A max_mutations of 0 or less still gives one round; 8 gives 1 to 8.
  int rounds = 1 + int(number(uint64_t(std::max(1, h.max_mutations))));
  for (int r = 0; r < rounds; ++r) {
    // The + 1 lets an insert land at the very end and keeps the range above zero for an empty
    // string.
    size_t at = number(s.size() + 1);
    switch (number(10)) {
      case 0:
        // The modulo is needed because at may equal the size, which then wraps to byte 0.
        if (!s.empty()) s[at % s.size()] ^= static_cast<char>(1u << number(8));
        break;
      case 1:
        if (!s.empty()) s[at % s.size()] = static_cast<char>(number(256));
        break;
      case 2: {
        std::string bytes(1 + number(8), '\0');
        for (auto &c : bytes) c = static_cast<char>(number(256));
        s.insert(at, bytes);
        break;
      }
      case 3: s.erase(at, number(32)); break;
      case 4: {
        // substr makes a copy, so the string can be inserted into itself.
        size_t from = number(s.size() + 1);
        s.insert(at, s.substr(from, number(64)));
        break;
      }
      case 5: {
        const std::string &other = h.seeds[number(h.seeds.size())];
        size_t from = number(other.size() + 1);
        s.insert(at, other.substr(from, number(256)));
        break;
      }
      case 6:
        if (!h.tokens.empty()) s.insert(at, h.tokens[number(h.tokens.size())]);
        break;
      case 7: {
        // Swap two lines, or repeat one.
        std::vector<std::string> lines;
        // getline drops the newlines and the rebuild ends every line with one, so swapping the
        // lines of "a\nb" gives "b\na\n".
        std::istringstream in(s);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.size() < 2) break;
        size_t a = number(lines.size()), b = number(lines.size());
        if (number(2)) std::swap(lines[a], lines[b]);
        else lines.insert(lines.begin() + long(a), lines[b]);
        s.clear();
        for (auto &line : lines) s += line + "\n";
        break;
      }
      case 8: s.resize(at); break;
      case 9: {
        // A byte that means something to parsers: NUL, CR, quote, high bytes.
        static const char kSpecial[] = {'\0', '\r', '\n', '"', '\'', '(', ')', '\x80', '\xff', '&', '.', ','};
        // The count form of insert is used so that NUL goes in as a byte like the others.
        s.insert(at, 1, kSpecial[number(sizeof kSpecial)]);
        break;
      }
    }
  }
  return s;
}

namespace {

std::string g_name, g_keep_dir;

// The input being run, for the crash handler, the sanitizer's death callback
// and the watchdog. Never destroyed, since a sanitizer may stop the process
// from its exit handlers, after the destructors of globals have run; and
// only written to a file while an input runs, since a fault found after the
// last one (a leak reported at exit) is no fault of that input.
std::string &g_current = *new std::string;
std::atomic<bool> g_running{false};
// Held while the input is replaced; the watchdog takes it for good before it
// writes the input and ends the process.
std::mutex g_current_lock;

std::string hash_name(const std::string &input) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : input) h = (h ^ c) * 1099511628211ull;
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string keep(const std::string &input) {
  std::string path = g_keep_dir + "/" + g_name + "-" + hash_name(input);
  std::ofstream(path, std::ios::binary) << input;
  return path;
}

// Async-signal-safe: the path is made before the input runs.
char g_crash_path[4096];

void write_current() {
  if (!g_running) {
    static const char kText[] = "fuzz: no input was running: none kept\n";
    (void)!write(2, kText, sizeof kText - 1);
    return;
  }
  int fd = open(g_crash_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < g_current.size()) {
    ssize_t n = write(fd, g_current.data() + done, g_current.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  static const char kText[] = "fuzz: the input that crashed is kept in ";
  (void)!write(2, kText, sizeof kText - 1);
  (void)!write(2, g_crash_path, std::strlen(g_crash_path));
  (void)!write(2, "\n", 1);
}

#ifndef TESSIK_SANITIZE
void on_signal(int sig) {
  write_current();
  signal(sig, SIG_DFL);
  raise(sig);
}
#endif

// The limits every input runs under, as libFuzzer's -rss_limit_mb and
// -timeout: a watchdog thread looks at the process's resident memory and at
// how long the current input has run, and ends the process with the input
// kept as a finding once either passes its limit.
int64_t g_rss_limit_mb = 2048;
double g_timeout_seconds = 10;
std::atomic<int64_t> g_input_started_ns{0};  // 0 between inputs

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t resident_mb() {
  int fd = open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  char text[128] = {0};
  (void)!read(fd, text, sizeof text - 1);
  close(fd);
  long long size = 0, resident = 0;
  if (std::sscanf(text, "%lld %lld", &size, &resident) != 2) return 0;
  return resident * sysconf(_SC_PAGESIZE) >> 20;
}

int64_t peak_resident_mb() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss >> 10;
}

[[noreturn]] void limit_exceeded(const char *what, int status) {
  char text[160];
  std::snprintf(text, sizeof text, "fuzz: %s\n", what);
  (void)!write(2, text, std::strlen(text));
  g_current_lock.lock();
  write_current();
  _exit(status);
}

void start_watchdog() {
  std::thread([] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const int64_t rss = resident_mb();
      if (rss > g_rss_limit_mb) {
        char what[120];
        std::snprintf(what, sizeof what, "resident memory of %lld MB passes the limit of %lld MB", (long long)rss,
                      (long long)g_rss_limit_mb);
        limit_exceeded(what, 71);
      }
      const int64_t started = g_input_started_ns.load();
      if (started && double(now_ns() - started) / 1e9 > g_timeout_seconds) {
        char what[120];
        std::snprintf(what, sizeof what, "one input ran longer than the limit of %.0f s", g_timeout_seconds);
        limit_exceeded(what, 70);
      }
    }
  }).detach();
}

// Makes input the one the crash handlers keep, with the path it is kept at.
void set_current(const std::string &input) {
  std::string path = g_keep_dir + "/" + g_name + "-" + hash_name(input);
  std::lock_guard<std::mutex> hold(g_current_lock);
  g_current = input;
  std::snprintf(g_crash_path, sizeof g_crash_path, "%s", path.c_str());
}

// Marks the input set as running for as long as it lives.
struct Running {
  Running() { g_running = true; }
  ~Running() { g_running = false; }
};

struct Counts {
  std::map<std::string, int64_t> objects;
  int64_t strings = 0;
  size_t errors = 0;
};

Counts counts(xhost::Host &host) {
  return {host.live_objects(), host.live_strings(), host.reference_errors().size()};
}

// Runs one input; answers a description of the fault, or "".
std::string run_here(const Harness &h, const std::string &input) {
  xhost::Host &host = xhost::Host::get();
  // Taken before the run because the host outlives each input: only growth counts against this
  // one.
  Counts before = counts(host);
  try {
    xhost::AutoreleasePool pool;
    h.run(input);
  } catch (const Finding &f) {
    return f.what();
  } catch (const xhost::HostError &e) {
    // Other host errors and exceptions are normal answers to bad input and go on to the checks
    // below.
    if (std::string(e.what()).find("escaped from plug-in code") != std::string::npos) return e.what();
  } catch (const xhost::HostException &) {
  }
  if (xhost::Obj pending = host.take_pending_exception()) return "an exception was raised and never delivered";
  if (!h.check_references) return "";
  Counts after = counts(host);
  if (after.errors > before.errors) return "reference error: " + host.reference_errors().back();
  if (after.strings > before.strings || after.objects != before.objects) {
    // A class absent before reads as 0, so its first remaining object counts as a leak. Counts
    // that fell are no fault.
    for (auto &[cls, n] : after.objects)
      if (n > before.objects[cls]) return "host references left: " + host.leak_report();
    if (after.strings > before.strings) return "host strings left: " + host.leak_report();
  }
  return "";
}

enum class ChildResult { Passed, TimedOut, Fault };

ChildResult run_in_child(const Harness &h, const std::string &input, std::string &fault) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    fault = "fork failed";
    return ChildResult::Fault;
  }
  if (pid == 0) {
    alarm(unsigned(std::max(1.0, h.child_seconds)));
    signal(SIGALRM, SIG_DFL);
    start_watchdog();
    Running running;
    std::string f = run_here(h, input);
    if (!f.empty()) {
      std::fprintf(stderr, "fuzz: %s\n", f.c_str());
      std::fflush(stderr);
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChildResult::Passed;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return ChildResult::TimedOut;
  fault = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "exited with status " + std::to_string(WEXITSTATUS(status));
  return ChildResult::Fault;
}

std::vector<std::string> files_named(const std::vector<std::string> &paths) {
  std::vector<std::string> files;
  for (auto &p : paths) {
    if (std::filesystem::is_directory(p)) {
      std::vector<std::string> inside;
      for (auto &e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) inside.push_back(e.path().string());
      // Directory order is unspecified; sorting makes runs repeatable. Subdirectories are not
      // entered, and paths that don't exist are skipped.
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (std::filesystem::exists(p)) {
      files.push_back(p);
    }
  }
  return files;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char **argv, Harness h) {
  int64_t inputs = 1000;
  double seconds = 0;
  uint64_t seed = 1;
  std::vector<std::string> paths;
  g_keep_dir = ".";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: %s needs a value\n", h.name.c_str(), a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--inputs") inputs = std::atoll(value().c_str());
    else if (a == "--seconds") seconds = std::atof(value().c_str()), inputs = INT64_MAX;
    else if (a == "--seed") seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--keep") g_keep_dir = value();
    else if (a == "--rss-limit-mb") g_rss_limit_mb = std::atoll(value().c_str());
    else if (a == "--timeout") g_timeout_seconds = std::atof(value().c_str());
    else paths.push_back(a);
  }
  g_name = h.name;
#ifdef TESSIK_SANITIZE
  // The sanitizer reports the fault, then calls this.
  __sanitizer_set_death_callback(write_current);
#else
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(sig, on_signal);
#endif

  // Children have limits of their own: the parent, which only waits, none.
  if (h.child_seconds <= 0) start_watchdog();
  int64_t faults = 0, timeouts = 0, run = 0;
  auto one = [&](const std::string &input, const std::string &label) {
    set_current(input);
    std::string fault;
    if (h.child_seconds > 0) {
      // A script may loop for ever: an input that does is counted and kept
      // apart, as no fault of the plug-in.
      if (run_in_child(h, input, fault) == ChildResult::TimedOut) {
        ++timeouts;
        std::ofstream(g_keep_dir + "/timeout-" + g_name + "-" + hash_name(input), std::ios::binary) << input;
      }
    } else {
      Running running;
      g_input_started_ns = now_ns();
      fault = run_here(h, input);
      g_input_started_ns = 0;
    }
    ++run;
    if (fault.empty()) return;
    ++faults;
    std::fprintf(stderr, "%s: %s: %s\n  input kept in %s\n", h.name.c_str(), label.c_str(), fault.c_str(),
                 keep(input).c_str());
  };

  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::vector<std::string> kept = files_named(paths);
  for (auto &f : kept) one(read_file(f), f);
  for (auto &s : h.seeds) one(s, "seed");
  Mutator mutator(seed);
  for (int64_t n = 0; n < inputs; ++n) {
    if (seconds > 0 && elapsed() >= seconds) break;
    one(mutator.next(h), "input " + std::to_string(n) + " of seed " + std::to_string(seed));
  }
  double t = elapsed();
  std::printf("%s: %lld inputs (%zu kept cases, %zu seeds) in %.1f s, %.0f inputs/s, seed %llu", h.name.c_str(),
              (long long)run, kept.size(), h.seeds.size(), t, t > 0 ? run / t : 0.0, (unsigned long long)seed);
  if (h.child_seconds > 0) std::printf(", %lld timed out", (long long)timeouts);
  std::printf(", peak resident %lld MB (limit %lld MB), %lld faults\n", (long long)peak_resident_mb(),
              (long long)g_rss_limit_mb, (long long)faults);
  return faults ? 1 : 0;
}

}  // namespace fuzz
