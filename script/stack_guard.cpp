#include "stack_guard.h"

#include "lexer.h"

#include <algorithm>
#include <pthread.h>

namespace xscript {

namespace {
constexpr size_t kMargin = size_t(1) << 20;        // for host calls and the error path
constexpr size_t kFallback = size_t(4) << 20;      // when the stack cannot be measured
constexpr size_t kMost = size_t(256) << 20;        // an unlimited stack still stops somewhere

uintptr_t here() {
  volatile char marker = 0;
  return reinterpret_cast<uintptr_t>(&marker);
}

// Bytes of stack below `from` on this thread, or 0 when unknown.
size_t stack_left(uintptr_t from) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void *low = nullptr;
  size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  uintptr_t bottom = reinterpret_cast<uintptr_t>(low);
  if (rc != 0 || from <= bottom || from - bottom > size) return 0;
  return from - bottom;
}
}  // namespace

StackGuard::StackGuard() : start_(here()) {
  size_t left = stack_left(start_);
  limit_ = left > 2 * kMargin ? std::min(left - kMargin, kMost) : kFallback;
  if (left && left <= 2 * kMargin) limit_ = left / 2;
}

void StackGuard::check(int line) const {
  uintptr_t now = here();
  if (now < start_ && start_ - now > limit_)
    throw ScriptError(line, "expected fewer nested blocks, calls and operators: the script nests too deeply");
}

}  // namespace xscript
