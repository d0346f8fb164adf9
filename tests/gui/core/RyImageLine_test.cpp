/*
 * Draws lines into images cleared to opaque black, so that a non-zero colour byte is ink, and
 * checks coverage, width limits, clipping and the soft fringe. The helpers read the pixel memory
 * directly, four bytes to a pixel in the order blue, green, red, alpha. Full coverage of a 255
 * channel is expected as 254, which the tests use as their unit of ink.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "gui/core/RyImage.h"

namespace {

// The caller must keep x and y inside the image, as nothing is checked here.
int green(const RyImage& img, int x, int y) { return img.pixels[(size_t(y) * img.width + x) * 4 + 1]; }

std::string bytesOf(const RyImage& img) {
  // The length is passed because pixel bytes may be zero, which would end a C string early.
  return std::string(reinterpret_cast<const char*>(img.pixels), size_t(img.width) * img.height * 4);
}

// Counts pixels whose red, green or blue byte differs from opaque black.
int touched(const RyImage& img) {
  int n = 0;
  for (int i = 0; i < img.width * img.height; ++i)
    n += img.pixels[i * 4] || img.pixels[i * 4 + 1] || img.pixels[i * 4 + 2];
  return n;
}

}  // namespace

TEST(RyImageLine, HorizontalLineOfWidthTwo) {
  RyImage img(48, 24);
  img.clear();
  EXPECT_EQ(img.drawLine(0xFF00FF00, 5.5, 10.25, 35.75, 10.25, 2), 0);
  struct Row { int y, core, left, right; };  // green in columns 5..34, 4 and 35
  // The rows fit a coverage that is full up to 1 pixel from the axis at 10.25 and falls to 0 at 2
  // pixels. Row 9 is 1.25 away and gets 0.75, stored as 190; row 12 is 1.75 away and gets 0.25,
  // stored as 62.
  const Row rows[] = {{8, 0, 0, 0}, {9, 190, 94, 142}, {10, 254, 126, 190},
                      {11, 254, 126, 190}, {12, 62, 30, 46}, {13, 0, 0, 0}};
  for (const Row& r : rows) {
    for (int x = 5; x <= 34; ++x) ASSERT_EQ(green(img, x, r.y), r.core) << x << "," << r.y;
    EXPECT_EQ(green(img, 4, r.y), r.left) << r.y;
    EXPECT_EQ(green(img, 35, r.y), r.right) << r.y;
    EXPECT_EQ(green(img, 3, r.y), 0) << r.y;
    EXPECT_EQ(green(img, 36, r.y), 0) << r.y;
  }
  EXPECT_EQ(touched(img), 4 * 32);  // rows 9..12, columns 4..35
  for (int i = 0; i < 48 * 24; ++i) ASSERT_EQ(img.pixels[i * 4 + 3], 255);
  for (int i = 0; i < 48 * 24; ++i) ASSERT_EQ(img.pixels[i * 4 + 2], 0);  // red untouched
}

TEST(RyImageLine, DegenerateLinesDrawNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double x0, y0, x1, y1, w; };
  // Zero length draws nothing even at width 200. The line from 1e300 to -1e300 would cross row 5
  // and still leaves no ink, unlike the one between -1e12 and 1e12 further down. The last two lie
  // wholly outside the 32 by 32 image.
  const Case cases[] = {
      {10, 10, 10, 10, 5},  {0, 0, 0, 0, 200},    {nan, 5, 20, 5, 3},   {5, 5, inf, 5, 3},
      {-inf, 5, 20, 5, 3},  {5, nan, 5, 20, 3},   {5, 5, 20, -inf, 3},  {1e300, 5, -1e300, 5, 3},
      {-50, -50, -20, -20, 4}, {100, 5, 300, 5, 9},
  };
  RyImage img(32, 32);
  img.clear();
  for (const Case& c : cases) {
    // The result is 0 here too, so it can't tell a caller whether anything was drawn.
    EXPECT_EQ(img.drawLine(0xFFFFFFFF, c.x0, c.y0, c.x1, c.y1, c.w), 0);
    ASSERT_EQ(touched(img), 0) << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
  }
  img.fillRotatedRect(0xFFFFFFFF, 2, 2, 8, 8, nan, 0);
  img.drawLine(0x00FFFFFF, 2, 2, 20, 20, 4);  // alpha 0
  EXPECT_EQ(touched(img), 0);
  img.release();
  img.drawLine(0xFFFFFFFF, 2, 2, 20, 20, 4);
  EXPECT_FALSE(img.valid);
}

TEST(RyImageLine, WidthIsClampedToOneAndAHundredPixels) {
  // Sampled at whole pixels with one-pixel ramps, a column across the line
  // holds the line's width plus one pixel of coverage.
  struct Case { double width, inked; };
  // Widths below 1 and NaN count as 1, giving 1 + 1 = 2; widths above 100 count as 100, giving
  // 101.
  const Case cases[] = {{0.2, 2}, {-3, 2}, {std::numeric_limits<double>::quiet_NaN(), 2}, {4, 5},
                        {150, 101}, {1e9, 101}};
  for (const Case& c : cases) {
    RyImage img(20, 160);
    img.clear();
    img.drawLine(0xFFFFFFFF, 2, 80.3, 18, 80.3, c.width);
    double sum = 0;
    for (int y = 0; y < 160; ++y) sum += green(img, 10, y) / 254.0;
    EXPECT_NEAR(sum, c.inked, 0.05) << c.width;
  }
}

TEST(RyImageLine, EndOrderDoesNotMatterExceptForVerticalLines) {
  RyImage a(40, 40), b(40, 40);
  a.clear();
  b.clear();
  a.drawLine(0xFF3080FF, 3.3, 4.1, 31.7, 27.9, 3.5);
  b.drawLine(0xFF3080FF, 31.7, 27.9, 3.3, 4.1, 3.5);
  // Rules out that two blank images pass the comparison below, which holds even the fringe to
  // identical bytes.
  EXPECT_GT(touched(a), 50);
  EXPECT_EQ(bytesOf(a), bytesOf(b));
}

TEST(RyImageLine, PartlyOutsideWritesOnlyInside) {
  // A write past the pixel memory would stop the AddressSanitizer build.
  RyImage img(10, 10);
  img.clear();
  img.drawLine(0xFFFFFFFF, -30, -20, 40, 30, 6);
  img.drawLine(0xFFFFFFFF, -1e12, 5, 1e12, 5, 3);
  EXPECT_GT(touched(img), 10);
  EXPECT_EQ(green(img, 5, 5), 254);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(img.pixels[i * 4 + 3], 255);
}

namespace {

// Distance from a point to the line's box (A to B, half width h).
double distanceToBox(double px, double py, double ax, double ay, double bx, double by, double h) {
  // The ends must differ, since L divides below.
  double dx = bx - ax, dy = by - ay, L = std::hypot(dx, dy);
  dx /= L;
  dy /= L;
  // t runs along the line from A and n across it. With A (0, 0), B (10, 0) and h = 1, the point
  // (13, 5) has t = 13 and n = 5, so it is 3 beyond the end and 4 beyond the side: distance 5.
  double t = (px - ax) * dx + (py - ay) * dy, n = -(px - ax) * dy + (py - ay) * dx;
  double along = t < 0 ? -t : (t > L ? t - L : 0);
  double across = std::fabs(n) > h ? std::fabs(n) - h : 0;
  return std::hypot(along, across);
}

}  // namespace

TEST(RyImageLine, NoInkFartherThanTheFringe) {
  // A pixel samples its own or its right-hand neighbour's place; either lies
  // within the one-pixel fringe (diagonally: its length times sqrt 2).
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0, 60), wid(0, 8);
  for (int i = 0; i < 1500; ++i) {
    double ax = pos(rng), ay = pos(rng), bx = pos(rng), by = pos(rng), w = wid(rng);
    // Replaced after the random draws, so the later lines stay the same.
    if (i == 0) ax = 1.43129, ay = 36.009, bx = 12.9809, by = 36.0103, w = 1.02213;  // a corner case
    RyImage img(64, 64);
    img.clear();
    img.drawLine(0xFFFFFFFF, ax, ay, bx, by, w);
    // Half of the width after its clamp to 1..100, hence 0.5..50.
    const double h = std::min(50.0, std::max(0.5, w / 2));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        if (green(img, x, y) == 0) continue;
        double d = std::min(distanceToBox(x, y, ax, ay, bx, by, h), distanceToBox(x + 1, y, ax, ay, bx, by, h));
        ASSERT_LT(d, 1.42) << x << "," << y << " line " << ax << "," << ay << " " << bx << "," << by << " w " << w;
      }
  }
}
