/*
 * Samples a curve's position and derivative at even steps of t from 0 to 1, and caches them until
 * dirty is set again.
 */
#include "kernel/shapes/zm_Curve.h"

#include <cstdint>

#include "kernel/core/zm_ObjectType.h"

zm_Curve::zm_Curve() : zm_BaseObject(ZM_NONE) {}

zm_Curve::~zm_Curve() = default;

void zm_Curve::setDivision(int n) {
  if (n <= 0 || n == division) return;
  division = n;
  dirty = true;
}

void zm_Curve::updateCache() {
  if (division <= 0 || !dirty) return;
  pointCache.clear();
  derivativeCache.clear();
  // Widened before adding 1, since INT_MAX + 1 would overflow an int.
  const auto samples = static_cast<std::size_t>(division) + 1;
  pointCache.reserve(samples);
  derivativeCache.reserve(samples);
  // A 64-bit counter: i runs up to the division itself, which may be INT_MAX.
  for (int64_t i = 0; i <= division; ++i) {
    // Division 4 gives 0, 0.25, 0.5, 0.75 and exactly 1.
    const double t = static_cast<double>(i) / division;
    pointCache.push_back(getPosition(t));
    derivativeCache.push_back(getDerivative(t));
  }
  dirty = false;
}
