#include "gui/scene2d/RyRasterSetup.h"

#include <algorithm>
#include <cmath>

#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItemBase.h"

namespace raster {
namespace {

// Every fixed-point value a call works with stays within this magnitude, so
// that differences of two of them fit in 32 bits. Larger coordinates
// (beyond about 2^19 pixels) are refused instead of overflowing.
constexpr int64_t kRange = int64_t(1) << 29;

bool inRange(int64_t v) { return v >= -kRange && v <= kRange; }

// trunc(v) into out; false for a non-finite or out-of-range value.
bool toFixed(double v, int32_t& out) {
  if (!(v > -double(kRange) && v < double(kRange))) return false;
  out = int32_t(v);
  return true;
}

// The inverse of the composed matrix with the absolute position subtracted,
// in fixed point.
bool makeMapping(const Ry2DItemBase* item, ClipEntry& e) {
  RyAffine m = item->composedMatrix();
  double det = m.m0 * m.m4 - m.m1 * m.m3;
  if (!(det != 0.0) || !std::isfinite(det)) return false;
  double ax = item->absoluteX(), ay = item->absoluteY();
  return toFixed(1024.0 * m.m4 / det, e.ux) && toFixed(-1024.0 * m.m1 / det, e.uy) &&
         toFixed(1024.0 * ((m.m1 * m.m5 - m.m4 * m.m2) / det - ax), e.uc) &&
         toFixed(-1024.0 * m.m3 / det, e.vx) && toFixed(1024.0 * m.m0 / det, e.vy) &&
         toFixed(1024.0 * ((m.m3 * m.m2 - m.m0 * m.m5) / det - ay), e.vc);
}

// Every point of the span and the bounds lie within the range.
bool entryInRange(const Setup& s, const ClipEntry& e) {
  if (!inRange(e.uMin) || !inRange(e.uMax) || !inRange(e.vMin) || !inRange(e.vMax)) return false;
  for (int64_t X : {int64_t(s.x0), int64_t(s.x1)})
    for (int64_t Y : {int64_t(s.y0), int64_t(s.y1) - 1}) {
      if (!inRange(e.ux * X + e.uy * Y + e.uc)) return false;
      if (!inRange(e.vx * X + e.vy * Y + e.vc)) return false;
    }
  return true;
}

// The item's own bounds: the points on the part of the picture that
// overlaps the item's box, with a margin of 1023/1024 pixel.
bool itemBounds(Setup& s, const Ry2DItemBase* item, int offsetX, int offsetY, bool nearest) {
  int64_t ox = int64_t(offsetX) * 1024, oy = int64_t(offsetY) * 1024;
  if (!inRange(ox) || !inRange(oy)) return false;
  s.ox = int32_t(ox);
  s.oy = int32_t(oy);
  ClipEntry& e = s.item;
  int64_t uMin = std::max<int64_t>(ox, 0) - 1023, vMin = std::max<int64_t>(oy, 0) - 1023;
  int64_t uMax = std::min<int64_t>((int64_t(item->w) - 1) * 1024, (int64_t(s.sourceW) - 1) * 1024 + ox) + 1023;
  int64_t vMax = std::min<int64_t>((int64_t(item->h) - 1) * 1024, (int64_t(s.sourceH) - 1) * 1024 + oy) + 1023;
  if (nearest) {
    if (e.ux != 1024 || e.vx != 0) {
      uMin = std::max<int64_t>(ox, 0) + 1;
      vMin = std::max<int64_t>(oy, 0) + 1;
    } else {
      // A point a fraction of a pixel before the picture would sample its
      // column or row -1.
      uMin = std::max(uMin, ox);
      vMin = std::max(vMin, oy);
    }
  }
  if (!inRange(uMin) || !inRange(uMax) || !inRange(vMin) || !inRange(vMax)) return false;
  e.uMin = int32_t(uMin), e.uMax = int32_t(uMax);
  e.vMin = int32_t(vMin), e.vMax = int32_t(vMax);
  // Neighbours beyond the item's box are missing; with a negative offset the
  // box ends further into the picture.
  s.limW = int(std::min<int64_t>(s.sourceW, int64_t(item->w) - std::min(offsetX, 0)));
  s.limH = int(std::min<int64_t>(s.sourceH, int64_t(item->h) - std::min(offsetY, 0)));
  return true;
}

// A clipping ancestor's whole box. A nearest member moves the low edges of
// a scaled box in by one pixel of its own space, as it does for the item;
// a rotated box keeps them, or it would clip a pixel too far in. Rotated is
// read from the matrix: near a half or whole turn the truncated
// coefficients look like those of an unrotated, scaled box.
bool ancestorEntry(const Setup& s, const Ry2DItemBase* a, bool nearest, ClipEntry& e) {
  if (!makeMapping(a, e)) return false;
  int64_t uMax = int64_t(a->w) * 1024, vMax = int64_t(a->h) * 1024;
  if (!inRange(uMax) || !inRange(vMax)) return false;
  e.halfOpen = true;
  e.uMin = e.vMin = 0;
  e.uMax = int32_t(uMax);
  e.vMax = int32_t(vMax);
  RyAffine m = a->composedMatrix();
  bool rotated = m.m1 != 0 || m.m3 != 0;
  if (nearest && e.ux != 1024 && !rotated) e.uMin = e.vMin = 1024;
  return entryInRange(s, e);
}

// Narrows lo..hi to the columns whose coordinate on one axis lies within
// the bounds; false when the row has none.
// a / step truncated toward zero; a unit step (1024) needs no division.
inline int64_t divide(int64_t a, int32_t step) {
  if (step == 1024) return (a + (a < 0 ? 1023 : 0)) >> 10;
  return a / step;
}

// open: which end of the bounds a zero step leaves out, -1 the low one, 1
// the high one, 0 neither.
bool narrow(const Setup& s, int64_t U, int32_t step, int32_t low, int32_t high, int open,
            int64_t& lo, int64_t& hi) {
  if (step == 1024) {
    hi = std::min(hi, s.n - divide(U - high, step));
    lo = std::max(lo, s.n - divide(U - low, step));
  } else if (step > 0) {
    hi = std::min(hi, s.n - (U - high) / step);
    lo = std::max(lo, s.n - (U - low) / step);
  } else if (step < 0) {
    hi = std::min(hi, s.n - (U - low) / step);
    lo = std::max(lo, s.n - (U - high) / step);
  } else if (U < low || U > high || (open > 0 && U == high) || (open < 0 && U == low)) {
    return false;
  }
  return true;
}

// A half-open box on an axis the row does not step along leaves out the end
// that its coordinate reaches going down the rows, as a stepping axis leaves
// out the end it reaches going right: the high one, or the low one where the
// coordinate falls (a box mirrored or turned by half a turn).
int openEnd(const ClipEntry& e, int32_t down) { return !e.halfOpen ? 0 : down < 0 ? -1 : 1; }

bool narrowByEntry(const Setup& s, const ClipEntry& e, int y, int64_t& lo, int64_t& hi) {
  int64_t U = int64_t(e.ux) * s.x1 + int64_t(e.uy) * y + e.uc;
  int64_t V = int64_t(e.vx) * s.x1 + int64_t(e.vy) * y + e.vc;
  return narrow(s, U, e.ux, e.uMin, e.uMax, openEnd(e, e.uy), lo, hi) &&
         narrow(s, V, e.vx, e.vMin, e.vMax, openEnd(e, e.vy), lo, hi);
}

}  // namespace

bool prepare(Setup& s, const Ry2DItemBase* item, int width, int height, const RyImage* source,
             int offsetX, int offsetY, int left, int top, int right, int bottom, bool nearest,
             bool clipped) {
  s.x0 = std::max(left, 0), s.y0 = std::max(top, 0);
  s.x1 = std::min(width, right), s.y1 = std::min(height, bottom);
  s.n = s.x1 - s.x0;
  if (s.n <= 0 || s.y1 <= s.y0) return false;
  if (!item || !source || !source->pixels || source->width < 1 || source->height < 1) return false;
  s.source = reinterpret_cast<const uint32_t*>(source->pixels);
  s.sourceW = source->width;
  s.sourceH = source->height;
  s.opacity = std::min(std::max(item->effectiveOpacity(), 0), 255);
  if (s.opacity < 1) return false;
  if (!makeMapping(item, s.item) || !itemBounds(s, item, offsetX, offsetY, nearest) ||
      !entryInRange(s, s.item))
    return false;
  s.ancestors.clear();
  if (!clipped) return true;
  for (const Ry2DItemBase* a = item->parent; a; a = a->parent) {
    if (!a->clipChildren) continue;
    ClipEntry e;
    if (!ancestorEntry(s, a, nearest, e)) return false;
    s.ancestors.push_back(e);
  }
  return true;
}

bool rowSpan(const Setup& s, int y, int& lo, int& hi) {
  int64_t l = 0, h = s.n;
  if (!narrowByEntry(s, s.item, y, l, h)) return false;
  for (const ClipEntry& e : s.ancestors)
    if (!narrowByEntry(s, e, y, l, h)) return false;
  if (h <= l) return false;
  lo = int(l);
  hi = int(h);
  return true;
}

RowSpans::RowSpans(const Setup& setup)
    : s(setup), fixed(setup.ancestors.empty() && setup.item.uy == 0 && setup.item.vx == 0) {
  if (!fixed) return;
  int64_t l = 0, h = s.n, U = int64_t(s.item.ux) * s.x1 + s.item.uc;
  anyColumn = narrow(s, U, s.item.ux, s.item.uMin, s.item.uMax, 0, l, h) && h > l;
  fixedLo = int(l);
  fixedHi = int(h);
}

int RowSpans::sameFrom(int y, int yEnd) const {
  if (!fixed) return 1;
  // V = vy y + vc moves one way, so the rows passing its bounds are one
  // run; it ends at the last y with V on the near side of the far bound.
  const ClipEntry& e = s.item;
  int64_t last = yEnd - 1;
  auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
  if (e.vy > 0) last = std::min(last, floorDiv(int64_t(e.vMax) - e.vc, e.vy));
  if (e.vy < 0) last = std::min(last, floorDiv(int64_t(e.vc) - e.vMin, -int64_t(e.vy)));
  return int(std::max<int64_t>(last - y + 1, 1));
}

}  // namespace raster
