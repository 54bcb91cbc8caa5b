#pragma once

#include <stdint.h>

// A Boolean argument as the host passes it: one byte, True for any value but
// 0. Hand-written members take it as this, never as a C++ bool, whose values
// other than 0 and 1 are undefined (a compiler may then pass 2 on unchanged).
struct HostBoolean {
  uint8_t byte;
  operator bool() const { return byte != 0; }
};
