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

// The lowest address and size of this thread's stack, or {0, 0} when
// unknown. Asked once a thread: for the main thread the answer means reading
// /proc/self/maps.
struct StackBounds {
  uintptr_t bottom = 0;
  size_t size = 0;
};

StackBounds measure_stack() {
  StackBounds bounds;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return bounds;
  void *low = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) bounds = {reinterpret_cast<uintptr_t>(low), size};
  pthread_attr_destroy(&attr);
  return bounds;
}

// Bytes of stack below `from` on this thread, or 0 when unknown.
size_t stack_left(uintptr_t from) {
  thread_local const StackBounds bounds = measure_stack();
  if (bounds.size == 0 || from <= bounds.bottom || from - bounds.bottom > bounds.size) return 0;
  return from - bounds.bottom;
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
