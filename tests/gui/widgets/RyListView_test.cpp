// The list view in a window of its own, driven through its handlers: the
// scroll range, the rows a press selects, the keys, removal, and the
// in-place editor's commits.
#include "gui/core/engine_support.h"  // before Xlib

#include <algorithm>
#include <memory>

#include "gui/core/RyAnimation.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/core/RyTheme.h"
#include "gui/widgets/RyListView.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyTextBox.h"
#include "gui/widgets/RyVScroll.h"

using namespace testsupport;

namespace {

constexpr uint32_t kNone = RyListView::kNone;
constexpr uint8_t kUp = 0x26, kDown = 0x28, kEnter = 0x0D, kEscape = 0x1B, kDelete = 0x2E;

// Packs a pixel as 0xRRGGBB from its blue, green, red byte order and drops the fourth byte. Theme
// colours compared with it are masked to 24 bits for the same reason.
uint32_t rgbOf(const RyImage* image, int x, int y) {
  const unsigned char* p = image->pixels + (size_t(y) * image->width + x) * 4;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

class ListView : public ::testing::Test {
 protected:
  void SetUp() override { top = openTop(40, 40, 500, 300, false); }
  void TearDown() override {
    list.reset();
    delete top;
    freeDeletedObjects();
  }
  // The items are in place before the attach, and the list gets its real width of 480 only from
  // the resize after it, so the layout under test is the one resize() leaves.
  void make(int height, bool editable, std::vector<const char*> texts) {
    list = std::make_unique<RyListView>(10, height);
    list->editable = editable;
    for (const char* t : texts) list->items.push_back(RyString(t));
    ASSERT_EQ(top->addChild(list->asStage(), true), 1);
    list->onAttached();
    list->resize(480, height);
  }
  void press(double y) {
    RyEventState e;
    e.localY = y;
    list->onClick(e);
  }
  void key(uint8_t vk) {
    RyEventState e;
    e.virtualKey = vk;
    list->onKeyDown(e);
  }
  // The editor handles the key before the list does, so the list acts on text the editor has
  // already updated.
  void editorKey(uint8_t vk) {
    RyEventState e;
    e.virtualKey = vk;
    list->getEditor()->onKeyDown(e);
    list->onEditorKeyDown(e);
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const RyString& s : list->items) out.push_back(s.toStdString());
    return out;
  }
  int range() { return list->getScrollBar()->getRange(); }

  RyStageBase* top = nullptr;
  std::unique_ptr<RyListView> list;
};

TEST_F(ListView, TheScrollRangeCoversTheRowsBeyondTheBar) {
  // Rows are 18 high and the range is their total less the bar's height, never below 0. An
  // editable list has one more row for adding: 10 items give 11 * 18 - 88 = 110, against 92 when
  // read-only.
  struct Case {
    int height;
    bool editable;
    int items;
    int range;
  } cases[] = {
      {90, false, 0, 0},   {90, true, 0, 0},  {90, false, 3, 0},  // 54 of content, bar 88
      {90, false, 10, 180 - 88}, {90, true, 10, 198 - 88},
  };
  for (const Case& c : cases) {
    std::vector<const char*> texts(c.items, "row");
    make(c.height, c.editable, texts);
    EXPECT_EQ(list->getScrollBar()->getHeight(), c.height - 2);
    EXPECT_EQ(range(), c.range) << c.items << (c.editable ? " editable" : "");
    // Takes the list out of the window before the next case adds its own.
    list.reset();
  }
}

TEST_F(ListView, AnEmptyListDrawsTheBackgroundAndBorderAndAPressSelectsNothing) {
  make(90, false, {});
  uint32_t bg = getThemeColor("background") & 0xFFFFFF;
  uint32_t edge = getThemeColor("base0") & 0xFFFFFF;
  EXPECT_EQ(rgbOf(list->getListImage(), 100, 40), bg);
  EXPECT_EQ(rgbOf(list->getListImage(), 100, 0), edge);
  press(5);
  EXPECT_EQ(list->getSelected(), kNone);
}

TEST_F(ListView, APressSelectsTheRowDrawnUnderIt) {
  make(200, false, {"a", "b", "c"});
  // The top pixel is border, so the row is (y - 1) / 18 rounded down: 18 gives row 0, 19 gives row
  // 1 and 36.9 still gives row 1. At 55 the result is 3, past the last item, and nothing is
  // selected.
  struct Case {
    double y;
    uint32_t row;
  } cases[] = {{0, kNone}, {1, 0}, {18, 0}, {19, 1}, {36.9, 1}, {37, 2}, {54, 2}, {55, kNone}};
  for (const Case& c : cases) {
    press(c.y);
    EXPECT_EQ(list->getSelected(), c.row) << c.y;
  }
  // The last case left nothing selected, so row 1 is pressed again. Its band starts at 1 + 18 =
  // 19, the line read below.
  press(20);
  // The band's top pixel row shows the gradient's frame colour.
  uint32_t main0 = getThemeColor("main0"), main1 = getThemeColor("main1");
  // The frame colour is the average of the two theme colours, taken channel by channel and rounded
  // down: 0x10 and 0x21 give 0x18. Masking each channel keeps a carry from reaching its neighbour.
  uint32_t frame = 0;
  for (int shift : {16, 8, 0})
    frame |= (((main0 >> shift & 0xFF) + (main1 >> shift & 0xFF)) / 2) << shift;
  EXPECT_EQ(rgbOf(list->getListImage(), 100, 19), frame);
  EXPECT_TRUE(list->getSelectedText() == "b");
}

TEST_F(ListView, UpAndDownMoveTheSelectionWithinTheList) {
  make(200, false, {"a", "b", "c"});
  key(kUp);
  EXPECT_EQ(list->getSelected(), 0u) << "from none, Up takes the first row";
  key(kUp);
  EXPECT_EQ(list->getSelected(), 0u);
  key(kDown);
  key(kDown);
  key(kDown);
  EXPECT_EQ(list->getSelected(), 2u) << "stays on the last item";
  list->select(kNone);
  key(kDown);
  EXPECT_EQ(list->getSelected(), 0u);

  // The add-row's index equals the number of items, here 3. It can be selected like any other row
  // but has no item behind it, so its text reads as empty.
  list->editable = true;
  list->select(2);
  key(kDown);
  EXPECT_EQ(list->getSelected(), 3u) << "onto the add-row";
  key(kDown);
  EXPECT_EQ(list->getSelected(), 3u);
  EXPECT_TRUE(list->getSelectedText() == "");
}

TEST_F(ListView, AnEmptyReadOnlyListSelectsNothingWithTheKeys) {
  make(90, false, {});
  key(kDown);
  EXPECT_EQ(list->getSelected(), kNone);
  key(kUp);
  EXPECT_EQ(list->getSelected(), kNone);
}

TEST_F(ListView, KeysScrollTheSelectedRowIntoView) {
  std::vector<const char*> many(20, "row");
  make(90, false, many);
  for (int i = 0; i < 10; ++i) key(kDown);
  EXPECT_EQ(list->getSelected(), 9u);
  // The first Down selects row 0, so ten presses reach row 9. Its bottom edge lies at 1 + 18 * 10
  // = 181, and the least scroll that brings it to the list's height of 90 is 91.
  EXPECT_EQ(list->getScrollBar()->getPosition(), 18 * 9 - 90 + 19);
  for (int i = 0; i < 9; ++i) key(kUp);
  EXPECT_EQ(list->getScrollBar()->getPosition(), 0);
}

TEST_F(ListView, RemovalKeepsTheSelectionInsideTheList) {
  make(200, false, {"a", "b", "c"});
  list->select(2);
  // An index past the end removes the last item. The selection was on that item, so it moves down
  // to the new last one.
  list->removeItem(99);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list->getSelected(), 1u);
  list->removeItem(0);
  list->removeItem(0);
  EXPECT_EQ(list->getSelected(), kNone);
  list->removeItem(0);  // empty: nothing
  EXPECT_TRUE(list->items.empty());

  key(kDelete);  // read-only: nothing
  list->setItem(RyString("x"), 5);
  EXPECT_TRUE(list->items.empty());
}

TEST_F(ListView, DeleteInAnEditableListRemovesTheSelectedItem) {
  make(200, true, {"a", "b", "c"});
  list->select(1);
  // The selected index stays at 1 while the items close up, so "c" slides under it. After the next
  // Delete index 1 is the add-row, where a further Delete removes nothing.
  key(kDelete);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(list->getSelectedText() == "c");
  key(kDelete);
  EXPECT_EQ(list->getSelected(), 1u) << "the add-row after the last item";
  key(kDelete);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a"}));
}

TEST_F(ListView, EnterOnTheAddRowAppendsWhatWasTyped) {
  make(200, true, {});
  press(5);
  EXPECT_EQ(list->getSelected(), 0u);
  key(kEnter);
  ASSERT_TRUE(list->isEditing());
  EXPECT_EQ(list->getEditor()->getY(), 2);
  EXPECT_EQ(list->getEditor()->getWidth(), 480 - 18);
  list->getEditor()->setText(RyString("abc"));
  editorKey(kEnter);
  EXPECT_FALSE(list->isEditing());
  // Focus leaves the editor after Enter has already committed. This second notice must not append
  // "abc" again.
  list->onEditorFocusOut(RyEventState());
  EXPECT_EQ(texts(), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(list->getSelected(), 0u);
}

TEST_F(ListView, EscapeLeavesTheItemAndAnEmptyAddRowAddsNothing) {
  make(200, true, {"a"});
  list->select(0);
  key(kEnter);
  list->getEditor()->setText(RyString("changed"));
  // Escape has to drop the edit for good: the focus-out that follows must not write "changed" into
  // the item.
  editorKey(kEscape);
  list->onEditorFocusOut(RyEventState());
  EXPECT_EQ(texts(), (std::vector<std::string>{"a"}));
  list->select(1);
  key(kEnter);
  editorKey(kEnter);
  list->onEditorFocusOut(RyEventState());
  EXPECT_EQ(texts(), (std::vector<std::string>{"a"}));
}

TEST_F(ListView, ASecondPressOpensTheEditorAndAPressElsewhereCommitsTheEdit) {
  make(200, true, {"a", "b"});
  press(5);
  EXPECT_FALSE(list->isEditing());
  press(5);
  ASSERT_TRUE(list->isEditing());
  list->getEditor()->setText(RyString("A"));
  // The edit belongs to row 0 although this press selects row 1. The text must land in the row
  // that was being edited, and the later focus-out must not write it into the newly selected one.
  press(25);  // row 1
  EXPECT_FALSE(list->isEditing());
  EXPECT_EQ(list->getSelected(), 1u);
  list->onEditorFocusOut(RyEventState());
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "b"}));

  press(40);  // the add-row, then again to edit it
  press(40);
  list->getEditor()->setText(RyString("new"));
  // Committing the add-row appends "new", yet the selection goes to the pressed row 0 and not to
  // the added item.
  press(5);
  list->onEditorFocusOut(RyEventState());
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "b", "new"})) << "kept, not dropped";
  EXPECT_EQ(list->getSelected(), 0u);
}

TEST_F(ListView, APressInAReadOnlyListNeverEdits) {
  make(200, false, {"a"});
  press(5);
  press(5);
  EXPECT_FALSE(list->isEditing());
  key(kEnter);
  EXPECT_FALSE(list->isEditing());
}

TEST_F(ListView, EnterWithNothingSelectedEditsAboveTheTopAndAppends) {
  make(200, true, {"a"});
  key(kEnter);
  ASSERT_TRUE(list->isEditing());
  // With no row selected the editor sits one row above row 0: 2 - 18 = -16. The commit then
  // appends, here through the focus-out alone.
  EXPECT_EQ(list->getEditor()->getY(), -16);
  list->getEditor()->setText(RyString("z"));
  list->onEditorFocusOut(RyEventState());
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "z"}));
}

// The list owns a scroll bar and an editor, which own parts of their own:
// deleting the list takes all of them down with it, and every block waits
// in the deferred free until the frame's end, so a pointer that a queued
// event still holds stays readable.
TEST_F(ListView, DeletingTheListHandsEveryPartItOwnsToTheDeferredFree) {
  make(200, true, {"a"});
  RyVScroll* bar = list->getScrollBar();
  RyTextBox* editor = list->getEditor();
  const RyGUICoreObject* parts[] = {list.get(),
                                    bar,
                                    bar->getTrack(),
                                    bar->getThumb(),
                                    bar->getUpArrow(),
                                    bar->getDownArrow(),
                                    bar->getRepeatAnimation(),
                                    editor,
                                    editor->getCaretWidget(),
                                    editor->getBlinkAnimation(),
                                    editor->getAutoScrollAnimation()};
  std::vector<const void*> blocks;
  for (const RyGUICoreObject* part : parts) {
    ASSERT_NE(part, nullptr);
    // The cast gives the start of the whole object, which can differ from the base class pointer,
    // and the list of waiting blocks is searched for that address. It needs a live object, so it
    // is done before the delete.
    blocks.push_back(dynamic_cast<const void*>(part));
  }
  // Empties the deferred list first, so a block found in it afterwards was put there by deleting
  // this list.
  freeDeletedObjects();
  list.reset();
  for (const void* block : blocks)
    EXPECT_NE(std::find(deferredFreeList.begin(), deferredFreeList.end(), block),
              deferredFreeList.end());
}

}  // namespace
