#include "kernel/solid/zm_WalkGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A walk over a tail of t nodes into a cycle of c nodes that misses the start
// (node 0) is found lost within about twice as many steps as there are nodes.
TEST(WalkGuard, FindsEveryCycleThatMissesTheStart) {
  for (int tail = 1; tail <= 6; ++tail) {
    for (int cycle = 1; cycle <= 9; ++cycle) {
      std::vector<int> next(static_cast<std::size_t>(tail + cycle));
      for (int i = 0; i + 1 < tail + cycle; ++i) {
        next[static_cast<std::size_t>(i)] = i + 1;
      }
      next.back() = tail;
      zm_WalkGuard<int> guard(&next[0]);
      int steps = 0;
      for (int node = next[0];; node = next[static_cast<std::size_t>(node)]) {
        ++steps;
        ASSERT_NE(node, 0);
        if (guard.isLost(&next[static_cast<std::size_t>(node)])) {
          break;
        }
        ASSERT_LE(steps, 2 * (tail + cycle) + 2) << tail << " " << cycle;
      }
    }
  }
}

TEST(WalkGuard, ARingThroughTheStartIsNeverLost) {
  std::vector<int> nodes(50);
  zm_WalkGuard<int> guard(&nodes[0]);
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      EXPECT_FALSE(guard.isLost(&nodes[i]));
    }
    guard = zm_WalkGuard<int>(&nodes[0]);  // back at the start: a new walk
  }
}

}  // namespace
