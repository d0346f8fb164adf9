// The scroll bar in a window of its own (no pointer): geometry for several
// lengths including degenerate ones, the setters' clamping and events,
// paging, dragging and the arrows' repeat on an injected clock. Paging and
// dragging once more with the bar realised as a 2D item.
#include "gui/core/engine_support.h"  // before Xlib

#include <climits>
#include <memory>

#include "gui/core/RyAnimation.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyVScroll.h"

using namespace testsupport;

namespace {

// The animation clock is a plain function pointer, so the injected time has to live outside the
// fixture, where a function without captures can reach it.
uint32_t fakeNow = 0;
uint32_t fakeClock() { return fakeNow; }

// Pixels are four bytes with blue first and alpha last; the result is packed as 0xAARRGGBB.
uint32_t pixelOf(const RyImage* image, int x, int y) {
  const unsigned char* p = image->pixels + (size_t(y) * image->width + x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The bar is built but not attached, so a test can look at it in both states. Values set before
// attach are only stored; a test that needs the parts laid out calls attach first.
class ScrollBar : public ::testing::Test {
 protected:
  void SetUp() override {
    top = openTop(40, 40, 200, 400, false);
    bar = std::make_unique<RyVScroll>(200);
  }
  void TearDown() override {
    // The clock is shared by all animations of the program, so it goes back before anything else,
    // or later tests would run on the fake time.
    RyAnimation::clock = savedClock;
    // The bar is destroyed while the top it may be attached to still exists.
    bar.reset();
    delete top;
    freeDeletedObjects();
  }
  void attach() {
    ASSERT_EQ(top->addChild(bar->asStage(), true), 1);
    bar->onAttached();
    // Drops the events raised by attaching, so valueEvents counts only what the test causes.
    takeEvents(globalEngine);
  }
  // Reading takes the events out of the queue, so each call counts the changes since the one
  // before.
  int valueEvents() {
    int n = 0;
    for (const RyEventState& e : takeEvents(globalEngine))
      if (e.kind == RY_EVENT_VALUE_CHANGED && e.widget == bar.get()) ++n;
    return n;
  }
  // Paging goes by the widget under the press and the y within it, dragging by the screen
  // position, so the two helpers fill different fields.
  RyEventState onTrackAt(int y) {
    RyEventState e;
    e.widget = bar->getTrack();
    e.localY = y;
    return e;
  }
  RyEventState atScreenY(double y, double x = 0) {
    RyEventState e;
    e.screenX = x;
    e.screenY = y;
    return e;
  }
  int thumbHeight() { return bar->getThumb()->getHeight(); }

  // Read when the fixture is built, before a test can replace the clock.
  uint32_t (*savedClock)() = RyAnimation::clock;
  RyStageBase* top = nullptr;
  std::unique_ptr<RyVScroll> bar;
};

TEST_F(ScrollBar, ANewBarStandsWhereAListViewKeepsIt) {
  EXPECT_TRUE(bar->getClassName() == "RyVScroll");
  EXPECT_EQ(bar->getX(), 463);
  EXPECT_EQ(bar->getY(), 1);
  EXPECT_EQ(bar->getWidth(), 16);
  EXPECT_EQ(bar->getHeight(), 200);
  RyVScroll small(40);
  // The least height is four widths, 4 * 16 = 64. Two arrows of 16 leave a track of 32, and the
  // lower arrow starts at 64 - 16 = 48.
  EXPECT_EQ(small.getHeight(), 64) << "room for both arrows and the shortest thumb";
  EXPECT_EQ(small.getTrack()->getHeight(), 32);
  EXPECT_EQ(small.getDownArrow()->getY(), 48);
}

// The arrows are squares of the bar's width and the track is what lies between them. The thumb is
// track * track / (range + track), at least 10: for a height of 200 and a range of 100 that is 168
// * 168 / 268 = 105.
TEST_F(ScrollBar, TheLayoutAndThumbFollowTheLengthAndTheRange) {
  attach();
  struct Case {
    int width, height, range;
    int barHeight, trackHeight, downY, thumb;
  } cases[] = {
      {16, 200, 100, 200, 168, 184, 168 * 168 / 268},
      {16, 200, 0, 200, 168, 184, 168},     // nothing to scroll: the thumb fills the track
      {16, 64, 1000, 64, 32, 48, 10},       // never shorter than 10
      {16, 40, 5, 64, 32, 48, 32 * 32 / 37},  // at least four widths high
      {16, 300, -7, 300, 268, 284, 268},    // a negative range is none
      {16, 200, INT_MAX, 200, 168, 184, 10},  // no overflow in the length
      {1, 1, 50, 4, 2, 3, 10},              // a thumb longer than its track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    bar->setGeometry(0, 0, c.width, c.height);
    bar->setRange(c.range);
    EXPECT_EQ(bar->getRange(), std::max(c.range, 0));
    EXPECT_EQ(bar->getHeight(), c.barHeight);
    EXPECT_EQ(bar->getTrack()->getY(), c.width);
    EXPECT_EQ(bar->getTrack()->getHeight(), c.trackHeight);
    EXPECT_EQ(bar->getUpArrow()->getY(), 0);
    EXPECT_EQ(bar->getDownArrow()->getY(), c.downY);
    EXPECT_EQ(thumbHeight(), c.thumb);
    // The position is clamped to the range, so this puts the thumb at the end of its travel; in
    // the first row that is 168 - 105 = 63.
    bar->setPosition(INT_MAX);
    // In the last row the thumb of 10 is longer than the track of 2, so the difference is negative
    // and the travel counts as 0.
    int travel = std::max(c.trackHeight - c.thumb, 0);
    EXPECT_EQ(bar->getThumbOffset(), bar->getRange() > 0 ? travel : 0);
    // Some rows have no travel at all, and turning an offset back into a position must not divide
    // by it there. The result has to stay within the range in each row.
    bar->setThumbOffset(c.trackHeight / 2);
    EXPECT_GE(bar->getPosition(), 0);
    EXPECT_LE(bar->getPosition(), bar->getRange());
    bar->setPosition(0);
  }
}

// A change event follows from the stored position changing and not from the call. Widening the
// range raises none, while narrowing it to 40 moves the position from 60 to 40 and raises one.
TEST_F(ScrollBar, SettersClampAndAnnounceOnlyRealChanges) {
  attach();
  bar->setRange(100);
  EXPECT_EQ(valueEvents(), 0);
  bar->setPosition(60);
  EXPECT_EQ(valueEvents(), 1);
  bar->setPosition(60);
  EXPECT_EQ(valueEvents(), 0) << "same value";
  bar->setRange(200);
  EXPECT_EQ(bar->getPosition(), 60);
  EXPECT_EQ(valueEvents(), 0) << "a wider range leaves the position";
  bar->setRange(40);
  EXPECT_EQ(bar->getPosition(), 40);
  EXPECT_EQ(valueEvents(), 1);
  bar->setPosition(-5);
  EXPECT_EQ(bar->getPosition(), 0);
  // Clamped to 40. Together with the step to 0 before it this makes two real changes.
  bar->setPosition(45);
  EXPECT_EQ(bar->getPosition(), 40);
  EXPECT_EQ(valueEvents(), 2);
}

// Before the attach the position is kept but the thumb stays at 0. Afterwards the track is 168 and
// the thumb 168 * 168 / 668 = 42, so half the range puts it at half of its travel, 126 / 2 = 63.
TEST_F(ScrollBar, ABarNotYetLiveStoresItsValuesAndTheAttachAppliesThem) {
  bar->setRange(500);
  bar->setPosition(250);
  EXPECT_EQ(bar->getPosition(), 250);
  EXPECT_EQ(bar->getThumbOffset(), 0);
  attach();
  int L = 200 - 32, thumb = L * L / (500 + L);
  EXPECT_EQ(thumbHeight(), thumb);
  EXPECT_EQ(bar->getThumbOffset(), (L - thumb) * 250 / 500);
  EXPECT_EQ(bar->getThumb()->getY(), bar->getThumbOffset());
}

// A stage item's parts stand in windows of their own; a 2D item's parts sum
// their positions over the parent items, here well away from the origin.
enum class Realised { AsStageItem, As2DItem };

// Each test of this suite runs twice, once for each way of realising the bar, with the same
// expected numbers. Paging and dragging therefore may not depend on where the parts stand in their
// parent.
class ScrollBarRealised : public ScrollBar, public ::testing::WithParamInterface<Realised> {
 protected:
  void attachRealised() {
    if (GetParam() == Realised::AsStageItem) return attach();
    scene.addItem(&root);
    ASSERT_TRUE(root.addWidget(bar.get(), true));
    // Moved only after it was added, so the parts have to follow the move: 120 of the root, 7 of
    // the bar and 16 of the upper arrow.
    bar->moveTo(20, 7);
    ASSERT_EQ(bar->getThumb()->getY(), 120 + 7 + 16);
  }

  // TearDown destroys the bar before these members go, and the root, declared after the scene,
  // goes before the scene.
  Ry2DScene scene;
  Ry2DItem root{0, 30, 120, 300, 300};
};

INSTANTIATE_TEST_SUITE_P(, ScrollBarRealised,
                         ::testing::Values(Realised::AsStageItem, Realised::As2DItem),
                         [](const ::testing::TestParamInfo<Realised>& info) {
                           return info.param == Realised::AsStageItem ? "AsStageItem"
                                                                      : "As2DItem";
                         });

TEST_P(ScrollBarRealised, APressOnTheTrackPagesByTheThumbsHeight) {
  attachRealised();
  bar->setRange(336);  // thumb 168 * 168 / 504 = 56, travel 112
  ASSERT_EQ(thumbHeight(), 56);
  // The press lies below the thumb, which covers 0 to 56, so the thumb moves down by its own
  // height. A press above it, as at 5 further on, moves it up by the same amount.
  bar->onTrackPress(onTrackAt(100));
  EXPECT_EQ(bar->getThumbOffset(), 56);
  EXPECT_EQ(bar->getPosition(), 336 * 56 / 112);
  bar->onTrackPress(onTrackAt(150));
  EXPECT_EQ(bar->getThumbOffset(), 112) << "pinned at the travel";
  EXPECT_EQ(bar->getPosition(), 336);
  bar->onTrackPress(onTrackAt(5));
  EXPECT_EQ(bar->getThumbOffset(), 56);
  // The y is the same as in the press before, but on the thumb. Read as a place in the track it
  // would lie above the thumb at 56 and page up to 0, so the widget has to be checked.
  RyEventState onThumb = onTrackAt(5);
  onThumb.widget = bar->getThumb();
  bar->onTrackPress(onThumb);
  EXPECT_EQ(bar->getThumbOffset(), 56) << "a press on the thumb does not page";
}

// With a range of 336 the travel is 112, so one pixel of thumb is worth 3 of position. The offset
// is the thumb's place at the press plus the screen distance since then, pinned to 0 and 112.
TEST_P(ScrollBarRealised, DraggingFollowsTheScreenYAndPinsAtBothEnds) {
  attachRealised();
  bar->setRange(336);
  bar->onThumbDrag(atScreenY(300));
  EXPECT_EQ(bar->getThumbOffset(), 0) << "no drag without a press";
  bar->onThumbPress(atScreenY(100.7));
  EXPECT_TRUE(bar->isDragging());
  // The move from 100.7 to 130.9 counts as 30 whole pixels and gives the position 90. The x, far
  // off to the side, plays no part.
  bar->onThumbDrag(atScreenY(130.9, 900));
  EXPECT_EQ(bar->getThumbOffset(), 30);
  EXPECT_EQ(bar->getPosition(), 336 * 30 / 112);
  bar->onThumbDrag(atScreenY(1000));
  EXPECT_EQ(bar->getPosition(), 336);
  EXPECT_EQ(bar->getThumbOffset(), 112);
  bar->onThumbDrag(atScreenY(-1000));
  EXPECT_EQ(bar->getPosition(), 0);
  bar->onThumbRelease(RyEventState());
  EXPECT_FALSE(bar->isDragging());
  bar->onThumbDrag(atScreenY(150));
  EXPECT_EQ(bar->getPosition(), 0);

  // A drag starts from the thumb's place in the track, wherever it is.
  bar->setPosition(168);
  ASSERT_EQ(bar->getThumbOffset(), 56);
  bar->onThumbPress(atScreenY(200));
  bar->onThumbDrag(atScreenY(200));
  EXPECT_EQ(bar->getThumbOffset(), 56) << "no move, no change";
  // Ten pixels up from the offset 56 gives 46 and the position 138. Measured from the top of the
  // track instead, the thumb would jump.
  bar->onThumbDrag(atScreenY(190));
  EXPECT_EQ(bar->getThumbOffset(), 46);
  EXPECT_EQ(bar->getPosition(), 336 * 46 / 112);
  bar->onThumbRelease(RyEventState());

  bar->setRange(0);
  bar->onTrackPress(onTrackAt(150));
  EXPECT_EQ(bar->getPosition(), 0) << "nothing to page";
}

// The press itself makes one step. The first repeat comes at 350, a delay of 300 plus one interval
// of 50, so nothing moves at 300 or 340.
TEST_F(ScrollBar, AHeldArrowRepeatsAfter300MsThenEvery50Ms) {
  attach();
  RyAnimation::clock = &fakeClock;
  bar->setRange(1000);
  struct Step {
    uint32_t at;
    int position;
  } steps[] = {{0, 1}, {100, 1}, {299, 1}, {300, 1}, {340, 1}, {350, 2},
               {399, 2}, {400, 3}, {450, 4}, {500, 5}};
  // The time starts well away from 0, so the delay has to be counted from the press.
  fakeNow = 10000;
  bar->onDownPress(RyEventState());
  for (const Step& s : steps) {
    fakeNow = 10000 + s.at;
    RyAnimation::stepAll();
    EXPECT_EQ(bar->getPosition(), s.position) << s.at;
  }
  fakeNow += 10;
  bar->onArrowRelease(RyEventState());
  RyAnimation::stepAll();
  EXPECT_EQ(bar->getPosition(), 6) << "one last step in the frame of the release";
  fakeNow += 500;
  RyAnimation::stepAll();
  EXPECT_EQ(bar->getPosition(), 6);
  EXPECT_FALSE(bar->getRepeatAnimation()->running);

  // Released within the delay: exactly one step, up this time.
  bar->onUpPress(RyEventState());
  EXPECT_EQ(bar->getPosition(), 5);
  fakeNow += 100;
  RyAnimation::stepAll();
  bar->onArrowRelease(RyEventState());
  RyAnimation::stepAll();
  fakeNow += 1000;
  RyAnimation::stepAll();
  RyAnimation::stepAll();
  EXPECT_EQ(bar->getPosition(), 5);

  // And the next hold repeats again from the delay.
  bar->onUpPress(RyEventState());
  fakeNow += 300;
  RyAnimation::stepAll();
  fakeNow += 50;
  RyAnimation::stepAll();
  EXPECT_EQ(bar->getPosition(), 3);
  bar->onArrowRelease(RyEventState());
  RyAnimation::stepAll();
}

TEST_F(ScrollBar, ADisabledBarDimsTheTrackAndDisablesItsParts) {
  attach();
  // Disabling repaints the track's own image, so the bright state is kept as a copy to compare
  // with.
  RyImage bright;
  bright.copyFrom(bar->getTrackImage());
  bar->setEnabled(false);
  EXPECT_FALSE(bar->getUpArrow()->isEnabled());
  EXPECT_FALSE(bar->getDownArrow()->isEnabled());
  EXPECT_FALSE(bar->getThumb()->isEnabled());
  EXPECT_NE(pixelOf(&bright, 8, 100), pixelOf(bar->getTrackImage(), 8, 100));
  // The very same pixel value must come back, which would fail if the dimming were added to an
  // image already dimmed.
  bar->setEnabled(true);
  EXPECT_EQ(pixelOf(&bright, 8, 100), pixelOf(bar->getTrackImage(), 8, 100));
}

}  // namespace
