#include "gui/core/RyDisplay.h"

#include <algorithm>
#include <cstring>

#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyTheme.h"

RyDisplay::RyDisplay() : surface(new RyImage(1, 1)) {
  className = "RyDisplay";
  uint32_t colour = getThemeColor("background");
  backgroundR = int(colour >> 16 & 0xFF);
  backgroundG = int(colour >> 8 & 0xFF);
  backgroundB = int(colour & 0xFF);
}

RyDisplay::~RyDisplay() {
  release();
  delete surface;
  surface = nullptr;
  width = height = 0;
}

void RyDisplay::resize(int w, int h) {
  release();
  bound = true;
  width = w;
  height = h;
  surface->resize(w, h);
  surface->fill(backgroundR, backgroundG, backgroundB, 255);
}

void RyDisplay::release() {
  bound = false;
  if (surface) surface->resize(1, 1);
}

void RyDisplay::fillBackground(int w, int h) {
  if (!bound || !surface->valid) return;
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
  if (x < 0) sx = -x, w += x, x = 0;
  if (y < 0) sy = -y, h += y, y = 0;
  w = std::min({w, image->width - sx, surface->width - x});
  h = std::min({h, image->height - sy, surface->height - y});
  if (w <= 0 || h <= 0) return;
  for (int row = 0; row < h; ++row)
    std::memcpy(surface->pixels + (size_t(y + row) * surface->width + x) * 4,
                image->pixels + (size_t(sy + row) * image->width + sx) * 4, size_t(w) * 4);
}

void RyDisplay::drawCaption(const RyStringStyle* style, int x, int y, int clipWidth, int clipHeight,
                            RyString text) {
  if (!bound || !text.isNotEmpty()) return;
  surface->drawText(style, x, y, 0, 0, clipWidth, clipHeight, false, text);
}

void greyCaptionStyle(const RyStringStyle* style, RyStringStyle& out) {
  if (style) out.copyFrom(style);
  out.setColor(static_cast<unsigned char>((out.r + 255) / 2),
               static_cast<unsigned char>((out.g + 255) / 2),
               static_cast<unsigned char>((out.b + 255) / 2));
}
