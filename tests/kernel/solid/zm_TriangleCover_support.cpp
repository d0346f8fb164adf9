#include "kernel/solid/zm_TriangleCover_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

namespace {

using Point = zm_PlanePoint;
using Triangle = std::array<int32_t, 3>;

// The points' own coordinates but along the axis the normal is most along,
// in the order that keeps a ring running counter-clockwise about the normal
// counter-clockwise in the plane: exact, and for a bent face the plane in
// which its tessellation is decided.
std::vector<Point> projected(const std::vector<zm_Vector>& points, const zm_Vector& normal) {
  const double n[3] = {normal.x, normal.y, normal.z};
  const int along = std::fabs(n[0]) >= std::fabs(n[1]) && std::fabs(n[0]) >= std::fabs(n[2]) ? 0
                    : std::fabs(n[1]) >= std::fabs(n[2])                                   ? 1
                                                                                            : 2;
  int u = (along + 1) % 3, v = (along + 2) % 3;
  if (n[along] < 0) std::swap(u, v);
  std::vector<Point> plane;
  for (const zm_Vector& p : points) {
    const double c[3] = {p.x, p.y, p.z};
    plane.push_back({c[u], c[v]});
  }
  return plane;
}

// Whether one of the triangles lies, touching allowed, outside a line
// through a side of the other: then their insides are apart.
bool separatedBySideOf(const Point s[3], const Point t[3]) {
  for (int i = 0; i < 3; ++i) {
    bool allOutside = true;
    for (int j = 0; j < 3 && allOutside; ++j) {
      allOutside = zm_Orientation(s[i], s[(i + 1) % 3], t[j]) <= 0;
    }
    if (allOutside) return true;
  }
  return false;
}

// Two convex figures share no inside point exactly when a side's line of
// one of them separates them.
bool insidesMeet(const Point s[3], const Point t[3]) {
  return !separatedBySideOf(s, t) && !separatedBySideOf(t, s);
}

struct Box {
  double x0, x1, y0, y1;
};

std::string overlapFault(const std::vector<Point>& p, const std::vector<Triangle>& triangles) {
  std::vector<Box> boxes;
  std::vector<std::size_t> order;
  for (const Triangle& t : triangles) {
    const Point& a = p[t[0]];
    const Point& b = p[t[1]];
    const Point& c = p[t[2]];
    boxes.push_back({std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}),
                     std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y})});
    order.push_back(order.size());
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t i, std::size_t j) { return boxes[i].x0 < boxes[j].x0; });
  std::vector<std::size_t> active;
  for (const std::size_t i : order) {
    const Box& box = boxes[i];
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](std::size_t j) { return boxes[j].x1 < box.x0; }),
                 active.end());
    const Point s[3] = {p[triangles[i][0]], p[triangles[i][1]], p[triangles[i][2]]};
    for (const std::size_t j : active) {
      if (boxes[j].y1 < box.y0 || box.y1 < boxes[j].y0) continue;
      const Point t[3] = {p[triangles[j][0]], p[triangles[j][1]], p[triangles[j][2]]};
      if (insidesMeet(s, t)) {
        return "triangles " + std::to_string(j) + " and " + std::to_string(i) + " overlap";
      }
    }
    active.push_back(i);
  }
  return "";
}

// Each directed edge counted +1, its reverse -1; what is left must be the
// outline's edges, each +1.
std::string boundaryFault(std::size_t corners, const std::vector<Triangle>& triangles) {
  std::map<std::pair<int32_t, int32_t>, int> count;
  const auto add = [&](int32_t a, int32_t b, int times) {
    if (a < b) {
      count[{a, b}] += times;
    } else {
      count[{b, a}] -= times;
    }
  };
  for (const Triangle& t : triangles) {
    for (int i = 0; i < 3; ++i) add(t[i], t[(i + 1) % 3], 1);
  }
  const auto n = static_cast<int32_t>(corners);
  for (int32_t k = 0; k < n; ++k) add(k, (k + 1) % n, -1);
  for (const auto& [edge, times] : count) {
    if (times != 0) {
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) +
             " is left over " + std::to_string(times) + " times";
    }
  }
  return "";
}

}  // namespace

std::string zm_TriangleCoverFault(zm_Loop& loop, const std::vector<zm_Vector>& points) {
  if (!loop.isTesselated() || loop.getNormal() == nullptr) return "not tessellated";
  const std::vector<int32_t>& indices = loop.getTessIndices();
  if (indices.size() != 3 * (points.size() - 2)) {
    return std::to_string(indices.size() / 3) + " triangles for " +
           std::to_string(points.size()) + " corners";
  }
  const std::vector<Point> p = projected(points, *loop.getNormal());
  std::vector<Triangle> all, withArea;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const Triangle t{indices[i], indices[i + 1], indices[i + 2]};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
      return "triangle " + std::to_string(i / 3) + " repeats a corner";
    }
    all.push_back(t);
    const int turn = zm_Orientation(p[t[0]], p[t[1]], p[t[2]]);
    if (turn == 0) {
      continue;
    }
    if (turn < 0) {
      return "triangle " + std::to_string(i / 3) + " is turned against the normal";
    }
    withArea.push_back(t);
  }
  const std::string boundary = boundaryFault(points.size(), all);
  return boundary.empty() ? overlapFault(p, withArea) : boundary;
}
