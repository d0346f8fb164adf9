#include "gui/scene2d/RyRasterizer.h"

#include <algorithm>

#include "gui/scene2d/Ry2DItemBase.h"
#include "gui/scene2d/RyRasterBlend.h"
#include "gui/scene2d/RyRasterSetup.h"

namespace raster {
namespace {

// Sampled pixels go through a buffer of this many, then are blended as a
// row: the sampling and the blend each stay one tight loop.
constexpr int kChunk = 256;

// Bottom-up targets hold red in byte 0 and blue in byte 2.
inline uint32_t swapRedBlue(uint32_t p) {
  return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

template <bool BottomUp>
inline uint32_t toTarget(uint32_t p) {
  return BottomUp ? swapRedBlue(p) : p;
}

template <bool BottomUp>
void sampleNearest(const Setup& s, int32_t u, int32_t v, uint32_t* out, int count) {
  const ClipEntry& e = s.item;
  for (int k = 0; k < count; ++k, u += e.ux, v += e.vx) {
    const uint32_t* row = s.source + size_t((v - s.oy) >> 10) * size_t(s.sourceW);
    out[k] = toTarget<BottomUp>(row[(u - s.ox) >> 10]);
  }
}

// Blue and red, and green and alpha, of a pixel in two 32-bit lanes each:
// a weighted sum of four pixels (weights summing to 2^20) fits each lane.
inline uint64_t lanesBR(uint32_t p) { return (p & 0xFFu) | (uint64_t(p & 0xFF0000u) << 16); }
inline uint64_t lanesGA(uint32_t p) { return ((p >> 8) & 0xFFu) | (uint64_t(p >> 24) << 32); }

inline uint32_t fromLanes(uint64_t br, uint64_t ga) {
  uint32_t b = uint32_t(br & 0xFFFFFFFFu) >> 20, r = uint32_t(br >> 52);
  uint32_t g = uint32_t(ga & 0xFFFFFFFFu) >> 20, a = uint32_t(ga >> 52);
  return b | g << 8 | r << 16 | a << 24;
}

// A point near the picture's edges: the target fills in the weight of the
// neighbours that fall outside. Untouched (0) when nothing with alpha takes
// part. d and the result are in source byte order.
uint32_t sampleEdge(const Setup& s, int col, int row, uint32_t fu, uint32_t fv, uint32_t d) {
  uint32_t w[4] = {(1024 - fu) * (1024 - fv), fu * (1024 - fv), (1024 - fu) * fv, fu * fv};
  bool in[4] = {col >= 0 && row >= 0, row >= 0 && col + 1 < s.limW,
                col >= 0 && row + 1 < s.limH, col + 1 < s.limW && row + 1 < s.limH};
  int dc[4] = {0, 1, 0, 1}, dr[4] = {0, 0, 1, 1};
  uint32_t W = 0, SA = 0;
  uint64_t br = 0, ga = 0;
  for (int i = 0; i < 4; ++i) {
    if (!in[i]) continue;
    uint32_t p = s.source[size_t(row + dr[i]) * size_t(s.sourceW) + size_t(col + dc[i])];
    W += w[i];
    SA += w[i] * (p >> 24);
    br += w[i] * lanesBR(p);
    ga += w[i] * lanesGA(p);
  }
  if (W == 0 || SA == 0) return 0;
  uint32_t rest = 1048576 - W;
  br += rest * lanesBR(d);
  ga += rest * lanesGA(d);
  return fromLanes(br, ga);
}

template <bool BottomUp>
void sampleBilinear(const Setup& s, int32_t u, int32_t v, const uint32_t* target, uint32_t* out,
                    int count) {
  const ClipEntry& e = s.item;
  const size_t sw = size_t(s.sourceW);
  for (int k = 0; k < count; ++k, u += e.ux, v += e.vx) {
    uint32_t fu = uint32_t(u) & 1023, fv = uint32_t(v) & 1023;
    int col = (u - s.ox) >> 10, row = (v - s.oy) >> 10;
    if (col >= 0 && row >= 0 && col + 1 < s.limW && row + 1 < s.limH) {
      const uint32_t* p = s.source + size_t(row) * sw + size_t(col);
      uint32_t p00 = p[0], p10 = p[1], p01 = p[sw], p11 = p[sw + 1];
      uint32_t w00 = (1024 - fu) * (1024 - fv), w10 = fu * (1024 - fv);
      uint32_t w01 = (1024 - fu) * fv, w11 = fu * fv;
      uint64_t br = w00 * lanesBR(p00) + w10 * lanesBR(p10) + w01 * lanesBR(p01) + w11 * lanesBR(p11);
      uint64_t ga = w00 * lanesGA(p00) + w10 * lanesGA(p10) + w01 * lanesGA(p01) + w11 * lanesGA(p11);
      out[k] = toTarget<BottomUp>(fromLanes(br, ga));
    } else {
      uint32_t d = toTarget<BottomUp>(target[k]);  // the swap is its own inverse
      out[k] = toTarget<BottomUp>(sampleEdge(s, col, row, fu, fv, d));
    }
  }
}

template <bool Bilinear, bool BottomUp, int Mode>
void drawRows(const Setup& s, uint32_t* pixels, int height, int stride) {
  uint32_t buffer[kChunk];
  const ClipEntry& e = s.item;
  // A unit step along the row walks one source row pixel by pixel.
  bool straight = !Bilinear && !BottomUp && e.ux == 1024 && e.vx == 0;
  for (int y = s.y1 - 1; y >= s.y0; --y) {
    int lo, hi;
    if (!rowSpan(s, y, lo, hi)) continue;
    int memoryRow = BottomUp ? height - 1 - y : y;
    uint32_t* out = pixels + size_t(memoryRow) * size_t(stride) + size_t(s.x0 + lo);
    int32_t u = mapU(e, s.x0 + lo, y), v = mapV(e, s.x0 + lo, y);
    int count = hi - lo;
    if (straight) {
      const uint32_t* src = s.source + size_t((v - s.oy) >> 10) * size_t(s.sourceW) +
                            size_t((u - s.ox) >> 10);
      blendRow<Mode>(out, src, count, s.opacity);
      continue;
    }
    while (count > 0) {
      int c = std::min(count, kChunk);
      if (Bilinear)
        sampleBilinear<BottomUp>(s, u, v, out, buffer, c);
      else
        sampleNearest<BottomUp>(s, u, v, buffer, c);
      blendRow<Mode>(out, buffer, c, s.opacity);
      u += c * e.ux;
      v += c * e.vx;
      out += c;
      count -= c;
    }
  }
}

// The blend mode is chosen once per call; unknown modes draw as normal.
template <bool Bilinear, bool Clipped, bool BottomUp>
void drawMember(const Ry2DItemBase* item, uint32_t* pixels, int width, int height, int stride,
                const RyImage* source, int offsetX, int offsetY, int left, int top, int right,
                int bottom) {
  if (!pixels) return;
  Setup s;
  if (!prepare(s, item, width, height, source, offsetX, offsetY, left, top, right, bottom,
               !Bilinear, Clipped))
    return;
  switch (item->blendMode) {
    case 1: drawRows<Bilinear, BottomUp, 1>(s, pixels, height, stride); break;
    case 2: drawRows<Bilinear, BottomUp, 2>(s, pixels, height, stride); break;
    case 3: drawRows<Bilinear, BottomUp, 3>(s, pixels, height, stride); break;
    case 4: drawRows<Bilinear, BottomUp, 4>(s, pixels, height, stride); break;
    case 5: drawRows<Bilinear, BottomUp, 5>(s, pixels, height, stride); break;
    case 6: drawRows<Bilinear, BottomUp, 6>(s, pixels, height, stride); break;
    case 7: drawRows<Bilinear, BottomUp, 7>(s, pixels, height, stride); break;
    case 8: drawRows<Bilinear, BottomUp, 8>(s, pixels, height, stride); break;
    default: drawRows<Bilinear, BottomUp, 0>(s, pixels, height, stride); break;
  }
}

}  // namespace
}  // namespace raster

#define RY_RASTER_MEMBER(name, bilinear, clipped, bottomUp)                                    \
  void name(const Ry2DItemBase* item, uint32_t* pixels, int width, int height, int stride,    \
            const RyImage* source, int offsetX, int offsetY, int left, int top, int right,    \
            int bottom) {                                                                     \
    raster::drawMember<bilinear, clipped, bottomUp>(item, pixels, width, height, stride,      \
                                                    source, offsetX, offsetY, left, top,      \
                                                    right, bottom);                           \
  }

RY_RASTER_MEMBER(rasterizeNearest, false, false, false)
RY_RASTER_MEMBER(rasterizeBilinear, true, false, false)
RY_RASTER_MEMBER(rasterizeNearestClipped, false, true, false)
RY_RASTER_MEMBER(rasterizeBilinearClipped, true, true, false)
RY_RASTER_MEMBER(rasterizeNearestBottomUp, false, false, true)
RY_RASTER_MEMBER(rasterizeBilinearBottomUp, true, false, true)
RY_RASTER_MEMBER(rasterizeNearestClippedBottomUp, false, true, true)
RY_RASTER_MEMBER(rasterizeBilinearClippedBottomUp, true, true, true)

RyRasterizer chooseRasterizer(int rowOrder, int filter, bool clipped) {
  static const RyRasterizer members[2][2][2] = {
      {{rasterizeNearest, rasterizeBilinear}, {rasterizeNearestClipped, rasterizeBilinearClipped}},
      {{rasterizeNearestBottomUp, rasterizeBilinearBottomUp},
       {rasterizeNearestClippedBottomUp, rasterizeBilinearClippedBottomUp}}};
  if ((rowOrder != 1 && rowOrder != 2) || (filter != 0 && filter != 1)) return nullptr;
  return members[rowOrder - 1][clipped ? 1 : 0][filter];
}
