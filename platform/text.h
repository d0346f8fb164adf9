#pragma once
// Measuring and drawing text in a font. Text comes as CP932 bytes.
#include <cstddef>

#include "platform/font.h"
#include "platform/pixels.h"

namespace plat {

struct TextExtent {
  int width = 0;
  int height = 0;  // one line's height
};

// The whole text measured as one line: line breaks take no room, tabs
// advance to the next multiple of 8 average character widths. A null font
// measures with the default font.
TextExtent measureTabbedText(const Font* font, const char* cp932, size_t length);

// Draws the text in black onto the view, whose pixels the caller has made
// white, with anti-aliased edges (lighter ink where coverage is partial).
// Lines break at CR LF, LF and CR; the first line's top is at the box's top,
// each line starts at its left. Nothing is drawn outside the box (left, top,
// right, bottom; half-open) or the view. Control characters draw nothing.
void drawText(const Font* font, const char* cp932, size_t length, const PixelView& target,
              int left, int top, int right, int bottom);

}  // namespace plat
