#include "stack_guard.h"

#include "lexer.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// Where the C library recorded the start of the main thread's stack.
extern "C" void *__libc_stack_end;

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
// unknown. Asked once a thread.
struct StackBounds {
  uintptr_t bottom = 0;
  size_t size = 0;
};

// The main thread's stack may grow to its resource limit below the top of
// its mapping, whose highest bytes hold the program's file name; the C
// library records where the stack proper begins, below the arguments and
// the environment. (The thread library would read /proc/self/maps for the
// same figures, at every start.)
StackBounds measure_main_stack() {
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
  const char *file_name = reinterpret_cast<const char *>(getauxval(AT_EXECFN));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(__libc_stack_end);
  if (!file_name || !begin) return {};
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t top = (reinterpret_cast<uintptr_t>(file_name) + std::strlen(file_name) + 1 + page - 1) & ~(page - 1);
  if (top < begin || top - begin >= limit.rlim_cur) return {};
  const uintptr_t bottom = top - limit.rlim_cur;
  return {bottom, size_t(begin - bottom)};
}

StackBounds measure_stack() {
  if (getpid() == gettid()) {
    StackBounds main = measure_main_stack();
    if (main.size) return main;
  }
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
