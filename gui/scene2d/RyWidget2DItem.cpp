// A widget's 2D-item realisation: what the widget base forwards to it.
#include "gui/core/RyWidget2DItem.h"

#include "gui/scene2d/Ry2DItem.h"

namespace widget2D {

// Widgets stand above the other items of their parent.
constexpr int kWidgetZKey = 1000;

// The item comes from new and nothing here keeps a record of it, so the caller must pass it to
// destroy() once.
Ry2DItem* make(RyWidget* widget, int x, int y, int width, int height) {
  auto* item = new Ry2DItem(kWidgetZKey, x, y, width, height);
  // Set only after the constructor has run, so code in the constructor cannot rely on this link.
  item->widget = widget;
  return item;
}

// A null item is harmless here, since delete ignores null.
void destroy(Ry2DItem* item) { delete item; }
Ry2DItemBase* base(Ry2DItem* item) { return item; }
// Accepts null and then gives false; functions such as show() and moveTo() dereference the item
// unchecked, so a caller unsure of its pointer can test it here first.
bool isLive(Ry2DItem* item) { return item && item->getScene(); }
bool addWidget(Ry2DItem* item, RyWidget* child, bool show) {
  return item->addWidget(child, show);
}
void removeWidget(Ry2DItem* item, RyWidget* child) { item->removeWidget(child); }

int invalidate(Ry2DItem* item, bool whole) { return item->invalidate(whole); }

void show(Ry2DItem* item) {
  // The flag goes first so that the item already counts as visible when it is marked, the reverse
  // of the order in hide().
  item->visible = true;
  item->invalidate(true);
}

// Marked dirty while still visible, so that its area is redrawn without it.
void hide(Ry2DItem* item) {
  item->invalidate(true);
  item->visible = false;
}

// No invalidate is added here or in the two functions below, unlike in setOpacity(); any redraw is
// left to the item's own method.
int moveBy(Ry2DItem* item, int dx, int dy) { return item->moveBy(dx, dy); }
int moveTo(Ry2DItem* item, int x, int y) { return item->moveTo(x, y); }
int setGeometry(Ry2DItem* item, int x, int y, int width, int height) {
  return item->setGeometry(x, y, width, height);
}
void setFocus(Ry2DItem* item) { item->setFocus(); }
void setEnabled(Ry2DItem* item, bool flag) { item->setEnabled(flag); }
RyEngine* engine(Ry2DItem* item) { return item->getEngine(); }
int x(Ry2DItem* item) { return item->x; }
int y(Ry2DItem* item) { return item->y; }
int absoluteX(Ry2DItem* item) { return item->absoluteX(); }
int absoluteY(Ry2DItem* item) { return item->absoluteY(); }
int width(Ry2DItem* item) { return item->w; }
int height(Ry2DItem* item) { return item->h; }
bool effectiveEnabled(Ry2DItem* item) { return item->effectiveEnabled(); }

void setOpacity(Ry2DItem* item, int alpha) {
  // Stored as given, with no clamping to a range.
  item->opacity = alpha;
  item->invalidate(true);
}

// Old and new are not compared, so passing the same image again still invalidates the whole item.
void setImage(Ry2DItem* item, RyImage* image) {
  item->picture = image;
  item->invalidate(true);
}

RyImage* image(Ry2DItem* item) { return item->picture; }

RyString caption(Ry2DItem* item) { return item->caption; }

void setCaption(Ry2DItem* item, RyString text) {
  item->setCaption(text);
  item->invalidate(true);
}

RyStringStyle* style(Ry2DItem* item) { return item->captionStyle; }

void setStyle(Ry2DItem* item, RyStringStyle* style) {
  item->setCaptionStyle(style);
  item->invalidate(true);
}

void setCaptionOffset(Ry2DItem* item, int x, int y) {
  item->captionOffsetX = x;
  item->captionOffsetY = y;
  // One call after both assignments, so the item is never marked with only one coordinate updated.
  item->invalidate(true);
}

// Changes the flag alone; no invalidate follows, unlike in the appearance setters above.
void setPassToParent(Ry2DItem* item, bool flag) { item->passToParent = flag; }

}  // namespace widget2D
