// 2D items: tree, geometry and transform, chains, hit tests, invalidation
// and captions.
#include "gui/scene2d/Ry2DItem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/scene2d/Ry2DScene.h"

namespace {

// The vector holds left, top, right, bottom, with right and bottom one past the last pixel. A
// vector lets a single EXPECT_EQ compare all four and print them on a mismatch.
std::vector<int> bounds(const Ry2DItemBase& item) {
  int r[4];
  item.screenBounds(r);
  return {r[0], r[1], r[2], r[3]};
}

std::vector<int> dirty(const Ry2DScene& s) {
  return {s.dirtyLeft, s.dirtyTop, s.dirtyRight, s.dirtyBottom};
}

// Left and top lie beyond right and bottom, so uniting this area with a rectangle gives exactly
// that rectangle. That holds only while coordinates stay between 0 and 1000, as they do here. The
// zeros a new scene starts with would instead stretch the area to the origin.
void emptyDirty(Ry2DScene& s) { s.dirtyLeft = s.dirtyTop = 1000, s.dirtyRight = s.dirtyBottom = 0; }

TEST(Item2D, ANewItemIsFreeInvisibleAndAtLeastOnePixel) {
  Ry2DItem item(5, 10, 20, 0, 0);
  EXPECT_EQ(item.className, "Ry2DItem");
  // The first constructor argument is the key, not a coordinate. The width and height of 0 come
  // out as 1.
  EXPECT_EQ((std::vector<int>{item.x, item.y, item.w, item.h, item.zKey}),
            (std::vector<int>{10, 20, 1, 1, 5}));
  EXPECT_FALSE(item.visible);
  EXPECT_EQ(item.getScene(), nullptr);
  EXPECT_EQ(item.getEngine(), nullptr);
}

TEST(Item2D, ScreenBoundsOfAnUnrotatedItem) {
  Ry2DItem item(0, 10, 20, 30, 40);
  // The position is not part of the matrix: the item stands at (10, 20), yet m2 and m5 are 0.
  EXPECT_EQ((std::vector<double>{item.m0, item.m1, item.m2, item.m3, item.m4, item.m5}),
            (std::vector<double>{1, 0, 0, 0, 1, 0}));
  // The box runs from (10, 20) to (40, 60), and the bounds add two pixels on each side: 10 - 2 =
  // 8, 18, 42 and 60 + 2 = 62.
  EXPECT_EQ(bounds(item), (std::vector<int>{8, 18, 42, 62}));
}

TEST(Item2D, RotationTurnsAboutTheCentre) {
  Ry2DItem item(0, 0, 0, 10, 20);
  item.rotation = 90;
  // The field was written directly, so the matrix has to be recomputed before points are mapped.
  item.updateMatrix();
  RyPoint2D a = item.localToScreen(0, 0), b = item.localToScreen(10, 20);
  // The centre is (5, 10). A quarter turn makes the 10 x 20 box 20 wide and 10 high, so x spans 5
  // - 10 to 5 + 10 and y spans 10 - 5 to 10 + 5. Taking the minimum and maximum keeps the check
  // independent of the direction of the turn.
  EXPECT_NEAR(std::min(a.x, b.x), -5, 1e-4);
  EXPECT_NEAR(std::max(a.x, b.x), 15, 1e-4);
  EXPECT_NEAR(std::min(a.y, b.y), 5, 1e-4);
  EXPECT_NEAR(std::max(a.y, b.y), 15, 1e-4);
  RyPoint2D back = item.screenToLocal(a.x, a.y);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(Item2D, ChainsMultiplyOpacityAndAndFlags) {
  Ry2DItem parent(0, 5, 6, 50, 50), child(0, 1, 2, 5, 5);
  parent.addChild(&child, true);
  parent.opacity = 128;
  child.opacity = 128;
  // The two opacities are multiplied and scaled back down: 128 under 128 leaves 64. With 1 under
  // 128 the product falls below one step and becomes 0.
  EXPECT_EQ(child.effectiveOpacity(), 64);
  child.opacity = 1;
  EXPECT_EQ(child.effectiveOpacity(), 0);
  // Positions add up along the chain: 5 + 1 = 6 and 6 + 2 = 8.
  EXPECT_EQ(child.absoluteX(), 6);
  EXPECT_EQ(child.absoluteY(), 8);
  EXPECT_FALSE(child.effectiveVisible()) << "the parent is not shown";
  parent.visible = true;
  EXPECT_TRUE(child.effectiveVisible());
  parent.setEnabled(false);
  // Visibility is worked out by asking the ancestors, whereas disabling writes into the child's
  // own field.
  EXPECT_FALSE(child.enabled) << "the flag goes down the subtree";
  parent.clipChildren = true;
  EXPECT_TRUE(child.hasClippingAncestor());
  // The item's own flag does not count, only those of the items above it.
  EXPECT_FALSE(parent.hasClippingAncestor());
}

TEST(Item2D, AddChildRefusesAnItemThatHasAParentOrAScene) {
  // Declared first, the scene is destroyed last, so it outlives b, which is still in it when the
  // test ends.
  Ry2DScene scene;
  Ry2DItem a(0, 0, 0, 5, 5), b(0, 0, 0, 5, 5), c(0, 0, 0, 5, 5);
  a.addChild(&c, true);
  // The refusal is silent: c stays with its first parent, and the caller gets no error.
  b.addChild(&c, true);
  EXPECT_EQ(c.parent, &a);
  EXPECT_TRUE(scene.addItem(&b));
  a.addChild(&b, true);
  // As a root item of a scene, b can't become a child as well, so a keeps c as its single child.
  EXPECT_EQ(b.parent, nullptr);
  EXPECT_EQ(a.children.size(), 1u);
}

TEST(Item2D, RemoveChildOfANonChildChangesNothing) {
  Ry2DItem a(0, 0, 0, 5, 5), b(0, 0, 0, 5, 5), c(0, 0, 0, 5, 5);
  a.addChild(&c, true);
  // The argument comes back even though nothing was removed, so the return value does not tell
  // whether the item was a child.
  EXPECT_EQ(b.removeChild(&c), &c);
  EXPECT_EQ(c.parent, &a);
  EXPECT_EQ(a.removeChild(&c), &c);
  EXPECT_EQ(c.parent, nullptr);
  EXPECT_TRUE(a.children.empty());
}

TEST(Item2D, SetGeometryWithTheSameValuesDoesNothing) {
  Ry2DScene scene;
  Ry2DItem item(0, 10, 10, 10, 10);
  scene.addItem(&item);
  // Adding the item has already marked an area, which would hide what the next calls mark.
  emptyDirty(scene);
  EXPECT_FALSE(item.setGeometry(10, 10, 10, 10));
  EXPECT_EQ(dirty(scene), (std::vector<int>{1000, 1000, 0, 0}));
  // The old bounds are (8, 8, 22, 22) and the new ones (13, 8, 27, 22).
  EXPECT_TRUE(item.moveBy(5, 0));
  // The old and the new area.
  EXPECT_EQ(dirty(scene), (std::vector<int>{8, 8, 27, 22}));
  // Width and height are raised to 1, and the call still reports a change because the size was 10
  // x 10.
  EXPECT_TRUE(item.resize(0, -3));
  EXPECT_EQ((std::vector<int>{item.w, item.h}), (std::vector<int>{1, 1}));
}

// A child turned about its centre keeps turning about it when its parent
// moves.
TEST(Item2D, AParentsMoveKeepsItsChildrensCentres) {
  Ry2DItem parent(0, 0, 0, 100, 100), child(0, 10, 10, 20, 10);
  parent.addChild(&child, true);
  child.rotation = 90;
  child.updateMatrix();
  std::vector<int> before = bounds(child);
  parent.moveBy(30, 7);
  std::vector<int> after = bounds(child);
  // A move by whole pixels shifts the turned bounds by exactly that much, so the expected values
  // need no rounding of their own.
  EXPECT_EQ(after, (std::vector<int>{before[0] + 30, before[1] + 7, before[2] + 30, before[3] + 7}));
}

TEST(Item2D, InvalidateMarksTheBoundsOfTheSubtree) {
  Ry2DScene scene;
  Ry2DItem root(0, 10, 10, 10, 10), child(0, 50, 0, 5, 5);
  root.addChild(&child, true);
  EXPECT_FALSE(root.invalidate(true)) << "in no scene";
  scene.addItem(&root);
  emptyDirty(scene);
  EXPECT_FALSE(root.invalidate(false));
  EXPECT_TRUE(root.invalidate(true));
  // The root covers (8, 8, 22, 22) with its margin. The child stands at (10 + 50, 10), which gives
  // (58, 8, 67, 17).
  EXPECT_EQ(dirty(scene), (std::vector<int>{8, 8, 67, 22}));
  emptyDirty(scene);
  // The arguments are left, top, right and bottom in the item's own coordinates. They map to (11,
  // 12, 13, 14), or (9, 10, 15, 16) with the margin, and uniting that with the child's (58, 8, 67,
  // 17) gives the area below.
  EXPECT_TRUE(root.invalidateRect(1, 2, 3, 4));
  EXPECT_EQ(dirty(scene), (std::vector<int>{9, 8, 67, 17})) << "the rectangle, then the child";
  root.visible = false;
  emptyDirty(scene);
  EXPECT_FALSE(child.invalidate(true)) << "hidden through its parent";
  EXPECT_EQ(dirty(scene), (std::vector<int>{1000, 1000, 0, 0}));
}

// Mode 0 asks for a picture pixel that is not clear, mode 1 only for a point inside the item's
// box. The point is given in scene coordinates.
struct HitCase {
  const char* name;
  int hitMode;
  int x, y;
  bool hit;
};

TEST(Item2D, HitModesTestThePictureOrTheBox) {
  RyImage picture(4, 4);
  picture.fill(1, 2, 3, 0);
  picture.setPixelAlpha(1, 1, 1, 2, 3, 200);
  HitCase cases[] = {
      {"opaque pixel", 0, 11, 21, true},   {"clear pixel", 0, 10, 20, false},
      {"box, clear pixel", 1, 10, 20, true}, {"outside the picture", 1, 15, 21, true},
      {"outside the box", 1, 16, 20, false},
  };
  for (const HitCase& c : cases) {
    Ry2DScene scene;
    // The box is 6 wide but the picture only 4, so x = 15 lies in the box beside the picture and x
    // = 16 is the first column outside. Picture pixel (1, 1) lies at (11, 21).
    Ry2DItem item(0, 10, 20, 6, 4);
    item.picture = &picture;
    item.hitMode = (unsigned char)c.hitMode;
    scene.addItem(&item);
    EXPECT_EQ(scene.hitTest(c.x, c.y).size(), c.hit ? 1u : 0u) << c.name;
    scene.removeItem(&item);
  }
}

TEST(Item2D, HitTestsTheTopChildFirstAndKeepsToClippingAncestors) {
  Ry2DScene scene;
  RyImage picture(1, 1);
  Ry2DItem parent(0, 0, 0, 10, 10), low(1, 5, 5, 20, 20), high(2, 5, 5, 20, 20);
  // In mode 1 the box decides, so a 1 x 1 picture is enough to make an item hittable.
  for (Ry2DItem* i : {&parent, &low, &high}) i->picture = &picture, i->hitMode = 1;
  scene.addItem(&parent);
  // The item with the higher key goes in first, so the order must come from the keys and not from
  // insertion.
  parent.addChild(&high, true);
  parent.addChild(&low, true);
  EXPECT_EQ(scene.hitTest(6, 6), std::vector<Ry2DItemBase*>{&high});
  EXPECT_EQ(scene.hitTest(2, 2), std::vector<Ry2DItemBase*>{&parent});
  EXPECT_EQ(scene.hitTest(20, 20), std::vector<Ry2DItemBase*>{&high}) << "outside the parent";
  parent.clipChildren = true;
  EXPECT_TRUE(scene.hitTest(20, 20).empty());
  high.opacity = 0;
  EXPECT_EQ(scene.hitTest(6, 6), std::vector<Ry2DItemBase*>{&low}) << "opacity 0 is never hit";
  // The hit test looks at the item's own opacity, not at the product along the chain.
  high.opacity = 1;
  EXPECT_EQ(scene.hitTest(6, 6), std::vector<Ry2DItemBase*>{&high})
      << "drawn at effective opacity 0 but hit";
  // Its key puts it on top and its box covers the point, yet the test falls through to the item
  // below.
  Ry2DItem empty(3, 0, 0, 50, 50);
  empty.hitMode = 1;
  parent.addChild(&empty, true);
  EXPECT_EQ(scene.hitTest(6, 6), std::vector<Ry2DItemBase*>{&high}) << "no picture, no caption";
}

TEST(Item2D, ADisabledCaptionIsGreyed) {
  RyStringStyle style;
  style.setColor(10, 20, 30);
  Ry2DItem item(0, 0, 0, 50, 20);
  item.setCaptionStyle(&style);
  item.setCaption("Ab");
  ASSERT_NE(item.captionImage, nullptr);
  // The image is looked up afresh on each call, since a change of state may replace it. The mask
  // drops the alpha, leaving red, green and blue.
  auto pixel = [&] { return *reinterpret_cast<uint32_t*>(item.captionImage->pixels) & 0xFFFFFF; };
  EXPECT_EQ(pixel(), 0x0A141Eu);
  item.setEnabled(false);
  ASSERT_NE(item.captionImage, nullptr);
  // Each channel goes half-way to 255: (10 + 255) / 2 = 132, then 137 and 142.
  EXPECT_EQ(pixel(), uint32_t(132 << 16 | 137 << 8 | 142));
  item.setCaption("");
  EXPECT_EQ(item.captionImage, nullptr);
}

TEST(Item2D, DetachEmptiesTheItemAndDestructionFreesTheChildren) {
  Ry2DScene scene;
  RyImage picture(2, 2);
  // On the heap, because the parent has to die before the child, which lives on the stack.
  // Deleting the parent must therefore only clear the child's link and not delete the child.
  auto* parent = new Ry2DItem(0, 3, 3, 10, 10);
  Ry2DItem child(0, 1, 1, 2, 2);
  parent->addChild(&child, true);
  parent->picture = &picture;
  parent->setCaption("x");
  scene.addItem(parent);
  parent->detach();
  EXPECT_EQ((std::vector<int>{parent->x, parent->y, parent->w, parent->h}),
            (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(parent->picture, nullptr);
  EXPECT_EQ(parent->captionImage, nullptr);
  EXPECT_TRUE(scene.items.empty());
  EXPECT_EQ(child.parent, parent) << "the children stay";
  delete parent;
  EXPECT_EQ(child.parent, nullptr);
  freeDeletedObjects();
}

}  // namespace
