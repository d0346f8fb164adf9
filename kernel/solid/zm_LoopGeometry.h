#pragma once

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/exact/zm_PlaneOrientation.h"

// Geometric tests on 3D points whose segments lie in or near one plane, by
// fixed tolerances (the ear cutter itself decides by exact orientations in
// the loop's plane), and the box and plane that tessellation measures a
// loop's corners in.

// c lies on the line through a and b (squared cross product below 1e-8).
bool zm_PointsOnLine(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c);

// p lies strictly between a and b: the directions from p to them are opposite
// within 0.99999999. When p is a or b the answer is whenEndpoint.
bool zm_PointBetween(const zm_Vector& a, const zm_Vector& b, const zm_Vector& p,
                     bool whenEndpoint);

// Segments ab and cd cross, both in the same plane within 1e-8. withEnds
// counts a shared or touching end point as a crossing; without it the
// crossing must lie strictly inside both segments. Parallel segments cross
// when an end of one lies strictly inside the other on their common line.
bool zm_SegmentsCross(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                      const zm_Vector& d, bool withEnds);

// ab and cd cross inside both, or an end of one lies strictly inside the other.
bool zm_SegmentsTouch(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                      const zm_Vector& d);

// The lines through ab and cd are not parallel, or c lies on the line ab.
bool zm_LinesIntersect(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                       const zm_Vector& d);

// Whether the diagonal leaving corner pv runs into the polygon: incoming is
// the edge arriving at pv, outgoing the edge leaving it, normal the polygon's
// front. At a convex corner the diagonal must lie between the two edges; at a
// reflex or flat one it must not lie outside both.
bool zm_DiagonalInCone(const zm_Vector& diagonal, const zm_Vector& incoming,
                       const zm_Vector& outgoing, const zm_Vector& normal);

// A face's positions measured from the middle of its bounding box, in units
// of the box's largest half-extent: every coordinate lies within [-1, 1].
// Tolerances on these mean the same for a face of any size, and no product
// of coordinates overflows or vanishes below the smallest double.
class zm_UnitBox {
 public:
  // Widens the box to take in the point.
  void include(const zm_Vector& p);
  // Pre: closed. Whether the points are all finite and not all at one place.
  bool hasExtent() const { return finite_ && halfOfHalfExtent_ > 0.0; }
  // Pre: hasExtent(). The point in the box's units.
  zm_Vector toUnit(const zm_Vector& p) const;
  // Fixes the units; call once after the last include.
  void close();

 private:
  zm_Vector low_, high_;
  bool empty_ = true;
  bool finite_ = true;
  zm_Vector halfMiddle_;    // half the middle: halving first cannot overflow
  double halfOfHalfExtent_ = 0.0;
};

// The projection along the axis the normal is most along: each point's two
// other coordinates, taken in the order that makes a ring running counter-
// clockwise about the normal run counter-clockwise in the plane. The
// coordinates are the points' own, unrounded, so exact tests on them see
// corners on one line in space (or in the plane of a bent face, seen along
// that axis) exactly as they are, at any size.
class zm_PlaneFrame {
 public:
  explicit zm_PlaneFrame(const zm_Vector& normal);
  zm_PlanePoint project(const zm_Vector& p) const {
    const double c[3] = {p.x, p.y, p.z};
    return {c[first_], c[second_]};
  }

 private:
  int first_ = 0, second_ = 1;
};
