// Shared pieces of the conversion tests: a fixture that loads the probe
// plug-in (Tessik's objects plus the TessikProbe class) and small helpers.
#pragma once

#include "debug_log.h"
#include "plugin_test.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace convert_test {

using xhost::Obj;
using xhost::Str;
using tessik_test::DebugLog;

class ProbeTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }

  template <class R, class... A>
  R probe(const char *member, A... args) {
    return host().call_shared<R>("TessikProbe", member, args...);
  }
  void probe(const char *member) { host().call_shared<void>("TessikProbe", member); }

  Str text(const std::string &bytes, uint32_t encoding) {
    return host().str_bytes(bytes.data(), bytes.size(), encoding);
  }
  std::string utf8(const Str &s) { return host().utf8(s); }

};

inline bool logged(const xhost::LogCapture &log, const std::string &line) {
  auto lines = log.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline int64_t countLogged(const xhost::LogCapture &log, const std::string &line) {
  auto lines = log.lines();
  return std::count(lines.begin(), lines.end(), line);
}

// UTF-16 units in machine order as bytes.
inline std::string unitsOf(const std::u16string &units) {
  return std::string(reinterpret_cast<const char *>(units.data()), units.size() * 2);
}

}  // namespace convert_test
