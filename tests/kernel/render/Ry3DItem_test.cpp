// GUI 3D items drawn by the kernel's renderer into a headless context: the
// picture at its pixel rectangle, hiding, alpha down the tree, captions,
// picking inside the drawn rectangle only, and re-parenting.
#include "kernel/render/Ry3DItem.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyImage.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/zm_ItemScene.h"
#include "platform/glcontext.h"

namespace {

using Pixel = std::array<int, 4>;

// Without a stage an item scene is 300 x 300 pixels.
class DrawnItems : public ::testing::Test {
 protected:
  static constexpr int side = 300;

  // The context must be current before initGLState and the renderer make GL calls. The renderer
  // draws the scene's own render list, so attaching an item to the scene is enough to get it
  // drawn.
  void SetUp() override {
    context = plat::createHeadlessGLContext(side, side);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(plat::makeGLContextCurrent(context.get()));
    zm_GLRenderer::initGLState();
    renderer = std::make_unique<zm_GLRenderer>();
    renderer->init(side, side);
    renderer->setRenderList(&scene.renderScene);
    red.fill(255, 0, 0, 255);
  }
  // Items go first, while the scene and the renderer still exist; glGetError needs a current
  // context, so the context goes last.
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    freeDeletedObjects();
    renderer.reset();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    context.reset();
  }

  Ry3DItem* item(int x, int y, int w, int h, Ry3DItemBase* parent = nullptr) {
    auto* i = new Ry3DItem(x, y, w, h);
    i->setImage(&red);
    if (parent) Ry3DItemBase::addChild(i, parent, true);
    else Ry3DItemBase::attachToStage(&scene, i, true);
    made.push_back(i);
    return i;
  }
  void frame() {
    renderer->drawFrame(false);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  // glReadPixels counts rows from the bottom while item coordinates count from the top, so y = 20
  // reads row 300 - 1 - 20 = 279.
  Pixel pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, side - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }
  int pickCount(int x, int y) {
    zm_PickResult result;
    renderer->beginPick(1, x, y);
    renderer->pick(&result);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return result.getSize();
  }

  plat::GLContextHandle context;
  std::unique_ptr<zm_GLRenderer> renderer;
  zm_ItemScene scene;
  RyImage red{400, 400};
  std::vector<Ry3DItemBase*> made;
};

const Pixel redPixel{255, 0, 0, 255}, blackPixel{0, 0, 0, 255};

// The 300 pixels span -1 to 1, so one unit is 150 pixels and the size is 100 / 150 by 50 / 150.
// The position is that of the centre (50, 25), with y turned upwards: x = 50 / 150 - 1 = -2/3 and
// y = 1 - 25 / 150 = 2.5/3.
TEST_F(DrawnItems, PlacementOfATopLevelItem) {
  Ry3DItem* i = item(0, 0, 100, 50);
  auto size = i->getTexture()->getTextureSize();
  EXPECT_FLOAT_EQ(size.first, float(2.0 / 3.0));
  EXPECT_FLOAT_EQ(size.second, float(1.0 / 3.0));
  EXPECT_NEAR(i->getPosition().x, -2.0 / 3.0, 1e-12);
  EXPECT_NEAR(i->getPosition().y, 2.5 / 3.0, 1e-12);
  EXPECT_EQ(i->getPosition().z, 0.0);
  // Writing the field moves nothing by itself, so updatePlacement has to follow; it then parks the
  // hidden model far outside the view.
  i->visible = false;
  i->updatePlacement();
  EXPECT_EQ(i->getPosition().x, -30000.0);
  EXPECT_EQ(i->getPosition().z, -1000.0);
}

TEST_F(DrawnItems, ThePictureFillsExactlyTheItemsPixels) {
  item(10, 20, 100, 50);
  frame();
  for (auto [x, y] : {std::pair{10, 20}, {109, 20}, {10, 69}, {109, 69}, {60, 45}})
    EXPECT_EQ(pixel(x, y), redPixel) << x << "," << y;
  for (auto [x, y] : {std::pair{9, 20}, {110, 20}, {10, 19}, {10, 70}})
    EXPECT_EQ(pixel(x, y), blackPixel) << x << "," << y;
}

TEST_F(DrawnItems, AHiddenItemIsNotDrawnNorHit) {
  Ry3DItem* i = item(10, 20, 100, 50);
  i->setPickMode(true);
  i->visible = false;
  i->updatePlacement();
  frame();
  EXPECT_EQ(pixel(50, 40), blackPixel);
  EXPECT_EQ(pickCount(50, 40), 0);
  std::vector<Ry3DItemBase*> hits;
  pick3DItems(&scene, hits, 50, 40);
  EXPECT_TRUE(hits.empty());
}

TEST_F(DrawnItems, AlphaMultipliesDownTheTree) {
  Ry3DItem* parent = item(0, 0, 200, 200);
  Ry3DItem* child = item(10, 10, 50, 50, parent);
  parent->setAlpha(128);
  child->setAlpha(128);
  EXPECT_EQ(child->effectiveAlpha(), 64);
  // The product of both alphas is already in the child's material before a frame is drawn.
  EXPECT_FLOAT_EQ(child->getMaterial()->getAlpha(), float(64 / 255.0));
  frame();
  EXPECT_NEAR(pixel(100, 100)[0], 128, 2);  // the parent over black
  // The child blends over the parent: 64/255 red over 128 red.
  EXPECT_NEAR(pixel(30, 30)[0], 128 + (255 - 128) * 64 / 255, 2);
}

TEST_F(DrawnItems, ItemsArePickedOnlyWhereTheyAreDrawn) {
  Ry3DItem* i = item(10, 20, 100, 50);
  i->setPickMode(true);
  frame();
  struct Case {
    int x, y, hits;
  } cases[] = {{10, 20, 1}, {109, 69, 1}, {9, 20, 0}, {110, 30, 0}, {50, 70, 0}, {200, 200, 0}};
  for (const Case& c : cases) EXPECT_EQ(pickCount(c.x, c.y), c.hits) << c.x << "," << c.y;
}

TEST_F(DrawnItems, TransparentPixelsAreNotHitUnlessTheAlphaTestIsOff) {
  RyImage half(40, 40);
  half.fill(0, 0, 255, 255);
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) half.setPixelAlpha(x, y, 0, 0, 0, 0);
  // The item is as large as the picture, so item pixel (10, 10) is opaque blue and (30, 10) falls
  // in the clear right half.
  Ry3DItem* i = item(0, 0, 40, 40);
  i->setImage(&half);
  std::vector<Ry3DItemBase*> hits;
  pick3DItems(&scene, hits, 10, 10);
  EXPECT_EQ(hits.size(), 1u);
  hits.clear();
  pick3DItems(&scene, hits, 30, 10);
  EXPECT_TRUE(hits.empty());
  i->noAlphaTest = true;
  pick3DItems(&scene, hits, 30, 10);
  EXPECT_EQ(hits.size(), 1u);
}

TEST_F(DrawnItems, ACaptionAloneKeepsTheRestClearAndGreysWhenDisabled) {
  Ry3DItem* i = item(0, 0, 80, 30);
  i->setImage(nullptr);
  // With both pictures gone the texture holds nothing but the caption, so a solid texel is ink.
  i->kernelPicture = nullptr;
  i->picture = nullptr;
  i->setCaption("HHHH");
  const zm_Image* t = i->getTextureImage();
  int inked = 0, darkInk = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (t->getA(x, y) > 200) {
        ++inked;
        darkInk += t->getR(x, y) < 100;
      }
  EXPECT_GT(inked, 0);
  EXPECT_GT(darkInk, 0);
  EXPECT_EQ(t->getA(79, 29), 0);
  i->setEnabled(false);
  i->setCaption("HHHH");
  // Halfway to white turns black into about 127 and leaves no channel below that, hence the limit
  // of 120 for grey ink and none under 100.
  int greyInk = 0, darkLeft = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      if (t->getA(x, y) <= 200) continue;
      greyInk += t->getR(x, y) >= 120;
      darkLeft += t->getR(x, y) < 100;
    }
  EXPECT_GT(greyInk, 0);
  EXPECT_EQ(darkLeft, 0) << "every colour channel halfway to white";
  frame();
}

TEST_F(DrawnItems, AKernelPictureShowsToo) {
  zm_Image picture(30, 30);
  picture.fillColor(0, 255, 0, 255);
  Ry3DItem* i = item(100, 100, 30, 30);
  // The helper has already set the red picture; the green pixel shows that the kernel picture
  // takes its place.
  i->setKernelImage(&picture);
  frame();
  EXPECT_EQ(pixel(115, 115), (Pixel{0, 255, 0, 255}));
}

TEST_F(DrawnItems, ReParentedItemsLeaveNoTraceWhenDestroyed) {
  Ry3DItem* a = item(0, 0, 100, 100);
  Ry3DItem* b = item(0, 0, 50, 50, a);
  // Not put in the made list, since the test deletes this one itself.
  Ry3DItem* c = new Ry3DItem(0, 0, 10, 10);
  Ry3DItemBase::addChild(c, b, true);  // depth 2
  Ry3DItem* d = item(150, 150, 100, 100);
  Ry3DItemBase::addChild(b, d, true);  // b stays depth 1, c depth 2
  Ry3DItem* e = item(0, 0, 60, 60, a);
  Ry3DItemBase::addChild(e, c, true);  // e becomes depth 3
  EXPECT_EQ(e->depth, 3);
  // Moving c carries e along, so the depths of the whole subtree must be worked out anew: c goes
  // from 2 to 1 and e from 3 to 2.
  Ry3DItemBase::addChild(c, a, true);  // c to depth 1, e to depth 2
  EXPECT_EQ(c->depth, 1);
  EXPECT_EQ(e->depth, 2);
  delete c;
  freeDeletedObjects();
  // The scene files each item under its depth. An entry left behind by a move would no longer
  // match its item's depth, or would still point at c after its block was freed.
  for (auto& entry : scene.items) {
    EXPECT_NE(entry.second, static_cast<Ry3DItemBase*>(c));
    EXPECT_EQ(entry.first, entry.second->depth);
  }
  for (zm_Model* m : scene.renderScene.getModelList()) EXPECT_NE(m, static_cast<zm_Model*>(c));
  frame();
  EXPECT_EQ(pixel(200, 200), redPixel);
}

}  // namespace
