// A 2D item as a widget's realisation: each change invalidates the item, so
// that its scene redraws the area at the next frame.
#include "gui/scene2d/Ry2DItem.h"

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
