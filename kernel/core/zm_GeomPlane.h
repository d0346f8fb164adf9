#pragma once

#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_Vector.h"

// An infinite plane: a base point, two in-plane directions u and v and a unit
// normal. Plane coordinates (a, b) name the point base + a u + b v.
class zm_GeomPlane : public zm_BaseObject {
 public:
  // Below this squared length a normal counts as zero.
  static constexpr double zeroTolerance = 1e-12;
  // Below this a frame is degenerate, a direction parallel or a line
  // parallel to the plane.
  static constexpr double flatTolerance = 1e-8;
  // Above this |normal.z| the normal counts as lying along z.
  static constexpr double alongZ = 0.99999999;

  zm_GeomPlane();

  // Each setter returns false, and leaves the plane as it was, when its
  // arguments span no plane.
  bool setByNormal(const zm_Vector& point, const zm_Vector& normal);
  bool setBy3Points(const zm_Vector& p0, const zm_Vector& p1, const zm_Vector& p2);
  bool setByVectors(const zm_Vector& point, const zm_Vector& first, const zm_Vector& second);

  zm_Vector getBasePos() const { return base; }
  zm_Vector getUVec() const { return u; }
  zm_Vector getVVec() const { return v; }
  zm_Vector getNormal() const { return normal; }
  zm_Vector getPos(double a, double b) const { return base + a * u + b * v; }

  // The distance of the plane from the origin, and of a point from the plane.
  double getDist() const;
  double getDist(const zm_Vector& point) const;

  bool isParallel(const zm_Vector& direction) const;
  bool isVertical(const zm_Vector& direction) const;
  bool isParallel(const zm_GeomPlane& other) const;
  bool isVertical(const zm_GeomPlane& other) const;

  // Where the line p0 + t (p1 - p0) meets the plane; false for a line
  // parallel to the plane.
  bool crossParam(const zm_Vector& p0, const zm_Vector& p1, double& t) const;
  bool crossLine(const zm_Vector& p0, const zm_Vector& p1, zm_Vector& point) const;
  bool crossLineUV(const zm_Vector& p0, const zm_Vector& p1, zm_Vector& point, double& t,
                   double& a, double& b) const;
  bool crossUV(const zm_Vector& p0, const zm_Vector& p1, double& a, double& b) const;

 private:
  void setFrame(const zm_Vector& point, const zm_Vector& newU, const zm_Vector& newV,
                const zm_Vector& newNormal);
  double signedDist() const;

  zm_Vector base{0.0, 0.0, 0.0};
  zm_Vector u{1.0, 0.0, 0.0};
  zm_Vector v{0.0, 1.0, 0.0};
  zm_Vector normal{0.0, 0.0, 1.0};
  mutable double dist = 0.0;  // base · normal, computed when first needed
  mutable bool distValid = false;
};
