#pragma once

#include <vector>

#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_Vector.h"

// The base of parametric curves over t in [0, 1]. A subclass gives the
// position and the derivative at t; the base keeps both sampled at
// division + 1 evenly spaced parameters, which the renderer draws in place of
// a straight edge. The samples are made again only after the division changed.
class zm_Curve : public zm_BaseObject {
 public:
  zm_Curve();
  virtual ~zm_Curve();

  virtual zm_Vector getPosition(double t) const = 0;
  virtual zm_Vector getDerivative(double t) const = 0;

  // Takes a new positive division and marks the samples stale; any other
  // value changes nothing.
  void setDivision(int n);
  // -1 until a division was set.
  int getDivision() const { return division; }
  bool isDirty() const { return dirty; }
  // Samples the curve again when it has a division and its samples are stale.
  void updateCache();
  const std::vector<zm_Vector>& getPointCache() const { return pointCache; }
  const std::vector<zm_Vector>& getDerivativeCache() const { return derivativeCache; }

 private:
  int division = -1;
  std::vector<zm_Vector> pointCache;
  std::vector<zm_Vector> derivativeCache;
  bool dirty = true;
};
