/*
 * Decodes CP932 text to UTF-32 and walks a pen along it glyph by glyph, either adding up advances
 * or darkening pixels. Both entry points take the glyph lock before they resolve the font and hold
 * it until they return. Measuring runs over the text as a single line, while drawing splits it at
 * line breaks first and steps down one line height for each.
 */
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "platform/glyphs.h"

namespace plat {

namespace {

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// Starts with one empty line, so empty text gives one line and a trailing break adds an empty last
// one: "a", CR LF, "b", LF gives "a", "b" and "".
std::vector<std::u32string> splitLines(const std::u32string& text) {
  std::vector<std::u32string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Makes every pixel under the glyph's coverage darker: ink only ever adds.
// Positions are 64-bit: a box far off the view must not overflow.
void inkGlyph(const GlyphBitmap& g, long long penX, long long baseline, const PixelView& target,
              int left, int top, int right, int bottom) {
  for (int r = 0; r < g.rows; ++r) {
    long long y = baseline - g.top + r;
    if (y < top || y >= bottom) continue;
    const uint8_t* row = g.coverage + r * g.pitch;
    for (int c = 0; c < g.width; ++c) {
      long long x = penX + g.left + c;
      if (x < left || x >= right || row[c] == 0) continue;
      uint8_t* p = target.at(int(x), int(y));
      // Full coverage 255 gives ink 0 (black), 64 gives 191. The minimum keeps the darker value
      // where neighbouring glyphs overlap.
      uint8_t ink = uint8_t(255 - row[c]);
      for (int k = 0; k < 3; ++k) p[k] = std::min(p[k], ink);
    }
  }
}

}  // namespace

TextExtent measureTabbedText(const Font* font, const char* cp932, size_t length) {
  auto hold = lockGlyphs();
  const Font* f = resolveFont(font);
  const FontMetrics& m = metricsOf(f);
  TextExtent extent{0, m.lineHeight};
  if (!cp932 || length == 0) return extent;
  const long long tabStop = 8LL * m.aveCharWidth;
  long long x = 0;
  for (char32_t c : cp932ToUtf32(std::string_view(cp932, length))) {
    // With a stop of 64, x = 70 moves to 128, and so does x = 64: a tab advances even from a stop.
    if (c == U'\t')
      x = (x / tabStop + 1) * tabStop;
    else if (!isControl(c))
      x += glyphAdvance(f, c);
  }
  extent.width = int(std::min<long long>(x, INT_MAX));
  return extent;
}

void drawText(const Font* font, const char* cp932, size_t length, const PixelView& target,
              int left, int top, int right, int bottom) {
  if (!cp932 || length == 0 || !target.bytes) return;
  // The text starts from the unclipped corner; clipping the box must not shift it.
  const int boxLeft = left, boxTop = top;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, target.width);
  bottom = std::min(bottom, target.height);
  if (left >= right || top >= bottom) return;
  auto hold = lockGlyphs();
  const Font* f = resolveFont(font);
  const FontMetrics& m = metricsOf(f);
  long long lineTop = boxTop;
  for (const std::u32string& line : splitLines(cp932ToUtf32(std::string_view(cp932, length)))) {
    if (lineTop >= bottom) break;
    long long penX = boxLeft;
    for (char32_t c : line) {
      if (isControl(c)) continue;
      GlyphBitmap g;
      if (renderGlyph(f, c, g)) inkGlyph(g, penX, lineTop + m.ascent, target, left, top, right, bottom);
      penX += g.advance;
      if (penX >= (long long)right + m.lineHeight) break;  // the rest of the line is clipped
    }
    lineTop += m.lineHeight;
  }
}

}  // namespace plat
