// GUI 3D items: their kernel mark, geometry inherited down the tree, hit
// tests and picking, attaching to and leaving a scene.
#include "kernel/render/Ry3DItemBase.h"

#include <gtest/gtest.h>

#include "kernel/render/zm_ItemScene.h"

namespace {

// Items made through item() are owned by the made list, so a test that deletes one itself must
// erase it there first, or TearDown deletes it twice. The scene is a member and so outlives the
// items in the list.
class Items : public ::testing::Test {
 protected:
  void TearDown() override {
    // Children are made after their parents, so going backwards deletes them first. The delete
    // does not yet release an item's block; freeDeletedObjects does.
    for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    freeDeletedObjects();
  }
  Ry3DItemBase* item(int x, int y, int w, int h, Ry3DItemBase* parent = nullptr) {
    auto* i = new Ry3DItemBase(x, y, w, h);
    if (parent)
      Ry3DItemBase::addChild(i, parent, true);
    else
      Ry3DItemBase::attachToStage(&scene, i, true);
    made.push_back(i);
    return i;
  }
  Ry3DItemBase* pick(int x, int y) {
    std::vector<Ry3DItemBase*> hits;
    pick3DItems(&scene, hits, x, y);
    EXPECT_LE(hits.size(), 1u);
    return hits.empty() ? nullptr : hits[0];
  }

  zm_ItemScene scene;
  std::vector<Ry3DItemBase*> made;
};

TEST_F(Items, ANewItemIsAHiddenEnabledGUIModel) {
  // A width of 0 and a height of -5 are both raised to 1.
  Ry3DItemBase loose(3, 4, 0, -5);
  EXPECT_EQ(loose.getObjectType(), ZM_NONE);
  EXPECT_TRUE(loose.getClassName() == "Ry3DItemBase");
  EXPECT_EQ(loose.w, 1);
  EXPECT_EQ(loose.h, 1);
  EXPECT_FALSE(loose.visible);
  EXPECT_TRUE(loose.enabled);
  EXPECT_FALSE(loose.passToParent);
  EXPECT_EQ(loose.alpha, 255);
  EXPECT_EQ(loose.getEngine(), nullptr);
  for (int a : {-3, 0, 128, 255, 256, 1000}) {
    loose.setAlpha(a);
    EXPECT_EQ(loose.alpha, std::min(std::max(a, 0), 255));
  }
}

TEST_F(Items, ChildrenInheritPositionEnablingAndAlpha) {
  Ry3DItemBase* parent = item(20, 30, 100, 80);
  Ry3DItemBase* child = item(5, 6, 10, 10, parent);
  EXPECT_EQ(child->depth, 1);
  EXPECT_EQ(child->itemScene, &scene);
  EXPECT_EQ(child->absoluteX(), 25);
  EXPECT_EQ(child->absoluteY(), 36);
  // 128 * 128 / 255 is 64.25, cut to 64.
  parent->alpha = child->alpha = 128;
  EXPECT_EQ(child->effectiveAlpha(), 64);
  parent->setEnabled(false);
  EXPECT_FALSE(child->enabled) << "passed on to the children";
  // Set directly, the child's own flag is on again, yet the effective state also takes in the
  // parent, which is still off.
  child->enabled = true;
  EXPECT_FALSE(child->effectiveEnabled());
}

TEST_F(Items, HitTestsTakeTheDeepestVisibleItemAndHalfOpenEdges) {
  Ry3DItemBase* lower = item(0, 0, 100, 50);
  Ry3DItemBase* upper = item(50, 0, 100, 50);  // attached later: tried first
  Ry3DItemBase* child = item(10, 10, 20, 20, upper);
  // On the screen lower covers x 0 to 99, upper 50 to 149, and child 60 to 79 by 10 to 29. Left
  // and top edges belong to an item, right and bottom ones do not: (149, 49) hits upper but (150,
  // 10) nothing, and (80, 30) has just left the child.
  const struct {
    int x, y;
    Ry3DItemBase* hit;
  } cases[] = {
      {0, 0, lower},     {49, 49, lower},  {100, 10, upper}, {149, 49, upper},
      {150, 10, nullptr}, {60, 60, nullptr}, {60, 10, child}, {80, 30, upper},
      {70, 20, child},   {75, 25, child},
  };
  for (const auto& c : cases) EXPECT_EQ(pick(c.x, c.y), c.hit) << c.x << "," << c.y;
  child->visible = false;
  EXPECT_EQ(pick(70, 20), upper) << "hidden";
  upper->alpha = 0;
  EXPECT_EQ(pick(70, 20), lower) << "fully transparent";
  upper->alpha = 255;
  upper->visible = false;
  child->visible = true;
  EXPECT_EQ(pick(70, 20), lower) << "inside a hidden parent";
}

TEST_F(Items, RemovedAndDeletedItemsLeaveTheirSceneAndParent) {
  Ry3DItemBase* parent = item(0, 0, 100, 100);
  Ry3DItemBase* child = item(0, 0, 10, 10, parent);
  EXPECT_EQ(scene.items.size(), 2u);
  Ry3DItemBase::removeChild(child, parent);
  EXPECT_EQ(child->parentItem, nullptr);
  EXPECT_EQ(child->itemScene, nullptr);
  EXPECT_TRUE(parent->children.empty());
  EXPECT_EQ(scene.items.size(), 1u);
  Ry3DItemBase::addChild(child, parent, true);
  made.erase(made.begin() + 1);
  delete child;
  EXPECT_TRUE(parent->children.empty());
  EXPECT_EQ(scene.items.size(), 1u);
  EXPECT_EQ(pick(5, 5), parent);
}

TEST_F(Items, ChildrenOfADeletedItemNoLongerPointAtIt) {
  Ry3DItemBase* parent = item(20, 30, 100, 100);
  Ry3DItemBase* child = item(5, 5, 10, 10, parent);
  made.erase(made.begin());
  delete parent;
  freeDeletedObjects();  // the parent's block is gone now
  EXPECT_EQ(child->parentItem, nullptr);
  EXPECT_EQ(child->itemScene, nullptr);
  EXPECT_TRUE(scene.items.empty());
  // Without a parent the position is the item's own x again instead of 20 + 5.
  EXPECT_EQ(child->absoluteX(), 5);
  EXPECT_TRUE(child->effectiveEnabled());
  // (30, 40) lies where the child was while its parent lived, 25 to 34 by 35 to 44; without a
  // scene it can no longer be hit.
  EXPECT_EQ(pick(30, 40), nullptr);
}

}  // namespace
