/*
 * Renders text with drawText and reads the pixels back to check glyphs, colour, coverage, alpha
 * and clipping, then checks the text measuring and centring functions against the font's metrics.
 * Captions are passed as Shift_JIS bytes. Ink is taken either as darkness on a new white image or
 * as a blend over a known fill, so each drawing test depends on the background it starts from.
 * Drawing and centring accept a null style, and measuring a null font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "platform/font.h"

namespace {

const char kCaption[] =  // 左クリック→グライダー
    "\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E\x81\xA8\x83\x4F\x83\x89\x83\x43\x83\x5F\x81\x5B";

// Summed darkness of the red bytes over a rectangle.
int ink(const RyImage& img, int x0, int y0, int x1, int y1) {
  // White adds 0 and black adds 255, so the sum divided by 255 is the ink in fully black pixels.
  int sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += 255 - img.pixels[(size_t(y) * img.width + x) * 4 + 2];
  return sum;
}

int ink(const RyImage& img) { return ink(img, 0, 0, img.width, img.height); }

// Returns the whole picture of a text as bytes, so that two glyphs can be compared for equality.
std::string glyphPicture(const char* text) {
  RyImage img(30, 30);
  img.drawText(nullptr, 0, 0, -1, -1, -1, -1, false, text);
  return std::string(reinterpret_cast<const char*>(img.pixels), 30 * 30 * 4);
}

}  // namespace

TEST(RyImageText, CaptionDrawsRealGlyphs) {
  RyImage img(200, 30);
  img.drawText(nullptr, 0, 0, -1, -1, -1, -1, false, kCaption);
  EXPECT_GT(ink(img), 255 * 40);
  // A box for a missing glyph would look the same for every character.
  const std::string left = glyphPicture("\x8D\xB6"), right = glyphPicture("\x89\x45"),
                    missing = glyphPicture("\xF0\x40");  // a user-defined character
  EXPECT_NE(left, right);
  EXPECT_NE(left, missing);
  EXPECT_NE(right, missing);
}

TEST(RyImageText, InkTakesTheStyleColourAndStaysInTheClip) {
  RyStringStyle style;
  style.setColor(200, 0, 0);
  style.setHeight(24);  // thick enough for fully covered pixels
  RyImage img(60, 30);
  img.clear();
  img.drawText(&style, 0, 0, 0, 0, 10, 20, false, "WWWW");
  int reddest = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const unsigned char* p = img.pixels + (size_t(y) * 60 + x) * 4;
      if (x >= 10 || y >= 20) {
        // The image was cleared to black, so red outside the clip would be ink that escaped it.
        ASSERT_EQ(p[2], 0) << x << "," << y;
      }
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[3], 255);
      reddest = std::max(reddest, int(p[2]));
    }
  EXPECT_EQ(reddest, 199);  // full coverage: (200 * 255 + 0 * 1) >> 8
}

TEST(RyImageText, InkBlendsTheColourByItsCoverage) {
  // The ink is grey, so its coverage equals s / 3, which the alpha flag leaves
  // in a transparent target; every byte must then be the blend by it, and an
  // opaquer target keeps the larger alpha.
  RyStringStyle style;
  style.setColor(200, 100, 50);
  style.setHeight(20);
  RyImage clear(120, 30), half(120, 30);
  clear.fill(10, 20, 30, 0);
  half.fill(10, 20, 30, 100);
  clear.drawText(&style, 1, 1, -1, -1, -1, -1, true, kCaption);
  half.drawText(&style, 1, 1, -1, -1, -1, -1, true, kCaption);
  int partial = 0, full = 0;
  for (int i = 0; i < 120 * 30; ++i) {
    const unsigned char* p = clear.pixels + i * 4;
    const unsigned char* q = half.pixels + i * 4;
    // The target began with alpha 0, so its alpha now is the coverage itself.
    const int d = p[3];
    partial += d > 0 && d < 255;
    full += d == 255;
    // With d = 128 blue becomes (50 * 128 + 30 * 128) >> 8 = 40. At d = 0 the background stays
    // exactly 30, while at d = 255 the result is 49, one short of the colour, because the weights
    // add up to 256.
    ASSERT_EQ(p[0], (50 * d + 30 * (256 - d)) >> 8) << i;
    ASSERT_EQ(p[1], (100 * d + 20 * (256 - d)) >> 8) << i;
    ASSERT_EQ(p[2], (200 * d + 10 * (256 - d)) >> 8) << i;
    // The target's own alpha has no part in the colour blend.
    ASSERT_EQ(std::memcmp(p, q, 3), 0) << i;
    // Coverage 60 leaves 100, coverage 180 raises it to 180.
    ASSERT_EQ(q[3], std::max(100, d)) << i;
  }
  // Without these two counts the loop above would also pass on an image with no ink.
  EXPECT_GT(partial, 50);
  EXPECT_GT(full, 20);
}

TEST(RyImageText, AlphaFlagRaisesAlphaToTheInk) {
  RyStringStyle style;
  style.setHeight(24);
  RyImage img(40, 30);
  img.fill(255, 255, 255, 0);
  img.drawText(&style, 2, 2, -1, -1, -1, -1, true, "\x8D\xB6");
  int opaque = 0, partial = 0, transparent = 0;
  for (int i = 0; i < 40 * 30; ++i) {
    int a = img.pixels[i * 4 + 3];
    opaque += a == 255;
    partial += a > 0 && a < 255;
    transparent += a == 0;
  }
  EXPECT_GT(opaque, 5);
  EXPECT_GT(partial, 5);
  EXPECT_GT(transparent, 600);
  img.fill(255, 255, 255, 0);
  img.drawText(&style, 2, 2, -1, -1, -1, -1, false, "\x8D\xB6");
  // Without the flag the ink changes colours but leaves alpha as it was.
  for (int i = 0; i < 40 * 30; ++i) ASSERT_EQ(img.pixels[i * 4 + 3], 0);
}

TEST(RyImageText, NothingForEmptyTextReleasedImagesOrFarPositions) {
  RyImage img(20, 20);
  img.drawText(nullptr, 0, 0, -1, -1, -1, -1, true, "");
  img.drawText(nullptr, 30, 0, -1, -1, -1, -1, true, "W");
  // Adding two such values gives 4000000000, above INT_MAX, so positions and clip edges this far
  // out must not wrap back into the image.
  img.drawText(nullptr, -2000000000, 2000000000, -1, -1, -1, -1, true, "W");
  img.drawText(nullptr, 2000000000, 0, 2000000000, 0, 2000000000, 20, true, "W");
  EXPECT_EQ(ink(img), 0);
  img.release();
  img.drawText(nullptr, 0, 0, -1, -1, -1, -1, true, "W");
  EXPECT_FALSE(img.valid);
}

TEST(RyImageText, MeasureTextOfTabsAndLines) {
  RyStringStyle style;
  const plat::FontMetrics m = plat::fontMetrics(style.font.get());
  const int tab = 8 * m.aveCharWidth;
  const int a = measureText("a", style.font.get()).first;
  struct Case { const char* text; int width, lines; };
  // A width of -1 is not compared. A tab moves to the next stop, so the a before it is absorbed
  // and "a\ta" measures tab + a. "\r\n" is one break, and two breaks make three lines, 36 pixels
  // high.
  const Case cases[] = {
      {"", 0, 1},           {"a", a, 1},           {"\t", tab, 1},      {"a\ta", tab + a, 1},
      {"a\nb\nc", -1, 3},   {"a\r\na", 2 * a, 2},  {"\n\n", 0, 3},
  };
  for (const Case& c : cases) {
    std::pair<int, int> size = measureText(c.text, style.font.get());
    if (c.width >= 0) {
      EXPECT_EQ(size.first, c.width) << c.text;
    }
    EXPECT_EQ(size.second, c.lines * 12) << c.text;
  }
  // The width of several lines is the whole text as one line.
  EXPECT_EQ(measureText("ab\nab", style.font.get()).first,
            2 * measureText("ab", style.font.get()).first);
  EXPECT_EQ(measureText(nullptr, nullptr).first, 0);
  EXPECT_GT(measureText("a", nullptr).second, 0);
}

TEST(RyImageText, CentringOffsets) {
  RyStringStyle style;
  // Start values other than 0 show that empty text still writes both offsets.
  int x = -1, y = -1;
  getCenteredTextOffset(&style, 100, 40, "", x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  for (const char* text : {"W", "Quintel", "\x8D\xB6\x83\x4E", "a\nb"}) {
    std::pair<int, int> size = measureText(text, style.font.get());
    for (auto box : {std::pair<int, int>{100, 40}, {7, 3}, {0, 0}, {-9, 21}}) {
      getCenteredTextOffset(&style, box.first, box.second, text, x, y);
      // Box and text are halved separately, each rounding toward zero. A box height of 3 with one
      // line of 12 gives 1 - 6 = -5, where (3 - 12) / 2 would give -4.
      EXPECT_EQ(x, box.first / 2 - size.first / 2) << text;
      EXPECT_EQ(y, box.second / 2 - size.second / 2) << text;  // no Vista correction here
    }
  }
  getCenteredTextOffset(nullptr, 100, 40, "W", x, y);
  EXPECT_EQ(y, 20 - 6);
}
