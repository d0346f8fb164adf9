#include "kernel/solid/exact/zm_PlaneOrientation.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <gmp.h>

#include <cmath>
#include <limits>

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The filtered kernel decides with doubles when their error bound allows,
// and in exact arithmetic otherwise.
int zm_OrientationExactly(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c) {
  static const Kernel::Orientation_2 orientation = Kernel().orientation_2_object();
  return static_cast<int>(orientation(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y),
                                      Kernel::Point_2(c.x, c.y)));
}

// On one line, b is strictly between a and c exactly when it comes strictly
// between them in the order of x, then y.
bool zm_IsFold(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c) {
  const auto before = [](const zm_PlanePoint& p, const zm_PlanePoint& q) {
    return p.x < q.x || (p.x == q.x && p.y < q.y);
  };
  return zm_Orientation(a, b, c) == 0 &&
         !((before(a, b) && before(b, c)) || (before(c, b) && before(b, a)));
}

namespace {

// The sum of the cross products of the points in a row, in rationals.
int exactAreaSign(const std::vector<zm_PlanePoint>& points) {
  mpq_t sum, a, b;
  mpq_inits(sum, a, b, nullptr);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const zm_PlanePoint& p = points[k];
    const zm_PlanePoint& q = points[(k + 1) % points.size()];
    mpq_set_d(a, p.x);
    mpq_set_d(b, q.y);
    mpq_mul(a, a, b);
    mpq_add(sum, sum, a);
    mpq_set_d(a, q.x);
    mpq_set_d(b, p.y);
    mpq_mul(a, a, b);
    mpq_sub(sum, sum, a);
  }
  const int sign = mpq_sgn(sum);
  mpq_clears(sum, a, b, nullptr);
  return sign;
}

}  // namespace

// Each product and each addition rounds by at most half a unit of the
// largest magnitude summed so far: n products and 2n additions stay within
// (3n + 1) units of the largest partial magnitude, which the sum of the
// products' magnitudes bounds. Overflow leaves the double sum without
// meaning, and the rationals decide.
int zm_AreaSign(const std::vector<zm_PlanePoint>& points) {
  double sum = 0.0, magnitude = 0.0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const zm_PlanePoint& p = points[k];
    const zm_PlanePoint& q = points[(k + 1) % points.size()];
    const double plus = p.x * q.y, minus = q.x * p.y;
    sum += plus - minus;
    magnitude += std::fabs(plus) + std::fabs(minus);
  }
  const double bound = magnitude * (3.0 * static_cast<double>(points.size()) + 4.0) *
                       std::numeric_limits<double>::epsilon();
  if (std::isfinite(bound) && std::fabs(sum) > bound && std::numeric_limits<double>::min() < bound) {
    return sum > 0.0 ? 1 : -1;
  }
  return exactAreaSign(points);
}
