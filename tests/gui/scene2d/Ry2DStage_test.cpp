// 2D stages on the application engine: the scene's pixels read back from
// the X server, the copied areas, attaching and letting go of scenes, and
// the events of items on a shown scene.
#include "gui/scene2d/Ry2DStage.h"

#include "stage_support.h"

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "platform/time.h"
#include "platform/window.h"
#include "support/own_display.h"

using namespace testsupport;

namespace {

// Plain 0xRRGGBB without alpha, the form in which window pixels are compared.
constexpr uint32_t kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

// On a display of the test's own: the scene's pixels are read back.
class Stages2D : public OnOwnDisplay, public ::testing::Test {
 protected:
  void SetUp() override {
    stage = new Ry2DStage(100, 80, "2D");
    stage->x = 700;
    stage->y = 100;
    stage->openTopLevel(true, nullptr, nullptr);
    ASSERT_TRUE(stage->created);
    // The scene is left unattached so that a test can first add items or give the scene to another
    // stage.
    scene = new Ry2DScene;
    scene->setBackgroundColor(0, 0, 255, 255);
    red.fill(255, 0, 0, 255);
  }
  void TearDown() override {
    // The stage goes first, while its scene still exists. The scene may be null here if a test has
    // deleted it, and deleting null does nothing.
    delete stage;
    delete scene;
    freeDeletedObjects();
  }
  // One pass of the frame steps, and the server caught up with it.
  void frame() {
    runFrameSteps(globalEngine);
    server.sync();
  }
  // Polls for up to two seconds, because the window is painted by another thread. Checks that a
  // pixel did not change read it directly, after a wait like this has succeeded.
  bool shows(int x, int y, uint32_t rgb) {
    return waitUntil([&] { return server.pixel(stage, x, y) == rgb; }, 2000);
  }
  // The queued events that name a 2D item, taken off the queue with the rest.
  std::vector<RyEventState> itemEvents() {
    // Taking the events empties the whole queue, so a second call sees only what was raised in
    // between.
    std::vector<RyEventState> out;
    for (const RyEventState& e : takeEvents(globalEngine))
      if (e.item2D) out.push_back(e);
    return out;
  }
  std::vector<int> dirty() {
    // The window thread uses the stage's dirty area too, so the four values are read under one
    // lock to belong together.
    RyLockGuard hold(globalLock);
    return {stage->dirtyLeft, stage->dirtyTop, stage->dirtyRight, stage->dirtyBottom};
  }

  Server server;
  Ry2DStage* stage = nullptr;
  Ry2DScene* scene = nullptr;
  RyImage red{10, 10};
};

TEST_F(Stages2D, TheWindowShowsTheSceneAndFollowsItsItems) {
  EXPECT_EQ(stage->kind, RY_STAGE_2D);
  EXPECT_EQ(stage->windowClass, "RY_OWNER");
  Ry2DItem item(0, 10, 10, 10, 10);
  item.picture = &red;
  scene->addItem(&item);
  stage->attachScene(scene);
  // The window is already open, so attaching also binds the scene to the backbuffer.
  EXPECT_TRUE(scene->shown && scene->bound);
  EXPECT_EQ(find2DStageOfScene(scene), stage);
  frame();
  EXPECT_TRUE(shows(15, 15, kRed));
  EXPECT_TRUE(shows(50, 50, kBlue));
  // The move marks both places, so one frame clears the old and draws the new.
  item.moveTo(60, 40);
  frame();
  EXPECT_TRUE(shows(65, 45, kRed));
  EXPECT_TRUE(shows(15, 15, kBlue)) << "the old place is cleared";
  EXPECT_EQ(stage->itemsAt(65, 45), std::vector<Ry2DItemBase*>{&item});
  EXPECT_TRUE(stage->itemsAt(15, 15).empty());
  scene->removeItem(&item);
}

// 100 x 80: a dirty (10, 10, 20, 20) copies x 8..23, y 8..23.
TEST_F(Stages2D, AFlushCopiesTheDirtyAreaGrownTwoBeforeAndFourPast) {
  // The item has no picture. It is there only because a scene without items does not render, which
  // would leave no blue background.
  Ry2DItem item(0, 0, 0, 1, 1);
  scene->addItem(&item);
  stage->attachScene(scene);
  frame();
  ASSERT_TRUE(shows(50, 50, kBlue));
  // A late expose of the new window repaints all of it from the backbuffer;
  // let those pass before the backbuffer differs from the window.
  for (int i = 0; i < 6; ++i) {
    plat::sleepMs(50);
    frame();
  }
  ASSERT_TRUE(shows(7, 8, kBlue));
  {
    // Held from the fill to the flush. Otherwise the window thread could paint the green
    // backbuffer in between and the copied area could not be told apart.
    RyLockGuard hold(globalLock);
    // The backbuffer is now all green and the window still blue, so each green pixel on the screen
    // is one the flush copied.
    stage->backbuffer->fill(0, 255, 0, 255);
    stage->addDirtyRect(10, 10, 20, 20);
    stage->flushDirtyRect();
    EXPECT_TRUE(stage->dirtyRectIsEmpty());
  }
  server.sync();
  // The first and last copied pixels. The three reads that follow take neighbours just outside on
  // the left, right and bottom.
  EXPECT_TRUE(shows(8, 8, kGreen));
  EXPECT_TRUE(shows(23, 23, kGreen));
  EXPECT_EQ(server.pixel(stage, 7, 8), kBlue);
  EXPECT_EQ(server.pixel(stage, 24, 23), kBlue);
  EXPECT_EQ(server.pixel(stage, 23, 24), kBlue);
  {
    RyLockGuard hold(globalLock);
    // Two before 98 and 78 is (96, 76). Four past 100 and 80 would leave the 100 x 80 window, so
    // the copy has to end at its edge.
    stage->addDirtyRect(98, 78, 100, 80);
    stage->flushDirtyRect();
  }
  EXPECT_TRUE(shows(96, 76, kGreen));
  EXPECT_EQ(server.pixel(stage, 95, 76), kBlue);
  scene->removeItem(&item);
}

TEST_F(Stages2D, InvalidateRectUnitesWithTheStagesAndTheScenesAreas) {
  stage->attachScene(scene);
  frame();
  stage->invalidateRect(10, 10, 20, 20);
  stage->invalidateRect(30, 5, 40, 15);
  // The frame left the stage's area empty, so only the two rectangles count: min(10, 30), min(10,
  // 5), max(20, 40), max(20, 15).
  EXPECT_EQ(dirty(), (std::vector<int>{10, 5, 40, 20}));
  EXPECT_EQ((std::vector<int>{scene->dirtyLeft, scene->dirtyTop}), (std::vector<int>{0, 0}))
      << "the scene had no items to render: its area from the binding stays";
}

TEST_F(Stages2D, ASceneShownElsewhereIsRefusedAndTheStagePaintsBlack) {
  auto* other = new Ry2DStage(30, 30, "other");
  // This stage has not been opened, yet attaching is enough to claim the scene.
  other->attachScene(scene);
  Ry2DItem item(0, 0, 0, 10, 10);
  item.picture = &red;
  scene->addItem(&item);
  stage->attachScene(scene);
  EXPECT_EQ(stage->scene, nullptr);
  EXPECT_EQ(other->scene, scene);
  EXPECT_EQ(find2DStageOfScene(scene), other);
  // The stage has no scene to draw, so a repaint must give black and not the red item of the
  // refused scene.
  stage->invalidate(true);
  frame();
  EXPECT_TRUE(shows(5, 5, 0x000000));
  // Deleting the stage gives the scene up, so that another stage could take it.
  delete other;
  EXPECT_FALSE(scene->shown);
  scene->removeItem(&item);
}

TEST_F(Stages2D, ReattachingTheSameSceneRebindsItAndSetGeometryAlwaysRebinds) {
  stage->attachScene(scene);
  // The scene counts as shown, but by this very stage, so the call is not refused.
  stage->attachScene(scene);
  EXPECT_EQ(stage->scene, scene);
  EXPECT_TRUE(scene->bound);
  // An inverted, empty area. If the next call binds the scene again, the area becomes the whole
  // image, with left 0 and right 100.
  scene->dirtyLeft = scene->dirtyTop = 500;
  scene->dirtyRight = scene->dirtyBottom = 0;
  // Position and size are the current ones, and the stage still reports success and rebinds. An
  // item's setGeometry returns false in that case.
  EXPECT_EQ(stage->setGeometry(stage->x, stage->y, 100, 80), 1);
  EXPECT_EQ((std::vector<int>{scene->dirtyLeft, scene->dirtyRight}), (std::vector<int>{0, 100}));
  stage->resize(120, 90);
  EXPECT_EQ((std::vector<int>{stage->backbuffer->width, stage->backbuffer->height}),
            (std::vector<int>{120, 90}));
  EXPECT_EQ((std::vector<int>{scene->width, scene->height}), (std::vector<int>{120, 90}));
}

TEST_F(Stages2D, ClosingTheWindowUnbindsTheScene) {
  stage->attachScene(scene);
  stage->closeTopLevel();
  // Closing takes away only the image. The scene still belongs to this stage, as shown tells.
  EXPECT_FALSE(scene->bound);
  EXPECT_TRUE(scene->shown);
  EXPECT_TRUE(stage->itemsAt(1, 1).empty());
}

TEST_F(Stages2D, ASceneDeletedFirstLetsGoOfItsStage) {
  stage->attachScene(scene);
  delete scene;
  // Keeps TearDown from deleting the scene a second time.
  scene = nullptr;
  EXPECT_EQ(stage->scene, nullptr);
  stage->invalidate(true);
  frame();
  EXPECT_TRUE(shows(5, 5, 0x000000));
}

// The window thread paints from the backbuffer while the application
// thread renders into it, rebinds it and lets the scene go.
TEST_F(Stages2D, PaintsRaceRendersResizesAndDetaching) {
  Ry2DItem item(0, 0, 0, 10, 10);
  item.picture = &red;
  scene->addItem(&item);
  stage->attachScene(scene);
  for (int i = 0; i < 60; ++i) {
    item.moveTo(i % 50, i % 30);
    // Hits i = 7, 27 and 47 with widths 101, 100 and 102, so the backbuffer changes size while
    // paints are pending.
    if (i % 20 == 7) stage->resize(100 + i % 3, 80);
    // The scene is let go at i = 13 and 53 and attached again at 33. The loop therefore ends
    // without a scene, which is why it is attached once more below.
    if (i % 20 == 13) stage->attachScene(i % 40 == 13 ? nullptr : scene);
    // Asks for a paint from the window thread, so that it reads the backbuffer while this thread
    // goes on changing it.
    plat::invalidate(stage->window);
    runFrameSteps(globalEngine);
    plat::sleepMs(1);
  }
  stage->attachScene(scene);
  item.moveTo(20, 20);
  frame();
  EXPECT_TRUE(shows(25, 25, kRed));
  scene->removeItem(&item);
}

TEST_F(Stages2D, GeometryChangesRaiseMovedAndResizedOnlyWhileShown) {
  Ry2DItem item(0, 10, 10, 10, 10);
  scene->addItem(&item);
  // The scene is on no stage yet, so this move must raise nothing.
  item.moveBy(1, 1);
  stage->attachScene(scene);
  runFrameSteps(globalEngine);  // nothing queued is left
  item.moveBy(1, 0);
  item.resize(20, 10);
  item.setGeometry(0, 0, 5, 5);
  std::vector<RyEventState> events = itemEvents();
  // 17 is a move and 18 a change of size. moveBy gives the first, resize the second, and
  // setGeometry changes both and gives the last two.
  EXPECT_EQ(kindsOf(events), (std::vector<int>{17, 18, 17, 18}));
  for (const RyEventState& e : events) {
    EXPECT_EQ(e.item2D, &item);
    EXPECT_EQ(e.stage, stage);
    EXPECT_EQ(e.widget, nullptr);
  }
  // On the heap, so that it can be deleted while the event of its move is still queued. Deletion
  // has to take that event off, or its pointer would dangle.
  auto* doomed = new Ry2DItem(0, 30, 30, 10, 10);
  scene->addItem(doomed);
  doomed->moveBy(1, 1);
  delete doomed;
  EXPECT_TRUE(itemEvents().empty()) << "no event names a deleted item";
  // The focus does not change at once: a request naming the item and its stage is queued, and the
  // check reads it under the lock.
  item.setFocus();
  {
    RyLockGuard hold(globalLock);
    ASSERT_FALSE(globalEngine->focusRequests().empty());
    EXPECT_EQ(globalEngine->focusRequests().back().item2D, &item);
    EXPECT_EQ(globalEngine->focusRequests().back().stage, stage);
  }
  scene->removeItem(&item);
}

}  // namespace
