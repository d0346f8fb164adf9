/*
 * Builds small trees by hand and checks what they report about shape, order and data ownership
 * after each change. The tests work through the pointers that addChild hands back, change the tree
 * with calls such as deleteNode, moveNode and copySubtree, and compare walks, depths and heights
 * with written-out values. Two helpers turn the walks into lists of names, so a failed comparison
 * shows the whole order. Ownership is checked with a static count of live cells, which has to be 0
 * at the start and is read again once the tree has gone out of scope.
 */
#include "kernel/core/zm_Tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Passing nullptr asks nextChild for the first child, and passing a child asks for the one after
// it; nullptr coming back ends the loop. The result holds direct children only, in sibling order,
// and is empty for a leaf.
std::vector<std::string> childNames(const zm_TreeNode* parent) {
  std::vector<std::string> names;
  for (zm_TreeNode* child = parent->nextChild(nullptr); child; child = parent->nextChild(child))
    names.push_back(child->getName());
  return names;
}

// The same protocol over the whole tree, root first: the chain r, a, b gives {"r", "a", "b"}. The
// current node must stay in the tree during the walk, since the next step starts from it.
std::vector<std::string> nodeOrder(const zm_Tree& tree) {
  std::vector<std::string> names;
  for (zm_TreeNode* node = tree.nextNode(nullptr); node; node = tree.nextNode(node))
    names.push_back(node->getName());
  return names;
}

int nodeCount(const zm_Tree& tree) { return static_cast<int>(nodeOrder(tree).size()); }

// A data cell whose destructor must run; counts the cells alive.
struct Cell {
  // Shared by all cells, so a test that counts sets it to 0 first and lets its tree die before the
  // last check.
  static int alive;
  std::string text{"long enough to live on the heap, not in the string itself"};
  Cell() { ++alive; }
  ~Cell() { --alive; }
  // Has the shape of the void* deleter that setData takes. The cast back to Cell is what makes
  // delete run ~Cell.
  static void destroy(void* cell) { delete static_cast<Cell*>(cell); }
};
int Cell::alive = 0;

}  // namespace

TEST(zm_Tree, NewTreeHasOnlyItsRoot) {
  zm_Tree tree("r");
  zm_TreeNode* root = tree.getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "r");
  EXPECT_EQ(root->getDepth(), 0);
  EXPECT_EQ(root->getHeight(), 0);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(root->getSiblingIndex(), 0);
  EXPECT_EQ(nodeCount(tree), 1);
  // The capture has to exist before Print runs, or the lines would not be collected.
  zm_ReportCapture capture;
  tree.Print();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"(r, 0)"}));
}

TEST(zm_Tree, DepthsAndHeightsFollowAddsAndPrintShowsThem) {
  zm_Tree tree("r");
  zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
  zm_TreeNode* b = tree.addChild(a, "b");
  // Height is the greatest depth in a node's subtree, counted from the root of the tree and not
  // from the node itself: in the chain r, a, b all three give 2, although b is a leaf.
  EXPECT_EQ(tree.getRoot()->getHeight(), 2);
  EXPECT_EQ(a->getHeight(), 2);
  EXPECT_EQ(b->getDepth(), 2);
  EXPECT_EQ(b->getHeight(), 2);
  zm_ReportCapture capture;
  tree.Print();
  // One tab per level of depth, then the name and the height. The number is not the depth: r lies
  // at depth 0 and prints 2.
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"(r, 2)", "\t(a, 2)", "\t\t(b, 2)"}));
}

TEST(zm_Tree, DeletingANodeRemovesItsSubtreeAndLowersHeights) {
  zm_Tree tree("r");
  zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
  zm_TreeNode* b = tree.addChild(a, "b");
  zm_TreeNode* c = tree.addChild(a, "c");
  tree.addChild(b, "d");
  // One call takes a, b, c and d; the root's height falls from 3, the depth of d, to 0.
  EXPECT_TRUE(tree.deleteNode(a));
  EXPECT_EQ(nodeOrder(tree), (std::vector<std::string>{"r"}));
  EXPECT_FALSE(tree.contains(a));
  EXPECT_FALSE(tree.contains(c));  // stale pointers are recognised without being read
  EXPECT_EQ(tree.getRoot()->getChildCount(), 0);
  EXPECT_EQ(tree.getRoot()->getHeight(), 0);
}

TEST(zm_Tree, RefusesToDeleteTheRootOrForeignNodes) {
  zm_Tree tree("r");
  zm_Tree other("o");
  zm_TreeNode* foreign = other.addChild(other.getRoot(), "x");
  EXPECT_FALSE(tree.deleteNode(tree.getRoot()));
  EXPECT_FALSE(tree.deleteNode(foreign));
  EXPECT_FALSE(tree.deleteNode(nullptr));
  EXPECT_EQ(nodeCount(tree), 1);
  EXPECT_EQ(nodeCount(other), 2);
  // A parent from another tree is refused too, with nullptr in place of a new node.
  EXPECT_EQ(tree.addChild(foreign, "y"), nullptr);
}

TEST(zm_Tree, MoveNodeRefusesCyclesAndResetsDepths) {
  zm_Tree tree("r");
  zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
  zm_TreeNode* b = tree.addChild(a, "b");
  zm_TreeNode* c = tree.addChild(b, "c");
  // The first argument is the new parent, the second the node to move. Putting a under its child
  // b, its grandchild c or itself would close a loop cut off from the root, and the root itself
  // cannot move. The height of 3 afterwards shows that the chain is intact.
  EXPECT_FALSE(tree.moveNode(b, a));
  EXPECT_FALSE(tree.moveNode(c, a));
  EXPECT_FALSE(tree.moveNode(a, a));
  EXPECT_FALSE(tree.moveNode(a, tree.getRoot()));
  EXPECT_EQ(a->getHeight(), 3);

  // Lifting b from depth 2 to 1 takes c along from 3 to 2. Without its subtree a falls back to
  // height 1, its own depth, and b joins the root's children behind a.
  EXPECT_TRUE(tree.moveNode(tree.getRoot(), b));
  EXPECT_EQ(b->getParent(), tree.getRoot());
  EXPECT_EQ(b->getDepth(), 1);
  EXPECT_EQ(c->getDepth(), 2);
  EXPECT_EQ(b->getHeight(), 2);
  EXPECT_EQ(a->getHeight(), 1);
  EXPECT_EQ(childNames(tree.getRoot()), (std::vector<std::string>{"a", "b"}));
}

TEST(zm_Tree, MovesAmongSiblings) {
  struct Case {
    bool forward;
    int steps;
    const char* moved;
    std::vector<std::string> order;
  };
  // Forward is toward the first child, backward toward the last. Too many steps stop at the end (9
  // take y to the front), 0 changes nothing, and a negative count goes all the way in that
  // direction: forward -1 carries z past both y and x.
  const Case cases[] = {
      {true, 1, "z", {"x", "z", "y"}},  {true, -1, "z", {"z", "x", "y"}},
      {true, 9, "y", {"y", "x", "z"}},  {true, 0, "z", {"x", "y", "z"}},
      {false, 5, "x", {"y", "z", "x"}}, {false, 1, "x", {"y", "x", "z"}},
      {false, -2, "y", {"x", "z", "y"}}, {false, 1, "z", {"x", "y", "z"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh tree, so its starting order is x, y, z whatever the case before did.
    zm_Tree tree("r");
    for (const char* name : {"x", "y", "z"}) tree.addChild(tree.getRoot(), name);
    zm_TreeNode* node = tree.findByName(c.moved);
    if (c.forward)
      tree.moveForward(c.steps, node);
    else
      tree.moveBackward(c.steps, node);
    EXPECT_EQ(childNames(tree.getRoot()), c.order)
        << (c.forward ? "forward " : "backward ") << c.steps << " " << c.moved;
  }
}

TEST(zm_Tree, SiblingNavigation) {
  zm_Tree tree("r");
  zm_TreeNode* x = tree.addChild(tree.getRoot(), "x");
  zm_TreeNode* y = tree.addChild(tree.getRoot(), "y");
  EXPECT_EQ(x->nextSibling(), y);
  EXPECT_EQ(y->nextSibling(), nullptr);
  EXPECT_EQ(y->previousSibling(), x);
  EXPECT_EQ(x->previousSibling(), nullptr);
  EXPECT_EQ(tree.getRoot()->nextSibling(), nullptr);
  EXPECT_EQ(y->getSiblingIndex(), 1);
  // The last child and a node that is no child at all both give nullptr, so a caller cannot tell
  // the end of the list from a wrong argument.
  EXPECT_EQ(tree.getRoot()->nextChild(y), nullptr);
  EXPECT_EQ(tree.getRoot()->nextChild(tree.getRoot()), nullptr);  // not a child
  EXPECT_EQ(x->nextChild(nullptr), nullptr);
}

TEST(zm_Tree, FindByNameReturnsTheEarlierMadeNode) {
  zm_Tree tree("r");
  zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
  zm_TreeNode* first = tree.addChild(a, "same");
  tree.addChild(tree.getRoot(), "same");
  // The later "same" lies higher, at depth 1 against 2, so a search going level by level would
  // return the wrong node.
  EXPECT_EQ(tree.findByName("same"), first);
  EXPECT_EQ(tree.findByName("none"), nullptr);
}

TEST(zm_Tree, CopySubtreeSharesDataWithoutOwningIt) {
  zm_Tree source("s");
  zm_TreeNode* a = source.addChild(source.getRoot(), "a");
  zm_TreeNode* b = source.addChild(a, "b");
  zm_TreeNode* c = source.addChild(b, "c");
  int cells[3] = {1, 2, 3};
  // The array elements are not heap blocks, so a and b must not own them; only c owns its data.
  a->setData(&cells[0], false);
  b->setData(&cells[1], false);
  c->setData(std::malloc(16), true);

  zm_Tree target("t");
  zm_TreeNode* under = target.addChild(target.getRoot(), "under");
  zm_TreeNode* copy = target.copySubtree(under, a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nodeOrder(target), (std::vector<std::string>{"t", "under", "a", "b", "c"}));
  const zm_TreeNode* originals[] = {a, b, c};
  for (const zm_TreeNode* original : originals) {
    zm_TreeNode* made = target.findByName(original->getName());
    EXPECT_TRUE(target.contains(made));
    // The pointer is shared, not the contents copied, so the source's data has to outlive any read
    // through the copy.
    EXPECT_EQ(made->getData(), original->getData());
    EXPECT_FALSE(made->getOwnsData());
  }
  EXPECT_EQ(copy->getDepth(), 2);
  // The copy hangs below "under": a at depth 2, b at 3 and c at 4, which becomes the root's
  // height.
  EXPECT_EQ(target.getRoot()->getHeight(), 4);
  // Deleting the copy must leave the source's owned block alone (the
  // sanitizer would see a double free otherwise).
  EXPECT_TRUE(target.deleteNode(copy));
  EXPECT_NE(c->getData(), nullptr);
}

TEST(zm_Tree, CopyingASubtreeUnderItselfStops) {
  zm_Tree tree("r");
  zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
  zm_TreeNode* b = tree.addChild(a, "b");
  // The new parent b lies inside the subtree being copied. Only the a and b present at the start
  // may be copied; following b's new child as well would never end.
  ASSERT_NE(tree.copySubtree(b, a), nullptr);
  EXPECT_EQ(nodeOrder(tree), (std::vector<std::string>{"r", "a", "b", "a", "b"}));
  EXPECT_EQ(tree.getRoot()->getHeight(), 4);
  EXPECT_EQ(tree.copySubtree(b, nullptr), nullptr);
}

TEST(zm_Tree, OwnedDataIsReleasedWithItsNode) {
  Cell::alive = 0;
  {
    zm_Tree tree("r");
    zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
    zm_TreeNode* b = tree.addChild(a, "b");
    a->setData(new Cell, &Cell::destroy);
    b->setData(new Cell, &Cell::destroy);
    tree.getRoot()->setData(new Cell, &Cell::destroy);
    tree.addChild(tree.getRoot(), b);  // borrows b's cell
    EXPECT_EQ(Cell::alive, 3);
    // Frees the cells of a and b and leaves the root's. The node made from b stays, holding a
    // pointer to a dead cell: it must not be read from here on, nor freed again when the tree
    // ends.
    tree.deleteNode(a);
    EXPECT_EQ(Cell::alive, 1);
    tree.addChild(tree.getRoot(), "raw")->setData(std::malloc(8), true);
  }
  EXPECT_EQ(Cell::alive, 0);
}

TEST(zm_Tree, TypedDataIsDeletedAsItsOwnTypeWithItsNodeOrTree) {
  Cell::alive = 0;
  {
    zm_Tree tree("r");
    zm_TreeNode* a = tree.addChild(tree.getRoot(), "a");
    // The unique_ptr carries the type, so no deleter has to be named, and the cell passes to the
    // node.
    a->setData(std::make_unique<Cell>());
    tree.addChild(a, "b")->setData(std::make_unique<Cell>());
    tree.addChild(tree.getRoot(), "c")->setData(std::make_unique<Cell>());
    EXPECT_TRUE(a->getOwnsData());
    // The temporary Cell raises the count only until this statement ends, so the next line still
    // sees 3.
    EXPECT_EQ(static_cast<Cell*>(a->getData())->text.size(), Cell().text.size());
    EXPECT_EQ(Cell::alive, 3);
    tree.deleteNode(a);  // a and b go with their cells
    EXPECT_EQ(Cell::alive, 1);
  }
  EXPECT_EQ(Cell::alive, 0) << "the tree's end frees the cells of the nodes left";
}

TEST(zm_Tree, AddChildFromSourceTakesNameAndDataButNotOwnership) {
  zm_Tree tree("r");
  zm_TreeNode* source = tree.addChild(tree.getRoot(), "src");
  source->setData(std::malloc(4), true);
  zm_TreeNode* borrowed = tree.addChild(tree.getRoot(), source);
  EXPECT_EQ(borrowed->getName(), "src");
  EXPECT_EQ(borrowed->getData(), source->getData());
  EXPECT_FALSE(borrowed->getOwnsData());
  // The cast states which addChild is meant, the one taking a source node.
  EXPECT_EQ(tree.addChild(tree.getRoot(), static_cast<const zm_TreeNode*>(nullptr)), nullptr);
}

TEST(zm_Tree, ClearLeavesANewRoot) {
  zm_Tree tree("r");
  tree.addChild(tree.getRoot(), "a");
  tree.clear("fresh");
  EXPECT_EQ(nodeOrder(tree), (std::vector<std::string>{"fresh"}));
}

TEST(zm_Tree, DerivedTreeMakesItsOwnNodes) {
  struct TaggedNode : zm_TreeNode {
    using zm_TreeNode::zm_TreeNode;
    std::string tag{"a tag long enough to need the heap to be stored"};
  };
  struct TaggedTree : zm_Tree {
    // While the zm_Tree constructor runs, a virtual call reaches zm_Tree's own makeNode, so the
    // root made there cannot be a TaggedNode. Calling clear from this body replaces it through the
    // override.
    TaggedTree() : zm_Tree("base") { clear("tagged"); }
    zm_TreeNode* makeNode(const std::string& name, zm_TreeNode* parent) override {
      return new TaggedNode(this, name, parent);
    }
  };
  TaggedTree tree;
  zm_TreeNode* child = tree.addChild(tree.getRoot(), "c");
  EXPECT_NE(dynamic_cast<TaggedNode*>(child), nullptr);
  EXPECT_NE(dynamic_cast<TaggedNode*>(tree.getRoot()), nullptr);
}
