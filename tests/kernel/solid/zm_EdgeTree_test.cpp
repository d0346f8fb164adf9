#include "kernel/solid/zm_EdgeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel/solid/zm_LoopGeometry.h"

namespace {

// The tree is a filter in front of the exact touch test: whatever it passes
// over must be an edge that the exact test would not count. These tests
// check that against every edge, for segments across the polygon and for
// segments that end just off an edge, within the touch test's tolerance,
// where the boxes' margins and their rounding to floats are all that keep
// the edge in.
struct Placement {
  const char* what;
  double scale;     // of the polygon, radius 1 at scale 1
  double offset;    // added to every coordinate in the plane
  bool tiltedPlane; // the plane x = y instead of z = 0
};

class Polygon {
 public:
  Polygon(const Placement& placement, int corners) : placement_(placement) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int k = 0; k < corners; ++k) {
      const double angle = 2.0 * M_PI * k / corners;
      const double r = placement.scale * (1.0 + jitter(random));
      points.push_back(at(r * std::cos(angle), r * std::sin(angle)));
      next.push_back((k + 1) % corners);
      prev.push_back((k + corners - 1) % corners);
    }
  }

  zm_Vector at(double x, double y) const {
    x += placement_.offset;
    y += placement_.offset;
    if (!placement_.tiltedPlane) {
      return {x, y, 0};
    }
    const double r = 1.0 / std::sqrt(2.0);
    return {x * r, x * r, y};
  }

  zm_Vector normal() const {
    return placement_.tiltedPlane ? zm_Vector(1.0 / std::sqrt(2.0), -1.0 / std::sqrt(2.0), 0)
                                  : zm_Vector(0, 0, 1);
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

  std::vector<zm_Vector> points;
  std::vector<int32_t> next;
  std::vector<int32_t> prev;

 private:
  Placement placement_;
};

// Every edge still in the ring that touches segment ab, per the exact test,
// is handed to the search and passes mayTouch.
void expectAllTouchingFound(const Polygon& polygon, zm_EdgeTree& tree, const zm_Vector& a,
                            const zm_Vector& b, int32_t from) {
  std::set<int32_t> found;
  tree.anyNear(a, b, from, [&](int32_t start, int32_t end) {
    EXPECT_EQ(end, polygon.next[start]);
    EXPECT_TRUE(found.insert(start).second) << "edge " << start << " twice";
    return false;
  });
  for (std::size_t k = 0; k < polygon.points.size(); ++k) {
    const int32_t end = polygon.next[k];
    if (end < 0) {
      continue;
    }
    const zm_Vector& c = polygon.points[k];
    const zm_Vector& d = polygon.points[static_cast<std::size_t>(end)];
    if (zm_SegmentsTouch(a, b, c, d)) {
      EXPECT_EQ(found.count(static_cast<int32_t>(k)), 1u) << "edge " << k << " missed";
      EXPECT_TRUE(tree.mayTouch(a, b, c, d)) << "edge " << k;
    }
  }
}

// Chords between random corners, and segments from just off the middle of
// each edge (a third of the touch tolerance of 3.5e-5 of its length) to a
// corner across the polygon.
void checkQueries(const Polygon& polygon, zm_EdgeTree& tree, std::mt19937_64& random) {
  std::vector<int32_t> live;
  for (std::size_t k = 0; k < polygon.points.size(); ++k) {
    if (polygon.next[k] >= 0) {
      live.push_back(static_cast<int32_t>(k));
    }
  }
  std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
  for (int query = 0; query < 40; ++query) {
    const int32_t i = live[pick(random)];
    const int32_t j = live[pick(random)];
    if (i != j) {
      expectAllTouchingFound(polygon, tree, polygon.points[i], polygon.points[j], i);
    }
  }
  for (std::size_t n = 0; n < live.size(); n += 3) {
    const int32_t k = live[n];
    const zm_Vector& c = polygon.points[k];
    const zm_Vector& d = polygon.points[polygon.next[k]];
    zm_Vector side = (d - c) ^ polygon.normal();
    side.normalize();
    const zm_Vector across = polygon.points[live[(n + live.size() / 2) % live.size()]];
    // Off the middle, and off points near an end, where the touch test's
    // tolerance narrows (about 1.4e-4 f (1 - f) of the length at fraction f).
    const double offsets[][2] = {{0.5, 1.2e-5}, {0.1, 1.0e-5}, {0.9, 1.0e-5}, {0.01, 1.2e-6}};
    for (const auto& offset : offsets) {
      const zm_Vector nearEdge =
          c + (d - c) * offset[0] + side * (offset[1] * (d - c).length());
      // Far out, where doubles are coarse, a point that near an end may
      // fall outside the tolerance: only the middle must touch everywhere.
      if (offset[0] != 0.5 && !zm_SegmentsTouch(nearEdge, across, c, d)) continue;
      ASSERT_TRUE(zm_SegmentsTouch(nearEdge, across, c, d)) << offset[0];
      expectAllTouchingFound(polygon, tree, nearEdge, across, k);
      expectAllTouchingFound(polygon, tree, across, nearEdge, k);
    }
  }
}

TEST(EdgeTree, HandsOverEveryEdgeThatTouchesASegment) {
  const Placement placements[] = {
      {"unit, at the origin", 1.0, 0.0, false},
      {"unit, in the plane x = y", 1.0, 0.0, true},
      {"small, far out, where floats are coarse", 1e-3, 1e6, false},
      {"small, far out, in the plane x = y", 1e-3, 1e6, true},
      {"large, off the origin", 1e4, -3e4, false},
  };
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.what);
    Polygon polygon(placement, 120);
    zm_EdgeTree tree(polygon.points, polygon.normal());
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

// A star of long, fine spikes: the diagonal across the foot of each spike
// lies among the feet of its neighbours and far from the middles of their
// long edges, so the tree should hand over only the few edges beside it,
// however long the spikes and however many.
TEST(EdgeTree, DiagonalsAtTheFeetOfFineSpikesMeetOnlyTheEdgesBesideThem) {
  constexpr int corners = 20000;
  std::vector<zm_Vector> points;
  std::vector<int32_t> next;
  for (int k = 0; k < corners; ++k) {
    const double angle = 2.0 * M_PI * k / corners;
    const double r = k % 2 == 0 ? 1000.0 : 1.0;  // tips at even corners
    points.emplace_back(r * std::cos(angle), r * std::sin(angle), 0.0);
    next.push_back((k + 1) % corners);
  }
  zm_EdgeTree tree(points, zm_Vector(0, 0, 1));
  tree.fileAll(next);
  std::size_t handedOver = 0;
  std::size_t most = 0;
  for (int32_t tip = 0; tip < corners; tip += 2) {
    const int32_t before = (tip + corners - 1) % corners;
    const int32_t after = tip + 1;
    const zm_Vector along = points[after] - points[before];
    std::size_t here = 0;
    tree.anyNear(points[before] + 0.0001 * along, points[after] - 0.0001 * along, before,
                 [&](int32_t, int32_t) {
                   ++here;
                   return false;
                 });
    handedOver += here;
    most = std::max(most, here);
  }
  EXPECT_LE(handedOver, 6u * corners / 2);
  EXPECT_LE(most, 12u);
}

}  // namespace
