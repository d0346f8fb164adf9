#include "gui/scene2d/RyRasterizer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gui/scene2d/Ry2DItemBase.h"
#include "gui/scene2d/RyRasterBlend.h"
#include "gui/scene2d/RyRasterSetup.h"
#include "gui/scene2d/RyRasterWide.h"

namespace raster {
namespace {

// Sampled pixels go through a buffer of this many, then are blended as a
// row: the sampling and the blend each stay one tight loop.
constexpr int kChunk = 512;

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

// One point, any place: the target pixel d (target order) fills in for the
// neighbours outside the picture. 0 leaves the target as it is.
template <bool BottomUp>
inline uint32_t samplePixel(const Setup& s, int32_t u, int32_t v, uint32_t d) {
  uint32_t fu = uint32_t(u) & 1023, fv = uint32_t(v) & 1023;
  int col = (u - s.ox) >> 10, row = (v - s.oy) >> 10;
  if (col >= 0 && row >= 0 && col + 1 < s.limW && row + 1 < s.limH) {
    const size_t sw = size_t(s.sourceW);
    const uint32_t* p = s.source + size_t(row) * sw + size_t(col);
    uint32_t p00 = p[0], p10 = p[1], p01 = p[sw], p11 = p[sw + 1];
    uint32_t w00 = (1024 - fu) * (1024 - fv), w10 = fu * (1024 - fv);
    uint32_t w01 = (1024 - fu) * fv, w11 = fu * fv;
    uint64_t br = w00 * lanesBR(p00) + w10 * lanesBR(p10) + w01 * lanesBR(p01) + w11 * lanesBR(p11);
    uint64_t ga = w00 * lanesGA(p00) + w10 * lanesGA(p10) + w01 * lanesGA(p01) + w11 * lanesGA(p11);
    return toTarget<BottomUp>(fromLanes(br, ga));
  }
  // The swap is its own inverse.
  return toTarget<BottomUp>(sampleEdge(s, col, row, fu, fv, toTarget<BottomUp>(d)));
}

// Runs of points whose neighbours all lie inside go two at a time through
// the wide kernel; the others one by one.
template <bool BottomUp>
void sampleBilinear(const Setup& s, int32_t u, int32_t v, const uint32_t* target, uint32_t* out,
                    int count) {
  const int32_t ux = s.item.ux, vx = s.item.vx;
  bool wide = wideKernels();
  for (int k = 0; k < count;) {
    if (wide) {
      int done = sampleInsideWide(s.source, s.sourceW, s.limW, s.limH, s.ox, s.oy, u + k * ux,
                                  v + k * vx, ux, vx, out + k, count - k);
      if (BottomUp)
        for (int i = k; i < k + done; ++i) out[i] = swapRedBlue(out[i]);
      k += done;
      if (k >= count) break;
    }
    out[k] = samplePixel<BottomUp>(s, u + k * ux, v + k * vx, target[k]);
    ++k;
  }
}

// Rows along which v stays put (vx = 0) and u grows read one pair of source
// rows: each source column is mixed vertically once, in 32-bit channels
// (below 2^18), and every pixel then mixes two such columns.
constexpr int kColumns = 1100;

template <bool BottomUp>
inline void mixColumn(uint32_t a, uint32_t b, uint32_t fv, uint32_t* column) {
  a = toTarget<BottomUp>(a), b = toTarget<BottomUp>(b);
  for (int ch = 0; ch < 4; ++ch)
    column[ch] = (1024 - fv) * ((a >> (8 * ch)) & 0xFF) + fv * ((b >> (8 * ch)) & 0xFF);
}

template <bool BottomUp>
void mixColumns(const Setup& s, int row, uint32_t fv, int first, int last, uint32_t* columns) {
  const uint32_t* top = s.source + size_t(row) * size_t(s.sourceW);
  const uint32_t* bottom = top + s.sourceW;
  int c = first;
  if (wideKernels()) {
    int done = mixColumnsWide(top + c, bottom + c, fv, BottomUp, columns, last + 1 - c);
    c += done;
    columns += 4 * done;
  }
#if defined(__SSE2__)
  // Bytes of the two rows interleaved into 16-bit pairs, each pair times
  // (1024 - fv, fv): one channel of one column per 32-bit lane.
  const __m128i weights = _mm_set1_epi32(int((1024 - fv) | fv << 16));
  const __m128i zero = _mm_setzero_si128();
  for (; c + 4 <= last + 1; c += 4, columns += 16) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c));
    __m128i lo = _mm_unpacklo_epi8(t, b), hi = _mm_unpackhi_epi8(t, b);
    __m128i v[4] = {_mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), weights),
                    _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), weights),
                    _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), weights),
                    _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), weights)};
    for (int i = 0; i < 4; ++i) {
      if (BottomUp) v[i] = _mm_shuffle_epi32(v[i], _MM_SHUFFLE(3, 0, 1, 2));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + 4 * i), v[i]);
    }
  }
#endif
  for (; c <= last; ++c, columns += 4) mixColumn<BottomUp>(top[c], bottom[c], fv, columns);
}

void sampleColumns(const uint32_t* columns, int first, int32_t u, int32_t step, int32_t ox,
                   uint32_t* out, int count) {
  for (int k = 0; k < count; ++k, u += step) {
    const uint32_t* left = columns + 4 * (((u - ox) >> 10) - first);
    uint32_t fu = uint32_t(u) & 1023, p = 0;
    for (int ch = 0; ch < 4; ++ch) p |= (((1024 - fu) * left[ch] + fu * left[ch + 4]) >> 20) << (8 * ch);
    out[k] = p;
  }
}

// False when the chunk does not suit (the caller samples it point by point).
template <bool BottomUp>
bool sampleAlongRow(const Setup& s, int32_t u, int32_t v, const uint32_t* target, uint32_t* out,
                    int count) {
  const int32_t step = s.item.ux, ox = s.ox;
  int row = (v - s.oy) >> 10;
  if (row < 0 || row + 1 >= s.limH) return false;
  auto column = [&](int k) { return (u + k * step - ox) >> 10; };
  int first = std::max(column(0), 0), last = std::min(column(count - 1) + 1, s.limW - 1);
  if (last - first + 1 > kColumns) return false;
  // Pixels start..end-1 have both columns inside: column(k) >= 0 and
  // column(k) + 1 < limW, that is 0 <= u + k step - ox < (limW - 1) 1024.
  int64_t toFirst = int64_t(ox) - u, toLast = (int64_t(s.limW) - 1) * 1024 + ox - u;
  int start = int(std::min<int64_t>(toFirst <= 0 ? 0 : (toFirst + step - 1) / step, count));
  int end = int(std::min<int64_t>(toLast <= 0 ? 0 : (toLast - 1) / step + 1, count));
  end = std::max(end, start);
  int k = 0;
  for (; k < start; ++k) out[k] = samplePixel<BottomUp>(s, u + k * step, v, target[k]);
  k = end;
  if (end > start) {
    uint32_t columns[4 * kColumns];
    mixColumns<BottomUp>(s, row, uint32_t(v) & 1023, first, last, columns);
    int32_t us = u + start * step;
    int done = wideKernels() ? sampleColumnsWide(columns, first, us, step, ox, out + start, end - start)
                             : 0;
    sampleColumns(columns, first, us + done * step, step, ox, out + start + done, end - start - done);
  }
  for (; k < count; ++k) out[k] = samplePixel<BottomUp>(s, u + k * step, v, target[k]);
  return true;
}

// Normal mode at full opacity along straight rows: the commonest case, a
// copy of opaque pixels. Runs of rows with the same columns that step one
// source row each go to the wide kernel in one call.
void copyStraightRows(const Setup& s, const RowSpans& spans, uint32_t* pixels, int stride) {
  const ClipEntry& e = s.item;
  bool unitRows = e.uy == 0 && e.vy == 1024;
  for (int y = s.y0; y < s.y1;) {
    int lo, hi;
    if (!spans.at(y, lo, hi)) {
      ++y;
      continue;
    }
    int rows = unitRows ? spans.sameFrom(y, s.y1) : 1;
    int32_t u = mapU(e, s.x0 + lo, y), v = mapV(e, s.x0 + lo, y);
    copyRowsWide(pixels + size_t(y) * size_t(stride) + size_t(s.x0 + lo), size_t(stride),
                 s.source + size_t((v - s.oy) >> 10) * size_t(s.sourceW) + size_t((u - s.ox) >> 10),
                 size_t(s.sourceW), hi - lo, rows);
    y += rows;
  }
}

template <bool Bilinear, bool BottomUp, int Mode>
void drawRows(const Setup& s, uint32_t* pixels, int height, int stride) {
  uint32_t buffer[kChunk];
  const ClipEntry& e = s.item;
  // A unit step along the row walks one source row pixel by pixel.
  bool straight = !Bilinear && !BottomUp && e.ux == 1024 && e.vx == 0;
  if (straight && Mode == 0 && s.opacity == 255 && wideKernels())
    return copyStraightRows(s, RowSpans(s), pixels, stride);
  bool alongRow = Bilinear && e.vx == 0 && e.ux > 0;
  RowSpans spans(s);
  for (int y = s.y0; y < s.y1; ++y) {  // memory order, for the prefetchers
    int lo, hi;
    if (!spans.at(y, lo, hi)) continue;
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
      if (Bilinear) {
        if (!alongRow || !sampleAlongRow<BottomUp>(s, u, v, out, buffer, c))
          sampleBilinear<BottomUp>(s, u, v, out, buffer, c);
      } else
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
