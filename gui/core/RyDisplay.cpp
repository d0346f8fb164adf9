/*
 * Keeps an item's composed picture in one image and brings in a second only when a full redraw
 * would otherwise have to wait. A redraw starts with beginRecomposition, which picks the image;
 * the fill, blit and caption calls then write to it, later ones over earlier ones. These calls do
 * nothing before resize or after release.
 */
#include "gui/core/RyDisplay.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyTheme.h"
#include "platform/surface.h"

RyDisplay::RyDisplay() : surface(std::make_unique<RyImage>(1, 1)) {
  className = "RyDisplay";
  uint32_t colour = getThemeColor("background");
  // The theme colour is packed as 0xRRGGBB: 0x336699 gives 51, 102 and 153.
  backgroundR = int(colour >> 16 & 0xFF);
  backgroundG = int(colour >> 8 & 0xFF);
  backgroundB = int(colour & 0xFF);
}

RyDisplay::~RyDisplay() {
  release();
  width = height = 0;
}

void RyDisplay::resize(int w, int h) {
  release();
  bound = true;
  width = w;
  height = h;
  surface->resize(w, h);
  settle();
  surface->fill(backgroundR, backgroundG, backgroundB, 255);
}

void RyDisplay::release() {
  bound = false;
  if (surface) surface->resize(1, 1);
  spare.reset();
}

void RyDisplay::settle() { plat::awaitImageReads(surface->pixels); }

// The board is recomposed every frame right after its flush: composing into
// the other surface spares the wait for the server's read of this one.
void RyDisplay::beginRecomposition() {
  if (!bound || !surface->valid || !plat::imageBeingRead(surface->pixels)) return;
  if (!spare) spare = std::make_unique<RyImage>(1, 1);
  // If the spare cannot take the size, the current surface stays in use and the next write waits
  // in settle.
  if (!spare->resize(surface->width, surface->height)) return;
  plat::awaitImageReads(spare->pixels);  // read one flush before: long done
  std::swap(surface, spare);
}

void RyDisplay::fillBackground(int w, int h) {
  if (!bound || !surface->valid) return;
  settle();
  w = std::min(w, surface->width);
  h = std::min(h, surface->height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      surface->setPixelAlpha(x, y, backgroundR, backgroundG, backgroundB, 255);
}

// Clipped on both sides, so a picture smaller than the asked area is never
// read past its end.
void RyDisplay::blitImage(const RyImage* image, int x, int y, int w, int h) {
  if (!bound || !image || !image->valid || !image->pixels || !surface->valid) return;
  int sx = 0, sy = 0;
  // Cutting off the left or top moves the source start as well: x = -10 and w = 50 give sx = 10
  // and w = 40, which an image 30 wide then limits to 20.
  if (x < 0) sx = -x, w += x, x = 0;
  if (y < 0) sy = -y, h += y, y = 0;
  w = std::min({w, image->width - sx, surface->width - x});
  h = std::min({h, image->height - sy, surface->height - y});
  if (w <= 0 || h <= 0) return;
  settle();
  for (int row = 0; row < h; ++row)
    std::memcpy(surface->pixels + (size_t(y + row) * surface->width + x) * 4,
                image->pixels + (size_t(sy + row) * image->width + sx) * 4, size_t(w) * 4);
}

void RyDisplay::drawCaption(const RyStringStyle* style, int x, int y, int clipWidth, int clipHeight,
                            RyString text) {
  if (!bound || !text.isNotEmpty()) return;
  settle();
  surface->drawText(style, x, y, 0, 0, clipWidth, clipHeight, false, text);
}

// The halving rounds down, so 100 becomes 177 while 255 stays 255. With a null style, out keeps
// its other attributes as the caller passed them.
void greyCaptionStyle(const RyStringStyle* style, RyStringStyle& out) {
  if (style) out.copyFrom(style);
  out.setColor(static_cast<unsigned char>((out.r + 255) / 2),
               static_cast<unsigned char>((out.g + 255) / 2),
               static_cast<unsigned char>((out.b + 255) / 2));
}
