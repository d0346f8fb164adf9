#include "kernel/solid/zm_CornerTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// The tree narrows which corners an ear test looks at. Whatever it leaves
// out must be a corner the test would pass over: one outside the triangle,
// one at a place inside that another corner there already answered for,
// or one at a corner of the triangle none of whose edges lies in the
// triangle's angle there. Each case files corners of one kind of layout,
// links them in a ring, and then files, removes and relinks them at random
// while asking triangles, each answer checked against all the corners.
enum Layout { spread, clustered, coincident, collinear, lattice };

struct Case {
  const char* what;
  Layout layout;
  int corners;
};

std::vector<zm_PlanePoint> cornersOf(const Case& c, std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> small(0, 6);
  std::vector<zm_PlanePoint> points;
  for (int k = 0; k < c.corners; ++k) {
    switch (c.layout) {
      case spread: points.push_back({unit(random), unit(random)}); break;
      case clustered: {  // five clusters a millionth wide
        const double centre = static_cast<double>(k % 5) / 5.0;
        points.push_back({centre + 1e-6 * unit(random), centre * centre + 1e-6 * unit(random)});
        break;
      }
      case coincident: {  // three crowded places, and a few corners elsewhere
        const int place = k % 4;
        points.push_back(place == 3 ? zm_PlanePoint{unit(random), unit(random)}
                                    : zm_PlanePoint{0.25 * place, 0.5 - 0.25 * place});
        break;
      }
      case collinear: points.push_back({static_cast<double>(small(random)), 2.0 * small(random) + 1.0}); break;
      case lattice: points.push_back({static_cast<double>(small(random)), static_cast<double>(small(random))}); break;
    }
  }
  if (c.layout == collinear) {  // on the line y = 2x + 1
    for (zm_PlanePoint& q : points) q.y = 2.0 * q.x + 1.0;
  }
  return points;
}

int orientation(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c) {
  return zm_Orientation(a, b, c);
}

struct Ring {
  std::vector<zm_PlanePoint> p;
  std::vector<int32_t> prev, next;

  // Whether an edge of r runs from the triangle's corner t[i] into the
  // closed angle there.
  bool edgeInAngle(int32_t r, const zm_PlanePoint t[3], int i) const {
    const zm_PlanePoint& at = t[i];
    for (const int32_t to : {prev[r], next[r]}) {
      const zm_PlanePoint& q = p[to];
      if (!(q == at) && orientation(at, t[(i + 1) % 3], q) >= 0 && orientation(t[(i + 2) % 3], at, q) >= 0) {
        return true;
      }
    }
    return false;
  }

  // What the ear test looks for, as far as the tree is told: a corner in
  // the closed triangle at a place picked by `pick`, or one at a corner of
  // the triangle with an edge in its angle, picked by corner.
  bool wanted(int32_t r, const zm_PlanePoint t[3], uint64_t pick) const {
    const zm_PlanePoint& q = p[r];
    for (int i = 0; i < 3; ++i) {
      if (q == t[i]) {
        return edgeInAngle(r, t, i) && (static_cast<uint64_t>(r) * 0x9E3779B97F4A7C15ULL >> 60) <= pick;
      }
    }
    const auto placeHash = static_cast<uint64_t>(std::hash<double>()(q.x) * 31 + std::hash<double>()(q.y));
    return orientation(t[0], t[1], q) >= 0 && orientation(t[1], t[2], q) >= 0 &&
           orientation(t[2], t[0], q) >= 0 && (placeHash * 0x9E3779B97F4A7C15ULL >> 60) <= pick;
  }
};

// A counter-clockwise triangle with area: its corners mostly at corners of
// the ring, so that crowded places are often one of them.
bool drawTriangle(const Ring& ring, std::mt19937_64& random, zm_PlanePoint t[3]) {
  std::uniform_int_distribution<int32_t> anyCorner(0, static_cast<int32_t>(ring.p.size()) - 1);
  std::uniform_real_distribution<double> unit(-0.2, 1.2);
  for (int i = 0; i < 3; ++i) {
    t[i] = random() % 4 != 0 ? ring.p[anyCorner(random)] : zm_PlanePoint{unit(random), unit(random)};
  }
  const int turn = orientation(t[0], t[1], t[2]);
  if (turn < 0) std::swap(t[1], t[2]);
  return turn != 0;
}

class CornerTreeTest : public ::testing::TestWithParam<Case> {};

TEST_P(CornerTreeTest, AnswersAsEveryCornerWould) {
  const Case& c = GetParam();
  std::mt19937_64 random(11);
  Ring ring;
  ring.p = cornersOf(c, random);
  const auto n = static_cast<int32_t>(ring.p.size());
  std::vector<int32_t> cycle(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) cycle[k] = k;
  std::shuffle(cycle.begin(), cycle.end(), random);
  ring.prev.resize(n);
  ring.next.resize(n);
  for (int32_t k = 0; k < n; ++k) {
    ring.next[cycle[k]] = cycle[(k + 1) % n];
    ring.prev[cycle[(k + 1) % n]] = cycle[k];
  }
  std::vector<char> filed(static_cast<std::size_t>(n), 0);
  std::vector<int32_t> first;
  for (int32_t k = 0; k < n; ++k) {
    if (random() % 2 == 0) {
      filed[k] = 1;
      first.push_back(k);
    }
  }
  zm_CornerTree tree;
  tree.reset(ring.p, ring.prev, ring.next, first);
  std::uniform_int_distribution<int32_t> anyCorner(0, n - 1);
  int asked = 0, found = 0;
  for (int step = 0; step < 4000; ++step) {
    const int32_t k = anyCorner(random);
    switch (random() % 4) {
      case 0:  // filed or taken out
        filed[k] ? tree.remove(k) : tree.file(k);
        filed[k] = !filed[k];
        break;
      case 1:  // its edge out relinked to another corner
        if (filed[k]) {
          ring.next[k] = anyCorner(random);
          tree.moved(k);
        }
        break;
      default: {
        zm_PlanePoint t[3];
        if (!drawTriangle(ring, random, t)) break;
        const uint64_t pick = random() % 16;
        bool expected = false;
        for (int32_t r = 0; r < n; ++r) expected = expected || (filed[r] && ring.wanted(r, t, pick));
        bool offeredUnfiled = false;
        // Searched from any corner, near the triangle or not, or from the top.
        const int32_t near = random() % 4 == 0 ? -1 : anyCorner(random);
        const bool answer = tree.anyIn(t[0], t[1], t[2], near, [&](int32_t r) {
          offeredUnfiled = offeredUnfiled || !filed[r];
          return ring.wanted(r, t, pick);
        });
        ASSERT_FALSE(offeredUnfiled) << c.what << ", step " << step;
        ASSERT_EQ(answer, expected) << c.what << ", step " << step;
        ++asked;
        found += answer ? 1 : 0;
      }
    }
    for (int32_t r = 0; r < n; ++r) ASSERT_EQ(tree.isFiled(r), filed[r] != 0);
  }
  // Both answers were asked for many times.
  EXPECT_GT(found, asked / 20) << c.what;
  EXPECT_LT(found, asked - asked / 20) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Layouts, CornerTreeTest,
                         ::testing::Values(Case{"spread", spread, 300}, Case{"clustered", clustered, 300},
                                           Case{"coincident", coincident, 300},
                                           Case{"collinear", collinear, 200}, Case{"lattice", lattice, 300},
                                           Case{"few", spread, 3}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.what; });

}  // namespace
