// A 3D item as a widget's realisation: the widget's child widgets become
// child items of the same scene, and the widget's picture and caption are
// composed into the item's texture.
#include "gui/core/RyWidget.h"
#include "kernel/render/Ry3DItem.h"

bool Ry3DItem::widgetAddChild(RyWidget* child, bool show) {
  Ry3DItem* childItem = child->as3DItem();
  if (!childItem) return false;
  Ry3DItemBase::addChild(childItem, this, show);
  child->onAttached();
  return true;
}

void Ry3DItem::widgetRemoveChild(RyWidget* child) {
  child->onDetached();
  if (Ry3DItem* childItem = child->item3DRealisation()) Ry3DItemBase::removeChild(childItem, this);
}

// Placed anew: an item that is not effectively visible is moved out of view.
int Ry3DItem::widgetShow() {
  visible = true;
  updatePlacement();
  return 1;
}

int Ry3DItem::widgetHide() {
  visible = false;
  updatePlacement();
  return 1;
}

RyWidgetRect Ry3DItem::widgetRect(bool absolute) const {
  if (absolute) return RyWidgetRect{absoluteX(), absoluteY(), w, h};
  return RyWidgetRect{x, y, w, h};
}

// An item always moves.
int Ry3DItem::widgetMoveBy(int dx, int dy) {
  moveBy(dx, dy);
  return 1;
}

int Ry3DItem::widgetMoveTo(int nx, int ny) {
  moveTo(nx, ny);
  return 1;
}

void Ry3DItem::widgetSetImage(RyImage* image) {
  setImage(image);
  requestRedraw(1);
}

void Ry3DItem::widgetSetCaption(RyString text) {
  setCaption(text);
  requestRedraw(1);
}

void Ry3DItem::widgetSetStyle(RyStringStyle* captionStyle) {
  setStringStyle(captionStyle);
  requestRedraw(1);
}

void Ry3DItem::widgetSetCaptionOffset(int cx, int cy) {
  setCaptionOffset(cx, cy);
  requestRedraw(1);
}
