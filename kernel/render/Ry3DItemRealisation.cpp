// A 3D item as a widget's realisation: the widget's child widgets become
// child items of the same scene, and the widget's picture and caption are
// composed into the item's texture.
#include <memory>

#include "gui/core/RyWidget.h"
#include "kernel/render/Ry3DItem.h"

// Defined here rather than with the other widget operations: a program that
// realises a widget as a 3D item must link this library, and making the item
// installs the library's link. The item is made hidden.
Ry3DItem* RyWidget::as3DItem() {
  if (realisation) return realisation->widget3DItem();
  initLibrary();
  auto item = std::make_unique<Ry3DItem>(x, y, width, height);
  item->widget = this;
  realise(std::move(item));
  return realisation->widget3DItem();
}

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

template <>
int Ry3DItemRealisation::widgetInvalidate(bool whole) {
  return self().requestRedraw(whole);
}

// Placed anew: an item that is not effectively visible is moved out of view.
template <>
int Ry3DItemRealisation::widgetShow() {
  self().visible = true;
  self().updatePlacement();
  return 1;
}

template <>
int Ry3DItemRealisation::widgetHide() {
  self().visible = false;
  self().updatePlacement();
  return 1;
}

// At the widget's own scale.
template <>
int Ry3DItemRealisation::widgetSetGeometry(int x, int y, int width, int height) {
  return self().setGeometry(x, y, width, height, 1.0);
}

template <>
RyStringStyle* Ry3DItemRealisation::widgetStyle() const {
  return self().style;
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
