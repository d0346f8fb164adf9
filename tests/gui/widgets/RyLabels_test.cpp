// Board, labels and push buttons realised as child windows on a stage; the
// button's faces driven by its own handlers.
#include "gui/widgets/RyLabels.h"

#include <memory>

#include "gui/core/RyDisplay.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/core/RyTheme.h"
#include "gui/core/engine_support.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyStockPainters.h"
#include "platform/cp932.h"

using namespace testsupport;

namespace {

// Test literals are UTF-8 while the widgets are handed CP932 bytes here, so Japanese captions go
// through this both when set and when compared.
RyString sjis(const char* utf8) { return RyString(plat::utf8ToCp932(utf8)); }

// A null image on either side counts as a mismatch. The sizes are compared first because
// std::equal takes b's length on trust. All four bytes of each pixel must match.
bool samePixels(const RyImage* a, const RyImage* b) {
  return a && b && a->width == b->width && a->height == b->height &&
         std::equal(a->pixels, a->pixels + size_t(a->width) * a->height * 4, b->pixels);
}

// Runs a stock painter on a fresh image to get the expected picture. Tests built on it pin down
// which painter a widget used and at what size, not how the result looks.
std::unique_ptr<RyImage> painted(void (*painter)(RyImage*, int, int, int), int w, int h) {
  auto image = std::make_unique<RyImage>();
  painter(image.get(), w, h, 0);
  return image;
}

class Family : public ::testing::Test {
 protected:
  // A corner of the screen where no input test moves the pointer.
  void SetUp() override { top = openTop(1070, 20, 200, 130, true); }
  void TearDown() override {
    // Widgets go in reverse order of creation, so a child recorded after its parent is deleted
    // before it, and all of them before the window that holds them. The last call then releases
    // the blocks these deletes left waiting.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) delete *it;
    delete top;
    freeDeletedObjects();
  }
  template <class W>
  W* place(W* w, bool show = true) {
    // Recorded first, so TearDown deletes the widget even when the expectation below fails. From
    // here on the fixture owns it and a test must not delete it.
    widgets.push_back(w);
    EXPECT_EQ(top->addChild(w->asStage(), show), 1);
    w->onAttached();
    return w;
  }
  // Builds an event for calling a handler directly, with coordinates relative to the widget. The
  // kind stays at its default, so a test that goes through the event queue has to set it.
  static RyEventState at(RyWidget* w, double x, double y) {
    RyEventState e;
    e.widget = w;
    e.stage = w->stageRealisation();
    e.localX = x;
    e.localY = y;
    return e;
  }
  RyStageBase* top = nullptr;
  std::vector<RyWidget*> widgets;
};

TEST_F(Family, ClassNames) {
  RyBoard board(0, 0, 1, 1);
  RyTransParentLabel label(0, 0, 1, 1, "t");
  RyLabel l(0, 0, 1, "t");
  RyPushButton b(0, 0, 1, 1, "t");
  EXPECT_TRUE(board.getClassName() == "RyBoard");
  EXPECT_TRUE(label.getClassName() == "RyTransParentLabel");
  EXPECT_TRUE(l.getClassName() == "RyLabel");
  EXPECT_TRUE(b.getClassName() == "RyPushButton");
  EXPECT_TRUE(label.getCaption() == "t");
}

TEST_F(Family, ALabelIsAlways16HighWithItsBackgroundPaintedOnAttach) {
  auto* label = new RyLabel(0, 0, 120, sjis("左クリック→グライダー"));
  EXPECT_EQ(label->getHeight(), 16);
  place(label);
  EXPECT_EQ((std::vector<int>{label->getWidth(), label->getHeight()}), (std::vector<int>{120, 16}));
  auto expected = painted(paintLabelBackground, 120, 16);
  EXPECT_TRUE(samePixels(label->getBackgroundImage(), expected.get()));
  EXPECT_EQ(label->stageRealisation()->picture, label->getBackgroundImage());
  EXPECT_TRUE(label->getCaption() == sjis("左クリック→グライダー"));
  label->resize(200, 16);
  EXPECT_EQ(label->getBackgroundImage()->width, 120) << "repainted only on the next attach";
  label->setCaption("new");
  EXPECT_TRUE(label->stageRealisation()->caption == "new") << "redrawn at once";
}

TEST_F(Family, ABoardShowsTheLatestPictureItIsHanded) {
  auto* board = place(new RyBoard(0, 16, 200, 100));
  RyStageItem* stage = board->stageRealisation();
  EXPECT_EQ(stage->picture, nullptr);
  RyImage life(200, 100);
  life.fill(255, 0, 0, 255);
  board->setImage(&life);
  const RyImage* surface = stage->display->getSurface();
  // Pixels are stored blue, green, red, so byte 2 of the first pixel is the red that was filled in
  // and byte 1 is the green.
  EXPECT_EQ(surface->pixels[2], 255);
  EXPECT_EQ(surface->pixels[1], 0);
}

TEST_F(Family, AButtonShowsItsFacesThroughItsOwnHandlers) {
  auto* button = place(new RyPushButton(316, 0, 50, 16, sjis("初期化")));
  RyStageItem* stage = button->stageRealisation();
  auto normal = painted(paintButtonNormal, 50, 16);
  auto hover = painted(paintButtonHover, 50, 16);
  auto pressed = painted(paintButtonPressed, 50, 16);
  EXPECT_TRUE(samePixels(button->getNormalImage(), normal.get()));
  EXPECT_TRUE(samePixels(button->getHoverImage(), hover.get()));
  EXPECT_TRUE(samePixels(button->getPressedImage(), pressed.get()));
  EXPECT_EQ(stage->picture, button->getNormalImage());
  int cx, cy;
  getCenteredTextOffset(nullptr, 50, 16, sjis("初期化"), cx, cy);
  EXPECT_EQ((std::vector<int>{stage->captionX, stage->captionY}), (std::vector<int>{cx, cy}));

  button->onEnter(at(button, 5, 5));
  EXPECT_EQ(stage->picture, button->getHoverImage());
  button->onPress(at(button, 5, 5));
  EXPECT_EQ(stage->picture, button->getPressedImage());
  // The pressed face moves the caption one pixel right and down, and the release has to move it
  // back.
  EXPECT_EQ((std::vector<int>{stage->captionX, stage->captionY}),
            (std::vector<int>{cx + 1, cy + 1}));
  button->onRelease(at(button, 5, 5));
  EXPECT_EQ(stage->picture, button->getHoverImage());
  EXPECT_EQ(stage->captionX, cx);
  button->onPress(at(button, 5, 5));
  // The button is 50 wide, so its columns run from 0 to 49 and x = 50 is the first one outside.
  // Where the release lands picks the face: hover inside, normal outside.
  button->onRelease(at(button, 50, 5));  // outside
  EXPECT_EQ(stage->picture, button->getNormalImage());
  button->onPress(at(button, 5, 5));
  RyBoard other(0, 0, 1, 1);
  // The position alone would count as inside and give the hover face. Only the widget named in the
  // event differs, so this shows that the handler looks at it too.
  RyEventState passedOn = at(button, 5, 5);
  passedOn.widget = &other;
  button->onRelease(passedOn);
  EXPECT_EQ(stage->picture, button->getNormalImage()) << "another widget's release";
  button->onEnter(at(button, 5, 5));
  button->onLeave(at(button, 5, 5));
  EXPECT_EQ(stage->picture, button->getNormalImage());
}

TEST_F(Family, ADisabledButtonShowsItsNormalFaceDimmed) {
  auto* button = place(new RyPushButton(0, 0, 50, 16, "x"));
  // Puts the hover face up first, so the picture check below proves that disabling switches back
  // to the normal face as well as dimming it.
  button->onEnter(at(button, 5, 5));
  button->setEnabled(false);
  auto dimmed = painted(paintButtonNormal, 50, 16);
  dimToBackground(dimmed.get(), 50, 16);
  EXPECT_TRUE(samePixels(button->getNormalImage(), dimmed.get()));
  EXPECT_EQ(button->stageRealisation()->picture, button->getNormalImage());
  button->setEnabled(true);
  auto normal = painted(paintButtonNormal, 50, 16);
  EXPECT_TRUE(samePixels(button->getNormalImage(), normal.get()));
}

// The faces of a button attached under a disabled parent, and of a painter
// set on it, are dimmed: the effective state counts.
TEST_F(Family, UnderADisabledParentNewFacesAreDimmed) {
  auto* parent = place(new RyBoard(0, 0, 200, 100));
  parent->setEnabled(false);
  auto* button = new RyPushButton(10, 10, 50, 16, "x");
  // Added through the parent widget rather than with place(), which would hang it on the window.
  // No onAttached() call follows, so the faces checked below come from addChild itself.
  parent->addChild(button, true);
  widgets.push_back(button);
  auto dimmed = painted(paintButtonNormal, 50, 16);
  dimToBackground(dimmed.get(), 50, 16);
  EXPECT_TRUE(samePixels(button->getNormalImage(), dimmed.get()));
  // Setting a painter on an attached button repaints that face at once, and the dimming has to be
  // applied again to the new pixels.
  button->setNormalPainter(3, &paintButtonHover);
  auto hoverDimmed = painted(paintButtonHover, 50, 16);
  dimToBackground(hoverDimmed.get(), 50, 16);
  EXPECT_TRUE(samePixels(button->getNormalImage(), hoverDimmed.get()));
}

TEST_F(Family, APainterSetBeforeTheAttachIsUsedByIt) {
  auto* button = new RyPushButton(0, 0, 30, 12, "x");
  button->setPressedPainter(0, &paintSelector);
  place(button);
  auto expected = painted(paintSelector, 30, 12);
  EXPECT_TRUE(samePixels(button->getPressedImage(), expected.get()));
}

TEST_F(Family, ResizingRepaintsTheFacesAndRecentresTheCaption) {
  auto* button = place(new RyPushButton(0, 0, 30, 12, "ab"));
  // Unlike a label, a button repaints on resize without another attach, and the caption offset is
  // worked out again for 60 by 20.
  button->resize(60, 20);
  auto hover = painted(paintButtonHover, 60, 20);
  EXPECT_TRUE(samePixels(button->getHoverImage(), hover.get()));
  int cx, cy;
  getCenteredTextOffset(nullptr, 60, 20, "ab", cx, cy);
  RyStageItem* stage = button->stageRealisation();
  EXPECT_EQ((std::vector<int>{stage->captionX, stage->captionY}), (std::vector<int>{cx, cy}));
  button->setCaption("");
  // An empty caption gets the offset 0, 0, not the middle of the button.
  EXPECT_EQ((std::vector<int>{stage->captionX, stage->captionY}), (std::vector<int>{0, 0}));
}

// A client connected between two attaches: its press callback runs after
// the button's own, and nothing of the button's runs after it.
TEST_F(Family, AttachingTwiceAddsNoSecondHandlersAndClientsComeAfter) {
  auto* button = place(new RyPushButton(0, 0, 30, 12, "x"));
  std::vector<const RyImage*> seen;
  auto* client = new RyEventConnector(button);
  // The callback notes the picture it finds and then clears it. A handler of the button's running
  // later would put a face back, so a null picture after the dispatch proves that none did.
  client->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) {
    seen.push_back(button->stageRealisation()->picture);
    button->setImage(nullptr);
  });
  button->onAttached();
  RyEventState press = at(button, 3, 3);
  // The dispatcher picks callbacks by kind, so it must match the one the client connected to.
  // Pushing only queues the event; the callbacks run in dispatchEvents().
  press.kind = RY_EVENT_LEFT_DOWN;
  globalEngine->pushEvent(press);
  globalEngine->dispatchEvents();
  EXPECT_EQ(seen, (std::vector<const RyImage*>{button->getPressedImage()}))
      << "the button's own handler ran first";
  EXPECT_EQ(button->stageRealisation()->picture, nullptr) << "and no second one after the client";
  delete client;
}

}  // namespace
