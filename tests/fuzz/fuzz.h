// A small seeded fuzzer shared by the harnesses of this folder: inputs are
// seeds mutated by a generator of fixed seed, so a run is repeatable.
//
//   fuzz_NAME [--inputs N] [--seconds S] [--seed K] [--keep DIR]
//             [--rss-limit-mb M] [--timeout T] [FILE|DIR]...
// Files and folders named are run first, each file as one input (the kept
// regression cases); then N inputs (or as many as S seconds allow).
// An input that crashes the process, leaves a host reference behind, makes
// a harness report a fault, brings the resident memory past M MB (default
// 2048) or runs longer than T seconds (default 10) is written to DIR
// (default: the working folder) as NAME-<hash>, to be kept in
// tests/fuzz/regressions/NAME/; the two limits end the run, as libFuzzer's
// -rss_limit_mb and -timeout do. Harnesses that run each input in a child
// count the children that time out and keep their inputs as
// timeout-NAME-<hash>, apart from the faults.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz {

// Thrown by a harness for an input that shows a fault.
struct Finding : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Harness {
  std::string name;
  std::vector<std::string> seeds;
  std::vector<std::string> tokens;      // inserted whole by some mutations
  std::function<void(const std::string &input)> run;
  // Runs each input in a child process killed after this many seconds
  // (0: in this process). A child that times out is counted, no finding.
  double child_seconds = 0;
  // At most this many mutations make one input from a seed.
  int max_mutations = 8;
  // Checks that host references made by one input are gone after it.
  bool check_references = true;
};

// The mutations: bit flips, byte changes, insertions and deletions, copies
// within and between seeds, tokens, line swaps and truncation; now and then
// random bytes of random length.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : random_(seed) {}
  std::string next(const Harness &h);
  uint64_t number(uint64_t below) { return below ? random_() % below : 0; }

 private:
  std::mt19937_64 random_;
};

int main(int argc, char **argv, Harness harness);

}  // namespace fuzz
