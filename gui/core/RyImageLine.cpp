// Anti-aliased thick lines: a rotated box filled by a scanline rasteriser in
// 22.10 fixed point (held in 64 bits, so far-away boxes cannot overflow).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/core/RyImage.h"

namespace {

using Fixed = int64_t;
constexpr Fixed one = 1024;  // fixed-point units per pixel

// End points farther than this from the origin are refused: the fixed-point
// set-up would lose its meaning long before int64 overflowed.
constexpr double farthest = 1099511627776.0;  // 2^40 pixels

bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= farthest; }

Fixed toFixed(double v) { return Fixed(v * one); }  // truncates toward zero

// Pixel bound from a double: clamped to [0, limit] before truncation.
int64_t bound(double v, int limit) {
  if (v < 0) return 0;
  if (v > limit) return limit;
  return int64_t(v);
}

// Coverage (0..alpha) of a pixel at box coordinates (u, v).
int coverage(Fixed u, Fixed v, Fixed XN, Fixed XL, Fixed S, Fixed R, int alpha) {
  bool insideX = u >= XN && u < XL, insideY = v >= S && v < R;
  Fixed rx = u < XN ? u - XN + one : XL - u + one;
  Fixed ry = v < S ? v - S + one : R - v + one;
  if (insideX && insideY) return alpha;
  // More than a pixel outside on either axis: no ink (two negative ramps must
  // not multiply into a positive coverage).
  if ((!insideX && rx <= 0) || (!insideY && ry <= 0)) return 0;
  if (insideX) return int((ry * alpha) >> 10);
  if (insideY) return int((rx * alpha) >> 10);
  return int((rx * ry * alpha) >> 20);
}

}  // namespace

int RyImage::drawLine(uint32_t colour, double x0, double y0, double x1, double y1, double lineWidth) {
  if (!usable(x0) || !usable(y0) || !usable(x1) || !usable(y1)) return 0;
  double ax = x0, ay = y0, bx = x1, by = y1;
  if (x0 > x1) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  double h = lineWidth * 0.5;
  if (!(h >= 0.5)) h = 0.5;  // NaN too
  if (h > 50) h = 50;
  double cx = (ax + bx) * 0.5, cy = (ay + by) * 0.5;
  double dx = cx - ax, dy = cy - ay;
  double L = std::sqrt(dx * dx + dy * dy);
  if (!(L > 0)) return 0;  // coincident ends: no direction
  fillRotatedRect(colour, cx - L, cy - h, cx + L, cy + h, dx / L, dy / L);
  return 0;
}

int RyImage::fillRotatedRect(uint32_t colour, double X0, double Y0, double X1, double Y1,
                             double cs, double sn) {
  if (!valid || !pixels) return 1;
  for (double v : {X0, Y0, X1, Y1, cs, sn})
    if (!std::isfinite(v)) return 1;
  const double xmin = std::min(X0, X1), xmax = std::max(X0, X1);
  const double ymin = std::min(Y0, Y1), ymax = std::max(Y0, Y1);
  const double mx = (xmin + xmax) * 0.5, my = (ymin + ymax) * 0.5;

  // Bounding box of the turned corners, 2 pixels of margin, within the image.
  double loX = HUGE_VAL, hiX = -HUGE_VAL, loY = HUGE_VAL, hiY = -HUGE_VAL;
  for (double px : {xmin, xmax})
    for (double py : {ymin, ymax}) {
      double qx = mx + (px - mx) * cs - (py - my) * sn;
      double qy = my + (px - mx) * sn + (py - my) * cs;
      loX = std::min(loX, qx);
      hiX = std::max(hiX, qx);
      loY = std::min(loY, qy);
      hiY = std::max(hiY, qy);
    }
  const int64_t left = bound(loX - 2, width), top = bound(loY - 2, height);
  const int64_t right = bound(hiX + 2, width), bottom = bound(hiY + 2, height);
  if (top >= bottom || left >= right) return 1;

  // Box coordinates (u, v) of pixel (left, top), and their steps.
  const double ux = double(left) - mx, vy = double(top) - my;
  Fixed ur = toFixed(mx + ux * cs + vy * sn);
  Fixed vr = toFixed(my - ux * sn + vy * cs);
  const Fixed du = toFixed(cs), dv = toFixed(-sn), rowU = toFixed(sn), rowV = du;
  const Fixed XN = toFixed(xmin), XL = toFixed(xmax), S = toFixed(ymin), R = toFixed(ymax);

  const int alpha = int(colour >> 24);
  const int cr = int((colour >> 16) & 0xFF), cg = int((colour >> 8) & 0xFF), cb = int(colour & 0xFF);
  for (int64_t y = top; y < bottom; ++y, ur += rowU, vr += rowV) {
    // The columns whose box coordinates lie at most one pixel outside the box.
    int64_t Z = left, E = right;
    if (du > 0) {
      Z = std::max(Z, left - (ur - XN + one) / du);
      E = std::min(E, left - (ur - XL - one) / du);
    } else if (du < 0) {
      Z = std::max(Z, left - (ur - XL - one) / du);
      E = std::min(E, left - (ur - XN + one) / du);
    }
    if (dv > 0) {
      Z = std::max(Z, left - (vr - S + one) / dv);
      E = std::min(E, left - (vr - R - one) / dv);
    } else if (dv < 0) {
      Z = std::max(Z, left - (vr - R - one) / dv);
      E = std::min(E, left - (vr - S + one) / dv);
    }
    if (Z >= E) continue;
    // A shifted row samples each pixel at its right-hand neighbour's place.
    const int64_t first = (Z > left) ? Z - left + 1 : Z - left;
    Fixed u = ur + first * du, v = vr + first * dv;
    unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(Z)) * 4;
    for (int64_t x = Z; x < E; ++x, u += du, v += dv, p += 4) {
      int k = coverage(u, v, XN, XL, S, R, alpha);
      if (k == 0) continue;
      p[0] = static_cast<unsigned char>((cb * k + p[0] * (256 - k)) >> 8);
      p[1] = static_cast<unsigned char>((cg * k + p[1] * (256 - k)) >> 8);
      p[2] = static_cast<unsigned char>((cr * k + p[2] * (256 - k)) >> 8);
    }
  }
  return 1;
}
