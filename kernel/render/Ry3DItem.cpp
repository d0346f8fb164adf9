/*
 * Keeps a textured rectangle in step with a picture, a caption and a pixel rectangle. The picture,
 * caption and style setters store their value and run compose(), which builds an item-sized image
 * in memory and copies it into textureImage. updatePlacement() in the base then turns pixels into
 * device coordinates and calls back setTextureScale(). Moves need only the placement; a new size
 * composes first. The two picture setters clear each other's pointer, so the one set last is
 * shown.
 */
#include "kernel/render/Ry3DItem.h"

#include <algorithm>
#include <cstring>

#include "gui/core/RyDisplay.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "kernel/render/zm_PixelCopy.h"

// textureImage is sized from the members w and h, which the base has already raised to at least 1,
// not from the raw arguments. updatePlacement() comes last because it reaches texture through
// setTextureScale().
Ry3DItem::Ry3DItem(int x0, int y0, int width, int height)
    : Ry3DItemBase(x0, y0, width, height), textureImage(w, h) {
  className = "Ry3DItem";
  texture.setImage(&textureImage);
  texture.setTextureMode(ZM_TEXTURE_MODULATE);
  texture.setFilterMode(ZM_FILTER_LINEAR);
  setShape(&texture);
  updatePlacement();
}

Ry3DItem::~Ry3DItem() {
  picture = nullptr;
  kernelPicture = nullptr;
  style = nullptr;
}

void Ry3DItem::hitTest(int px, int py, std::vector<Ry3DItemBase*>& hits, int limit) {
  std::size_t before = hits.size();
  Ry3DItemBase::hitTest(px, py, hits, limit);
  // The base adds children first and this item last, so only a new last entry equal to this stands
  // for the item's own rectangle; hits on children are kept whatever the picture's alpha.
  if (hits.size() == before || hits.back() != this || noAlphaTest) return;
  // The picture is shown item-sized from its top-left, so item pixels are
  // texture image pixels.
  if (textureImage.getA(px - absoluteX(), py - absoluteY()) <= 0) hits.pop_back();
}

void Ry3DItem::setTextureScale(double sx, double sy) {
  auto size = texture.getTextureSize();
  // Compared as floats: a double such as 0.1 differs from its float form and would look like a
  // change each time.
  if (size.first != float(sx) || size.second != float(sy)) texture.setTextureSize(sx, sy);
}

int Ry3DItem::moveBy(int dx, int dy) { return setGeometry(x + dx, y + dy, w, h, scale); }

int Ry3DItem::moveTo(int nx, int ny) { return setGeometry(nx, ny, w, h, scale); }

int Ry3DItem::resize(int width, int height) { return setGeometry(x, y, width, height, scale); }

int Ry3DItem::setGeometry(int nx, int ny, int width, int height, double s) {
  // Compared after clamping and before w and h are overwritten: width 0 asked of an item 1 wide is
  // no resize.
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
  kernelPicture = nullptr;
  if (!image) return;
  compose();
  updatePlacement();
}

void Ry3DItem::setKernelImage(zm_Image* image) {
  kernelPicture = image;
  picture = nullptr;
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
// its ink's strength as alpha over the clear rest; the result goes to the
// texture image, which uploads itself at the next frame.
void Ry3DItem::compose() {
  RyImage composed(w, h), kernelCopy(1, 1);
  composed.fill(0, 0, 0, 0);
  const RyImage* shown = picture;
  // kernelCopy lives to the end of the function because shown may point at it. If the conversion
  // fails, shown stays at picture.
  if (kernelPicture && copyTextureToImage(kernelPicture, &kernelCopy)) shown = &kernelCopy;
  if (shown && shown->valid && shown->pixels && pictureX >= 0 && pictureY >= 0) {
    // A picture 100 wide with pictureX 30 in an item 50 wide gives min(70, 50) = 50. With pictureX
    // 120 it gives -20, and the cw > 0 test stops that from becoming a huge byte count.
    int cw = std::min(shown->width - pictureX, w), ch = std::min(shown->height - pictureY, h);
    for (int row = 0; row < ch && cw > 0; ++row)
      std::memcpy(composed.pixels + std::size_t(row) * w * 4,
                  shown->pixels + (std::size_t(pictureY + row) * shown->width + pictureX) * 4,
                  std::size_t(cw) * 4);
  }
  if (caption.isNotEmpty()) {
    // Declared outside the branch since used may still point at it during drawText.
    RyStringStyle greyed;
    const RyStringStyle* used = style;
    if (!effectiveEnabled()) {
      greyCaptionStyle(style, greyed);
      used = &greyed;
    }
    composed.drawText(used, captionX, captionY, 0, 0, w, h, true, caption);
  }
  copyImageToTexture(&composed, &textureImage);
}
