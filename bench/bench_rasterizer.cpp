// The 2D rasterizer against pixman on the same 1024 x 1024 targets, images
// and transforms: plain copy, opacity blend, bilinear 2x scale, bilinear
// rotation by 30 degrees, multiply and screen. Each case runs both, side by
// side in one run, and the ratio pixman time / our time is printed at the
// end (1 or more: at least pixman's speed).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/RyRasterizer.h"
#include "bench_ratio_support.h"

namespace {

constexpr int kSize = 1024;

struct Case {
  const char* name;
  int sourceSize;
  int opacity;
  int blendMode;
  int filter;
  double scale;
  double rotation;
  pixman_op_t op;
  double goal;  // the least ratio pixman time / our time we hold ourselves to
};

const Case kCases[] = {
    {"copy", 1024, 255, RY_BLEND_NORMAL, RY_FILTER_NEAREST, 1, 0, PIXMAN_OP_SRC, 1.1},
    {"opacity", 1024, 128, RY_BLEND_NORMAL, RY_FILTER_NEAREST, 1, 0, PIXMAN_OP_OVER, 1.3},
    {"scale2x", 512, 255, RY_BLEND_NORMAL, RY_FILTER_BILINEAR, 2, 0, PIXMAN_OP_SRC, 1.1},
    {"rotate30", 1024, 255, RY_BLEND_NORMAL, RY_FILTER_BILINEAR, 1, 30, PIXMAN_OP_SRC, 1.5},
    {"multiply", 1024, 255, RY_BLEND_MULTIPLY, RY_FILTER_NEAREST, 1, 0, PIXMAN_OP_MULTIPLY, 1.0},
    {"screen", 1024, 255, RY_BLEND_SCREEN, RY_FILTER_NEAREST, 1, 0, PIXMAN_OP_SCREEN, 1.0},
};

// Opaque noise for the source, a half-transparent one for the target.
void fillNoise(uint32_t* p, size_t n, uint32_t alpha, unsigned seed) {
  std::mt19937 rng(seed);
  for (size_t i = 0; i < n; ++i) p[i] = (uint32_t(rng()) & 0x00FFFFFFu) | alpha << 24;
}

struct Images {
  explicit Images(const Case& c) : source(c.sourceSize, c.sourceSize), target(kSize * kSize) {
    fillNoise(reinterpret_cast<uint32_t*>(source.pixels), size_t(c.sourceSize) * c.sourceSize,
              0xFF, 1);
    fillNoise(target.data(), target.size(), 0xFF, 2);
  }
  RyImage source;
  std::vector<uint32_t> target;
};

// Both sides of a case draw from and into the very same memory, so that
// neither gains from where its pages happen to lie.
Images& imagesOf(const Case& c) {
  static std::map<std::string, std::unique_ptr<Images>> made;
  std::unique_ptr<Images>& images = made[c.name];
  if (!images) images = std::make_unique<Images>(c);
  return *images;
}

void oursCase(benchmark::State& state, const Case& c) {
  Images& img = imagesOf(c);
  // The item covers the target: scaled or turned about its centre.
  int at = (kSize - c.sourceSize) / 2;
  Ry2DItem item(0, at, at, c.sourceSize, c.sourceSize);
  item.opacity = c.opacity;
  item.blendMode = c.blendMode;
  item.filter = c.filter;
  item.scaleX = item.scaleY = c.scale;
  item.rotation = c.rotation;
  item.updateMatrix();
  RyRasterizer member = chooseRasterizer(1, c.filter, false);
  for (auto _ : state) {
    member(&item, img.target.data(), kSize, kSize, kSize, &img.source, 0, 0, 0, 0, kSize, kSize);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

pixman_fixed_t fixed(double v) { return pixman_double_to_fixed(v); }

// The inverse of the item's mapping (pixman transforms target to source).
void setTransform(pixman_image_t* src, const Case& c) {
  double centre = kSize / 2.0, a = c.rotation * 3.141592 / 180.0;
  double co = std::cos(a) / c.scale, si = std::sin(a) / c.scale;
  double half = c.sourceSize / 2.0;
  // source = R(-a) S^-1 (target - centre) + half
  pixman_transform_t t = {{{fixed(co), fixed(si), fixed(half - co * centre - si * centre)},
                           {fixed(-si), fixed(co), fixed(half + si * centre - co * centre)},
                           {0, 0, pixman_fixed_1}}};
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, c.filter == RY_FILTER_BILINEAR ? PIXMAN_FILTER_BILINEAR
                                                              : PIXMAN_FILTER_NEAREST,
                          nullptr, 0);
}

void pixmanCase(benchmark::State& state, const Case& c) {
  Images& img = imagesOf(c);
  pixman_image_t* src = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, c.sourceSize, c.sourceSize, reinterpret_cast<uint32_t*>(img.source.pixels),
      c.sourceSize * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, img.target.data(), kSize * 4);
  pixman_image_t* mask = nullptr;
  if (c.opacity != 255) {
    pixman_color_t alpha = {0, 0, 0, uint16_t(c.opacity * 257)};
    mask = pixman_image_create_solid_fill(&alpha);
  }
  if (c.scale != 1 || c.rotation != 0) setTransform(src, c);
  int at = (kSize - c.sourceSize) / 2;
  bool transformed = c.scale != 1 || c.rotation != 0;
  for (auto _ : state) {
    if (transformed)
      pixman_image_composite32(c.op, src, mask, dst, 0, 0, 0, 0, 0, 0, kSize, kSize);
    else
      pixman_image_composite32(c.op, src, mask, dst, 0, 0, 0, 0, at, at, c.sourceSize,
                               c.sourceSize);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(dst);
  pixman_image_unref(src);
}


}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), oursCase, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("pixman/") + c.name).c_str(), pixmanCase, c)
        ->Unit(benchmark::kMicrosecond);
  }
  benchsupport::FastestRunReporter reporter;
  benchsupport::runInterleaved(argc, argv, "0.05", reporter);
  std::printf("\nratio pixman time / our time, each with its goal\n");
  for (const Case& c : kCases) {
    auto ours = reporter.seconds.find(std::string("ours/") + c.name);
    auto theirs = reporter.seconds.find(std::string("pixman/") + c.name);
    if (ours == reporter.seconds.end() || theirs == reporter.seconds.end()) continue;
    const double ratio = theirs->second / ours->second;
    std::printf("  %-10s %6.2f  goal %.1f %-7s (ours %8.1f us, pixman %8.1f us)\n", c.name, ratio,
                c.goal, ratio >= c.goal ? "met" : "NOT MET", ours->second * 1e6,
                theirs->second * 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
