// The stock painters' reference pixels, their size rules and the fading of
// disabled faces.
#include "gui/widgets/RyStockPainters.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/core/RyImage.h"
#include "gui/core/RyTheme.h"

namespace {

using Painter = void (*)(RyImage*, int, int, int);

// 0xAARRGGBB of a pixel.
uint32_t at(const RyImage& image, int x, int y) {
  // Four bytes a pixel in the order blue, green, red, alpha, rows without padding: (5, 3) in a
  // width of 12 starts at byte (3 * 12 + 5) * 4 = 164. Nothing is checked against the bounds, so a
  // test must know the image's size before it reads.
  const unsigned char* p = image.pixels + (size_t(y) * image.width + x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Packs in the layout that at() returns. Each part must lie in 0 to 255, or it spills into its
// neighbour.
uint32_t rgb(int r, int g, int b, int a = 255) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t theme(const char* key) { return getThemeColor(key); }

// One probe: the painter runs at width x height, then the pixel at (x, y) must match in all four
// channels. The point must lie inside that size.
struct Pixel {
  const char* name;
  Painter painter;
  int width, height;
  int x, y;
  uint32_t expected;  // with alpha
};

TEST(StockPainters, ReferencePixels) {
  // Neighbouring probes pin the places where a painter changes its colour. In the button of height
  // 8, rows 3 and 4 lie on either side of the middle, where red drops from 226 to 199.
  const Pixel table[] = {
      {"normal 0,0", paintButtonNormal, 12, 8, 0, 0, rgb(255, 255, 255, 0)},
      {"normal 1,0", paintButtonNormal, 12, 8, 1, 0, rgb(193, 198, 201, 160)},
      {"normal 3,0", paintButtonNormal, 12, 8, 3, 0, rgb(125, 132, 133)},
      {"normal 5,3", paintButtonNormal, 12, 8, 5, 3, rgb(226, 232, 238)},
      {"normal 5,4", paintButtonNormal, 12, 8, 5, 4, rgb(199, 205, 214)},
      {"hover 1,0", paintButtonHover, 12, 8, 1, 0, rgb(161, 205, 185, 164)},
      {"normal 1x1", paintButtonNormal, 1, 1, 0, 0, rgb(255, 255, 255, 0)},
      {"track 0,0", paintVScrollPart, 16, 6, 0, 0, rgb(162, 169, 171)},
      {"track 1,2", paintVScrollPart, 16, 6, 1, 2, rgb(232, 238, 240)},
      {"track 8,2", paintVScrollPart, 16, 6, 8, 2, rgb(241, 248, 249)},
      {"track 5,5", paintVScrollPart, 16, 6, 5, 5, rgb(187, 194, 196)},
      {"track 15,5", paintVScrollPart, 16, 6, 15, 5, rgb(182, 189, 191)},
      {"up 0,0", paintVScrollUpNormal, 16, 16, 0, 0, rgb(179, 186, 186, 128)},
      {"up arrow 7,6", paintVScrollUpNormal, 16, 16, 7, 6, theme("base0")},
      {"up arrow 8,6", paintVScrollUpNormal, 16, 16, 8, 6, theme("base0")},
      {"selector 0,0", paintSelector, 12, 8, 0, 0, rgb(113, 177, 139, 174)},
      {"selector 1,1", paintSelector, 12, 8, 1, 1, rgb(245, 251, 230, 174)},
      {"frame 0,0", paintWindowFrame, 512, 28, 0, 0, theme("main0")},
      {"frame 1,1", paintWindowFrame, 512, 28, 1, 1, rgb(255, 255, 255)},
      {"frame 2,2", paintWindowFrame, 512, 28, 2, 2, rgb(191, 217, 195)},
      {"frame 2,20", paintWindowFrame, 512, 28, 2, 20, rgb(184, 213, 185)},
      {"frame 3,27", paintWindowFrame, 512, 28, 3, 27, rgb(200, 222, 196)},
      {"frame 100,27", paintWindowFrame, 512, 28, 100, 27, rgb(113, 177, 139)},
      {"left 2,0", paintWindowFrameLeft, 6, 100, 2, 0, rgb(202, 223, 198)},
      {"left 2,50", paintWindowFrameLeft, 6, 100, 2, 50, rgb(192, 217, 190)},
      {"left 5,0", paintWindowFrameLeft, 6, 100, 5, 0, rgb(150, 192, 160)},
      {"bottom 2,0", paintWindowFrameBottom, 512, 10, 2, 0, rgb(150, 192, 160)},
      {"bottom 5,0", paintWindowFrameBottom, 512, 10, 5, 0, rgb(113, 177, 139)},
      {"bottom 3,5", paintWindowFrameBottom, 512, 10, 3, 5, rgb(134, 183, 149)},
      {"menu bar 0,0", paintWindowMenuBar, 488, 18, 0, 0, rgb(236, 244, 246)},
      {"menu bar bottom", paintWindowMenuBar, 488, 18, 200, 17, rgb(115, 171, 135)},
      {"drop border", paintWindowMenuDrop, 100, 40, 0, 20, rgb(91, 161, 121)},
      {"drop border bottom", paintWindowMenuDrop, 100, 40, 50, 39, rgb(91, 161, 121)},
      {"drop 1,1", paintWindowMenuDrop, 100, 40, 1, 1, rgb(235, 243, 245)},
  };
  for (const Pixel& p : table) {
    // Starts at 3 x 3, unlike any size in the table, so the painter has to resize it. The sizes
    // are asserted because a probe in an image left too small would read outside it.
    RyImage image(3, 3);
    p.painter(&image, p.width, p.height, 0);
    ASSERT_EQ(image.width, p.width) << p.name;
    ASSERT_EQ(image.height, p.height) << p.name;
    EXPECT_EQ(at(image, p.x, p.y), p.expected)
        << p.name << std::hex << " got 0x" << at(image, p.x, p.y) << " want 0x" << p.expected;
  }
}

TEST(StockPainters, PressedArrowsSitOnePixelLower) {
  RyImage up, down, downPressed;
  paintVScrollUpPressed(&up, 16, 16, 0);
  // Two thirds of 46, 130 and 85, each rounded down: 30, 86 and 56.
  uint32_t edge =
      0xFF000000u | uint32_t(2 * 46 / 3) << 16 | uint32_t(2 * 130 / 3) << 8 | 2 * 85 / 3;
  // The normal up arrow has its tip at (7, 6) and (8, 6), the pressed one in row 7. It widens by
  // one pixel on each side a row, from columns 7 and 8 to columns 4 to 11 in row 10.
  EXPECT_EQ(at(up, 7, 7), edge);
  EXPECT_EQ(at(up, 8, 7), edge);
  EXPECT_NE(at(up, 6, 7), edge) << "the top row is 2 wide";
  EXPECT_EQ(at(up, 4, 10), edge) << "the bottom row is 8 wide";
  EXPECT_EQ(at(up, 11, 10), edge);
  paintVScrollDownNormal(&down, 16, 16, 0);
  EXPECT_EQ(at(down, 4, 6), theme("base0")) << "the down arrow's top row is 8 wide";
  EXPECT_EQ(at(down, 7, 9), theme("base0"));
  EXPECT_NE(at(down, 6, 9), theme("base0"));
  EXPECT_EQ(at(down, 0, 15) >> 24, 128u) << "down buttons soften their bottom corners";
  EXPECT_EQ(at(down, 0, 0) >> 24, 255u);
  paintVScrollDownPressed(&downPressed, 16, 16, 0);
  // Only the colour is compared here, without alpha. The top row has moved from 6 to 7.
  EXPECT_EQ(at(downPressed, 4, 7) & 0xFFFFFF, edge & 0xFFFFFF);
}

TEST(StockPainters, TextBoxFrameCornersAndBands) {
  RyImage image;
  paintTextBoxFrame(&image, 20, 12, 0);
  uint32_t E = theme("base0"), B = theme("base1"), L = theme("base2");
  auto ch = [](uint32_t c, int s) { return int(c >> s & 0xFF); };
  // A weighted mean of two colours for each channel, rounded down, with alpha given apart. The
  // weights must add up to div to keep a channel within 255.
  auto mix = [&](uint32_t a, int wa, uint32_t b, int wb, int div, int alpha) {
    return rgb((wa * ch(a, 16) + wb * ch(b, 16)) / div, (wa * ch(a, 8) + wb * ch(b, 8)) / div,
               (wa * ch(a, 0) + wb * ch(b, 0)) / div, alpha);
  };
  EXPECT_EQ(at(image, 0, 0), mix(E, 1, L, 1, 2, 128));
  EXPECT_EQ(at(image, 19, 11), mix(E, 1, L, 1, 2, 128));
  EXPECT_EQ(at(image, 1, 1), mix(E, 1, B, 2, 3, 255));
  EXPECT_EQ(at(image, 5, 2), mix(B, 100 - 82, L, 82, 100, 255)) << "top band row 2";
  // Row 6 of 12 opens the lower half with pure L. Four rows on, B has gained 16 parts of 100.
  EXPECT_EQ(at(image, 5, 6), mix(B, 0, L, 100, 100, 255)) << "bottom band starts at L";
  EXPECT_EQ(at(image, 5, 10), mix(B, 16, L, 84, 100, 255));
  // The sums hold only while base0 has red and green of at most 210 and blue of at most 200; above
  // that, rgb() would carry into the next channel.
  EXPECT_EQ(at(image, 5, 11), rgb(ch(E, 16) + 45, ch(E, 8) + 45, ch(E, 0) + 55));
  // The side's brightening grows with the row: at row 6 of 12 it is 45 * 6 / 12 = 22 for red and
  // green, and 55 * 6 / 12 = 27 for blue.
  EXPECT_EQ(at(image, 0, 6),
            rgb(ch(E, 16) + 45 * 6 / 12, ch(E, 8) + 45 * 6 / 12, ch(E, 0) + 55 * 6 / 12));
  RyImage low;
  paintTextBoxFrameHighlight(&low, 6, 3, 0);  // bands overlap and fall outside
  EXPECT_EQ(low.width, 6);
}

TEST(StockPainters, LabelBackgroundIsTheThemeBackground) {
  RyImage image(2, 2);
  paintLabelBackground(&image, 120, 16, 0);
  EXPECT_EQ(image.width, 120);
  // The far corner shows that the fill covers the new size, not just the old 2 x 2.
  EXPECT_EQ(at(image, 119, 15), theme("background"));
}

TEST(StockPainters, SidesBelowOneLeaveTheImageAlone) {
  // paintVScrollPart is left out, as it raises such sides to one pixel instead; its own test is
  // below.
  const Painter painters[] = {
      paintButtonNormal,          paintButtonHover,       paintButtonPressed,
      paintLabelBackground,       paintVScrollUpNormal,   paintVScrollUpHover,
      paintVScrollUpPressed,      paintVScrollDownNormal, paintVScrollDownHover,
      paintVScrollDownPressed,    paintSelector,          paintTextBoxFrame,
      paintTextBoxFrameHighlight, paintWindowFrame,       paintWindowFrameLeft,
      paintWindowFrameRight,      paintWindowFrameBottom, paintWindowMenuBar,
      paintWindowMenuDrop};
  for (Painter p : painters)
    for (auto size : {std::pair<int, int>{0, 5}, {5, 0}, {-3, -3}}) {
      RyImage image(4, 3);
      // A known colour, so that both a resize and a stray fill would show.
      image.fill(1, 2, 3, 4);
      p(&image, size.first, size.second, 0);
      EXPECT_EQ(image.width, 4);
      EXPECT_EQ(at(image, 3, 2), rgb(1, 2, 3, 4));
      // A null image is accepted even with a valid size.
      p(nullptr, 4, 4, 0);
    }
}

// Tiny sizes must neither divide by zero nor write outside the image.
TEST(StockPainters, TinySizesDrawSafely) {
  const Painter painters[] = {paintButtonNormal,       paintVScrollPart,     paintVScrollUpNormal,
                              paintVScrollDownPressed, paintSelector,        paintTextBoxFrame,
                              paintWindowFrame,        paintWindowFrameLeft, paintWindowFrameRight,
                              paintWindowFrameBottom,  paintWindowMenuBar,   paintWindowMenuDrop};
  // 72 sizes for each painter, each from an empty image. Only the size is asserted; a bad division
  // or write would show as a crash or under a memory checker.
  for (Painter p : painters)
    for (int w = 1; w <= 12; ++w)
      for (int h = 1; h <= 6; ++h) {
        RyImage image;
        p(&image, w, h, 0);
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
      }
}

TEST(StockPainters, TheTrackStillMakesAOnePixelSide) {
  RyImage image(4, 3);
  // Each side is raised to 1 by itself: 0 x -2 gives 1 x 1, while 16 x 0 keeps its width and gives
  // 16 x 1.
  paintVScrollPart(&image, 0, -2, 0);
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.height, 1);
  paintVScrollPart(&image, 16, 0, 0);
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 1);
}

TEST(StockPainters, ACaptionBarTooNarrowOrLowDrawsNoBottomLine) {
  RyImage narrow;
  paintWindowFrame(&narrow, 10, 28, 0);
  // The mask changes nothing: the value is the bottom line's colour, 113, 177, 139, which the
  // reference table finds at (100, 27) in a wide bar.
  EXPECT_NE(at(narrow, 5, 27) & 0xFFFFFF, 0xFFFFFFu & ((113u << 16) | (177u << 8) | 139u));
  RyImage low;
  paintWindowFrame(&low, 40, 1, 0);
  EXPECT_EQ(at(low, 2, 0), theme("main0")) << "no second row: no white column either";
  EXPECT_EQ(at(low, 20, 0), rgb(113, 177, 139)) << "the bottom line is the only row";
}

TEST(StockPainters, DimmingFadesTowardTheBackgroundAndSkipsClearPixels) {
  RyImage image(4, 2);
  image.fill(0, 100, 200, 255);
  // Same colour as the rest but clear, so only its alpha can keep it from fading.
  image.setPixelAlpha(1, 0, 0, 100, 200, 0);
  // Covers columns 0 to 2 of 4, which leaves column 3 as the untouched control.
  dimToBackground(&image, 3, 2);
  uint32_t g = theme("background");
  int gr = g >> 16 & 0xFF, gg = g >> 8 & 0xFF, gb = g & 0xFF;
  // One part pixel to three parts background, rounded down: 100 over a background of 200 would
  // give (100 + 600) * 25 / 100 = 175. Alpha stays 255.
  EXPECT_EQ(at(image, 0, 0),
            rgb((0 + 3 * gr) * 25 / 100, (100 + 3 * gg) * 25 / 100, (200 + 3 * gb) * 25 / 100));
  EXPECT_EQ(at(image, 1, 0), rgb(0, 100, 200, 0)) << "alpha 0 stays";
  EXPECT_EQ(at(image, 3, 0), rgb(0, 100, 200)) << "outside the width stays";
  dimToBackground(&image, 100, 100);  // clipped to the image
  dimToBackground(nullptr, 4, 4);
}

}  // namespace
