// Stops a script that nests deeper than the thread's stack allows: the
// reader and the interpreter check it at each block, statement and
// expression they recurse into.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xscript {

class StackGuard {
 public:
  // Measures from the caller's frame: the stack left below it, less a margin
  // for the host and plug-in calls a script makes.
  StackGuard();
  // Throws ScriptError at `line` once the stack used since construction
  // passes the limit.
  void check(int line) const;

 private:
  uintptr_t start_;
  size_t limit_;
};

}  // namespace xscript
