// The host's Dictionary against std::unordered_map: 10,000, 100,000 and
// 1,000,000 string keys inserted, then each looked up once, through the entry
// points plug-ins use ("XHDictionarySetValue", "XHDictionaryValue"). The keys
// are made before the clock starts, for both. Prints each time and the ratio
// (best of 5 rounds, 3 at a million keys) per size.
#include "xhost/host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using xhost::Host;
using xhost::Obj;

// Runs f once and returns its wall time in seconds, on a clock that never steps backwards.
template <class F>
double seconds(F &&f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Distinct for each i: 1 gives "Key-7919-odd", 2 gives "Key-15838-EVEN". The product is an int; at
// i = 99999 it is 791,892,081, but beyond about 271,000 keys it would overflow.
std::string key_text(int i) { return "Key-" + std::to_string(i * 7919) + (i % 2 ? "-odd" : "-EVEN"); }

struct Figures {
  double host_seconds, std_seconds;
};

// Best times of inserting and looking up `count` keys, or nothing when a
// key went missing.
bool measure(Host &host, int count, int rounds, Figures &best) {
  auto entry = [&](const char *name) { return host.resolver()(name); };
  auto set_value = reinterpret_cast<void (*)(REALobject, REALobject, REALobject)>(entry("XHDictionarySetValue"));
  auto value = reinterpret_cast<REALobject (*)(REALobject, REALobject)>(entry("XHDictionaryValue"));
  auto unlock = reinterpret_cast<void (*)(REALobject)>(entry("REALUnlockObject"));

  std::vector<std::string> texts;
  std::vector<Obj> keys;
  for (int i = 0; i < count; ++i) {
    texts.push_back(key_text(i));
    keys.push_back(host.variant_string(texts.back()));
  }
  Obj one = host.variant_integer(1);

  best = {1e9, 1e9};
  int64_t found_host = 0, found_std = 0;
  for (int round = 0; round < rounds; ++round) {
    Obj d = host.dictionary();
    found_host = 0;
    best.host_seconds = std::min(best.host_seconds, seconds([&] {
      for (auto &k : keys) set_value(d.get(), k.get(), one.get());
      for (auto &k : keys)
        if (REALobject v = value(d.get(), k.get())) {
          found_host++;
          unlock(v);
        }
    }));
    std::unordered_map<std::string, int64_t> m;
    found_std = 0;
    best.std_seconds = std::min(best.std_seconds, seconds([&] {
      for (auto &t : texts) m[t] = 1;
      for (auto &t : texts) found_std += m.count(t);
    }));
  }
  if (found_host != count || found_std != count) {
    std::fprintf(stderr, "dictionary_bench: found %lld and %lld of %d keys\n", (long long)found_host,
                 (long long)found_std, count);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  Host &host = Host::start();
  bool within = true;
  for (int count : {10000, 100000, 1000000}) {
    Figures best;
    if (!measure(host, count, count >= 1000000 ? 3 : 5, best)) return 1;
    const double ratio = best.host_seconds / best.std_seconds;
    within = within && ratio <= 5;
    std::printf("Dictionary, %d string keys inserted and looked up\n", count);
    std::printf("  host Dictionary     %8.1f ms\n", best.host_seconds * 1e3);
    std::printf("  std::unordered_map  %8.1f ms\n", best.std_seconds * 1e3);
    std::printf("  ratio               %8.2f (at most 5)\n", ratio);
  }
  return within ? 0 : 1;
}
