/*
 * Builds a plane as a base point, two in-plane directions u and v and a unit normal, and answers
 * distance, angle and line-crossing questions about it. The three setters refuse degenerate input
 * before touching the plane, and otherwise store their result through setFrame. That also
 * invalidates the cached origin distance, which signedDist works out again when next asked.
 */
#include "kernel/core/zm_GeomPlane.h"

#include <cmath>

#include "kernel/core/zm_HVector.h"
#include "kernel/core/zm_Matrix.h"

namespace {

zm_Vector unit(zm_Vector v) {
  v.normalize();
  return v;
}

}  // namespace

zm_GeomPlane::zm_GeomPlane() : zm_BaseObject(ZM_NONE) {}

bool zm_GeomPlane::setByNormal(const zm_Vector& point, const zm_Vector& givenNormal) {
  // The negated comparison also refuses NaN, which fails every ordering test.
  if (!(givenNormal.lengthSquared() >= zeroTolerance)) return false;
  zm_Vector n = unit(givenNormal);
  // Near the z axis the cross product below shrinks towards zero and gives no reliable direction,
  // so a fixed frame is used and the normal is snapped exactly onto the axis.
  if (std::fabs(n.z) > alongZ) {
    double side = n.z > 0.0 ? 1.0 : -1.0;
    setFrame(point, zm_Vector(1, 0, 0), zm_Vector(0, side, 0), zm_Vector(0, 0, side));
    return true;
  }
  // Adding 1 to z makes this the cross product of n with the z axis, (n.y, -n.x, 0), so u is
  // horizontal. For n = (1, 0, 0), u is (0, -1, 0) and v is (0, 0, -1).
  zm_Vector newU = unit(n ^ zm_Vector(n.x, n.y, n.z + 1.0));
  setFrame(point, newU, unit(n ^ newU), n);
  return true;
}

// u and v point from p0 to p1 and p2 and need not be at right angles; the
// normal is made a unit vector so that distances come out true.
bool zm_GeomPlane::setBy3Points(const zm_Vector& p0, const zm_Vector& p1, const zm_Vector& p2) {
  zm_Vector a = p1 - p0;
  zm_Vector b = p2 - p0;
  // The squared length is that of twice the triangle's area, so coincident points, points on one
  // line and very small triangles are refused.
  if (!((a ^ b).lengthSquared() >= flatTolerance)) return false;
  zm_Vector newU = unit(a);
  zm_Vector newV = unit(b);
  setFrame(p0, newU, newV, unit(newU ^ newV));
  return true;
}

bool zm_GeomPlane::setByVectors(const zm_Vector& point, const zm_Vector& first,
                                const zm_Vector& second) {
  if (!((first ^ second).lengthSquared() >= flatTolerance)) return false;
  zm_Vector newU = unit(first);
  // Removes from second its part along u, leaving v at a right angle. With first (2, 0, 0) and
  // second (3, 4, 0), the part is 3, the rest (0, 4, 0), and v becomes (0, 1, 0).
  zm_Vector newV = unit(second - (second * newU) * newU);
  setFrame(point, newU, newV, newU ^ newV);
  return true;
}

double zm_GeomPlane::getDist() const { return std::fabs(signedDist()); }

double zm_GeomPlane::getDist(const zm_Vector& point) const {
  return std::fabs((point - base) * normal);
}

// The direction is not normalized, so its length scales the value compared with the tolerance; the
// same holds for isVertical.
bool zm_GeomPlane::isParallel(const zm_Vector& direction) const {
  return std::fabs(normal * direction) < flatTolerance;
}

bool zm_GeomPlane::isVertical(const zm_Vector& direction) const {
  return (normal ^ direction).lengthSquared() < flatTolerance;
}

// Planes are parallel when their normals lie along one line, whether they point the same or
// opposite ways.
bool zm_GeomPlane::isParallel(const zm_GeomPlane& other) const { return isVertical(other.normal); }

bool zm_GeomPlane::isVertical(const zm_GeomPlane& other) const {
  return std::fabs(normal * other.normal) < flatTolerance;
}

bool zm_GeomPlane::crossParam(const zm_Vector& p0, const zm_Vector& p1, double& t) const {
  double rate = normal * (p1 - p0);
  if (!(std::fabs(rate) >= flatTolerance)) return false;
  // t is 0 at p0 and 1 at p1 and is not limited to that span. For the plane z = 2 with its normal
  // up, p0 at the origin and p1 = (0, 0, 8), it is 2 / 8 = 0.25.
  t = (signedDist() - normal * p0) / rate;
  return true;
}

bool zm_GeomPlane::crossLine(const zm_Vector& p0, const zm_Vector& p1, zm_Vector& point) const {
  double t = 0.0;
  if (!crossParam(p0, p1, t)) return false;
  point = (1.0 - t) * p0 + t * p1;
  return true;
}

// Solves base + a u + b v = (1 - t) p0 + t p1 for a, b and t at once.
bool zm_GeomPlane::crossLineUV(const zm_Vector& p0, const zm_Vector& p1, zm_Vector& point,
                               double& t, double& a, double& b) const {
  // Moving the unknowns to one side gives a u + b v + t (p0 - p1) = p0 - base, so u, v and this
  // vector form the matrix columns. Solving the system keeps a and b right even when u and v are
  // skewed, as setBy3Points allows.
  zm_Vector back = p0 - p1;
  if (!(std::fabs(normal * back) >= flatTolerance)) return false;
  zm_Matrix columns;
  const zm_Vector* axes[3] = {&u, &v, &back};
  for (int column = 0; column < 3; ++column) {
    columns.set(0, column, axes[column]->x);
    columns.set(1, column, axes[column]->y);
    columns.set(2, column, axes[column]->z);
  }
  if (!columns.inverse()) return false;
  zm_Vector solution = (columns * zm_HVector(p0 - base, 1.0)).toVector();
  a = solution.x;
  b = solution.y;
  t = solution.z;
  point = (1.0 - t) * p0 + t * p1;
  return true;
}

bool zm_GeomPlane::crossUV(const zm_Vector& p0, const zm_Vector& p1, double& a, double& b) const {
  zm_Vector point;
  double t = 0.0;
  return crossLineUV(p0, p1, point, t, a, b);
}

void zm_GeomPlane::setFrame(const zm_Vector& point, const zm_Vector& newU, const zm_Vector& newV,
                            const zm_Vector& newNormal) {
  base = zm_Vector(point.x, point.y, point.z);
  u = newU;
  v = newV;
  normal = newNormal;
  // Without this, signedDist would go on returning the former plane's distance, and crossParam
  // would place crossings wrongly.
  distValid = false;
}

double zm_GeomPlane::signedDist() const {
  if (!distValid) {
    dist = base * normal;
    distValid = true;
  }
  return dist;
}
