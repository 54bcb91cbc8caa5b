// Tessik's debug lines as a test reads them: DebugLog switches the hidden
// shared property Debugging of NSKeyedArchiverZRV on, then captures what is
// logged while it lives (the line announcing the switch is not captured).
//
//   DebugLog log(host());
//   Obj folder = ...;
//   EXPECT_TRUE(logged(log, "ZRV Debug: pathmode 3")) << log.text();
#pragma once

#include "xhost/host.h"

namespace tessik_test {

namespace detail {
struct DebuggingOn {
  explicit DebuggingOn(xhost::Host &host) { host.set_shared<bool>("NSKeyedArchiverZRV", "Debugging", true); }
};
}  // namespace detail

// Bases are made in order: Debugging is on before the capture starts.
class DebugLog : private detail::DebuggingOn, public xhost::LogCapture {
 public:
  explicit DebugLog(xhost::Host &host) : DebuggingOn(host) {}
};

}  // namespace tessik_test
