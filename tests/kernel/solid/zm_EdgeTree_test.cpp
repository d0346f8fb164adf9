#include "kernel/solid/zm_EdgeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

// The tree is a filter in front of the exact ear test: whatever it passes
// over must be an edge whose box misses the area asked about. These tests
// check that against every edge, for areas across the polygon and for
// areas that only graze an edge, where the boxes' rounding to floats is all
// that keeps the edge in.
struct Placement {
  const char* what;
  double scale;   // of the polygon, radius 1 at scale 1
  double offset;  // added to every coordinate
};

class Polygon {
 public:
  Polygon(const Placement& placement, int corners) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int k = 0; k < corners; ++k) {
      const double angle = 2.0 * M_PI * k / corners;
      const double r = placement.scale * (1.0 + jitter(random));
      points.push_back({placement.offset + r * std::cos(angle), placement.offset + r * std::sin(angle)});
      next.push_back((k + 1) % corners);
      prev.push_back((k + corners - 1) % corners);
    }
  }

  // Takes corner k out of the ring, as cutting an ear there does.
  void cut(int32_t k, zm_EdgeTree& tree) {
    const int32_t pv = prev[k];
    const int32_t nx = next[k];
    next[pv] = nx;
    prev[nx] = pv;
    next[k] = prev[k] = -1;
    tree.drop(k);
    tree.file(pv, nx);
  }

  std::vector<zm_PlanePoint> points;
  std::vector<int32_t> next;
  std::vector<int32_t> prev;
};

// Every edge still in the ring whose box meets the box around a, b and c is
// handed over, each once, with its end.
void expectAllMeetingFound(const Polygon& polygon, zm_EdgeTree& tree, const zm_PlanePoint& a,
                           const zm_PlanePoint& b, const zm_PlanePoint& c) {
  std::set<int32_t> found;
  tree.anyNear(a, b, c, [&](int32_t start, int32_t end) {
    EXPECT_EQ(end, polygon.next[start]);
    EXPECT_TRUE(found.insert(start).second) << "edge " << start << " twice";
    return false;
  });
  const double low[2] = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
  const double high[2] = {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
  for (std::size_t k = 0; k < polygon.points.size(); ++k) {
    const int32_t end = polygon.next[k];
    if (end < 0) {
      continue;
    }
    const zm_PlanePoint& s = polygon.points[k];
    const zm_PlanePoint& e = polygon.points[static_cast<std::size_t>(end)];
    if (std::max(s.x, e.x) >= low[0] && std::min(s.x, e.x) <= high[0] &&
        std::max(s.y, e.y) >= low[1] && std::min(s.y, e.y) <= high[1]) {
      EXPECT_EQ(found.count(static_cast<int32_t>(k)), 1u) << "edge " << k << " missed";
    }
  }
}

// Triangles of random corners, and slivers that reach an edge's box only at
// a point on one of its sides.
void checkQueries(const Polygon& polygon, zm_EdgeTree& tree, std::mt19937_64& random) {
  std::vector<int32_t> live;
  for (std::size_t k = 0; k < polygon.points.size(); ++k) {
    if (polygon.next[k] >= 0) {
      live.push_back(static_cast<int32_t>(k));
    }
  }
  std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
  for (int query = 0; query < 40; ++query) {
    const zm_PlanePoint& a = polygon.points[live[pick(random)]];
    const zm_PlanePoint& b = polygon.points[live[pick(random)]];
    const zm_PlanePoint& c = polygon.points[live[pick(random)]];
    expectAllMeetingFound(polygon, tree, a, b, c);
  }
  for (std::size_t n = 0; n < live.size(); n += 3) {
    const zm_PlanePoint& s = polygon.points[live[n]];
    const zm_PlanePoint& e = polygon.points[polygon.next[live[n]]];
    const zm_PlanePoint corner{std::max(s.x, e.x), std::min(s.y, e.y)};
    const zm_PlanePoint beyond{corner.x + 1.0, corner.y - 1.0};
    const zm_PlanePoint aside{corner.x + 1.0, corner.y};
    expectAllMeetingFound(polygon, tree, corner, beyond, aside);
  }
}

TEST(EdgeTree, HandsOverEveryEdgeWhoseBoxMeetsTheArea) {
  const Placement placements[] = {
      {"unit, at the origin", 1.0, 0.0},
      {"small, far out, where floats are coarse", 1e-3, 1e6},
      {"large, off the origin", 1e4, -3e4},
  };
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.what);
    Polygon polygon(placement, 120);
    zm_EdgeTree tree(polygon.points);
    tree.fileAll(polygon.next);
    std::mt19937_64 random(11);
    checkQueries(polygon, tree, random);
    // Cut every third corner, then every second of the rest: the boxes
    // widen in place at first, and the tree is built anew once more than
    // half its edges are gone.
    for (int32_t k = 0; k < 120; k += 3) {
      polygon.cut(k, tree);
    }
    checkQueries(polygon, tree, random);
    for (int32_t k = 1; k < 120; k += 6) {
      polygon.cut(k, tree);
    }
    checkQueries(polygon, tree, random);
  }
}

}  // namespace
