// 2D scenes: the item map, rendering the dirty area and the background.
#include "gui/scene2d/Ry2DScene.h"

#include <gtest/gtest.h>

#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"

namespace {

std::vector<int> dirty(const Ry2DScene& s) {
  return {s.dirtyLeft, s.dirtyTop, s.dirtyRight, s.dirtyBottom};
}

// Reads the four bytes as one word, 0xAARRGGBB on a little-endian machine. Rows are taken to
// follow each other without padding.
uint32_t pixel(const RyImage& img, int x, int y) {
  return reinterpret_cast<const uint32_t*>(img.pixels)[y * img.width + x];
}

// A bound scene over a 100 x 100 image of 0x11111111, background 0xAA..
struct Bound {
  Bound() : image(100, 100) {
    image.fill(0x11, 0x11, 0x11, 0x11);
    scene.setBackgroundColor(0xAA, 0xBB, 0xCC, 0xDD);
    scene.bindImage(&image, nullptr);
  }
  // Declared before the scene, so the image is destroyed after the scene that is bound to it.
  RyImage image;
  Ry2DScene scene;
};

TEST(Scene2D, ANewSceneIsUnboundAndListed) {
  Ry2DScene scene;
  EXPECT_EQ(scene.className, "Ry2DScene");
  EXPECT_FALSE(scene.bound);
  // All zeros, not the inverted area that a render leaves. The first rectangle united with it
  // therefore reaches back to the origin.
  EXPECT_EQ(dirty(scene), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(sceneList.back(), &scene);
  ASSERT_NE(scene.background, nullptr);
  EXPECT_EQ(scene.background->width, 1024);
  EXPECT_EQ(pixel(*scene.background, 5, 5), 0u);
}

TEST(Scene2D, AddAndRemoveItems) {
  Ry2DScene scene, other;
  Ry2DItem item(0, 10, 20, 30, 40), child(0, 0, 0, 1, 1);
  EXPECT_FALSE(scene.addItem(nullptr));
  EXPECT_TRUE(scene.addItem(&item));
  EXPECT_TRUE(item.visible);
  // The item's bounds are (8, 18, 42, 62), and uniting them with the initial zeros pulls left and
  // top to 0.
  EXPECT_EQ(dirty(scene), (std::vector<int>{0, 0, 42, 62}));
  EXPECT_FALSE(other.addItem(&item)) << "already in a scene";
  item.addChild(&child, true);
  // Membership is found through the top of the tree, so a child can't be put into a second scene
  // on its own.
  EXPECT_FALSE(other.addItem(&child)) << "in a scene through its root";
  EXPECT_FALSE(other.removeItem(&item)) << "not a root item of that scene";
  EXPECT_EQ(item.scene, &scene);
  EXPECT_FALSE(scene.removeItem(nullptr));
  EXPECT_TRUE(scene.removeItem(&item));
  EXPECT_EQ(item.scene, nullptr);
  EXPECT_FALSE(scene.removeItem(&item));
  item.removeChild(&child);
}

TEST(Scene2D, RenderClearsAndRedrawsTheDirtyAreaGrownByTwo) {
  Bound b;
  RyImage picture(100, 100);
  picture.fill(1, 2, 3, 255);
  Ry2DItem item(0, 0, 0, 100, 100);
  item.picture = &picture;
  b.scene.addItem(&item);
  b.scene.render();
  // Binding marked the whole image, so this first frame draws all of it. Opaque source pixels end
  // up with alpha 254, hence 0xFE.
  EXPECT_EQ(pixel(b.image, 50, 50), 0xFE010203u);
  // Left and top take the image's size, right and bottom become 0. The next rectangle united with
  // this yields just itself.
  EXPECT_EQ(dirty(b.scene), (std::vector<int>{100, 100, 0, 0}));
  // Written directly, so nothing is marked. The old pixels stay in the image and show which part
  // the next frame touches.
  item.picture = nullptr;
  b.scene.addDirtyRect(10, 10, 20, 20);
  b.scene.render();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // The rectangle 10 to 20 grows to 8 to 22. Its right and bottom are exclusive, so 21 is the
      // last cleared column and row, and without a picture the bare background shows there.
      bool cleared = x >= 8 && x <= 21 && y >= 8 && y <= 21;
      ASSERT_EQ(pixel(b.image, x, y), cleared ? 0xDDAABBCCu : 0xFE010203u) << x << "," << y;
    }
  b.scene.removeItem(&item);
}

// A child outside its parent's box is drawn where it lies, but only in a
// frame whose dirty area meets the parent's own bounds.
TEST(Scene2D, AChildOutsideItsParentDrawsOnlyWhenTheParentIsDirty) {
  Bound b;
  RyImage red(5, 5), blue(5, 5);
  red.fill(255, 0, 0, 255);
  blue.fill(0, 0, 255, 255);
  Ry2DItem parent(0, 0, 0, 10, 10), child(0, 60, 60, 5, 5);
  parent.picture = &red;
  child.picture = &blue;
  b.scene.addItem(&parent);
  parent.addChild(&child, true);
  // Everything is dirty after the binding, so the parent is reached and the child drawn with it.
  b.scene.render();
  EXPECT_EQ(pixel(b.image, 62, 62), 0xFE0000FFu);
  // A third colour tells a pixel left alone from one cleared to the background and one drawn blue.
  b.image.fill(0x11, 0x11, 0x11, 0x11);
  b.scene.addDirtyRect(55, 55, 70, 70);  // misses the parent's bounds (-2, -2, 12, 12)
  b.scene.render();
  EXPECT_EQ(pixel(b.image, 62, 62), 0xDDAABBCCu) << "cleared, child not drawn";
  // This area covers the child and also meets the parent's bounds, so the walk gets down to the
  // child.
  b.scene.addDirtyRect(0, 0, 70, 70);
  b.scene.render();
  EXPECT_EQ(pixel(b.image, 62, 62), 0xFE0000FFu);
  parent.removeChild(&child);
  b.scene.removeItem(&parent);
}

TEST(Scene2D, ASceneWithoutItemsIsNeverRendered) {
  Bound b;
  b.scene.addDirtyRect(10, 10, 20, 20);
  b.scene.render();
  // With no items the render does not even clear, and the image keeps its fill.
  EXPECT_EQ(pixel(b.image, 0, 0), 0x11111111u);
  EXPECT_EQ(dirty(b.scene), (std::vector<int>{0, 0, 100, 100})) << "kept from the binding";
}

TEST(Scene2D, EqualKeysDrawInInsertionOrderAndHitInReverse) {
  Bound b;
  RyImage red(10, 10), blue(10, 10);
  red.fill(255, 0, 0, 255);
  blue.fill(0, 0, 255, 255);
  // Both items have key 7, and the scene has to keep both rather than let one replace the other.
  Ry2DItem first(7, 0, 0, 10, 10), second(7, 0, 0, 10, 10);
  first.picture = &red;
  second.picture = &blue;
  b.scene.addItem(&first);
  b.scene.addItem(&second);
  b.scene.render();
  // The second item is drawn last and covers the first, so it must also be the one that is hit.
  EXPECT_EQ(pixel(b.image, 5, 5), 0xFE0000FFu);
  EXPECT_EQ(b.scene.hitTest(5, 5), std::vector<Ry2DItemBase*>{&second});
  EXPECT_TRUE(b.scene.hitTest(50, 50).empty());
  b.scene.removeItem(&first);
  b.scene.removeItem(&second);
}

TEST(Scene2D, BackgroundColourIsStoredUnclampedAndSurvivesRebinding) {
  Bound b;
  Ry2DItem item(0, 0, 0, 1, 1);
  // Needed only because a scene without items does not render.
  b.scene.addItem(&item);
  b.scene.setBackgroundColor(255, 255, 255, 0);
  b.scene.render();
  // The background is copied over the target, not blended, so an alpha of 0 arrives as it is.
  EXPECT_EQ(pixel(b.image, 40, 40), 0x00FFFFFFu);
  b.scene.setBackgroundColor(300, -4, 7, 255);
  EXPECT_EQ((std::vector<int>{b.scene.backgroundR, b.scene.backgroundG}),
            (std::vector<int>{300, -4}));
  b.image.resize(50, 30);
  b.scene.unbind();
  EXPECT_FALSE(b.scene.bound);
  b.scene.bindImage(&b.image, nullptr);
  // The area still pending from the 100 x 100 image is united with the new 50 x 30 one. It reaches
  // past the image, and the render has to cut it.
  EXPECT_EQ(dirty(b.scene), (std::vector<int>{0, 0, 100, 100})) << "united, clamped by the render";
  b.scene.render();
  // Clamping happens when pixels are made: 300 becomes 255 and -4 becomes 0, while the fields keep
  // their values.
  EXPECT_EQ(pixel(b.image, 49, 29), 0xFFFF0007u);
  b.scene.removeItem(&item);
}

// Rows wider than the background's pixels take several copies.
TEST(Scene2D, ATargetWiderThanTheBackgroundIsClearedWhole) {
  RyImage wide(20000, 2);
  Ry2DScene scene;
  scene.setBackgroundColor(1, 2, 3, 4);
  scene.bindImage(&wide, nullptr);
  // Called directly, since a render would do nothing without items.
  scene.clearArea(0, 0, 20000, 2);
  // This is the last pixel of the area; the next check takes one inside the long row, far beyond
  // the background's width of 1024.
  EXPECT_EQ(pixel(wide, 19999, 1), 0x04010203u);
  EXPECT_EQ(pixel(wide, 16384, 0), 0x04010203u);
}

TEST(Scene2D, AnUnboundSceneKeepsGatheringDirtyAreas) {
  Ry2DScene scene;
  Ry2DItem item(0, 10, 10, 5, 5);
  scene.addItem(&item);
  scene.render();
  // The render neither draws nor resets the area: the item's (8, 8, 17, 17) stays, united with the
  // initial zeros.
  EXPECT_EQ(dirty(scene), (std::vector<int>{0, 0, 17, 17}));
  scene.removeItem(&item);
}

TEST(Scene2D, DeletingASceneFreesItsItems) {
  auto* scene = new Ry2DScene;
  // The item is on the stack, so the scene's destructor may only unlink it. Its visible flag stays
  // as it was.
  Ry2DItem item(0, 0, 0, 5, 5);
  scene->addItem(&item);
  delete scene;
  EXPECT_EQ(item.scene, nullptr);
  EXPECT_TRUE(item.visible);
  for (Ry2DScene* s : sceneList) EXPECT_NE(s, scene);
  freeDeletedObjects();
}

}  // namespace
