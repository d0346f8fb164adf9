// The window menu driven by the XTEST pointer: a title opens its column's
// drop-down under it, an entry raises its command on the client stage, and
// pressing elsewhere closes the drop-down without one.
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/engine_support.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RySelector.h"
#include "window_support.h"

using namespace testsupport;

namespace {

int textWidth(const char* text) {
  RyStringStyle style;
  return measureText(text, style.font.get()).first;
}

class WindowMenu : public FramedWindow {
 protected:
  void SetUp() override {
    open(kX, kY, 200);
    RyWindowMenu menu;
    RyWindowMenuColumn& file = menu.addColumn(RyString("File"));
    file.addItem(RyString("Open"), 11);
    file.addItem(RyString("Save as"), 12);
    file.addItem(RyString("Quit"), 13);
    menu.addColumn(RyString("Edit")).addItem(RyString("Undo"), 21);
    window->setMenu(menu);
    frames(3);
    // The menu bar makes the frame taller; a window manager carries that out
    // in its own time, and the clicks go to places on the screen.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    ASSERT_TRUE(waitUntil([&] {
      frames(1);
      return frameOnScreen(sx, sy, sw, sh) && sx == kX && sy == kY && sh == 28 + 18 + 200 + 10;
    })) << "the frame stands at " << sx << ", " << sy << ", " << sw << " x " << sh;
    entryWidth = std::max({textWidth("Open"), textWidth("Save as"), textWidth("Quit")}) + 10;
  }
  // A left click at a screen point, with frames around it.
  void clickAt(int x, int y) {
    pointerTo(x, y);
    frames(2);
    leftButton(true);
    frames(2);
    leftButton(false);
    frames(3);
    noDoubleClick();
  }
  // The middle of title i on the screen.
  void clickTitle(int i) {
    Ry2DItem* t = window->columnTitles[i]->item2DRealisation();
    clickAt(kX + 6 + t->x + t->w / 2, kY + 28 + t->y + 7);
  }
  // Entry row of the column's drop-down, which stands under its title.
  void clickEntry(int column, int row) {
    Ry2DItem* t = window->columnTitles[column]->item2DRealisation();
    clickAt(kX + 6 + t->x + 2 + 5, kY + 28 + 1 + 18 + 2 + 20 * row + 10);
  }
  bool dropDownShown() { return server.mapped(window->dropDownStage.get()); }
  // Shown under the open column's title, where a window manager may still be
  // placing it after mapping it: the entries are clicked once it stands there.
  bool dropDownPlaced() {
    if (!dropDownShown() || window->openColumn < 0) return false;
    Ry2DItem* t = window->columnTitles[size_t(window->openColumn)]->item2DRealisation();
    int x = 0, y = 0;
    Window child;
    return XTranslateCoordinates(server.dpy(), Server::xid(window->dropDownStage.get()),
                                 server.root(), 0, 0, &x, &y, &child) &&
           x == kX + 6 + t->x && y == kY + 28 + 1 + 18;
  }

  int entryWidth = 0;
};

TEST_F(WindowMenu, ATitleOpensItsDropDownUnderItAndAnEntryRaisesItsCommand) {
  EXPECT_TRUE(server.mapped(window->menuBarStage.get()));
  int x, y, w, h;
  ASSERT_TRUE(server.geometry(window->menuBarStage.get(), x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{6, 28, 300, 18}));
  clickTitle(0);
  ASSERT_TRUE(waitUntil([&] { return dropDownPlaced(); })) << "the drop-down did not come";
  Window child;
  EXPECT_TRUE(XTranslateCoordinates(server.dpy(), Server::xid(window->dropDownStage.get()),
                                    server.root(), 0, 0, &x, &y, &child));
  EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{kX + 6 + 5, kY + 28 + 1 + 18}));
  EXPECT_EQ(window->dropDownStage->w, entryWidth + 5);
  EXPECT_EQ(window->dropDownStage->h, 64);
  EXPECT_TRUE(window->menuItems[0]->item2DRealisation()->visible);
  EXPECT_FALSE(window->menuItems[3]->item2DRealisation()->visible) << "another column's entry";
  EXPECT_TRUE(shows(window->dropDownStage.get(), 0, 0, 0x5BA179))
      << std::hex << server.pixel(window->dropDownStage.get(), 0, 0);
  RySelector* first = window->menuItems[0].get();
  pointerTo(kX + 6 + 5 + 2 + 5, kY + 28 + 1 + 18 + 2 + 10);  // over "Open"
  frames(2);
  EXPECT_EQ(first->item2DRealisation()->picture, first->getHighlightImage()) << "hover highlight";
  EXPECT_EQ(first->getHighlightImage()->getAlpha(1, 1), 174);
  clickEntry(0, 1);
  EXPECT_EQ(first->item2DRealisation()->picture, nullptr) << "left";
  EXPECT_EQ(commands, std::vector<int>{12});
  EXPECT_TRUE(waitUntil([&] { return !dropDownShown(); }));
  EXPECT_EQ(window->columnTitleGroup->getSelection(), nullptr);
}

TEST_F(WindowMenu, AnotherTitleOpensItsColumnWithoutAStaleCommand) {
  clickTitle(1);
  ASSERT_TRUE(waitUntil([&] { return dropDownPlaced(); })) << "the drop-down did not come";
  clickEntry(1, 0);  // "Undo"
  ASSERT_EQ(commands, std::vector<int>{21});
  commands.clear();
  clickTitle(0);
  ASSERT_TRUE(waitUntil([&] { return dropDownPlaced(); })) << "the drop-down did not come";
  clickTitle(1);  // Edit's group held "Undo" from last time: no command now
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(waitUntil([&] { return dropDownPlaced(); }));
  EXPECT_EQ(window->openColumn, 1);
  EXPECT_TRUE(window->menuItems[3]->item2DRealisation()->visible);
  EXPECT_FALSE(window->menuItems[0]->item2DRealisation()->visible);
  clickAt(kX + 100, kY + 150);  // the client: closed without a command
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(waitUntil([&] { return !dropDownShown(); }));
  EXPECT_EQ(window->openColumn, -1);
}

}  // namespace
