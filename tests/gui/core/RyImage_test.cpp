/*
 * Holds RyImage to two states: valid with at least one pixel each way, or invalid with null pixels
 * and size 0 by 0. The drawing calls do nothing in the second state, which follows release() or a
 * size that is refused, and a successful resize() leads out of it. Colour and alpha values are
 * clamped to 0..255, and coordinates outside the image are ignored.
 */
#include "gui/core/RyImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

uint32_t pixelAt(const RyImage& img, int x, int y) {
  uint32_t v;
  // Copying the bytes avoids reading them through a pointer of another type.
  std::memcpy(&v, img.pixels + (size_t(y) * img.width + x) * 4, 4);
  return v;  // 0xAARRGGBB on a little-endian machine
}

bool allPixels(const RyImage& img, uint32_t value) {
  // An image of size 0 passes without a comparison, so validity needs its own check.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (pixelAt(img, x, y) != value) return false;
  return true;
}

}  // namespace

TEST(RyImage, NewImagesAreOpaqueWhiteAndAtLeastOnePixel) {
  struct Case { int w, h, expectW, expectH; };
  const Case cases[] = {{0, -3, 1, 1}, {1, 1, 1, 1}, {7, 3, 7, 3}};
  for (const Case& c : cases) {
    RyImage img(c.w, c.h);
    EXPECT_TRUE(img.valid);
    EXPECT_EQ(img.width, c.expectW);
    EXPECT_EQ(img.height, c.expectH);
    EXPECT_TRUE(allPixels(img, 0xFFFFFFFFu));
  }
  RyImage dflt;
  EXPECT_EQ(dflt.width, 1);
  EXPECT_EQ(dflt.height, 1);
  EXPECT_EQ(pixelAt(dflt, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(dflt.pixels) % 64, 0u);
}

TEST(RyImage, ClearAndFillCoverEveryPixel) {
  // Sizes around powers of two exercise the doubling copies and the remainder.
  for (int n : {1, 2, 3, 5, 8, 13, 64, 1000}) {
    RyImage img(n, 3);
    img.clear();
    EXPECT_TRUE(allPixels(img, 0xFF000000u)) << n;
    // 300 is clamped to 255 and -4 to 0, while 128 is 0x80 and alpha 77 is 0x4D.
    img.fill(300, -4, 128, 77);
    EXPECT_TRUE(allPixels(img, 0x4DFF0080u)) << n;
  }
}

TEST(RyImage, PixelWritesClampAndStayInside) {
  RyImage img(4, 2);
  img.clear();
  img.setPixel(1, 1, 300, -4, 128);
  EXPECT_EQ(pixelAt(img, 1, 1), 0xFFFF0080u);  // alpha kept
  img.setPixelAlpha(2, 0, 1, 2, 3, -9);
  EXPECT_EQ(pixelAt(img, 2, 0), 0x00010203u);
  EXPECT_EQ(img.getAlpha(2, 0), 0);
  EXPECT_EQ(img.getAlpha(0, 0), 255);

  RyImage before(4, 2);
  before.copyFrom(&img);
  // Unchecked, {4, 0} would land on the first pixel of row 1, still inside the memory, so the
  // comparison of all bytes below is what catches it.
  const int outside[][2] = {{4, 0}, {-1, 0}, {0, 2}, {0, -1}, {INT_MAX, INT_MAX}, {INT_MIN, 0}};
  for (auto& p : outside) {
    img.setPixel(p[0], p[1], 9, 9, 9);
    img.setPixelAlpha(p[0], p[1], 9, 9, 9, 9);
    EXPECT_EQ(img.getAlpha(p[0], p[1]), 0);
  }
  EXPECT_EQ(std::memcmp(img.pixels, before.pixels, 4 * 2 * 4), 0);
}

TEST(RyImage, ResizeKeepsPixelsOnlyForTheSameSize) {
  RyImage img(3, 2);
  img.clear();
  EXPECT_TRUE(img.resize(3, 2));
  EXPECT_TRUE(allPixels(img, 0xFF000000u));
  // Both shapes have 6 pixels, yet the contents go back to white: the dimensions count, not the
  // amount of memory.
  EXPECT_TRUE(img.resize(2, 3));
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 3);
  EXPECT_TRUE(allPixels(img, 0xFFFFFFFFu));
  img.clear();
  EXPECT_TRUE(img.resize(0, 0));
  EXPECT_EQ(img.width, 1);
  EXPECT_TRUE(allPixels(img, 0xFFFFFFFFu));
}

TEST(RyImage, ReleasedImagesIgnoreFillsAndResizeBack) {
  RyImage img(2, 2);
  img.release();
  EXPECT_FALSE(img.valid);
  EXPECT_EQ(img.width, 0);
  EXPECT_EQ(img.height, 0);
  EXPECT_EQ(img.pixels, nullptr);
  img.clear();
  img.fill(1, 2, 3, 4);
  img.setPixel(0, 0, 1, 1, 1);
  EXPECT_EQ(img.getAlpha(0, 0), 0);
  EXPECT_TRUE(img.resize(2, 2));
  EXPECT_TRUE(img.valid);
  EXPECT_TRUE(allPixels(img, 0xFFFFFFFFu));
}

TEST(RyImage, CopyFromTakesTheSourceSize) {
  RyImage src(3, 7);
  src.clear();
  src.setPixel(2, 6, 10, 20, 30);
  RyImage dst(3, 5);
  EXPECT_TRUE(dst.copyFrom(&src));
  EXPECT_EQ(dst.width, 3);
  EXPECT_EQ(dst.height, 7);
  EXPECT_EQ(std::memcmp(dst.pixels, src.pixels, 3 * 7 * 4), 0);

  RyImage released;
  released.release();
  // A refused copy leaves the target as it was, so its height is still 7.
  EXPECT_FALSE(dst.copyFrom(&released));
  EXPECT_FALSE(dst.copyFrom(nullptr));
  EXPECT_EQ(dst.height, 7);
}

TEST(RyImage, HugeSizesAreRefusedCleanly) {
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, and INT_MAX pixels need almost 8 GiB at
  // four bytes each.
  const int sizes[][2] = {{INT_MAX, INT_MAX}, {INT_MAX, 1}, {65536, 65536}, {1, INT_MAX}};
  for (auto& s : sizes) {
    RyImage img(s[0], s[1]);
    EXPECT_FALSE(img.valid);
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
    img.clear();
    img.setPixel(0, 0, 1, 2, 3);
    EXPECT_EQ(img.getAlpha(0, 0), 0);

    RyImage small(2, 2);
    // A refused resize also gives up the old 2 by 2 pixels; the image stays invalid until a later
    // resize succeeds.
    EXPECT_FALSE(small.resize(s[0], s[1]));
    EXPECT_FALSE(small.valid);
    EXPECT_EQ(small.width, 0);
    EXPECT_TRUE(small.resize(2, 2));
  }
}
