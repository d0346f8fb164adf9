// A 2D item as a widget's realisation: each change invalidates the item, so
// that its scene redraws the area at the next frame.
#include "gui/scene2d/Ry2DItem.h"

#include <memory>

#include "gui/core/RyWidget.h"

namespace {

// Widgets stand above the other items of their parent.
constexpr int kWidgetZKey = 1000;

}  // namespace

// Defined here rather than with the other widget operations: a program that
// realises a widget as a 2D item must link this library, and making the item
// installs the library's link.
Ry2DItem* RyWidget::as2DItem() {
  if (realisation) return realisation->widget2DItem();
  initLibrary();
  auto item = std::make_unique<Ry2DItem>(kWidgetZKey, x, y, width, height);
  item->widget = this;
  realise(std::move(item));
  return realisation->widget2DItem();
}

// Visible first, so that the invalidated area is redrawn with the item.
template <>
int Ry2DItemRealisation::widgetShow() {
  Ry2DItem& item = self();
  item.visible = true;
  item.invalidate(true);
  return 1;
}

// Marked dirty while still visible, so that its area is redrawn without it.
template <>
int Ry2DItemRealisation::widgetHide() {
  Ry2DItem& item = self();
  item.invalidate(true);
  item.visible = false;
  return 1;
}

// Not clamped.
void Ry2DItem::widgetSetAlpha(int alpha) {
  opacity = alpha;
  invalidate(true);
}

void Ry2DItem::widgetSetImage(RyImage* image) {
  picture = image;
  invalidate(true);
}

void Ry2DItem::widgetSetCaption(RyString text) {
  setCaption(text);
  invalidate(true);
}

void Ry2DItem::widgetSetStyle(RyStringStyle* style) {
  setCaptionStyle(style);
  invalidate(true);
}

void Ry2DItem::widgetSetCaptionOffset(int cx, int cy) {
  captionOffsetX = cx;
  captionOffsetY = cy;
  invalidate(true);
}
