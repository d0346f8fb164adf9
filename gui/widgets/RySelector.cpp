/*
 * Lets one caption of a set be chosen by mouse, with a single highlight picture per selector
 * serving both hover and selection. Pointer events reach the handlers through the connector; enter
 * and leave only show or hide the picture, while a press goes to the group, which alone turns the
 * selected flag on and rewrites the picture's alpha. Selector and group hold plain pointers to
 * each other, so whichever is destroyed first unhooks itself from the other.
 */
#include "gui/widgets/RySelector.h"

#include <algorithm>
#include <mutex>

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyThread.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/widgets/RyStockPainters.h"
#include "gui/widgets/RyVisualDesigner.h"

namespace {

constexpr int kHoverAlpha = 174;
constexpr int kSelectedAlpha = 255;

}  // namespace

RySelector::RySelector(RySelectorGroup* selectorGroup, int x, int y, int width, int height,
                       RyString caption)
    : RyTransParentLabel(x, y, width, height, caption), group(selectorGroup) {
  className = "RySelector";
  if (group) group->members.push_back(this);
  highlightImage = keepImage(std::make_unique<RyImage>(width, height));
  designer = std::make_unique<RyVisualDesigner>();
  designer->setPainter(0, &paintSelector);
}

RySelector::~RySelector() {
  selected = false;
  // Must run while the highlight image still exists: removing the current selection rewrites that
  // image's alpha.
  if (group) group->remove(this);
  group = nullptr;
}

// A client that connects after the first attach is called after these.
void RySelector::onAttached() {
  // The connector outlives a detach, so attaching again must not connect the handlers twice.
  if (!connector) {
    connector = std::make_unique<RyEventConnector>(this);
    connector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onPress(e); });
    connector->connect(RY_EVENT_ENTER, [this](RyEventState e) { onEnter(e); });
    connector->connect(RY_EVENT_LEAVE, [this](RyEventState e) { onLeave(e); });
  }
  paintHighlight();
  RyWidget::setImage(nullptr);
  invalidate(true);
  if (Ry2DItem* item = item2DRealisation()) item->hitMode = 1;
}

void RySelector::onResized(int, int) {
  paintHighlight();
  RyWidget::setImage(selected ? highlightImage : nullptr);
  invalidate(true);
}

void RySelector::paintHighlight() {
  designer->paint(highlightImage, getWidth(), getHeight());
}

// Without a group there is nothing to choose in.
void RySelector::onPress(RyEventState) {
  if (group) group->select(this);
}

void RySelector::onEnter(RyEventState) {
  // A selected selector already shows the picture, and leaving must not take it away.
  if (!selected) RyWidget::setImage(highlightImage);
}

void RySelector::onLeave(RyEventState) {
  if (!selected) RyWidget::setImage(nullptr);
}

void RySelector::setHighlightAlpha(int alpha) {
  RyLockGuard hold(globalLock);  // a 2D stage may be copying it
  if (!highlightImage->valid) return;
  size_t count = size_t(highlightImage->width) * size_t(highlightImage->height);
  // Pixels are four bytes with alpha last: a 10 x 2 image has 20 pixels, and the last alpha is
  // byte 79.
  for (size_t i = 0; i < count; ++i) highlightImage->pixels[i * 4 + 3] = uint8_t(alpha);
}

RySelectorGroup::RySelectorGroup() { className = "RySelectorGroup"; }

RySelectorGroup::~RySelectorGroup() {
  selection = nullptr;
  // Clears the pointers directly, since remove() would erase from the vector during this loop.
  for (RySelector* member : members) member->group = nullptr;
  members.clear();
}

void RySelectorGroup::deselect(RySelector* selector) {
  selector->selected = false;
  selector->setHighlightAlpha(kHoverAlpha);
  selector->RyWidget::setImage(nullptr);
  selector->invalidate(true);
}

void RySelectorGroup::select(RySelector* selector) {
  // The old selection goes first, so pressing the selected entry again ends at alpha 255, not 174.
  if (selection) {
    deselect(selection);
    selection = nullptr;
  }
  if (!selector || std::find(members.begin(), members.end(), selector) == members.end()) return;
  selection = selector;
  selector->selected = true;
  selector->setHighlightAlpha(kSelectedAlpha);
  selector->RyWidget::setImage(selector->highlightImage);
  // Focus comes after the selection is stored, so a focus-in handler reads the new caption.
  selector->setFocus();
  selector->invalidate(true);
}

RyString RySelectorGroup::getSelectedText() const {
  return selection ? selection->getCaption() : RyString("");
}

// The selection that leaves is deselected too: it would otherwise keep its
// opaque highlight with no group to take it away.
void RySelectorGroup::remove(RySelector* selector) {
  if (selector && selector == selection) {
    selection = nullptr;
    deselect(selector);
  }
  auto it = std::find(members.begin(), members.end(), selector);
  if (it != members.end()) members.erase(it);
}
