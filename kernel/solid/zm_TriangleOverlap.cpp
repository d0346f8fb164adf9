#include "kernel/solid/zm_TriangleOverlap.h"

#include <algorithm>

namespace {

using Point = zm_PlanePoint;

// Whether the line through a side of s has all of t on its outer side or
// on it: then their insides are apart.
bool sideSeparates(const Point s[3], const Point t[3]) {
  for (int i = 0; i < 3; ++i) {
    bool outside = true;
    for (int j = 0; j < 3 && outside; ++j) {
      outside = zm_Orientation(s[i], s[(i + 1) % 3], t[j]) <= 0;
    }
    if (outside) return true;
  }
  return false;
}

struct Box {
  double left, right, bottom, top;
};

}  // namespace

// Two convex figures share no inside point exactly when a line through a
// side of one of them separates them.
bool zm_TrianglesOverlap(const std::vector<zm_PlanePoint>& p, const std::vector<int32_t>& triangles) {
  std::vector<std::size_t> withArea;
  std::vector<Box> boxes;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Point& a = p[triangles[t]];
    const Point& b = p[triangles[t + 1]];
    const Point& c = p[triangles[t + 2]];
    if (zm_Orientation(a, b, c) != 0) {
      withArea.push_back(t);
    }
    boxes.push_back({std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                     std::max({a.y, b.y, c.y})});
  }
  std::sort(withArea.begin(), withArea.end(),
            [&](std::size_t s, std::size_t t) { return boxes[s / 3].left < boxes[t / 3].left; });
  std::vector<std::size_t> active;
  for (const std::size_t t : withArea) {
    const Box& box = boxes[t / 3];
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](std::size_t s) { return boxes[s / 3].right <= box.left; }),
                 active.end());
    const Point tt[3] = {p[triangles[t]], p[triangles[t + 1]], p[triangles[t + 2]]};
    for (const std::size_t s : active) {
      const Box& other = boxes[s / 3];
      if (other.top <= box.bottom || box.top <= other.bottom) continue;
      const Point ss[3] = {p[triangles[s]], p[triangles[s + 1]], p[triangles[s + 2]]};
      if (!sideSeparates(ss, tt) && !sideSeparates(tt, ss)) return true;
    }
    active.push_back(t);
  }
  return false;
}
