// A 3D stage under the X server: its items drawn through GL into its window
// and read back after the swap, drawn again by the frame pass after an
// expose, a resize, and closing between frames.
#include "kernel/render/zm_Window.h"

#include <gtest/gtest.h>  // before Xlib

#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/Ry3DItem.h"
#include "kernel/render/zm_ItemScene.h"
#include "platform/testing.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace {

class Stage3D : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server.dpy(), nullptr);
    top = new RyStageBase;
    top->x = 100;
    top->y = 100;
    top->w = 300;
    top->h = 200;
    top->resetDirtyRect();
    top->openTopLevel(true, nullptr, nullptr);
    stage = new zm_Window;
    stage->x = 10;
    stage->y = 10;
    stage->w = 200;
    stage->h = 150;
    stage->resetDirtyRect();
    ASSERT_EQ(top->addChild(stage, true), 1);
    scene.stage = stage;
    stage->itemScene = &scene;
    picture.fill(0, 0, 255, 255);
    item = new Ry3DItem(20, 30, 50, 40);
    item->setImage(&picture);
    Ry3DItemBase::attachToStage(&scene, item, true);
    // A frame swapped before the server maps the window is lost.
    ASSERT_TRUE(testsupport::waitUntil([&] {
      return stage->created && server.viewable(plat::testing::xWindowOf(stage->window));
    }));
  }
  void TearDown() override {
    delete item;
    delete stage;
    delete top;
    freeDeletedObjects();
  }
  uint32_t pixel(int x, int y) { return server.pixel(plat::testing::xWindowOf(stage->window), x, y); }

  testsupport::ServerBase server;
  RyStageBase* top = nullptr;
  zm_Window* stage = nullptr;
  zm_ItemScene scene;
  RyImage picture{50, 40};
  Ry3DItem* item = nullptr;
};

TEST_F(Stage3D, ShowsItsItemsAfterTheSwap) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_TRUE(testsupport::waitUntil([&] { return pixel(20, 30) == 0x0000FF && pixel(69, 69) == 0x0000FF; }));
  EXPECT_EQ(pixel(19, 30), 0x000000u);
  EXPECT_EQ(pixel(70, 50), 0x000000u);

  zm_PickResult result;
  item->setPickMode(true);
  pick3DModels(stage, 40, 40, &result);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_EQ(result.getModel(0), static_cast<zm_Model*>(item));
}

// Whether the stage waits for a frame pass; the window thread writes the
// dirty rectangle under the lock. (The test thread is the application
// thread: it runs the frame pass, flushDirtyRects, itself.)
bool dirty(RyStageBase* stage) {
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  return !stage->dirtyRectIsEmpty();
}

// Nothing draws the stage but the frame pass: its first showing and an
// expose after another window covered it make it dirty, and the next pass
// draws it again. The window thread paints nothing into it meanwhile.
TEST_F(Stage3D, AnExposedStageIsDrawnAgainByTheNextFramePass) {
  auto shown = [&] { return pixel(20, 30) == 0x0000FF && pixel(69, 69) == 0x0000FF; };
  ASSERT_TRUE(testsupport::waitUntil([&] {
    globalEngine->flushDirtyRects();
    return shown();
  })) << "the first showing is drawn";
  globalEngine->flushDirtyRects();
  EXPECT_FALSE(dirty(stage));

  Display* dpy = server.dpy();
  unsigned long xid = plat::testing::xWindowOf(stage->window);
  int sx = 0, sy = 0;
  Window child;
  XTranslateCoordinates(dpy, xid, DefaultRootWindow(dpy), 0, 0, &sx, &sy, &child);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = WhitePixel(dpy, DefaultScreen(dpy));
  Window cover =
      XCreateWindow(dpy, DefaultRootWindow(dpy), sx, sy, 200, 150, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  // What the screen shows there: a window's own obscured pixels read as
  // undefined.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return server.pixel(DefaultRootWindow(dpy), sx + 20, sy + 30) == 0xFFFFFF; }));
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);

  ASSERT_TRUE(testsupport::waitUntil([&] { return dirty(stage); }))
      << "the expose marks the stage dirty";
  EXPECT_EQ(pixel(20, 30), 0xFFFFFFu) << "the cover's pixels stay until the frame pass";
  globalEngine->flushDirtyRects();
  EXPECT_TRUE(testsupport::waitUntil(shown)) << "the frame pass draws the exposed stage";
  EXPECT_EQ(pixel(19, 30), 0x000000u);
  EXPECT_FALSE(dirty(stage));
}

TEST_F(Stage3D, AResizedStageDrawsAtItsNewSize) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  ASSERT_TRUE(stage->renderFrame());
  stage->resize(100, 100);
  item->updatePlacement();
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_EQ(stage->renderer->getWidth(), 100);
  EXPECT_TRUE(testsupport::waitUntil([&] { return pixel(20, 30) == 0x0000FF && pixel(69, 69) == 0x0000FF; }));
}

TEST_F(Stage3D, ClosingBetweenFramesReleasesTheContextFirst) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stage->renderFrame());
  unsigned long errorsBefore = plat::testing::absorbedXErrors();
  delete stage;
  stage = nullptr;
  XSync(server.dpy(), False);
  EXPECT_EQ(plat::testing::absorbedXErrors(), errorsBefore) << "no GL call after its window went";
  EXPECT_EQ(scene.stage, nullptr);
  // The items stay usable without a stage.
  item->updatePlacement();
}

}  // namespace
