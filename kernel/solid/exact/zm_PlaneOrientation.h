#pragma once

#include <cmath>
#include <vector>

// Exact orientation of points in a plane. The one place that includes the
// exact geometry library: its headers are heavy, so every other file sees
// only these declarations.

// A point of the plane a loop is cut in.
struct zm_PlanePoint {
  double x, y;
};

inline bool operator==(const zm_PlanePoint& a, const zm_PlanePoint& b) {
  return a.x == b.x && a.y == b.y;
}

// Which way c lies from the line through a and b, decided exactly for any
// finite input: 1 to the left (a, b, c counter-clockwise), -1 to the right,
// 0 on the line (or when two of the points are one). In exact arithmetic.
int zm_OrientationExactly(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c);

// The same, decided in doubles when their rounding cannot change the sign,
// which is almost always: the determinant's two products, of exactly
// signed differences, each carry a relative error of about two units, so
// beyond 3.33e-16 of their magnitudes the computed sign is the true one.
// Products near the smallest doubles (which may lose relative precision)
// and beyond the largest (infinite or not a number) fail the comparison or
// the floor and are decided exactly. A difference of doubles is zero only
// for equal ones, so products with such a factor are exactly zero, as for
// the many orientations asked of a point at a segment's end.
inline int zm_Orientation(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c) {
  const double ax = a.x - c.x, ay = a.y - c.y, bx = b.x - c.x, by = b.y - c.y;
  if ((ax == 0.0 || by == 0.0) && (ay == 0.0 || bx == 0.0)) {
    return 0;
  }
  const double left = ax * by;
  const double right = ay * bx;
  const double det = left - right;
  const double bound = 3.3306690738754716e-16 * (std::fabs(left) + std::fabs(right));
  if (bound > 1e-280) {
    if (det > bound) {
      return 1;
    }
    if (-det > bound) {
      return -1;
    }
  }
  return zm_OrientationExactly(a, b, c);
}

// Whether the outline folds back at b, coming from a and going on to c:
// the three on one line and b not strictly between a and c (a corner whose
// edges overlap, or one with an edge without length).
bool zm_IsFold(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c);

// The sign of the area the closed outline through the points encloses,
// counted with its winding: 1 counter-clockwise, -1 clockwise, 0 none.
// Exact for any finite points: summed in doubles, and again in rationals
// when the sum is within its rounding error of zero.
int zm_AreaSign(const std::vector<zm_PlanePoint>& points);
