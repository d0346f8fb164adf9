/*
 * Draws a picture into a pixel buffer one target pixel at a time, in fixed point with 1024 units
 * to a pixel. The inverse matrices of the item and its clipping ancestors become linear functions
 * of the target position, each with bounds. A pixel that passes all of them is sampled, either
 * from one source pixel or from four weighted ones, and then blended channel by channel. Rounding
 * and the inclusion of edges decide the exact result, so changing a shift, a cast or a comparison
 * changes the reference.
 */
#include "raster_reference_support.h"

#include <algorithm>
#include <cmath>

#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItemBase.h"

namespace testsupport {
namespace {

struct Entry {
  long long ux, uy, uc, vx, vy, vc;
  long long uMin, uMax, vMin, vMax;
  bool box = false;  // a clipping ancestor's half-open box
};

// Inverts the item's matrix and subtracts its absolute position, giving item-local u and v in
// 1024ths. A scale of 2 has det 4, so ux = 1024 * 2 / 4 = 512, half a pixel per target pixel. The
// casts cut towards zero. A matrix without a usable inverse returns false.
bool mapping(const Ry2DItemBase* item, Entry& e) {
  RyAffine m = item->composedMatrix();
  double det = m.m0 * m.m4 - m.m1 * m.m3;
  if (det == 0 || !std::isfinite(det)) return false;
  e.ux = (long long)(1024 * m.m4 / det);
  e.uy = (long long)(-1024 * m.m1 / det);
  e.uc = (long long)(1024 * ((m.m1 * m.m5 - m.m4 * m.m2) / det - item->absoluteX()));
  e.vx = (long long)(-1024 * m.m3 / det);
  e.vy = (long long)(1024 * m.m0 / det);
  e.vc = (long long)(1024 * ((m.m3 * m.m2 - m.m0 * m.m5) / det - item->absoluteY()));
  return true;
}

// ux > 0: low <= c < high; ux < 0: low < c <= high; ux = 0: low <= c <= high,
// or for an ancestor's box one of the first two by the sign of the step down
// the rows (uy for u, vy for v).
bool passes(long long c, long long step, long long down, long long low, long long high,
            bool box) {
  // With bounds 0 and 10240, a rising u includes 0 and excludes 10240; a falling u does the
  // reverse.
  if (step > 0) return low <= c && c < high;
  if (step < 0) return low < c && c <= high;
  if (!box) return low <= c && c <= high;
  return down < 0 ? low < c && c <= high : low <= c && c < high;
}

bool inside(const Entry& e, int X, int Y) {
  long long u = e.ux * X + e.uy * Y + e.uc, v = e.vx * X + e.vy * Y + e.vc;
  return passes(u, e.ux, e.uy, e.uMin, e.uMax, e.box) &&
         passes(v, e.vx, e.vy, e.vMin, e.vMax, e.box);
}

// Alpha and green stay in place: 0xFF112233 becomes 0xFF332211. Applying it twice restores the
// pixel.
uint32_t swapRB(uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16); }

int channel(uint32_t p, int c) { return int(p >> (8 * c)) & 0xFF; }

}  // namespace

// Takes and returns values from 0 to 255. The shifts divide by 256, not 255, so mode 2 turns 255
// and 255 into 254, and mode 3 reaches 255 + 255 - 254 = 256 and needs its limit.
int referenceMix(int mode, int S, int D) {
  switch (mode) {
    case 1: return 255 - S;
    case 2: return (S * D) >> 8;
    case 3: return std::min(255, S + D - ((S * D) >> 8));
    case 4: return std::min(S, D);
    case 5: return std::max(S, D);
    case 6: {
      if (D < 128) return std::min(255, (S * D) >> 7);
      int t = 2 * (S + D - ((S * D) >> 8)) - 255;
      return t < 0 ? 0 : t > 255 ? 255 : t;
    }
    // The test for 255 prevents a division by zero, as the one for 0 does in mode 8. S = 128 and D
    // = 50 give 12750 / 127 = 100.
    case 7: return S == 255 ? 255 : std::min(255, (D * 255) / (255 - S));
    case 8: return S == 0 ? 0 : std::max(0, 255 - ((255 - D) * 255) / S);
    default: return S;
  }
}

uint32_t referenceBlend(int mode, uint32_t s, uint32_t d, int opacity) {
  // Full alpha at full opacity gives 255 * 255 >> 8 = 254, which is why 254 counts as opaque
  // below.
  int ea = (channel(s, 3) * opacity) >> 8;
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    int M = referenceMix(mode, channel(s, c), channel(d, c));
    int D = channel(d, c);
    // The shift rounds down for negative differences too: at ea 128, D = 100 moves to 99 for M =
    // 99 but stays 100 for M = 101.
    int value = ea >= 254 ? M : D + (((M - D) * ea) >> 8);
    out |= uint32_t(value) << (8 * c);
  }
  int Da = channel(d, 3);
  int alpha = ea >= 254 ? ea : std::min(255, ea + Da - ((Da * ea) >> 8));
  return out | uint32_t(alpha) << 24;
}

void referenceRasterize(const Ry2DItemBase* item, std::vector<uint32_t>& pixels, int width,
                        int height, const RyImage* source, const ReferenceCall& call) {
  int opacity = std::min(std::max(item->effectiveOpacity(), 0), 255);
  if (opacity < 1) return;
  Entry own;
  if (!mapping(item, own)) return;
  long long OX = call.offsetX * 1024LL, OY = call.offsetY * 1024LL;
  long long sw = source->width, sh = source->height;
  // Lets u reach almost a pixel beyond the first and last columns, where bilinear sampling still
  // finds a neighbour. Ten item columns, eight picture columns and no offset give -1023 to 8191.
  own.uMin = std::max(OX, 0LL) - 1023;
  own.vMin = std::max(OY, 0LL) - 1023;
  own.uMax = std::min((item->w - 1) * 1024LL, (sw - 1) * 1024 + OX) + 1023;
  own.vMax = std::min((item->h - 1) * 1024LL, (sh - 1) * 1024 + OY) + 1023;
  if (!call.bilinear) {
    if (own.ux != 1024 || own.vx != 0) {
      own.uMin = std::max(OX, 0LL) + 1;
      own.vMin = std::max(OY, 0LL) + 1;
    } else {  // never before the picture's first column or row
      // Without this, u = -1 would pass and read column -1.
      own.uMin = std::max(own.uMin, OX);
      own.vMin = std::max(own.vMin, OY);
    }
  }
  std::vector<Entry> entries{own};
  if (call.clipped) {
    for (const Ry2DItemBase* a = item->parent; a; a = a->parent) {
      if (!a->clipChildren) continue;
      Entry e;
      // A clipping ancestor that cannot be inverted suppresses the whole drawing.
      if (!mapping(a, e)) return;
      e.box = true;
      e.uMin = e.vMin = 0;
      e.uMax = a->w * 1024LL;
      e.vMax = a->h * 1024LL;
      RyAffine m = a->composedMatrix();
      bool rotated = m.m1 != 0 || m.m3 != 0;
      // Here the ancestor's first column and row are excluded: with ux 512 and uc 0, X = 1 gives
      // 512 and fails, X = 2 gives 1024 and passes.
      if (!call.bilinear && e.ux != 1024 && !rotated) e.uMin = e.vMin = 1024;
      entries.push_back(e);
    }
  }
  // Picture columns usable as right-hand neighbours. A negative offset uncovers more of them:
  // width 10 and offset -3 allow 13, capped by the picture's width.
  long long limW = std::min(sw, item->w - std::min(call.offsetX, 0) * 1LL);
  long long limH = std::min(sh, item->h - std::min(call.offsetY, 0) * 1LL);
  const uint32_t* src = reinterpret_cast<const uint32_t*>(source->pixels);
  // Limiting the rectangle to the buffer keeps every index into pixels valid.
  int x0 = std::max(call.left, 0), y0 = std::max(call.top, 0);
  int x1 = std::min(width, call.right), y1 = std::min(height, call.bottom);
  for (int Y = y0; Y < y1; ++Y) {
    for (int X = x0; X < x1; ++X) {
      bool drawn = true;
      for (const Entry& e : entries) drawn = drawn && inside(e, X, Y);
      if (!drawn) continue;
      size_t at = size_t(call.bottomUp ? height - 1 - Y : Y) * size_t(width) + size_t(X);
      uint32_t d = pixels[at];
      if (call.bottomUp) d = swapRB(d);  // channels by colour, as the source has them
      long long u = own.ux * X + own.uy * Y + own.uc, v = own.vx * X + own.vy * Y + own.vc;
      long long col = (u - OX) >> 10, row = (v - OY) >> 10;
      uint32_t S;
      if (!call.bilinear) {
        S = src[row * sw + col];
        if ((S >> 24) == 0) continue;
      } else {
        long long fu = u & 1023, fv = v & 1023;
        // The four weights add up to 1048576, which is 1 << 20.
        long long w[4] = {(1024 - fu) * (1024 - fv), fu * (1024 - fv), (1024 - fu) * fv, fu * fv};
        long long cs[4] = {col, col + 1, col, col + 1}, rs[4] = {row, row, row + 1, row + 1};
        bool in[4] = {col >= 0 && row >= 0, row >= 0 && col + 1 < limW,
                      col >= 0 && row + 1 < limH, col + 1 < limW && row + 1 < limH};
        long long W = 0, SA = 0, sum[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
          if (!in[i]) continue;
          uint32_t p = src[rs[i] * sw + cs[i]];
          W += w[i];
          SA += w[i] * channel(p, 3);
          for (int c = 0; c < 4; ++c) sum[c] += w[i] * channel(p, c);
        }
        // With W at 0, S would be a copy of the target, and mode 2 would darken the target with
        // itself.
        if (W == 0 || SA == 0) continue;
        S = 0;
        // Weight missing at an edge is filled from the target: half of 200 over 100 gives 150.
        for (int c = 0; c < 4; ++c)
          S |= uint32_t((channel(d, c) * (1048576 - W) + sum[c]) >> 20) << (8 * c);
      }
      uint32_t result = referenceBlend(item->blendMode, S, d, opacity);
      pixels[at] = call.bottomUp ? swapRB(result) : result;
    }
  }
}

}  // namespace testsupport
