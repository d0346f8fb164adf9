// A list view and its scroll bar driven through whole frames by the XTEST
// pointer and keyboard: rows selected by presses and keys, Ctrl moving a
// text, the held arrow's repeat, paging on the track and the thumb's drag,
// the last two with the list realised as a stage item and as a 2D item.
#include "gui/core/engine_support.h"  // before Xlib
#include "window_support.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageItem.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyListView.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyVScroll.h"
#include "platform/keyboard.h"

using namespace testsupport;

namespace {

constexpr int kTopX = 40, kTopY = 300;

class ListViewInput : public PointerTest {
 protected:
  void SetUp() override {
    pointerTo(kTopX + 600, kTopY + 20);
    list = std::make_unique<RyListView>(10, 200);
    for (int i = 0; i < 30; ++i) list->items.push_back(RyString("item " + std::to_string(i)));
    if (in2D) {
      // The list as an item of a 2D stage's scene, placed where the stage
      // item stands in its window.
      auto* stage = new Ry2DStage(500, 220, "list");
      stage->x = kTopX;
      stage->y = kTopY;
      stage->openTopLevel(true, nullptr, nullptr);
      top = stage;
      scene.addItem(&root);
      stage->attachScene(&scene);
      ASSERT_TRUE(root.addWidget(list.get(), true));
    } else {
      top = openTop(kTopX, kTopY, 500, 220, true);
      ASSERT_EQ(top->addChild(list->asStage(), true), 1);
      list->onAttached();
    }
    list->resize(480, 200);
    ASSERT_TRUE(waitUntil([&] { return server.mapped(top); }));
    frames(3);
  }
  void TearDown() override {
    XTestFakeButtonEvent(server.dpy(), 1, False, CurrentTime);
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), XK_Control_L), False,
                      CurrentTime);
    server.sync();
    frames(2);
    list.reset();
    delete top;
    freeDeletedObjects();
  }
  // Over a pixel of the list.
  void pointerOverList(int x, int y) { pointerTo(kTopX + 10 + x, kTopY + 10 + y); }
  void clickList(int x, int y) {
    pointerOverList(x, y);
    frames(2);
    leftButton(true);
    frames(2);
    leftButton(false);
    frames(2);
    plat::sleepMs(350);  // past the double-click time
  }
  void hold(KeySym sym, int vk, bool down) {
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), sym), down, CurrentTime);
    server.sync();
    ASSERT_TRUE(keyChangeSeen(vk, down));
  }
  void tap(KeySym sym, int vk) {
    hold(sym, vk, true);
    frames(2);
    hold(sym, vk, false);
    frames(2);
  }
  bool listHasFocus() {
    return waitUntil([&] {
      frames(1);
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(server.dpy(), &focus, &revert);
      return focus == Server::xid(list->stageRealisation());
    });
  }
  RyVScroll* bar() { return list->getScrollBar(); }

  bool in2D = false;
  Ry2DScene scene;
  Ry2DItem root{0, 0, 0, 500, 220};
  RyStageBase* top = nullptr;
  std::unique_ptr<RyListView> list;
};

class ListViewInputRealised : public ListViewInput, public ::testing::WithParamInterface<bool> {
 protected:
  ListViewInputRealised() { in2D = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(, ListViewInputRealised, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "As2DItem" : "AsStageItem";
                         });

TEST_F(ListViewInput, PressesAndArrowKeysSelectRowsAndCtrlMovesTheText) {
  clickList(100, 1 + 18 * 2);  // the top pixel row of row 2's band
  EXPECT_EQ(list->getSelected(), 2u);
  ASSERT_TRUE(listHasFocus());
  tap(XK_Down, 0x28);
  EXPECT_EQ(list->getSelected(), 3u);
  tap(XK_Up, 0x26);
  tap(XK_Up, 0x26);
  EXPECT_EQ(list->getSelected(), 1u);
  hold(XK_Control_L, plat::VK_CONTROL, true);
  tap(XK_Down, 0x28);
  hold(XK_Control_L, plat::VK_CONTROL, false);
  frames(1);
  EXPECT_EQ(list->getSelected(), 2u);
  EXPECT_TRUE(list->getItem(1) == "item 2");
  EXPECT_TRUE(list->getItem(2) == "item 1");
}

// The bar stands at (463, 1) in the list, 16 x 198: arrows of 16, a track
// of 166 at y 17.
TEST_P(ListViewInputRealised, AHeldDownArrowStepsOnceThenRepeats) {
  ASSERT_EQ(bar()->getRange(), 30 * 18 - 198);
  pointerOverList(463 + 8, 1 + 198 - 8);
  frames(2);
  leftButton(true);
  frames(1);
  EXPECT_EQ(bar()->getPosition(), 1) << "one step at once";
  for (int i = 0; i < 100; ++i) {  // about 600 ms of frames
    plat::sleepMs(6);
    frames(1);
  }
  leftButton(false);
  frames(2);
  int reached = bar()->getPosition();
  EXPECT_GE(reached, 3) << "repeating after the delay";
  for (int i = 0; i < 30; ++i) {
    plat::sleepMs(10);
    frames(1);
  }
  EXPECT_LE(bar()->getPosition(), reached + 1) << "stops with the release";
}

TEST_P(ListViewInputRealised, TheTrackPagesAndTheThumbDrags) {
  int thumb = bar()->getThumb()->getHeight();
  pointerOverList(463 + 8, 1 + 16 + 150);  // below the thumb
  frames(2);
  leftButton(true);
  frames(2);
  leftButton(false);
  frames(2);
  // The list's redraw places the thumb again from the position it gave.
  int travel = 166 - thumb, range = bar()->getRange();
  EXPECT_EQ(bar()->getPosition(), range * thumb / travel);
  EXPECT_NEAR(bar()->getThumbOffset(), thumb, 1);
  plat::sleepMs(350);
  int start = bar()->getThumbOffset();

  pointerOverList(463 + 8, 1 + 16 + thumb + 5);  // on the thumb
  frames(2);
  leftButton(true);
  frames(2);
  EXPECT_TRUE(bar()->isDragging());
  pointerOverList(463 + 200, 1 + 16 + thumb + 25);  // sideways too: ignored
  frames(3);
  EXPECT_EQ(bar()->getPosition(), range * (start + 20) / travel);
  pointerOverList(463 + 8, 1000);
  frames(3);
  EXPECT_EQ(bar()->getPosition(), bar()->getRange()) << "pinned at the end";
  leftButton(false);
  frames(2);
  EXPECT_FALSE(bar()->isDragging());
  int pos = bar()->getPosition();
  EXPECT_EQ(pos, bar()->getRange());
  // The list follows the bar: the last item's row lies inside the picture.
  EXPECT_EQ(list->rowAt(200 - 10), 29);
}

}  // namespace
