// Stage items: the composed display, its copy to the window, and the
// display's own operations.
#include "gui/core/RyStageItem.h"

#include "engine_support.h"
#include "gui/core/RyDisplay.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyTheme.h"
#include "platform/testing.h"
#include "support/own_display.h"

using namespace testsupport;

namespace {

uint32_t rgbAt(const RyImage* image, int x, int y) {
  const unsigned char* p = image->pixels + (size_t(y) * image->width + x) * 4;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

uint32_t background() { return getThemeColor("background") & 0xFFFFFF; }

// The darkest pixel of the surface, by its sum of channels.
uint32_t darkest(const RyImage* image) {
  uint32_t best = 0xFFFFFF;
  int bestSum = 3 * 255 + 1;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      uint32_t c = rgbAt(image, x, y);
      int sum = int(c >> 16) + int(c >> 8 & 0xFF) + int(c & 0xFF);
      if (sum < bestSum) bestSum = sum, best = c;
    }
  return best;
}

// On a display of the test's own: the display's copy is read back.
class StageItems : public OnOwnDisplay, public ::testing::Test {
 protected:
  // A corner of the screen where no input test moves the pointer.
  void SetUp() override { top = openTop(230, 860, 200, 150, true); }
  void TearDown() override {
    delete top;
    freeDeletedObjects();
  }
  RyStageItem* add(int x, int y, int w, int h) {
    auto* item = new RyStageItem(x, y, w, h);
    items.push_back(item);
    return item;
  }
  void open(RyStageItem* item) { ASSERT_EQ(top->addChild(item, true), 1); }
  ~StageItems() override {
    for (RyStageItem* item : items) delete item;
  }
  RyStageBase* top = nullptr;
  std::vector<RyStageItem*> items;
  Server server;
};

TEST(StageItemCopyArea, GrowsTheDirtyRectangleAndClampsItToTheItem) {
  struct Case {
    int rect[4], w, h;
    bool copies;
    int area[4];  // x, y, width, height
  } cases[] = {
      {{10, 10, 20, 20}, 100, 50, true, {8, 8, 16, 16}},
      {{0, 0, 100, 50}, 100, 50, true, {0, 0, 100, 50}},
      {{1, 1, 2, 2}, 100, 50, true, {0, 0, 6, 6}},
      {{98, 48, 100, 50}, 100, 50, true, {96, 46, 4, 4}},
      {{100, 50, 0, 0}, 100, 50, false, {}},
  };
  for (const Case& c : cases) {
    int x, y, w, h;
    bool copies =
        RyStageItem::copyArea(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.w, c.h, x, y, w, h);
    EXPECT_EQ(copies, c.copies) << c.rect[0];
    if (copies) {
      EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>(c.area, c.area + 4)));
    }
  }
}

TEST(Display, BlitImageClipsToThePictureAndTheSurface) {
  RyDisplay display;
  display.blitImage(nullptr, 0, 0, 5, 5);  // unbound and null: nothing
  display.resize(8, 6);
  RyImage picture(3, 2);
  picture.fill(10, 20, 30, 255);
  display.blitImage(&picture, 6, 5, 100, 100);  // asks far past both
  const RyImage* s = display.getSurface();
  EXPECT_EQ(rgbAt(s, 6, 5), 0x0A141Eu);
  EXPECT_EQ(rgbAt(s, 7, 5), 0x0A141Eu);
  EXPECT_EQ(rgbAt(s, 5, 5), background());
  display.blitImage(&picture, -2, -1, 100, 100);
  EXPECT_EQ(rgbAt(s, 0, 0), 0x0A141Eu);
  EXPECT_EQ(rgbAt(s, 1, 0), background());
  EXPECT_EQ(rgbAt(s, 0, 1), background());
  display.release();
  EXPECT_FALSE(display.isBound());
  EXPECT_EQ(display.getSurface()->width, 1);
}

TEST_F(StageItems, APictureSetBeforeTheWindowShowsOnceItExists) {
  RyImage picture(10, 10);
  picture.fill(255, 0, 0, 255);
  RyStageItem* item = add(20, 30, 40, 30);
  item->picture = &picture;
  item->redraw();  // no display yet: nothing
  EXPECT_EQ(item->display, nullptr);
  open(item);
  ASSERT_NE(item->display, nullptr);
  flushStage(item);
  // The window thread paints the new window in its own time.
  EXPECT_TRUE(waitUntil([&] { return server.pixel(item, 5, 5) == 0xFF0000u; }));
  EXPECT_TRUE(waitUntil([&] { return server.pixel(item, 15, 15) == background(); }));
  EXPECT_EQ(item->getClassName(), RyString("RyStageItem"));
  EXPECT_TRUE(item->windowClass == "RY_TOUMEI");
}

TEST_F(StageItems, ADisabledCaptionIsGreyedHalfwayToWhite) {
  RyStringStyle black;
  black.setColor(0, 0, 0);
  black.setHeight(40);
  black.setBold(true);
  RyStageItem* item = add(0, 0, 150, 60);
  open(item);
  item->captionStyle = &black;
  item->setCaption("HHH");
  EXPECT_EQ(darkest(item->display->getSurface()), 0x000000u);
  item->setEnabled(false);
  EXPECT_EQ(darkest(item->display->getSurface()), 0x7F7F7Fu);
  item->captionStyle = nullptr;
  item->redraw();
  uint32_t text = getThemeColor("text");
  uint32_t grey = ((text >> 16 & 0xFF) + 255) / 2 << 16 | ((text >> 8 & 0xFF) + 255) / 2 << 8 |
                  ((text & 0xFF) + 255) / 2;
  EXPECT_EQ(grey, 0x828482u);
  EXPECT_GE(darkest(item->display->getSurface()), 0x808080u) << "never darker than the grey";
}

TEST_F(StageItems, ResizingKeepsTheDisplayAtTheSameSizeAndRedrawsAtAnother) {
  RyImage picture(10, 10);
  picture.fill(0, 0, 255, 255);
  RyStageItem* item = add(0, 0, 40, 30);
  open(item);
  item->picture = &picture;
  item->redraw();
  RyDisplay* display = item->display.get();
  item->setGeometry(5, 5, 40, 30);
  EXPECT_EQ(item->display.get(), display);
  item->setGeometry(5, 5, 0, -3);
  EXPECT_EQ(locked([&] { return std::vector<int>{item->w, item->h}; }), (std::vector<int>{1, 1}));
  item->setGeometry(5, 5, 60, 50);
  EXPECT_EQ(item->display->getWidth(), 60);
  EXPECT_EQ(rgbAt(item->display->getSurface(), 3, 3), 0x0000FFu) << "the picture came back";
  EXPECT_EQ(rgbAt(item->display->getSurface(), 30, 30), background());
}

TEST_F(StageItems, ClosingDropsTheDisplayAndAPaintThenDrawsNothing) {
  RyStageItem* item = add(0, 0, 40, 30);
  open(item);
  ASSERT_NE(item->display, nullptr);
  item->onClosing();
  EXPECT_EQ(item->display, nullptr);
  locked([&] {
    item->addDirtyRect(0, 0, 40, 30);
    return 0;
  });
  flushStage(item);  // no display: nothing to copy, no crash
  top->removeChild(item);
  EXPECT_FALSE(item->created);
}

// The window thread paints from the display while this thread recomposes,
// resizes and finally deletes it (the ThreadSanitizer build checks it).
TEST_F(StageItems, WindowPaintsAndRecompositionShareTheDisplay) {
  RyImage picture(30, 30);
  for (int round = 0; round < 5; ++round) {
    RyStageItem* item = add(0, 0, 40, 30);
    open(item);
    for (int i = 0; i < 40; ++i) {
      plat::invalidate(item->window);
      picture.fill(i * 6, 0, 0, 255);
      item->picture = &picture;
      item->setCaption(i % 2 ? "a" : "b");
      item->setGeometry(0, 0, 40 + i % 3, 30);
      flushStage(item);
    }
    items.pop_back();
    delete item;
  }
}

// A picture covering the item (a board redrawn every frame) replaces every
// byte; once it is moved off a corner the background shows there again.
TEST_F(StageItems, APictureCoveringTheItemIsAllTheDisplayShows) {
  RyImage picture(40, 30);
  picture.fill(0, 255, 0, 255);
  RyStageItem* item = add(0, 0, 40, 30);
  open(item);
  item->picture = &picture;
  item->redraw();
  ASSERT_TRUE(item->pictureCoversStage());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(rgbAt(item->display->getSurface(), x, y), 0x00FF00u);
  item->pictureX = 1;
  item->redraw();
  EXPECT_FALSE(item->pictureCoversStage());
  EXPECT_EQ(rgbAt(item->display->getSurface(), 0, 0), background());
  EXPECT_EQ(rgbAt(item->display->getSurface(), 1, 0), 0x00FF00u);
  item->pictureX = 0;
  item->setGeometry(0, 0, 41, 30);
  EXPECT_FALSE(item->pictureCoversStage());
  EXPECT_EQ(rgbAt(item->display->getSurface(), 40, 0), background());
}

// A display large enough to lie in shared memory, recomposed right after
// each flush as the board is: while the server may still read the surface
// flushed, the item composes into its other one, so each flush shows
// exactly the picture of its pass, background and all.
TEST_F(StageItems, RecomposingRightAfterEachFlushShowsEveryPicture) {
  RyImage picture(200, 100);
  RyStageItem* item = add(0, 0, 200, 100);
  open(item);
  unsigned long sharedBefore = plat::testing::sharedBlits();
  for (int pass = 0; pass < 6; ++pass) {
    uint32_t colour = uint32_t(40 * pass) << 16 | 0x80;
    picture.fill(40 * pass, 0, 0x80, 255);
    item->picture = &picture;
    item->pictureX = pass % 2 ? 10 : 0;  // the background shows left of it
    item->redraw();
    item->invalidate(true);
    flushStage(item);
    uint32_t left = pass % 2 ? background() : colour;
    EXPECT_TRUE(waitUntil([&] {
      return server.pixel(item, 5, 50) == left && server.pixel(item, 150, 99) == colour;
    })) << "pass " << pass;
    EXPECT_EQ(rgbAt(item->display->getSurface(), 5, 50), left);
  }
  if (plat::testing::serverSharesImages()) {
    EXPECT_GT(plat::testing::sharedBlits(), sharedBefore);
  }
}

}  // namespace
