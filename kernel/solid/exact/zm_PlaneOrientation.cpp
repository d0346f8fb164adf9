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
