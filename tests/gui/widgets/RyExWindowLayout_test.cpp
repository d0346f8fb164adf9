// The framed window's layout arithmetic on closed windows, its menu's
// titles and entries, and the menu description as a value.
#include <gtest/gtest.h>

#include <memory>

#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RySelector.h"
#include "platform/desktop.h"

namespace {

std::vector<int> frameOf(const RyExWindow& w) {
  return {w.frame->x, w.frame->y, w.frame->w, w.frame->h};
}
// The two helpers measure from different origins: the frame's x and y are on the screen, the
// client's are inside the frame, so a window at 300, 300 has its client at 6, 28.
std::vector<int> clientOf(const RyExWindow& w) { return {w.x, w.y, w.w, w.h}; }
std::vector<int> itemOf(const Ry2DItem* i) { return {i->x, i->y, i->w, i->h}; }
int textWidth(const char* text) {
  RyStringStyle style;
  return measureText(text, style.font.get()).first;
}

class ClosedWindow : public ::testing::Test {
 protected:
  // The window is destroyed first, so that freeDeletedObjects runs when it is already gone, and no
  // test leaves anything to the next one.
  void TearDown() override {
    window.reset();
    freeDeletedObjects();
  }
  std::unique_ptr<RyExWindow> window;
};

TEST_F(ClosedWindow, TheConstructorLaysOutAFrameAroundA500PixelWideClient) {
  // The third argument is the client's height. Width: 500 plus two 6 pixel edges gives 512.
  // Height: 28 for the caption bar, 516 and 10 for the bottom edge give 554.
  window = std::make_unique<RyExWindow>(300, 300, 516, RyString("Quintel"));
  EXPECT_EQ(frameOf(*window), (std::vector<int>{300, 300, 512, 554}));
  EXPECT_EQ(clientOf(*window), (std::vector<int>{6, 28, 500, 516}));
  EXPECT_EQ(window->edgeImages[RyExWindow::CAPTION_BAR]->width, 512);
  EXPECT_EQ(window->edgeImages[RyExWindow::LEFT_EDGE]->height, 516);
  EXPECT_EQ(window->edgeStages[RyExWindow::BOTTOM_EDGE]->y, 544);
  EXPECT_EQ(window->captionStyle.height, int(RyStringStyle().height * 1.15));
  EXPECT_TRUE(window->captionStyle.bold);
}

TEST_F(ClosedWindow, TheFrameKeepsItsMinimumAndTheWorkAreaItsMaximum) {
  window = std::make_unique<RyExWindow>(0, 0, 10, RyString("w"));
  // The constructor's minimum applies to the whole frame: 10 + 28 + 10 makes 48, raised to 80,
  // which leaves the client 80 - 38 = 42 rows.
  EXPECT_EQ(frameOf(*window)[3], 80) << "48 raised to the minimum";
  EXPECT_EQ(clientOf(*window)[3], 42);
  // Here the minimum is the client's own, 150 x 80, and the frame follows from it: 150 + 12 and 80
  // + 38. The 42 rows that the constructor let stand are therefore raised as well.
  window->resize(100, 50);
  EXPECT_EQ(clientOf(*window), (std::vector<int>{6, 28, 150, 80}));
  EXPECT_EQ(frameOf(*window), (std::vector<int>{0, 0, 162, 118}));
  plat::Rect area = plat::workArea();
  window->setGeometry(area.left, area.top, 100000, 100);
  EXPECT_EQ(frameOf(*window)[2], area.right - area.left);
  EXPECT_EQ(clientOf(*window)[2], area.right - area.left - 12);
}

TEST_F(ClosedWindow, PositionsStayInsideTheWorkArea) {
  window = std::make_unique<RyExWindow>(0, 0, 100, RyString("w"));
  plat::Rect area = plat::workArea();
  // The frame is 512 wide and 100 + 38 = 138 high, so a corner only 10 pixels from the area's end
  // is pushed back until the whole frame fits.
  window->moveTo(area.right - 10, area.bottom - 10);
  EXPECT_EQ(frameOf(*window)[0], area.right - 512);
  EXPECT_EQ(frameOf(*window)[1], area.bottom - 138);
  window->moveTo(area.left - 50, area.top - 50);
  EXPECT_EQ(frameOf(*window)[0], area.left);
  EXPECT_EQ(frameOf(*window)[1], area.top);
}

TEST_F(ClosedWindow, AMenuPutsItsTitlesInTheBarAndItsEntriesInTheDropDown) {
  window = std::make_unique<RyExWindow>(300, 300, 516, RyString("w"));
  RyWindowMenu menu;
  RyWindowMenuColumn& file = menu.addColumn(RyString("File"));
  file.addItem(RyString("Open"), 11);
  file.addItem(RyString("Save as"), 12);
  file.addItem(RyString("Quit"), 13);
  // A column without entries and a second column titled "File" are both kept: columns go by
  // position, and equal titles are not merged.
  menu.addColumn(RyString("Empty"));
  menu.addColumn(RyString("File")).addItem(RyString("Other"), 31);
  window->setMenu(menu);
  // The bar adds 18 rows to the frame (554 + 18) and moves the client down from 28 to 46 without
  // shrinking it. The side edges run beside the bar too, hence 516 + 18 = 534.
  EXPECT_EQ(frameOf(*window), (std::vector<int>{300, 300, 512, 572}));
  EXPECT_EQ(clientOf(*window), (std::vector<int>{6, 46, 500, 516}));
  EXPECT_EQ(window->edgeImages[RyExWindow::LEFT_EDGE]->height, 534);
  EXPECT_EQ(window->menuBarImage->width, 500);
  EXPECT_EQ(window->menuBarImage->height, 18);

  ASSERT_EQ(window->columnTitles.size(), 3u);
  // Text widths depend on the font at hand, so they are measured here. A title is its text plus
  // 12, and the next one starts exactly where it ends.
  int fileW = textWidth("File"), emptyW = textWidth("Empty");
  EXPECT_EQ(itemOf(window->columnTitles[0]->item2DRealisation()),
            (std::vector<int>{5, 1, fileW + 12, 15}));
  EXPECT_EQ(itemOf(window->columnTitles[1]->item2DRealisation()),
            (std::vector<int>{5 + fileW + 12, 1, emptyW + 12, 15}));
  EXPECT_EQ(window->columnTitles[0]->item2DRealisation()->parent, window->menuBarItem.get());

  // The widest entry sets the width of its whole column, and rows are 20 high from 2 down. The
  // loop stops at three because the fourth entry belongs to the last column.
  int mw = std::max({textWidth("Open"), textWidth("Save as"), textWidth("Quit")});
  ASSERT_EQ(window->menuItems.size(), 4u);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(itemOf(window->menuItems[k]->item2DRealisation()),
              (std::vector<int>{2, 2 + 20 * k, mw + 10, 20}));
  EXPECT_EQ(window->dropDownSizes[0], (std::pair<int, int>{mw + 10, 60}));
  EXPECT_EQ(window->dropDownSizes[1], (std::pair<int, int>{10, 0}));
  // Entries of all columns lie in one flat list, split by the counts. A column's first index is
  // the sum of the counts before it: 3 + 0 = 3 for column 2. A column past the end gives the
  // total, 4.
  EXPECT_EQ(window->commandIds, (std::vector<int>{11, 12, 13, 31}));
  EXPECT_EQ(window->columnItemCounts, (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(window->firstItemIndex(0), 0);
  EXPECT_EQ(window->firstItemIndex(2), 3);
  EXPECT_EQ(window->firstItemIndex(9), 4);

  window->clearMenu();
  EXPECT_TRUE(window->columnTitles.empty());
  EXPECT_TRUE(window->menuItems.empty());
  EXPECT_EQ(clientOf(*window), (std::vector<int>{6, 28, 500, 516})) << "the bar goes";
  EXPECT_EQ(frameOf(*window), (std::vector<int>{300, 300, 512, 554}));
}

TEST(WindowMenuValues, MenusAndColumnsCopyWhole) {
  RyWindowMenu menu;
  menu.addColumn(RyString("A")).addItem(RyString("x"), 5);
  RyWindowMenu copy(menu);
  // Added after the copy was made, so a copy that shared its columns with the original would show
  // two entries below instead of one.
  menu.columns[0].addItem(RyString("y"), 6);
  ASSERT_EQ(copy.columns.size(), 1u);
  EXPECT_EQ(copy.columns[0].items.size(), 1u);
  EXPECT_EQ(copy.columns[0].commandIds.at("x"), 5);
  EXPECT_TRUE(copy.getClassName() == "RyWindowMenu");
  RyWindowMenuColumn column = menu.columns[0];
  const RyWindowMenuColumn& same = column;  // assigning a column to itself
  // An assignment that emptied its target before reading the source would leave no items here
  // instead of two.
  column = same;
  EXPECT_EQ(column.items.size(), 2u);
  EXPECT_TRUE(column.getClassName() == "RyWindowMenuColumn");
  copy.columns[0] = column;
  EXPECT_EQ(copy.columns[0].commandIds.at("y"), 6);
}

}  // namespace
