// The pointer over a 2D stage: the item under it, its local coordinates,
// a held button keeping the pressed item, and the dispatch of its events to
// the item's connectors and, while it passes them on, to its parent's.
#include "stage_support.h"
#include "gui/core/pointer_support.h"

#include <X11/extensions/XTest.h>

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"
#include "platform/keyboard.h"

using namespace testsupport;

namespace {

constexpr int kStageX = 600, kStageY = 600;

class Input2D : public PointerTest {
 protected:
  void SetUp() override {
    pointerTo(kStageX - 20, kStageY - 20);
    stage = new Ry2DStage(200, 150, "input");
    stage->x = kStageX;
    stage->y = kStageY;
    stage->openTopLevel(true, nullptr, nullptr);
    ASSERT_TRUE(stage->created);
    picture.fill(9, 9, 9, 255);
    parent.picture = child.picture = &picture;
    scene.addItem(&parent);
    parent.addChild(&child, true);
    stage->attachScene(&scene);
    server.sync();
  }
  void TearDown() override {
    releaseLeftButton();
    delete stage;
    freeDeletedObjects();
  }
  // Waits until the window thread has read the left button's change.
  bool leftButton(bool down) { return pressLeftButton(server, down); }
  // Polls until the stage under the pointer is ours.
  bool pollOver() {
    return waitUntil([&] {
      globalEngine->pollInput();
      return globalEngine->currentInput().stage == stage;
    });
  }

  Ry2DStage* stage = nullptr;
  Ry2DScene scene;
  RyImage picture{200, 200};
  Ry2DItem parent{0, 20, 10, 100, 80};
  Ry2DItem child{0, 30, 20, 20, 20};
};

TEST_F(Input2D, ThePollFindsTheItemAndItsLocalPoint) {
  pointerTo(kStageX + 55, kStageY + 35);
  ASSERT_TRUE(pollOver());
  RyUserState& now = RyEngineTestAccess::current(globalEngine);
  EXPECT_EQ(now.hitKind, RY_TARGET_2DITEM);
  EXPECT_EQ(now.item2D, &child);
  EXPECT_EQ((std::vector<double>{now.clientX, now.clientY, now.localX, now.localY}),
            (std::vector<double>{55, 35, 5, 5}));
  pointerTo(kStageX + 150, kStageY + 120);
  ASSERT_TRUE(waitUntil([&] {
    globalEngine->pollInput();
    return globalEngine->currentInput().clientX == 150;
  }));
  EXPECT_EQ(now.hitKind, RY_TARGET_2DITEM);
  EXPECT_EQ(now.item2D, nullptr) << "no item there";
  EXPECT_EQ((std::vector<double>{now.localX, now.localY}), (std::vector<double>{150, 120}));
  takeEvents(globalEngine);
}

TEST_F(Input2D, APressGoesToTheItemAndThroughItToItsParent) {
  std::vector<std::string> calls;
  auto* onChild = new RyEventConnector(&child);
  auto* onParent = new RyEventConnector(&parent);
  onChild->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState e) {
    calls.push_back(e.targetType == RY_TARGET_2DITEM && e.item2D == &child ? "child" : "?");
  });
  onParent->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { calls.push_back("parent"); });
  child.passToParent = true;
  pointerTo(kStageX + 55, kStageY + 35);
  ASSERT_TRUE(pollOver());
  globalEngine->makeEvents();
  takeEvents(globalEngine);
  ASSERT_TRUE(leftButton(true));
  runFrameSteps(globalEngine);
  EXPECT_EQ(calls, (std::vector<std::string>{"child", "parent"}));
  EXPECT_EQ(globalEngine->currentInput().focus2DItem, &child);
  // Dragged off the item, the held button keeps it.
  pointerTo(kStageX + 150, kStageY + 120);
  ASSERT_TRUE(waitUntil([&] {
    runFrameSteps(globalEngine);
    return globalEngine->currentInput().clientX == 150;
  }));
  EXPECT_EQ(globalEngine->currentInput().item2D, &child);
  ASSERT_TRUE(leftButton(false));
  runFrameSteps(globalEngine);
  // A disabled item drops its events.
  calls.clear();
  parent.setEnabled(false);
  pointerTo(kStageX + 55, kStageY + 35);
  ASSERT_TRUE(pollOver());
  globalEngine->makeEvents();
  ASSERT_TRUE(leftButton(true));
  runFrameSteps(globalEngine);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(leftButton(false));
  runFrameSteps(globalEngine);
  delete onChild;
  delete onParent;
}

}  // namespace
