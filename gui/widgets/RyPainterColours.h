#pragma once
// Colour arithmetic shared by the stock painters: integer channels, every
// division truncating toward zero; writes clamp to 0..255.
#include <string>

#include "gui/core/RyImage.h"
#include "gui/core/RyTheme.h"

namespace painters {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline Rgb theme(const char* key) {
  uint32_t c = getThemeColor(key);
  return Rgb{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
}

inline Rgb twoThirds(Rgb c) { return Rgb{2 * c.r / 3, 2 * c.g / 3, 2 * c.b / 3}; }

// (wa * a + wb * b) / div, channel by channel.
inline Rgb mix(int wa, Rgb a, int wb, Rgb b, int div) {
  return Rgb{(wa * a.r + wb * b.r) / div, (wa * a.g + wb * b.g) / div, (wa * a.b + wb * b.b) / div};
}

inline Rgb plus(Rgb c, int dr, int dg, int db) { return Rgb{c.r + dr, c.g + dg, c.b + db}; }

inline Rgb capped(Rgb c) {
  auto cap = [](int v) { return v > 255 ? 255 : v; };
  return Rgb{cap(c.r), cap(c.g), cap(c.b)};
}

constexpr Rgb kWhite{255, 255, 255};

// Keeps the alpha byte.
inline void put(RyImage* image, int x, int y, Rgb c) { image->setPixel(x, y, c.r, c.g, c.b); }

inline void putAlpha(RyImage* image, int x, int y, Rgb c, int alpha) {
  image->setPixelAlpha(x, y, c.r, c.g, c.b, alpha);
}

inline void fillRgba(RyImage* image, Rgb c, int alpha) { image->fill(c.r, c.g, c.b, alpha); }

// The painters' common start: false (nothing drawn) when a side is below 1.
inline bool prepare(RyImage* image, int width, int height) {
  if (!image || width < 1 || height < 1) return false;
  return image->resize(width, height);
}

}  // namespace painters
