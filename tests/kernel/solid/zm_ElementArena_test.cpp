#include "kernel/solid/zm_ElementArena.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_ElementLink.h"
#include "kernel/solid/zm_IndexScratch.h"

namespace {

TEST(ElementArena, BlocksAreAlignedAndHandedOutAgainBySize) {
  void* block = zm_ElementArena::allocate(1000);
  EXPECT_TRUE(zm_ElementArena::contains(block));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
  zm_ElementArena::release(block, 1000);
  EXPECT_EQ(zm_ElementArena::allocate(1000), block);
  zm_ElementArena::release(block, 1000);
}

// Links are 32 bits whether the element is in the element range (a store's)
// or not (on the stack), and both kinds link to each other.
TEST(ElementArena, LinksReachElementsInAndOutsideTheRange) {
  zm_DataBase store;
  zm_Vertex* stored = store.tableOf<zm_Vertex>().create();
  zm_Half stray(1);
  zm_Edge strayEdge(1);
  EXPECT_TRUE(zm_ElementArena::contains(stored));
  EXPECT_FALSE(zm_ElementArena::contains(&stray));
  stray.setV(stored);
  stray.setPE(&strayEdge);
  stored->setOneH(&stray);
  EXPECT_EQ(stray.getV(), stored);
  EXPECT_EQ(stray.getPE(), &strayEdge);
  EXPECT_EQ(stored->getOneH(), &stray);
  EXPECT_EQ(sizeof(zm_ElementLink<zm_Half>), 4u);
  stray.setV(nullptr);
  EXPECT_EQ(stray.getV(), nullptr);
}

TEST(IndexScratch, LargeArraysGiveBackWhatWasRead) {
  zm_IndexScratch scratch;
  const std::size_t n = std::size_t{4} << 20;
  scratch.allocate(n);
  for (std::size_t i = 0; i < n; ++i) {
    scratch[i] = 7;
  }
  scratch.discardBelow(n / 2);
  EXPECT_EQ(scratch[0], 0);
  EXPECT_EQ(scratch[n / 2], 7);
  EXPECT_EQ(scratch[n - 1], 7);
}

}  // namespace
