#pragma once
// Glyph access for text layout inside the platform layer (not for the
// libraries above it).
#include <cstdint>
#include <mutex>

#include "platform/font.h"

namespace plat {

// One rendered glyph: an 8-bit coverage bitmap placed relative to the pen
// position on the baseline. The bitmap stays valid until the next glyph call.
struct GlyphBitmap {
  int advance = 0;  // whole pixels to the next pen position
  int left = 0;  // from the pen to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  int pitch = 0;
  const uint8_t* coverage = nullptr;
};

// Every glyph call happens while holding this lock (faces are shared).
std::unique_lock<std::mutex> lockGlyphs();

// The font itself, or the default font for null.
const Font* resolveFont(const Font* font);

// The metrics of a font (the default font for null), without locking.
const FontMetrics& metricsOf(const Font* font);

// Horizontal advance of a character in whole pixels.
int glyphAdvance(const Font* font, char32_t c);

// Renders a character; false when it has no ink (the bitmap is then empty;
// the advance is set either way).
bool renderGlyph(const Font* font, char32_t c, GlyphBitmap& out);

}  // namespace plat
