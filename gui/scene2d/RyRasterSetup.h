#pragma once
// What every rasterizer member works out once per call: the target span,
// the fixed-point mapping from target pixels to item-local points, the
// bounds of the drawable points, and the visible part of each row.
#include <cstdint>
#include <vector>

class Ry2DItemBase;
class RyImage;

namespace raster {

// One constraint on the row spans: the item itself, or a clipping ancestor.
// Target pixel (X, Y) maps to (ux X + uy Y + uc, vx X + vy Y + vc).
struct ClipEntry {
  int32_t ux = 0, uy = 0, uc = 0, vx = 0, vy = 0, vc = 0;
  int32_t uMin = 0, uMax = 0, vMin = 0, vMax = 0;
  // A clipping ancestor's box is half-open also on an axis the row does not
  // step along: its row or column at the far edge lies outside it (the edge
  // its coordinate reaches going down the rows).
  bool halfOpen = false;
};

struct Setup {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, n = 0;  // target span
  ClipEntry item;                              // entry 0
  std::vector<ClipEntry> ancestors;            // clipped members only
  int32_t ox = 0, oy = 0;                      // offset in fixed point
  int opacity = 0;                             // 1..255
  int limW = 0, limH = 0;                      // bilinear neighbour limits
  const uint32_t* source = nullptr;
  int sourceW = 0, sourceH = 0;
};

// False when nothing can be drawn: an empty span, no source pixels, an
// opacity below 1, a singular or non-finite matrix (of the item or a
// clipping ancestor), or coordinates beyond the fixed-point range.
bool prepare(Setup& s, const Ry2DItemBase* item, int width, int height, const RyImage* source,
             int offsetX, int offsetY, int left, int top, int right, int bottom, bool nearest,
             bool clipped);

// The columns lo..hi-1 of the span whose points pass every entry in row y;
// false when none.
bool rowSpan(const Setup& s, int y, int& lo, int& hi);

// The same row by row, with the columns worked out once when they are the
// same in every row: an axis-aligned item (uy = vx = 0) without clipping
// ancestors, whose rows differ only in passing the v bounds or not.
class RowSpans {
 public:
  explicit RowSpans(const Setup& setup);
  // Inline: the straight copy asks once per row, between memory-bound
  // stretches where even a call shows.
  bool at(int y, int& lo, int& hi) const {
    if (!fixed) return rowSpan(s, y, lo, hi);
    int64_t V = int64_t(s.item.vy) * y + s.item.vc;
    if (!anyColumn || V < s.item.vMin || V > s.item.vMax) return false;
    lo = fixedLo;
    hi = fixedHi;
    return true;
  }
  // How many rows from y (which has a span) up to yEnd have the very same
  // span: 1 unless the columns are fixed.
  int sameFrom(int y, int yEnd) const;

 private:
  const Setup& s;
  bool fixed;
  bool anyColumn = false;
  int fixedLo = 0, fixedHi = 0;
};

// The item-local point of target pixel (X, Y) of the span by an entry; the
// intermediate products may leave 32 bits, the sum does not.
inline int32_t mapU(const ClipEntry& e, int X, int Y) {
  return int32_t(int64_t(e.ux) * X + int64_t(e.uy) * Y + e.uc);
}
inline int32_t mapV(const ClipEntry& e, int X, int Y) {
  return int32_t(int64_t(e.vx) * X + int64_t(e.vy) * Y + e.vc);
}

}  // namespace raster
