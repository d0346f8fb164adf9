/*
 * Exercises block storage that hands out raw pointers: growing must not move an object, and each
 * construction must be matched by one destruction. The first two tests drive the container
 * directly with an object that counts its live copies in a static, so a test must let its
 * container go before the next one reads that count. The last test repeats the address check
 * through zm_DataBase, where ids begin at 1 and the pointer at index n belongs to id n + 1.
 */
#include "kernel/solid/zm_ElementBlocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kernel/solid/zm_DataBase.h"

namespace {

// Counts live objects, so that every construction is matched by one
// destruction.
struct Counted {
  explicit Counted(int v) : value(v) { ++live; }
  ~Counted() { --live; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  int value;
  std::unique_ptr<int> owned = std::make_unique<int>(7);  // leaks show under ASan
  static int live;
};
int Counted::live = 0;

TEST(ElementBlocks, SlotsKeepTheirAddressesWhileTheStoreGrows) {
  zm_ElementBlocks<Counted> blocks;
  std::vector<Counted*> seen;
  for (int i = 0; i < 5000; ++i) {
    seen.push_back(blocks.emplaceBack(i));
  }
  ASSERT_EQ(blocks.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(blocks.at(std::size_t(i)), seen[std::size_t(i)]);
    EXPECT_EQ(seen[std::size_t(i)]->value, i);
  }
  int expected = 0;
  blocks.forEach([&expected](Counted& c) { EXPECT_EQ(c.value, expected++); });
  EXPECT_EQ(expected, 5000);
  EXPECT_EQ(Counted::live, 5000);
}

TEST(ElementBlocks, ShrinkingAndClearingDestroyEveryObjectOnce) {
  {
    zm_ElementBlocks<Counted> blocks;
    for (int i = 0; i < 100; ++i) {
      blocks.emplaceBack(i);
    }
    // Across block borders (32, 64) down to empty and up again.
    for (int i = 0; i < 100; ++i) {
      blocks.popBack();
    }
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(Counted::live, 0);
    Counted* first = blocks.emplaceBack(41);
    EXPECT_EQ(blocks.at(0), first);
    // Reserved room must hold no constructed objects: the one object here and the 69 added below
    // make 70 live ones, not 1000.
    blocks.reserve(1000);
    for (int i = 1; i < 70; ++i) {
      blocks.emplaceBack(i);
    }
    EXPECT_EQ(blocks.at(69)->value, 69);
    EXPECT_EQ(Counted::live, 70);
    blocks.clear();
    EXPECT_EQ(Counted::live, 0);
    blocks.emplaceBack(3);
  }
  EXPECT_EQ(Counted::live, 0);
}

// The store of a solid keeps each element at one address through erasing,
// reusing the id, resizing and copying.
TEST(ElementBlocks, StoreElementsStayPutThroughEraseReuseAndCopy) {
  zm_DataBase store;
  std::vector<zm_Half*> halves;
  for (int i = 0; i < 300; ++i) {
    halves.push_back(store.newHalf());
  }
  // Id 100 is at index 99. The erased slot keeps its memory, so the old pointer may still be asked
  // about, and the next newHalf takes this slot again instead of adding a 301st.
  ASSERT_TRUE(store.eraseHalf(100));
  EXPECT_FALSE(store.hasHalf(halves[99]));
  EXPECT_EQ(store.newHalf(), halves[99]);
  EXPECT_EQ(store.halfById(250), halves[249]);
  store.resizeTables(-1, 200, -1, -1);
  EXPECT_EQ(store.halfCount(), 200);
  EXPECT_EQ(store.halfById(200), halves[199]);
  zm_DataBase copy;
  copy.copyFrom(store);
  EXPECT_TRUE(copy.compare(store));
  EXPECT_EQ(copy.halfCount(), 200);
  EXPECT_NE(copy.halfById(7), store.halfById(7));
  store.clearAll();
  EXPECT_EQ(store.halfCount(), 0);
  EXPECT_EQ(store.newHalf()->getID(), 1);
}

}  // namespace
