#include "kernel/solid/zm_LoopGeometry.h"

#include <cmath>
#include <utility>


namespace {

constexpr double flat = 1e-8;
constexpr double opposite = -0.99999999;
constexpr double nearOne = 0.99999999;
constexpr double pastOne = 1.00000001;

zm_Vector unit(zm_Vector v) {
  v.normalize();  // a zero vector stays zero, and matches no direction
  return v;
}

// Solves s (b - a) + t (c - d) + u n = c - a, with n the unit normal of the
// two segments' directions, so u is the distance between their lines. False
// when the directions are parallel (or a segment has no length). The three
// columns are a right-handed frame up to the lengths of the first two, so
// the system is solved directly: n is at right angles to both directions,
// and crossing the equation with one direction leaves the other's factor.
bool solveCrossing(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                   const zm_Vector& d, zm_Vector& stu) {
  const zm_Vector ab = b - a;
  const zm_Vector dc = c - d;
  const zm_Vector normal = ab ^ dc;
  const double squared = normal.lengthSquared();
  if (squared < zm_Vector::zeroTolerance) {
    return false;
  }
  const zm_Vector w = c - a;
  stu.x = ((w ^ dc) * normal) / squared;
  stu.y = ((ab ^ w) * normal) / squared;
  stu.z = (w * normal) / std::sqrt(squared);
  return true;
}

bool inRange(double value, bool withEnds) {
  return withEnds ? (value > -flat && value < pastOne) : (value > flat && value < nearOne);
}

}  // namespace

bool zm_PointsOnLine(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c) {
  return ((c - a) ^ (c - b)).lengthSquared() < flat;
}

bool zm_PointBetween(const zm_Vector& a, const zm_Vector& b, const zm_Vector& p,
                     bool whenEndpoint) {
  if (p == a || p == b) {
    return whenEndpoint;
  }
  return unit(p - a) * unit(p - b) < opposite;
}

bool zm_SegmentsCross(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                      const zm_Vector& d, bool withEnds) {
  if (withEnds && (a == c || a == d || b == c || b == d)) {
    return true;
  }
  zm_Vector stu;
  if (solveCrossing(a, b, c, d, stu)) {
    return std::fabs(stu.z) <= flat && inRange(stu.x, withEnds) && inRange(stu.y, withEnds);
  }
  // Parallel: they meet only on a common line, where an end of cd lies
  // strictly inside ab.
  const double atC = unit(a - c) * unit(b - c);
  if (atC < opposite) {
    return true;
  }
  return atC >= nearOne && unit(a - d) * unit(b - d) < opposite;
}

bool zm_SegmentsTouch(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                      const zm_Vector& d) {
  return zm_SegmentsCross(a, b, c, d, false) || zm_PointBetween(a, b, c, false) ||
         zm_PointBetween(a, b, d, false) || zm_PointBetween(c, d, a, false) ||
         zm_PointBetween(c, d, b, false);
}

bool zm_LinesIntersect(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                       const zm_Vector& d) {
  zm_Vector stu;
  return solveCrossing(a, b, c, d, stu) || zm_PointsOnLine(a, b, c);
}

bool zm_DiagonalInCone(const zm_Vector& diagonal, const zm_Vector& incoming,
                       const zm_Vector& outgoing, const zm_Vector& normal) {
  const bool afterIncoming = ((incoming ^ diagonal) * normal) > 0.0;
  const bool afterOutgoing = ((outgoing ^ diagonal) * normal) > 0.0;
  if (((incoming ^ outgoing) * normal) > 0.0) {
    return afterIncoming && afterOutgoing;
  }
  return afterIncoming || afterOutgoing;
}

void zm_UnitBox::include(const zm_Vector& p) {
  finite_ = finite_ && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  if (empty_) {
    low_ = high_ = p;
    empty_ = false;
    return;
  }
  low_ = zm_Vector(std::fmin(low_.x, p.x), std::fmin(low_.y, p.y), std::fmin(low_.z, p.z));
  high_ = zm_Vector(std::fmax(high_.x, p.x), std::fmax(high_.y, p.y), std::fmax(high_.z, p.z));
}

void zm_UnitBox::close() {
  halfMiddle_ = low_ * 0.25 + high_ * 0.25;
  const zm_Vector half = high_ * 0.5 - low_ * 0.5;
  halfOfHalfExtent_ = 0.5 * std::fmax(half.x, std::fmax(half.y, half.z));
}

// Point and middle halved before the difference, which then stays within
// half the half-extent.
zm_Vector zm_UnitBox::toUnit(const zm_Vector& p) const {
  return (p * 0.5 - halfMiddle_) / halfOfHalfExtent_;
}

// Dropping axis d leaves the next two axes after it, (d + 1, d + 2) counted
// round, a right-handed pair with d: in that order when the normal points
// along +d, swapped when it points along -d.
zm_PlaneFrame::zm_PlaneFrame(const zm_Vector& normal) {
  const double n[3] = {normal.x, normal.y, normal.z};
  const double a[3] = {std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])};
  const int dropped = a[0] >= a[1] && a[0] >= a[2] ? 0 : a[1] >= a[2] ? 1 : 2;
  first_ = (dropped + 1) % 3;
  second_ = (dropped + 2) % 3;
  if (n[dropped] < 0.0) {
    std::swap(first_, second_);
  }
}
