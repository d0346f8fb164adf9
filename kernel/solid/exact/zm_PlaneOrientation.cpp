#include "kernel/solid/exact/zm_PlaneOrientation.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The filtered kernel decides with doubles when their error bound allows,
// and in exact arithmetic otherwise.
int zm_Orientation(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c) {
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
