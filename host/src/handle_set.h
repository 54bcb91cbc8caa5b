// A set of handles (addresses) for the host's reference tracking: open
// addressing with linear probing, so that a check, an insertion or an
// erasure touches one or two cache lines and allocates nothing once the
// table has grown. Erasure shifts the following entries back, leaving no
// tombstones behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xhost {

class HandleSet {
 public:
  bool contains(const void *handle) const {
    if (!handle) return false;
    for (size_t i = home(handle);; i = next(i)) {
      if (slots_[i] == handle) return true;
      if (!slots_[i]) return false;
    }
  }

  void insert(const void *handle) {
    if (!handle) return;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(handle);
    for (; slots_[i]; i = next(i))
      if (slots_[i] == handle) return;
    slots_[i] = handle;
    ++count_;
  }

  void erase(const void *handle) {
    if (!handle) return;
    size_t hole = home(handle);
    for (; slots_[hole] != handle; hole = next(hole))
      if (!slots_[hole]) return;
    // Entries after the hole whose home lies at or before it move into it.
    for (size_t i = next(hole); slots_[i]; i = next(i)) {
      size_t h = home(slots_[i]);
      bool stays = hole < i ? (hole < h && h <= i) : (hole < h || h <= i);
      if (stays) continue;
      slots_[hole] = slots_[i];
      hole = i;
    }
    slots_[hole] = nullptr;
    --count_;
  }

  size_t size() const { return count_; }

  template <class Fn>
  void for_each(Fn fn) const {
    for (const void *h : slots_)
      if (h) fn(h);
  }

 private:
  // Fibonacci hashing of the address without its alignment bits.
  size_t home(const void *handle) const {
    return size_t(((uintptr_t(handle) >> 3) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::vector<const void *> old(slots_.size() * 2, nullptr);
    old.swap(slots_);  // slots_ is now the empty table of twice the size
    --shift_;
    count_ = 0;
    for (const void *h : old)
      if (h) insert(h);
  }

  static constexpr unsigned kInitialBits = 10;
  std::vector<const void *> slots_ = std::vector<const void *>(size_t(1) << kInitialBits, nullptr);
  unsigned shift_ = 64 - kInitialBits;
  size_t count_ = 0;
};

}  // namespace xhost
