#include "kernel/solid/exact/zm_PlaneOrientation.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using EdgeBox = CGAL::Box_intersection_d::Box_with_info_d<double, 2, std::size_t>;

// Whether edges i and j (from corner i, j to the next) cross at one point
// inside both: each has the other's ends strictly on either side.
bool edgesCross(const std::vector<zm_PlanePoint>& points, std::size_t i, std::size_t j) {
  const std::size_t n = points.size();
  const zm_PlanePoint& a = points[i];
  const zm_PlanePoint& b = points[(i + 1) % n];
  const zm_PlanePoint& c = points[j];
  const zm_PlanePoint& d = points[(j + 1) % n];
  return zm_Orientation(a, b, c) * zm_Orientation(a, b, d) < 0 &&
         zm_Orientation(c, d, a) * zm_Orientation(c, d, b) < 0;
}

// The pairs of edges whose closed boxes meet, each tested exactly: output-
// sensitive, and only reached by outlines that touch themselves.
bool anyEdgesCross(const std::vector<zm_PlanePoint>& points) {
  const std::size_t n = points.size();
  std::vector<EdgeBox> boxes;
  boxes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const zm_PlanePoint& a = points[i];
    const zm_PlanePoint& b = points[(i + 1) % n];
    const CGAL::Bbox_2 box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                           std::max(a.y, b.y));
    boxes.emplace_back(box, i);
  }
  bool crossing = false;
  CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), [&](const EdgeBox& e, const EdgeBox& f) {
    crossing = crossing || edgesCross(points, e.info(), f.info());
  });
  return crossing;
}

}  // namespace

// The filtered kernel decides with doubles when their error bound allows,
// and in exact arithmetic otherwise.
int zm_Orientation(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c) {
  static const Kernel::Orientation_2 orientation = Kernel().orientation_2_object();
  return static_cast<int>(orientation(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y),
                                      Kernel::Point_2(c.x, c.y)));
}

// Most outlines are simple, which one sweep shows; the rest may still only
// touch themselves, and are looked at edge pair by edge pair.
bool zm_OutlineCrossesItself(const std::vector<zm_PlanePoint>& points) {
  if (points.size() < 4) {
    return false;
  }
  std::vector<Kernel::Point_2> corners;
  corners.reserve(points.size());
  for (const zm_PlanePoint& p : points) {
    corners.emplace_back(p.x, p.y);
  }
  if (CGAL::is_simple_2(corners.begin(), corners.end(), Kernel())) {
    return false;
  }
  return anyEdgesCross(points);
}
