#pragma once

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
// 0 on the line (or when two of the points are one).
int zm_Orientation(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c);

// Whether the outline folds back at b, coming from a and going on to c:
// the three on one line and b not strictly between a and c (a corner whose
// edges overlap, or one with an edge without length).
bool zm_IsFold(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c);

// The sign of the area the closed outline through the points encloses,
// counted with its winding: 1 counter-clockwise, -1 clockwise, 0 none.
// Exact for any finite points: summed in doubles, and again in rationals
// when the sum is within its rounding error of zero.
int zm_AreaSign(const std::vector<zm_PlanePoint>& points);
