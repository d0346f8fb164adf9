#include "kernel/solid/zm_ElementArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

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

// Freed blocks wait by size, the last freed handed out first, whatever the
// order in which sizes come and go; a size never freed gets new memory.
TEST(ElementArena, FreedBlocksOfManySizesAreHandedOutEachBySize) {
  const std::vector<std::size_t> sizes = {64, 1000, 96, 4096, 1, 64 * 1024, 3 << 20};
  std::vector<std::vector<void*>> blocks(sizes.size());
  for (int round = 0; round < 3; ++round) {
    for (std::size_t s = 0; s < sizes.size(); ++s) {
      blocks[s].push_back(zm_ElementArena::allocate(sizes[s]));
    }
  }
  // Handed back across the sizes, the middle ones first.
  for (std::size_t s : {3u, 0u, 6u, 1u, 5u, 2u, 4u}) {
    for (void* block : blocks[s]) zm_ElementArena::release(block, sizes[s]);
  }
  for (std::size_t s : {6u, 0u, 2u, 4u, 1u, 3u, 5u}) {
    for (auto block = blocks[s].rbegin(); block != blocks[s].rend(); ++block) {
      EXPECT_EQ(zm_ElementArena::allocate(sizes[s]), *block) << sizes[s];
    }
  }
  void* fresh = zm_ElementArena::allocate(777);
  for (const std::vector<void*>& ofSize : blocks) {
    for (void* block : ofSize) EXPECT_NE(fresh, block);
  }
  zm_ElementArena::release(fresh, 777);
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    for (void* block : blocks[s]) zm_ElementArena::release(block, sizes[s]);
  }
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

// Each stray element leaves the list when it dies, and with the last one the
// list's memory goes back.
TEST(ElementArena, DeadStraysLeaveTheListAndItsMemory) {
  zm_DataBase store;
  zm_Half* stored = store.tableOf<zm_Half>().create();
  const std::size_t countBefore = zm_ElementArena::strayCount.load();
  const std::size_t bytesBefore = zm_ElementArena::strayBytesHeld();
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<zm_Half>> strays;
    for (int i = 0; i < 200000; ++i) {
      strays.push_back(std::make_unique<zm_Half>(i + 1));
      stored->setNH(strays.back().get());
      ASSERT_EQ(stored->getNH(), strays.back().get());
    }
    stored->setNH(nullptr);
    EXPECT_EQ(zm_ElementArena::strayCount.load(), countBefore + 200000);
    EXPECT_GT(zm_ElementArena::strayBytesHeld(), bytesBefore + 200000 * sizeof(void*));
    // Half of them die: their places are handed out again.
    for (std::size_t i = 0; i < strays.size(); i += 2) {
      strays[i].reset();
    }
    EXPECT_EQ(zm_ElementArena::strayCount.load(), countBefore + 100000);
    zm_Half newcomer(1);
    stored->setNH(&newcomer);
    EXPECT_EQ(stored->getNH(), &newcomer);
    EXPECT_EQ(stored->getNH()->getID(), 1);
    stored->setNH(strays[1].get());
    EXPECT_EQ(stored->getNH(), strays[1].get());
    stored->setNH(nullptr);
  }
  EXPECT_EQ(zm_ElementArena::strayCount.load(), countBefore);
  EXPECT_LE(zm_ElementArena::strayBytesHeld(), bytesBefore + 4096);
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
