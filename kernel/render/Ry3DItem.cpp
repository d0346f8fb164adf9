#include "kernel/render/Ry3DItem.h"

#include <algorithm>

Ry3DItem::Ry3DItem(int x0, int y0, int width, int height) : Ry3DItemBase(x0, y0, width, height) {
  className = "Ry3DItem";
}

int Ry3DItem::moveBy(int dx, int dy) { return setGeometry(x + dx, y + dy, w, h, scale); }

int Ry3DItem::moveTo(int nx, int ny) { return setGeometry(nx, ny, w, h, scale); }

int Ry3DItem::setGeometry(int nx, int ny, int width, int height, double s) {
  x = nx;
  y = ny;
  w = std::max(width, 1);
  h = std::max(height, 1);
  scale = s;
  updatePlacement();
  return 1;
}

void Ry3DItem::setImage(RyImage* image) {
  picture = image;
  if (image) updatePlacement();
}

void Ry3DItem::setCaption(RyString text) { caption = text; }

void Ry3DItem::setStringStyle(RyStringStyle* s) {
  style = s;
  updatePlacement();
}

void Ry3DItem::setCaptionOffset(int cx, int cy) {
  captionX = cx;
  captionY = cy;
}
