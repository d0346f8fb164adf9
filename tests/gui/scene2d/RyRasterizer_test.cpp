// The rasterizer members against hand-computed pixels and against the
// per-pixel reference, over fixed cases and random ones.
#include "gui/scene2d/RyRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/RyRasterWide.h"
#include "raster_reference_support.h"

using namespace testsupport;

namespace {

uint32_t bgra(int r, int g, int b, int a) {
  return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

// A source image whose pixel (x, y) has a distinct opaque colour.
std::unique_ptr<RyImage> numbered(int w, int h, int alpha = 255) {
  auto img = std::make_unique<RyImage>(w, h);
  auto* p = reinterpret_cast<uint32_t*>(img->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = bgra(10 + x * 7, 20 + y * 9, 30 + x + y, alpha);
  return img;
}

uint32_t at(const std::vector<uint32_t>& t, int w, int x, int y) { return t[size_t(y) * w + x]; }

struct Item : Ry2DItem {
  Item(int x, int y, int w, int h) : Ry2DItem(0, x, y, w, h) {}
};

TEST(Rasterizer, IdentityDrawsTheSourceAtItsOffsetInsideTheBox) {
  auto src = numbered(5, 4);
  Item item(10, 20, 6, 6);
  std::vector<uint32_t> target(40 * 40, bgra(1, 2, 3, 255));
  rasterizeNearest(&item, target.data(), 40, 40, 40, src.get(), 2, -1, 0, 0, 40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      int sx = x - 10 - 2, sy = y - 20 + 1;
      bool drawn = x >= 12 && x <= 15 && y >= 20 && y <= 22;  // box cuts column 4 and 6..
      uint32_t want = drawn ? (reinterpret_cast<uint32_t*>(src->pixels)[sy * 5 + sx] & 0xFFFFFF) |
                                  0xFE000000u
                            : bgra(1, 2, 3, 255);
      ASSERT_EQ(at(target, 40, x, y), want) << x << "," << y;
    }
}

// Hand-computed pixels: S over D = (10, 20, 30, 255) at several opacities.
TEST(Rasterizer, BlendModesMatchHandComputedPixels) {
  struct Case {
    int mode, opacity;
    uint32_t source, target, want;
  } cases[] = {
      {0, 255, bgra(200, 100, 50, 255), bgra(0, 0, 0, 255), bgra(200, 100, 50, 254)},
      // ea = 127: 200*127>>8 = 99, 100*127>>8 = 49, 50*127>>8 = 24; alpha 127+255-126.
      {0, 128, bgra(200, 100, 50, 255), bgra(0, 0, 0, 255), bgra(99, 49, 24, 255)},
      // towards a smaller value the shift rounds down: 100 + ((-100*127)>>8) = 100 - 50.
      {0, 128, bgra(0, 0, 0, 255), bgra(100, 100, 100, 0), bgra(50, 50, 50, 127)},
      {1, 255, bgra(200, 100, 50, 255), bgra(9, 9, 9, 9), bgra(55, 155, 205, 254)},
      {2, 255, bgra(200, 100, 255, 255), bgra(100, 255, 255, 255), bgra(78, 99, 254, 254)},
      {3, 255, bgra(255, 0, 128, 255), bgra(255, 7, 128, 255), bgra(255, 7, 192, 254)},
      {4, 255, bgra(200, 100, 50, 255), bgra(100, 200, 50, 255), bgra(100, 100, 50, 254)},
      {5, 255, bgra(200, 100, 50, 255), bgra(100, 200, 50, 255), bgra(200, 200, 50, 254)},
      // overlay: D 127 -> (100*127)>>7 = 99; D 128 -> 2*(100+128-50)-255 = 101; D 255 -> 255.
      {6, 255, bgra(100, 100, 100, 255), bgra(127, 128, 255, 255), bgra(99, 101, 255, 254)},
      // dodge: S 255 -> 255; S 0 -> D; S 128, D 100 -> 100*255/127 = 200.
      {7, 255, bgra(255, 0, 128, 255), bgra(10, 77, 100, 255), bgra(255, 77, 200, 254)},
      // burn: S 0 -> 0; S 255 -> D; S 128, D 200 -> 255 - 55*255/128 = 146.
      {8, 255, bgra(0, 255, 128, 255), bgra(10, 77, 200, 255), bgra(0, 77, 146, 254)},
      {9, 255, bgra(200, 100, 50, 255), bgra(1, 1, 1, 1), bgra(200, 100, 50, 254)},
      {-3, 255, bgra(200, 100, 50, 255), bgra(1, 1, 1, 1), bgra(200, 100, 50, 254)},
      // a half-transparent pixel over an opaque one keeps alpha 255
      {0, 255, bgra(200, 0, 0, 128), bgra(0, 0, 0, 255), bgra(99, 0, 0, 255)},
      // alpha 0 changes nothing in any mode
      {1, 255, bgra(200, 100, 50, 0), bgra(1, 2, 3, 4), bgra(1, 2, 3, 4)},
      {8, 255, bgra(0, 0, 0, 0), bgra(1, 2, 3, 4), bgra(1, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    RyImage src(1, 1);
    *reinterpret_cast<uint32_t*>(src.pixels) = c.source;
    Item item(0, 0, 1, 1);
    item.blendMode = c.mode;
    item.opacity = c.opacity;
    for (int bottomUp = 0; bottomUp < 2; ++bottomUp) {
      // Six pixels wide so that the row goes through the four-pixel path too.
      std::vector<uint32_t> target(6, c.target);
      RyRasterizer member = bottomUp ? rasterizeNearestBottomUp : rasterizeNearest;
      Item wide(0, 0, 6, 1);
      wide.blendMode = c.mode;
      wide.opacity = c.opacity;
      RyImage row(6, 1);
      for (int i = 0; i < 6; ++i) reinterpret_cast<uint32_t*>(row.pixels)[i] = c.source;
      auto swap = [&](uint32_t p) {
        return bottomUp ? (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16) : p;
      };
      for (uint32_t& t : target) t = swap(c.target);
      member(&wide, target.data(), 6, 1, 6, &row, 0, 0, 0, 0, 6, 1);
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(swap(target[i]), c.want) << "mode " << c.mode << " opacity " << c.opacity
                                           << " bottom-up " << bottomUp << " pixel " << i;
    }
    EXPECT_EQ(referenceBlend(c.mode, c.source, c.target, std::min(c.opacity, 255)), c.want);
  }
}

TEST(Rasterizer, BottomUpRowsStoreRedFirstWithRowZeroLast) {
  RyImage src(1, 1);
  *reinterpret_cast<uint32_t*>(src.pixels) = bgra(30, 20, 10, 255);  // bytes 10, 20, 30
  Item item(1, 0, 1, 1);
  std::vector<uint32_t> target(3 * 2, 0);
  rasterizeNearestBottomUp(&item, target.data(), 3, 2, 3, &src, 0, 0, 0, 0, 3, 2);
  auto* bytes = reinterpret_cast<uint8_t*>(&target[3 + 1]);  // memory row 1 is row 0
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}),
            (std::vector<int>{30, 20, 10, 254}));
  EXPECT_EQ(target[1], 0u);
}

TEST(Rasterizer, BilinearAtWholePixelsEqualsNearest) {
  auto src = numbered(7, 5, 200);
  Item item(3, 2, 7, 5);
  std::vector<uint32_t> a(16 * 12, bgra(50, 60, 70, 255)), b = a;
  rasterizeNearest(&item, a.data(), 16, 12, 16, src.get(), 0, 0, 0, 0, 16, 12);
  rasterizeBilinear(&item, b.data(), 16, 12, 16, src.get(), 0, 0, 0, 0, 16, 12);
  EXPECT_EQ(a, b);
}

// Scale 2 about the centre of a 4-wide item at 0: u = 512 X + 1024, so odd
// columns lie half-way between two source columns.
TEST(Rasterizer, BilinearHalfPixelMixesNeighboursEqually) {
  RyImage src(4, 1);
  auto* p = reinterpret_cast<uint32_t*>(src.pixels);
  p[0] = bgra(0, 0, 0, 255), p[1] = bgra(100, 200, 50, 255);
  p[2] = bgra(200, 0, 250, 255), p[3] = bgra(0, 0, 0, 255);
  Item item(0, 0, 4, 1);
  item.scaleX = 2.0;
  item.updateMatrix();
  std::vector<uint32_t> target(8, 0xFF000000u);
  rasterizeBilinear(&item, target.data(), 8, 1, 8, &src, 0, 0, 0, 0, 8, 1);
  // X = 1: u = 1536, between columns 1 and 2 (fu = 512): (150, 100, 150).
  EXPECT_EQ(target[1], bgra(150, 100, 150, 254));
  EXPECT_EQ(target[0], bgra(100, 200, 50, 254));  // X = 0: u = 1024, column 1 alone
  EXPECT_EQ(target[3], bgra(100, 0, 125, 254));   // columns 2 and 3 (black)
}

// The column left of the picture mixes column 0 with the target.
TEST(Rasterizer, BilinearEdgeFadesIntoTheTarget) {
  RyImage src(2, 1);
  auto* p = reinterpret_cast<uint32_t*>(src.pixels);
  p[0] = p[1] = bgra(200, 200, 200, 255);
  Item item(0, 0, 4, 1);
  item.scaleX = 2.0;
  item.updateMatrix();
  // u = 512 X + 1024 with offset 2 (OX 2048): X = 1 is u 1536, col -1, fu 512.
  std::vector<uint32_t> target(8, bgra(0, 0, 0, 0));
  rasterizeBilinear(&item, target.data(), 8, 1, 8, &src, 2, 0, 0, 0, 8, 1);
  // S = 200 * 512 / 1024 = 100 with alpha 127; ea = 126; 0 + (100*126)>>8 = 49.
  EXPECT_EQ(target[1], bgra(49, 49, 49, 126));
  EXPECT_EQ(target[0], 0u);
}

TEST(Rasterizer, AClippingParentLimitsTheItemToItsBox) {
  auto src = numbered(10, 10);
  Item parent(5, 5, 4, 3);
  parent.clipChildren = true;
  Item child(-2, -2, 10, 10);
  parent.addChild(&child, true);
  std::vector<uint32_t> target(20 * 20, 0);
  rasterizeNearestClipped(&child, target.data(), 20, 20, 20, src.get(), 0, 0, 0, 0, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(at(target, 20, x, y) != 0, x >= 5 && x < 9 && y >= 5 && y < 8) << x << "," << y;
  parent.removeChild(&child);
}

// A clipping grandparent limits the item further; a parent without the flag
// does not, while its own clipping parent still does.
TEST(Rasterizer, ClippingGrandparentsLimitThroughParentsWithoutTheFlag) {
  auto src = numbered(30, 30);
  Item grand(2, 2, 12, 12), parent(3, 3, 4, 4), child(-10, -10, 30, 30);
  grand.clipChildren = true;
  grand.addChild(&parent, true);
  parent.addChild(&child, true);
  std::vector<uint32_t> target(20 * 20, 0);
  rasterizeNearestClipped(&child, target.data(), 20, 20, 20, src.get(), 0, 0, 0, 0, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(at(target, 20, x, y) != 0, x >= 2 && x < 14 && y >= 2 && y < 14) << x << "," << y;
  parent.clipChildren = true;
  std::fill(target.begin(), target.end(), 0);
  rasterizeNearestClipped(&child, target.data(), 20, 20, 20, src.get(), 0, 0, 0, 0, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(at(target, 20, x, y) != 0, x >= 5 && x < 9 && y >= 5 && y < 9) << x << "," << y;
  parent.removeChild(&child);
  grand.removeChild(&parent);
}

// The box {left, top, right, bottom} around the covered pixels of a W-wide
// mask, and whether every pixel inside it is covered.
std::vector<int> coveredBox(const std::vector<bool>& covered, int W, bool& full) {
  std::vector<int> box{W, int(covered.size()) / W, 0, 0};
  int count = 0;
  for (size_t i = 0; i < covered.size(); ++i) {
    if (!covered[i]) continue;
    int x = int(i) % W, y = int(i) / W;
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
           std::max(box[3], y + 1)};
    ++count;
  }
  full = count == std::max(box[2] - box[0], 0) * std::max(box[3] - box[1], 0);
  return box;
}

// A child far larger than its clipping parent covers just the parent's box,
// nearest and bilinear alike, whatever the parent's turn or mirror. Unturned
// (mirrored or not) that box is covered exactly; a quarter turn's truncated
// fixed-point steps (1023 for 1024) may move each edge by one pixel.
TEST(Rasterizer, NearestAndBilinearChildrenCoverATurnedClippingParentsBox) {
  auto src = numbered(44, 36);
  const std::vector<int> along{8, 10, 32, 26}, across{12, 6, 28, 30}, none;
  struct Case {
    double rotation, scaleY;
    const std::vector<int>& box;
    bool exact;
  } cases[] = {
      {0, 1, along, true},       {30, 1, none, false},    {90, 1, across, false},
      {180, 1, along, false},    {-180, 1, along, false}, {270, 1, across, false},
      {360, 1, along, false},    {0.01, 1, none, false},  {0, -1, along, true},
      {180, -1, along, false},
  };
  const int W = 40, H = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "turned by " << c.rotation << ", scaleY " << c.scaleY);
    Item parent(8, 10, 24, 16);
    parent.clipChildren = true;
    parent.rotation = c.rotation;
    parent.scaleY = c.scaleY;
    parent.updateMatrix();
    Item child(-10, -10, 44, 36);
    parent.addChild(&child, true);
    std::vector<bool> covered[2];
    for (int bilinear = 0; bilinear < 2; ++bilinear) {
      std::vector<uint32_t> target(W * H, 0), want = target;
      chooseRasterizer(1, bilinear, true)(&child, target.data(), W, H, W, src.get(), 0, 0, 0, 0,
                                          W, H);
      ReferenceCall call;
      call.bilinear = bilinear;
      call.clipped = true;
      call.right = W;
      call.bottom = H;
      referenceRasterize(&child, want, W, H, src.get(), call);
      EXPECT_EQ(target, want) << "bilinear " << bilinear;
      for (uint32_t p : target) covered[bilinear].push_back(p != 0);
    }
    parent.removeChild(&child);
    bool full = false, fullToo = false;
    std::vector<int> box = coveredBox(covered[0], W, full);
    EXPECT_TRUE(covered[0] == covered[1])
        << "nearest covers " << testing::PrintToString(box) << ", bilinear "
        << testing::PrintToString(coveredBox(covered[1], W, fullToo));
    if (c.box.empty()) continue;
    EXPECT_TRUE(full) << testing::PrintToString(box);
    for (int edge = 0; edge < 4; ++edge)
      EXPECT_LE(std::abs(box[edge] - c.box[edge]), c.exact ? 0 : 1)
          << testing::PrintToString(box) << " for " << testing::PrintToString(c.box);
  }
}

// A singular matrix, or positions beyond the fixed-point range, draw nothing.
TEST(Rasterizer, UnmappableItemsDrawNothing) {
  auto src = numbered(4, 4);
  Item flat(0, 0, 4, 4);
  flat.scaleX = 0;
  flat.updateMatrix();
  Item far(2000000, 0, 4, 4);
  Item hugeOffset(0, 0, 4, 4);
  for (RyRasterizer member : {rasterizeNearest, rasterizeBilinear, rasterizeNearestClipped,
                              rasterizeBilinearClippedBottomUp}) {
    std::vector<uint32_t> target(8 * 8, 7);
    member(&flat, target.data(), 8, 8, 8, src.get(), 0, 0, 0, 0, 8, 8);
    member(&far, target.data(), 8, 8, 8, src.get(), 0, 0, 0, 0, 8, 8);
    member(&hugeOffset, target.data(), 8, 8, 8, src.get(), -2100000000, 0, 0, 0, 8, 8);
    EXPECT_EQ(target, std::vector<uint32_t>(8 * 8, 7));
  }
}

// ux = 1024 with a fraction in u: the points just before the picture would
// read its column -1.
TEST(Rasterizer, AFractionalUnitStepNeverReadsBeforeThePicture) {
  RyImage src(1100, 1);
  src.fill(90, 80, 70, 255);
  Item item(0, 0, 1084, 1);
  item.scaleX = 0.9991;
  item.updateMatrix();
  ASSERT_LT(1024 / item.m0, 1025.0);
  std::vector<uint32_t> target(4, 0);
  rasterizeNearest(&item, target.data(), 4, 1, 4, &src, 0, 0, 0, 0, 4, 1);
  EXPECT_EQ(target[0], 0u);
  EXPECT_EQ(target[1], bgra(90, 80, 70, 254));
}

TEST(Rasterizer, OpacityIsClampedAndZeroDrawsNothing) {
  auto src = numbered(2, 2);
  Item item(0, 0, 2, 2);
  std::vector<uint32_t> a(4, 0), b(4, 0);
  item.opacity = 900;
  rasterizeNearest(&item, a.data(), 2, 2, 2, src.get(), 0, 0, 0, 0, 2, 2);
  item.opacity = 255;
  rasterizeNearest(&item, b.data(), 2, 2, 2, src.get(), 0, 0, 0, 0, 2, 2);
  EXPECT_EQ(a, b);
  item.opacity = 0;
  std::vector<uint32_t> c(4, 5);
  rasterizeNearest(&item, c.data(), 2, 2, 2, src.get(), 0, 0, 0, 0, 2, 2);
  EXPECT_EQ(c, std::vector<uint32_t>(4, 5));
}

TEST(Rasterizer, MembersAreChosenByRowOrderFilterAndClipping) {
  EXPECT_EQ(chooseRasterizer(1, 0, false), rasterizeNearest);
  EXPECT_EQ(chooseRasterizer(1, 1, true), rasterizeBilinearClipped);
  EXPECT_EQ(chooseRasterizer(2, 0, true), rasterizeNearestClippedBottomUp);
  EXPECT_EQ(chooseRasterizer(2, 1, false), rasterizeBilinearBottomUp);
  EXPECT_EQ(chooseRasterizer(0, 0, false), nullptr);
  EXPECT_EQ(chooseRasterizer(1, 2, false), nullptr);
}

// Random trees, transforms, sources, offsets, opacities, modes, clips and
// target contents: every member equals the reference, with the 256-bit
// kernels (where the processor has them) and without.
class RandomCases : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { raster::setWideKernels(GetParam()); }
  void TearDown() override { raster::setWideKernels(true); }
};

INSTANTIATE_TEST_SUITE_P(Rasterizer, RandomCases, ::testing::Values(true, false));

TEST_P(RandomCases, MatchThePerPixelReference) {
  std::mt19937 rng(20261212);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  int drawnCases = 0;
  for (int iteration = 0; iteration < 4000; ++iteration) {
    int W = uni(1, 70), H = uni(1, 30);
    auto src = std::make_unique<RyImage>(uni(1, 50), uni(1, 24));
    auto* sp = reinterpret_cast<uint32_t*>(src->pixels);
    for (int i = 0; i < src->width * src->height; ++i)
      sp[i] = uint32_t(rng()) & (uni(0, 3) == 0 ? 0x00FFFFFFu : uni(0, 1) ? 0xFFFFFFFFu : 0xFFFFFFFFu);
    Item grand(uni(-5, 8), uni(-5, 8), uni(1, 40), uni(1, 40));
    Item parent(uni(-5, 5), uni(-5, 5), uni(1, 40), uni(1, 40));
    Item item(uni(-4, 6), uni(-4, 6), uni(1, 60), uni(1, 30));
    grand.clipChildren = uni(0, 1);
    parent.clipChildren = uni(0, 1);
    grand.addChild(&parent, true);
    parent.addChild(&item, true);
    for (Item* it : {&grand, &parent, &item}) {
      int shape = uni(0, it == &item ? 4 : 10);  // ancestors are mostly plain
      if (shape == 1) it->rotation = real(-180, 180);
      if (shape == 2) it->scaleX = real(0.3, 3), it->scaleY = real(0.3, 3);
      if (shape == 3) it->rotation = 90 * uni(-2, 2), it->scaleX = real(0.5, 2);
      if (shape == 4) it->scaleY = real(0.5, 2);
      it->opacity = uni(0, 9) == 0 ? uni(0, 400) : uni(200, 255);
    }
    for (Item* it : {&grand, &parent, &item}) it->updateMatrix();
    item.blendMode = uni(-1, 9);
    ReferenceCall call;
    call.bilinear = uni(0, 1);
    call.clipped = uni(0, 1);
    call.bottomUp = uni(0, 1);
    call.offsetX = uni(-6, 4);
    call.offsetY = uni(-6, 4);
    call.left = uni(-5, W / 3);
    call.top = uni(-5, H / 3);
    call.right = uni(std::max(call.left + 1, 2 * W / 3), W + 5);
    call.bottom = uni(std::max(call.top + 1, 2 * H / 3), H + 5);
    std::vector<uint32_t> target(size_t(W) * H);
    for (uint32_t& t : target) t = uint32_t(rng());
    std::vector<uint32_t> want = target;
    RyRasterizer member = chooseRasterizer(call.bottomUp ? 2 : 1, call.bilinear, call.clipped);
    member(&item, target.data(), W, H, W, src.get(), call.offsetX, call.offsetY, call.left,
           call.top, call.right, call.bottom);
    std::vector<uint32_t> before = want;
    referenceRasterize(&item, want, W, H, src.get(), call);
    drawnCases += want != before;
    ASSERT_EQ(target, want) << "iteration " << iteration;
    parent.removeChild(&item);
    grand.removeChild(&parent);
  }
  EXPECT_GT(drawnCases, 1000);
}

// The plain copy (normal mode, full opacity, unit steps) goes through its
// own row kernel: every row length and target alignment around the vector
// widths, with one pixel of another alpha anywhere in an opaque row, rows
// cut by the clip rectangle and the item's box, against the per-pixel blend.
// A target as wide as the source has its rows follow each other without a
// gap on both sides, which the kernel copies as one long row.
class CopyRows : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { raster::setWideKernels(GetParam()); }
  void TearDown() override { raster::setWideKernels(true); }
};

INSTANTIATE_TEST_SUITE_P(Rasterizer, CopyRows, ::testing::Values(true, false));

TEST_P(CopyRows, MatchThePerPixelBlendAtRowEndsAndOddPixels) {
  struct Case {
    int itemY, top, bottom;  // rows 0..4 of the target; the source has 4
  } rowCases[] = {{0, 0, 5}, {-1, 1, 3}, {2, 0, 5}};
  std::mt19937 rng(11);
  for (int w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 40, 47, 67})
    for (int pad : {16, 0}) {  // target width - source width
      RyImage src(w, 4);
      auto* sp = reinterpret_cast<uint32_t*>(src.pixels);
      for (int odd = -1; odd < w; ++odd)  // -1: every pixel opaque
        for (uint32_t oddAlpha : {0u, 128u, 254u})
          // Every alignment: the item's column, or with no room beside the
          // item, where the target starts in its buffer.
          for (int x = 0; x < 8; ++x)
            for (const Case& c : rowCases) {
              if (odd < 0 && oddAlpha != 0) continue;
              for (int i = 0; i < w * 4; ++i) sp[i] = (uint32_t(rng()) & 0x00FFFFFFu) | 0xFF000000u;
              if (odd >= 0) sp[w + odd] = (sp[w + odd] & 0x00FFFFFFu) | oddAlpha << 24;
              const int tw = w + pad, th = 5, column = pad ? x : 0, lead = pad ? 0 : x;
              std::vector<uint32_t> buffer(size_t(lead) + size_t(tw) * th), want;
              for (uint32_t& t : buffer) t = uint32_t(rng());
              want = buffer;
              for (int y = std::max(c.top, c.itemY); y < std::min({c.bottom, c.itemY + 4, th}); ++y)
                for (int i = 0; i < w; ++i) {
                  uint32_t& d = want[size_t(lead) + size_t(y) * tw + column + i];
                  d = referenceBlend(0, sp[(y - c.itemY) * w + i], d, 255);
                }
              Item item(column, c.itemY, w, 4);
              rasterizeNearest(&item, buffer.data() + lead, tw, th, tw, &src, 0, 0, 0, c.top, tw,
                               c.bottom);
              ASSERT_EQ(buffer, want) << "width " << w << " padding " << pad << " odd " << odd
                                      << " alpha " << oddAlpha << " alignment " << x
                                      << " item row " << c.itemY;
            }
    }
}

}  // namespace

