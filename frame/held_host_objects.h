// Host objects held by counted holds: each object keeps one host reference
// while any hold on it lives and gives it back with the last. A platform
// callback that names an object by pointer, on any thread, takes a hold only
// on an object still held (TakeIfHeld) and hands it to the host's thread,
// which adopts it (Adopt); an object whose holds all went is never reached.
//
//   HostObjectHold hold = held.Take(context);    // on the host's thread
//   if (held.TakeIfHeld(pointer)) ...            // on any thread
//   HostObjectHold queued = held.Adopt(pointer); // back on the host's thread
//
// The counts are kept under a lock; the host references are made and given
// back on the host's thread only, where holds are made and let go.
#pragma once

#include "frame/entry_points.h"

#include <stddef.h>

#include <mutex>
#include <unordered_map>
#include <utility>

class HeldHostObjects;

// One hold on an object of the table; none for a nil object.
class HostObjectHold {
 public:
  HostObjectHold() = default;
  HostObjectHold(HeldHostObjects *table, void *object) : table_(table), object_(object) {}
  HostObjectHold(HostObjectHold &&other) noexcept : table_(other.table_), object_(other.object_) {
    other.object_ = nullptr;
  }
  HostObjectHold &operator=(HostObjectHold &&other) noexcept {
    std::swap(table_, other.table_);
    std::swap(object_, other.object_);
    return *this;
  }
  ~HostObjectHold();
  void *get() const { return object_; }

 private:
  HeldHostObjects *table_ = nullptr;
  void *object_ = nullptr;
};

class HeldHostObjects {
 public:
  // The object held once more.
  HostObjectHold Take(REALobject object) {
    if (!object) return HostObjectHold();
    std::lock_guard<std::mutex> locked(lock_);
    Entry &entry = entries_[object];
    if (!entry.holds++) entry.reference = HostObject<>::retain(object);
    return HostObjectHold(this, object);
  }
  // One more hold on an object still held, for Adopt to take over; true
  // for a nil object, which needs none.
  bool TakeIfHeld(void *object) {
    if (!object) return true;
    std::lock_guard<std::mutex> locked(lock_);
    auto entry = entries_.find(object);
    if (entry == entries_.end()) return false;
    entry->second.holds++;
    return true;
  }
  HostObjectHold Adopt(void *object) { return HostObjectHold(this, object); }

 private:
  friend class HostObjectHold;
  struct Entry {
    HostObject<> reference;
    size_t holds = 0;
  };
  void Give(void *object) {
    HostObject<> last;  // given back to the host after the lock
    std::lock_guard<std::mutex> locked(lock_);
    auto entry = entries_.find(object);
    if (--entry->second.holds) return;
    last = std::move(entry->second.reference);
    entries_.erase(entry);
  }
  std::mutex lock_;
  std::unordered_map<void *, Entry> entries_;
};

inline HostObjectHold::~HostObjectHold() {
  if (object_) table_->Give(object_);
}
