// The set of handles behind the host's reference tracking, against
// std::set over address patterns that collide, wrap around the table's end
// and make it grow, erased in several orders.
#include "handle_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using xhost::HandleSet;

const void *at(uintptr_t address) { return reinterpret_cast<const void *>(address); }

struct Pattern {
  const char *name;
  uintptr_t first, step;
  size_t count;
};

// Every handle of the model is found, no other, and the sizes agree.
void ExpectSame(const HandleSet &set, const std::set<const void *> &model, const Pattern &p) {
  ASSERT_EQ(set.size(), model.size()) << p.name;
  for (size_t i = 0; i < p.count; ++i) {
    const void *h = at(p.first + i * p.step);
    EXPECT_EQ(set.contains(h), model.count(h) == 1) << p.name << " handle " << i;
  }
  size_t visited = 0;
  set.for_each([&](const void *h) {
    ++visited;
    EXPECT_EQ(model.count(h), 1u) << p.name;
  });
  EXPECT_EQ(visited, model.size()) << p.name;
}

TEST(HandleSet, AgreesWithAnOrderedSetThroughInsertionsAndErasures) {
  const Pattern patterns[] = {
      {"heap objects 80 bytes apart", 0x55550000a000, 80, 3000},
      {"pages, whose low bits are all equal", 0x7f0000000000, 4096, 3000},
      {"one apart", 0x1000, 8, 3000},
      {"near the top of the address space", uintptr_t(-1) - 8 * 3000, 8, 3000},
      {"huge strides", 0x10, uintptr_t(1) << 40, 600},
  };
  for (const Pattern &p : patterns) {
    std::vector<const void *> handles;
    for (size_t i = 0; i < p.count; ++i) handles.push_back(at(p.first + i * p.step));
    for (unsigned seed : {1u, 2u, 3u}) {
      HandleSet set;
      std::set<const void *> model;
      std::mt19937 random(seed);
      std::vector<const void *> order = handles;
      std::shuffle(order.begin(), order.end(), random);
      for (const void *h : order) set.insert(h), model.insert(h);
      set.insert(order.front());  // a second insertion changes nothing
      ExpectSame(set, model, p);
      // Erase half in another order, put some back, then erase everything.
      std::shuffle(order.begin(), order.end(), random);
      for (size_t i = 0; i < order.size() / 2; ++i) set.erase(order[i]), model.erase(order[i]);
      set.erase(order.front());  // erasing what is gone changes nothing
      ExpectSame(set, model, p);
      for (size_t i = 0; i < order.size() / 4; ++i) set.insert(order[i]), model.insert(order[i]);
      ExpectSame(set, model, p);
      std::shuffle(order.begin(), order.end(), random);
      for (const void *h : order) set.erase(h), model.erase(h);
      ExpectSame(set, model, p);
    }
  }
}

TEST(HandleSet, NullIsNeverAHandle) {
  HandleSet set;
  set.insert(nullptr);
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.contains(nullptr));
  set.erase(nullptr);
  EXPECT_EQ(set.size(), 0u);
}

}  // namespace
