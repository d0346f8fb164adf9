#include "kernel/render/Ry3DItem.h"

#include <algorithm>
#include <cstring>

#include "gui/core/RyDisplay.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"

Ry3DItem::Ry3DItem(int x0, int y0, int width, int height)
    : Ry3DItemBase(x0, y0, width, height), texture(new RyImage(w, h)) {
  className = "Ry3DItem";
  texture->fill(0, 0, 0, 0);
}

Ry3DItem::~Ry3DItem() {
  delete texture;
  texture = nullptr;
}

int Ry3DItem::moveBy(int dx, int dy) { return setGeometry(x + dx, y + dy, w, h, scale); }

int Ry3DItem::moveTo(int nx, int ny) { return setGeometry(nx, ny, w, h, scale); }

int Ry3DItem::setGeometry(int nx, int ny, int width, int height, double s) {
  bool resized = std::max(width, 1) != w || std::max(height, 1) != h;
  x = nx;
  y = ny;
  w = std::max(width, 1);
  h = std::max(height, 1);
  scale = s;
  if (resized) compose();
  updatePlacement();
  return 1;
}

void Ry3DItem::setImage(RyImage* image) {
  picture = image;
  if (!image) return;
  compose();
  updatePlacement();
}

void Ry3DItem::setCaption(RyString text) {
  caption = text;
  compose();
}

void Ry3DItem::setStringStyle(RyStringStyle* s) {
  style = s;
  compose();
  updatePlacement();
}

void Ry3DItem::setCaptionOffset(int cx, int cy) {
  captionX = cx;
  captionY = cy;
  compose();
}

// The picture clipped to the item less its offset, then the caption with
// its ink's strength as alpha over the clear rest.
void Ry3DItem::compose() {
  texture->resize(w, h);
  texture->fill(0, 0, 0, 0);
  if (picture && picture->valid && picture->pixels) {
    int cw = std::min(picture->width, w - pictureX), ch = std::min(picture->height, h - pictureY);
    for (int row = 0; row < ch && pictureX >= 0 && pictureY >= 0; ++row)
      std::memcpy(texture->pixels + (size_t(pictureY + row) * w + pictureX) * 4,
                  picture->pixels + size_t(row) * picture->width * 4, size_t(std::max(cw, 0)) * 4);
  }
  if (!caption.isNotEmpty()) return;
  if (effectiveEnabled()) {
    texture->drawText(style, captionX, captionY, 0, 0, w, h, true, caption);
    return;
  }
  RyStringStyle greyed;
  greyCaptionStyle(style, greyed);
  texture->drawText(&greyed, captionX, captionY, 0, 0, w, h, true, caption);
}
