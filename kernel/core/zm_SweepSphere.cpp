#include "kernel/core/zm_SweepSphere.h"

#include <algorithm>
#include <cmath>

void zm_SweepSphere::setRadius(double r) { radius = r < radiusSlack ? 0.0 : r; }

bool zm_SweepSphere::overlaps(const zm_SweepSphere& other) const {
  double reach = radius + other.radius;
  return (start - other.start).lengthSquared() <= reach * reach;
}

// Checks the closest approach within the step only (t in [0, 1]): a pair
// that was closest before the step or will be after it does not collide now.
bool zm_SweepSphere::collides(const zm_SweepSphere& other) const {
  if (overlaps(other)) return true;
  Relative rel = relativeTo(other);
  double motion = rel.w.lengthSquared();
  if (motion < motionTolerance) return false;
  double closest = std::clamp(-(rel.w * rel.p) / motion, 0.0, 1.0);
  return (rel.p + closest * rel.w).lengthSquared() <= rel.reach * rel.reach;
}

double zm_SweepSphere::contactTime(const zm_SweepSphere& other) const {
  Relative rel = relativeTo(other);
  double motion = rel.w.lengthSquared();
  if (motion < motionTolerance) return 0.0;
  double along = rel.w * rel.p;
  double discriminant = along * along - (rel.p.lengthSquared() - rel.reach * rel.reach) * motion;
  if (!(discriminant >= 0.0)) return 0.0;  // the paths never come within reach
  return (-along - std::sqrt(discriminant)) / motion;
}

zm_SweepSphere::Relative zm_SweepSphere::relativeTo(const zm_SweepSphere& other) const {
  zm_Vector p = other.start - start;
  return Relative{p, (other.end - end) - p, radius + other.radius};
}
