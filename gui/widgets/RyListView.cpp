/*
 * Keeps a column of texts, the selected row and a text box for editing in place, and draws all but
 * its child widgets into listImage. The handlers wired in onAttached change items, selected or the
 * scroll position and then call redraw, which works out the visible rows afresh from those three.
 * An edit is written back by commitEdit to whichever row selected names at that moment, so an open
 * edit has to be committed before the selection moves. Closing the editor from the keyboard leaves
 * that commit to the editor's focus-out handler.
 */
#include "gui/widgets/RyListView.h"

#include <algorithm>
#include <cmath>

#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/widgets/RyPainterColours.h"
#include "gui/widgets/RyTextBox.h"
#include "gui/widgets/RyVScroll.h"
#include "platform/cp932.h"

using namespace painters;

namespace {

constexpr int kWidth = 480;
constexpr uint8_t kVkEnter = 0x0D, kVkEscape = 0x1B, kVkControl = 0x11;
constexpr uint8_t kVkUp = 0x26, kVkDown = 0x28, kVkDelete = 0x2E;

const RyString& addRowPlaceholder() {
  // Converted from UTF-8 to code page 932 once, on the first call, and then kept for the life of
  // the program.
  static const RyString text(plat::utf8ToCp932("[新しい項目を追加]"));
  return text;
}

// A row's top as a list y; the selection "none" counts as row -1.
int64_t rowTop(uint32_t row, int pos) {
  // Without this case kNone would count as row 4294967295 and land far below the list. The 64-bit
  // product keeps long lists from overflowing: row 3 at position 10 gives 44.
  int64_t index = row == RyListView::kNone ? -1 : int64_t(row);
  return RyListView::kRowHeight * index - pos;
}

}  // namespace

void paintListEditorBackground(RyImage* image, int, int, int) {
  if (image) fillRgba(image, theme("main2"), 255);
}

RyListView::RyListView(int y, int height) : RyWidget(10, y, kWidth, height) {
  listImage = keepImage(std::make_unique<RyImage>(kWidth, height));
  // Two pixels shorter than the list, which leaves the border's top and bottom rows free.
  scrollBar = std::make_unique<RyVScroll>(height - 2);
  editor = std::make_unique<RyTextBox>(RyString(""));
  editor->setNormalPainter(0, &paintListEditorBackground);
  editor->setHighlightPainter(0, &paintListEditorBackground);
}

// Out of line: the header names the parts' classes only.
RyListView::~RyListView() = default;

void RyListView::addItem(RyString text) {
  items.push_back(text);
  redraw();
}

// The selection stays on a row that exists (or the add-row).
void RyListView::removeItem(uint32_t index) {
  if (items.empty()) return;
  // The clamp needs the emptiness check before it, as size() - 1 would wrap round on an empty
  // list.
  items.erase(items.begin() + std::min<size_t>(index, items.size() - 1));
  keepSelectionInList();
  redraw();
}

// With three items and row 2 selected, removing one leaves two: an editable list keeps 2, now the
// add-row, while a plain list falls back to 1, or to kNone once it is empty.
void RyListView::keepSelectionInList() {
  if (selected == kNone) return;
  if (editable)
    selected = std::min(selected, count());
  else if (selected >= count())
    selected = count() ? count() - 1 : kNone;
}

RyString RyListView::getItem(uint32_t index) const {
  return index < count() ? items[index] : RyString("");
}

void RyListView::setItem(RyString text, uint32_t index) {
  if (index < count()) items[index] = text;
  redraw();
}

RyString RyListView::getSelectedText() const { return getItem(selected); }

int RyListView::scrollPosition() const { return scrollBar->getPosition(); }

// The band of row i covers list rows 18 i - pos + 1 to 18 i - pos + 18, so
// that is the row under them; floor, so that the pixels above row 0 are no
// row at all.
int RyListView::rowAt(double localY) const {
  // At position 0, local y 1 to 18 gives row 0 and 19 gives row 1. Local y 0 makes this -1, which
  // a plain division by 18 would truncate to row 0.
  int64_t y = int64_t(std::trunc(localY)) + scrollPosition() - 1;
  int64_t row = y >= 0 ? y / kRowHeight : -1;
  return row > INT32_MAX ? INT32_MAX : int(row);
}

void RyListView::onAttached() {
  addChild(scrollBar.get(), true);
  addChild(editor.get(), false);
  // The connectors outlive a detach, so the checks keep a second attach from connecting each
  // handler twice.
  if (!listConnector) {
    listConnector = std::make_unique<RyEventConnector>(this);
    listConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onClick(e); });
    listConnector->connect(RY_EVENT_KEY_DOWN, [this](RyEventState e) { onKeyDown(e); });
  }
  if (!scrollConnector) {
    scrollConnector = std::make_unique<RyEventConnector>(scrollBar.get());
    scrollConnector->connect(RY_EVENT_VALUE_CHANGED, [this](RyEventState e) { onScrolled(e); });
  }
  if (!editorConnector) {
    editorConnector = std::make_unique<RyEventConnector>(editor.get());
    editorConnector->connect(RY_EVENT_FOCUS_OUT, [this](RyEventState e) { onEditorFocusOut(e); });
    editorConnector->connect(RY_EVENT_KEY_DOWN, [this](RyEventState e) { onEditorKeyDown(e); });
  }
  setImage(listImage);
  redraw();
}

void RyListView::onResized(int width, int height) {
  // At width 480 the bar takes columns 463 to 478, between the band's last column, 462, and the
  // border at 479.
  scrollBar->setGeometry(width - 17, 1, 16, height - 2);
  redraw();
}

void RyListView::onEnabledChanged(bool enabled) {
  scrollBar->setEnabled(enabled);
  invalidate(true);
}

void RyListView::onScrolled(RyEventState) { redraw(); }

// ---- drawing ----

void RyListView::redraw() {
  // An editable list counts one row more for the add-row: ten items in a list 100 high give 18 *
  // 11 - 98 = 100. The value is negative when the rows fit with room to spare.
  int64_t range = 0;
  if (!items.empty())
    range = int64_t(kRowHeight) * (count() + (editable ? 1 : 0)) - scrollBar->getHeight();
  scrollBar->setRange(int(std::min<int64_t>(range, INT32_MAX)));
  int w = getWidth(), h = getHeight();
  fillRgba(listImage, theme("background"), 255);
  int pos = scrollPosition();
  // A row's band ends at 18 * row + 18 - pos, so at position 20 row 0 has left the picture and
  // first is 1. last is exclusive for the texts: height 100 at position 0 gives 98 / 18 + 1 = 6,
  // or the item count if that is smaller.
  int first = (pos - 2) / kRowHeight;
  int last = int(std::min<int64_t>(count(), (int64_t(h) + pos - 2) / kRowHeight + 1));
  if (selected != kNone && int64_t(selected) >= first && int64_t(selected) <= last)
    drawBand(w, pos);
  drawTexts(first, last, pos);
  drawBorder(w, h);
  setImage(listImage);
  invalidate(true);
  onEnabledChanged(isEnabled());
}

// From main2 at the top toward main1 at the bottom, inside a frame of the
// mean of main0 and main1.
void RyListView::drawBand(int w, int pos) {
  const Rgb main0 = theme("main0"), main1 = theme("main1"), main2 = theme("main2");
  const Rgb frame = mix(1, main0, 1, main1, 2);
  int64_t top = rowTop(selected, pos) + 1;
  // The weights run from pure main2 at j = 0 toward main1. Rows outside the picture are skipped
  // one by one, so a half-scrolled band is still drawn in part.
  for (int j = 0; j < kRowHeight; ++j) {
    int64_t y = top + j;
    if (y < 0 || y >= listImage->height) continue;
    Rgb inner = mix(kRowHeight - j, main2, j, main1, kRowHeight);
    for (int x = 1; x <= w - 18; ++x) {
      bool edge = x == 1 || x == w - 18 || j == 0 || j == kRowHeight - 1;
      if (edge)
        putAlpha(listImage, x, int(y), frame, 255);
      else
        put(listImage, x, int(y), inner);
    }
  }
}

void RyListView::drawTexts(int first, int last, int pos) {
  for (int i = std::max(first, 0); i < last; ++i)
    listImage->drawText(nullptr, 2, int(rowTop(i, pos)) + 3, -1, -1, -1, -1, false, items[i]);
  if (!editable) return;
  // The placeholder's ink faded two thirds of the way toward the background.
  RyStringStyle faded;
  const Rgb bg = theme("background");
  faded.setColor((faded.r + 2 * bg.r) / 3, (faded.g + 2 * bg.g) / 3, (faded.b + 2 * bg.b) / 3);
  faded.createFont();
  // When last equals the item count this is the add-row. Otherwise row last begins below the
  // widget's height, so the placeholder does not show among the items.
  listImage->drawText(&faded, 2, int(rowTop(uint32_t(last), pos)) + 3, -1, -1, -1, -1, false,
                      addRowPlaceholder());
}

void RyListView::drawBorder(int w, int h) {
  const Rgb E = theme("base0");
  for (int x = 0; x < w; ++x) {
    put(listImage, x, 0, capped(E));
    put(listImage, x, h - 1, capped(plus(E, 45, 45, 55)));
  }
  // Drawn after the top and bottom rows, so the side columns decide the corner pixels. At height
  // 100 the lowest side pixel adds 44, not 45, to red.
  for (int y = 0; y < h; ++y) {
    Rgb side = capped(plus(E, 45 * y / h, 45 * y / h, 55 * y / h));
    put(listImage, 0, y, side);
    put(listImage, w - 1, y, side);
  }
}

// ---- pointer and keys ----

void RyListView::onClick(RyEventState event) {
  // A negative row has to be ruled out before the cast, which would turn -1 into kNone.
  int row = rowAt(event.localY);
  if (row < 0 || !isRow(uint32_t(row))) {
    // A press on no row still ends an edit, keeping what was typed.
    if (editorShown) {
      commitEdit();
      editor->setText(RyString(""));
      editor->hide();
      editorShown = false;
    }
    selected = kNone;
    redraw();
    return;
  }
  if (uint32_t(row) == selected) {
    if (editable) openEditor();
    redraw();
    return;
  }
  if (editorShown) {
    // Keep what was typed (on the add-row too), then let the focus-out
    // that follows find nothing left to commit.
    commitEdit();
    // Loading the new row's own text makes the later commit compare equal, or find an empty text
    // on the add-row.
    editor->setText(getItem(uint32_t(row)));
    selected = uint32_t(row);
    editor->hide();
    editorShown = false;
  } else {
    selected = uint32_t(row);
  }
  setFocus();
  redraw();
}

void RyListView::onKeyDown(RyEventState event) {
  if (event.virtualKey == kVkDelete) {
    // removeItem clamps its index, so without this test Delete on the add-row or with no selection
    // would remove the last item.
    if (editable && selected < count()) {
      removeItem(selected);
      redraw();
    }
    return;
  }
  RyEngine* engine = getEngine();
  if (!engine) return;
  bool ctrl = (engine->systemState().keyState(kVkControl) & 0x80) != 0;
  switch (event.virtualKey) {
    case kVkUp: moveUp(ctrl); break;
    case kVkDown: moveDown(ctrl); break;
    case kVkEnter:
      if (editable) {
        openEditor();
        redraw();
      }
      break;
    default: break;
  }
}

// From no selection Up takes the first row, as Down does.
void RyListView::moveUp(bool ctrl) {
  if (selected == kNone) {
    if (isRow(0)) selected = 0;
  } else {
    // The add-row is never swapped, but the selection still moves up from it. Otherwise the
    // selection follows the moved text.
    if (ctrl && selected >= 1 && selected < count()) swapItems(selected, selected - 1);
    if (selected != 0) selected -= 1;
  }
  int64_t top = selected == kNone ? 0 : int64_t(kRowHeight) * selected;
  if (scrollPosition() > top) scrollBar->setPosition(int(top));
  redraw();
}

void RyListView::moveDown(bool ctrl) {
  // Widened to 64 bits so that adding one cannot wrap.
  if (ctrl && selected != kNone && uint64_t(selected) + 1 < count())
    swapItems(selected, selected + 1);
  selected += 1;  // none becomes row 0
  if (editable && selected > count()) selected = count();
  if (!editable && selected >= count()) selected = count() ? count() - 1 : kNone;
  if (selected != kNone) {
    int h = getHeight();
    int64_t top = int64_t(kRowHeight) * selected;
    // Scrolls only when the row's band would start below the picture, and then just far enough to
    // show it whole. At height 100 and position 0, row 6 has top 108, so the position becomes 27
    // and the band covers 82 to 99.
    if (h + scrollPosition() - 2 < top)
      scrollBar->setPosition(int(std::min<int64_t>(top - h + 19, INT32_MAX)));
  }
  redraw();
}

void RyListView::swapItems(uint32_t a, uint32_t b) {
  // Both texts are copied first, since the first setItem overwrites row a.
  RyString first = getItem(a), second = getItem(b);
  setItem(second, a);
  setItem(first, b);
}

// ---- in-place editing ----

void RyListView::openEditor() {
  int64_t y = rowTop(selected, scrollPosition()) + 2;
  editor->setGeometry(1, int(std::max<int64_t>(y, INT32_MIN)), getWidth() - 18, kRowHeight);
  editor->setText(getItem(selected));
  editor->show();
  editorShown = true;
  editor->setFocus();
}

// Does not commit by itself: moving the focus back to the list makes the editor lose it, and
// onEditorFocusOut then stores the text.
void RyListView::closeEditor() {
  editor->hide();
  editorShown = false;
  setFocus();
  redraw();
}

void RyListView::commitEdit() {
  RyString text = editor->getText();
  // An existing row takes even an empty text, and an unchanged one skips the redraw. With the
  // add-row or nothing selected, only a non-empty text is appended.
  if (selected < count()) {
    if (!(text == items[selected])) setItem(text, selected);
  } else if (text.isNotEmpty()) {
    items.push_back(text);
    redraw();
  }
}

void RyListView::onEditorKeyDown(RyEventState event) {
  RyEngine* engine = getEngine();
  if (!engine) return;
  bool composing;
  {
    RyLockGuard hold(globalLock);
    composing = engine->currentInput().imeText;
  }
  // During an input method's composition Enter and Escape belong to the composition, so the edit
  // stays open. The lock covers only the read and is released before closeEditor runs.
  if (composing) return;
  if (event.virtualKey == kVkEnter) {
    closeEditor();
  } else if (event.virtualKey == kVkEscape) {
    // Putting the row's old text back first is what cancels the edit, because the commit on
    // focus-out then finds no difference.
    editor->setText(getItem(selected));
    closeEditor();
  }
}

void RyListView::onEditorFocusOut(RyEventState) {
  commitEdit();
  editor->hide();
  editorShown = false;
  redraw();
}
