// Text drawing into images and text centring.
#include <climits>
#include <cstring>

#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyTheme.h"
#include "platform/text.h"

namespace {

// Made on first use and never destroyed, so that text can still be drawn by
// static destructors; the two are separate objects.
const RyStringStyle& defaultDrawStyle() {
  static const RyStringStyle* style = new RyStringStyle;
  return *style;
}

const RyStringStyle& defaultCentringStyle() {
  static const RyStringStyle* style = new RyStringStyle;
  return *style;
}

// Measuring and drawing both take their font from here, so the measured size belongs to the font
// drawn. A disabled font gives null even when the style holds one.
const plat::Font* fontOf(const RyStringStyle& style) {
  return style.fontEnabled ? style.font.get() : nullptr;
}

}  // namespace

// Renders the text into a temporary image first, then uses the darkness of each of its pixels as
// the weight for blending the style's colour into this one.
void RyImage::drawText(const RyStringStyle* style, int x, int y, int clipX, int clipY, int clipW,
                       int clipH, bool alphaFlag, RyString text) {
  if (!text.isNotEmpty() || !valid || !pixels) return;
  const RyStringStyle& s = style ? *style : defaultDrawStyle();
  if (clipX == -1) clipX = 0;
  if (clipY == -1) clipY = 0;
  if (clipW == -1) clipW = width;
  if (clipH == -1) clipH = height;

  std::pair<int, int> size = measureText(text.c_str(), fontOf(s));
  // Eight spare pixels are added to each measured dimension; the sum is made in 64 bits so that a
  // huge measurement is caught by the range check instead of overflowing int.
  long long W = size.first + 8LL, H = size.second + 8LL;
  if (W < 1 || H < 1 || W > INT_MAX || H > INT_MAX) return;

  // Black ink on white; the luminance of each pixel gives its coverage.
  RyImage ink{static_cast<int>(W), static_cast<int>(H)};
  if (!ink.valid) return;
  plat::PixelView view{ink.pixels, ink.width, ink.height, size_t(ink.width) * 4};
  plat::drawText(fontOf(s), text.c_str(), std::strlen(text.c_str()), view, 0, 0, ink.width, ink.height);

  // Last column and row inside the clip: clipX 10 with clipW 5 ends at 14. The result may lie
  // beyond the image, so the loops also test against width and height.
  const long long clipRight = (long long)clipX + clipW - 1, clipBottom = (long long)clipY + clipH - 1;
  for (int row = 0; row < ink.height; ++row) {
    long long ty = (long long)y + row;
    if (ty < clipY || ty > clipBottom || ty < 0 || ty >= height) continue;
    for (int col = 0; col < ink.width; ++col) {
      long long tx = (long long)x + col;
      if (tx < clipX || tx > clipRight || tx < 0 || tx >= width) continue;
      const unsigned char* src = ink.pixels + (size_t(row) * ink.width + col) * 4;
      int ib = 255 - src[0], ig = 255 - src[1], ir = 255 - src[2];
      int sum = ir + ig + ib;
      if (sum == 0) continue;
      // Weighted brightness of the ink, 0 to 255. Full ink gives 255 of 256 parts, so a component
      // of 255 drawn over 0 ends as 254.
      int d = (ir * 299 + ig * 587 + ib * 114) / 1000;
      unsigned char* dst = pixels + (size_t(ty) * width + size_t(tx)) * 4;
      dst[0] = static_cast<unsigned char>((s.b * d + dst[0] * (256 - d)) >> 8);
      dst[1] = static_cast<unsigned char>((s.g * d + dst[1] * (256 - d)) >> 8);
      dst[2] = static_cast<unsigned char>((s.r * d + dst[2] * (256 - d)) >> 8);
      // Alpha takes the plain mean of the three components, not d, and is only ever raised, so
      // text cannot make an opaque picture more transparent.
      if (alphaFlag && sum / 3 > dst[3]) dst[3] = static_cast<unsigned char>(sum / 3);
    }
  }
}

void getCenteredTextOffset(const RyStringStyle* style, int w, int h, RyString text, int& outX,
                           int& outY) {
  outX = 0;
  outY = 0;
  if (!text.isNotEmpty()) return;
  const RyStringStyle& s = style ? *style : defaultCentringStyle();
  std::pair<int, int> size = measureText(text.c_str(), fontOf(s));
  // Each half is truncated by itself: width 101 and text 40 give 50 - 20 = 30. Text wider than the
  // box gives a negative offset.
  outX = w / 2 - size.first / 2;
  outY = h / 2 - size.second / 2;
  if (getWindowsVersion() >= 7) outY += 1;
}
