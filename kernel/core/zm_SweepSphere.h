#pragma once

#include "kernel/core/zm_Vector.h"

// A bounding sphere that moves from a start centre to an end centre during
// one step; models test collisions with two of them.
class zm_SweepSphere {
 public:
  // Radii down to this slightly negative value are kept as given (rounding);
  // anything more negative is stored as 0.
  static constexpr double radiusSlack = -1e-8;
  // Below this squared length of the relative motion the spheres count as
  // not moving against each other.
  static constexpr double motionTolerance = 1e-8;

  void setRadius(double r);
  double getRadius() const { return radius; }
  void setStartPos(const zm_Vector& centre) { start = zm_Vector(centre.x, centre.y, centre.z); }
  void setEndPos(const zm_Vector& centre) { end = zm_Vector(centre.x, centre.y, centre.z); }
  zm_Vector getStartPos() const { return start; }
  zm_Vector getEndPos() const { return end; }

  // Whether the two spheres overlap at their start centres.
  bool overlaps(const zm_SweepSphere& other) const;
  // Whether the two spheres touch at some moment of the step.
  bool collides(const zm_SweepSphere& other) const;
  // The fraction of the step at which the spheres first touch: negative when
  // they already overlap at the start, beyond 1 when they touch only after
  // the step, and 0 when they do not move against each other or never touch.
  double contactTime(const zm_SweepSphere& other) const;

 private:
  struct Relative {
    zm_Vector p;  // the other's start centre, seen from this one's
    zm_Vector w;  // how that moves during the step
    double reach;  // the sum of the radii
  };
  Relative relativeTo(const zm_SweepSphere& other) const;

  double radius = 0.0;
  zm_Vector start;
  zm_Vector end;
};
