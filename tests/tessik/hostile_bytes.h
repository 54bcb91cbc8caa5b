// Bytes that attack readers of property lists, from the reports that found
// them, and what a refused input may leave resident.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tessik_test {

struct HostileBytes {
  const char *what;
  std::string bytes;
};

// The old serialized form declaring more than it holds, and text nested
// deeper than any stack holds; deepXML opens 100,000 of the given element.
inline std::vector<HostileBytes> HostilePropertyLists(const std::string &deepElement) {
  std::string deepXML = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (int i = 0; i < 100000; i++) deepXML += deepElement;
  return {
      {"old serialized form, 33 million entries declared", std::string("\x01\x05\x02\x00\x00\x00", 6)},
      {"old serialized form, a string of 2^32 units declared", std::string("\x01\x02\xFF\xFF\xFF\xFF\x41\x42", 8)},
      {"87,000 opening parentheses", std::string(87000, '(')},
      {"100,000 nested XML elements", deepXML},
  };
}

// Resident memory of this process, in bytes.
inline int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// What a refused input may leave resident: none of it is kept, but freed
// memory stays resident a while, under AddressSanitizer in its quarantine
// (256 MB by default).
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kMemoryLeftOver = int64_t(64 + 256) << 20;
#else
constexpr int64_t kMemoryLeftOver = int64_t(64) << 20;
#endif

}  // namespace tessik_test
