// The packed block outline: parents, heads and order survive counts that
// take several bytes (long heads, parents far back).
#include "kernel/formats/zm_BlockOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Block = zm_BlockOutline::Block;

TEST(BlockOutline, ParentsHeadsAndOrderOfBlocksNearAndFar) {
  zm_BlockOutline outline;
  EXPECT_EQ(outline.first(), zm_BlockOutline::none);
  // A head of 300 characters is too long for its length to fit in a single byte.
  const std::string longHead(300, 'h');
  const Block top = outline.open(zm_BlockOutline::root, "Frame Top");
  // Many children of one block put the last ones far from their parent.
  std::vector<Block> children;
  for (int i = 0; i < 1000; ++i) {
    children.push_back(outline.open(top, longHead + std::to_string(i)));
  }
  // The parent of inner is the block opened just before it, while the last child lies 999 long
  // heads behind top, so short and long distances are both read back. The empty head must come
  // back as empty and must not disturb the block after it.
  const Block inner = outline.open(children.back(), "");
  const Block second = outline.open(zm_BlockOutline::root, "Frame Second");

  EXPECT_EQ(outline.parent(top), zm_BlockOutline::root);
  EXPECT_EQ(outline.parent(zm_BlockOutline::root), zm_BlockOutline::none);
  EXPECT_EQ(outline.parent(children.back()), top);
  EXPECT_EQ(outline.head(children.back()), longHead + "999");
  EXPECT_EQ(outline.parent(inner), children.back());
  EXPECT_EQ(outline.head(inner), "");
  EXPECT_EQ(outline.parent(second), zm_BlockOutline::root);
  EXPECT_EQ(outline.find("Frame Second"), second);
  // A head is matched as a whole: "Frame" begins two of the heads but equals neither, so it finds
  // nothing.
  EXPECT_EQ(outline.find(longHead + "500"), children[500]);
  EXPECT_EQ(outline.find("Frame"), zm_BlockOutline::none);

  std::vector<Block> order;
  for (Block b = outline.first(); b != zm_BlockOutline::none; b = outline.next(b)) {
    order.push_back(b);
  }
  // Blocks come back in the order they were opened, which puts inner between its parent, the last
  // child, and second.
  std::vector<Block> expected{top};
  expected.insert(expected.end(), children.begin(), children.end());
  expected.push_back(inner);
  expected.push_back(second);
  EXPECT_EQ(order, expected);

  // After clear the outline answers like the fresh one at the start of the test.
  outline.clear();
  EXPECT_EQ(outline.first(), zm_BlockOutline::none);
}

}  // namespace
