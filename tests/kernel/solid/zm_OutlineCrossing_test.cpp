// Outlines that cross themselves told from those that only touch
// themselves, also where the outline passes through one place many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/solid/zm_OutlineCrossing.h"
#include "kernel/solid/zm_WeakSimplicity_support.h"

namespace {

using Points = std::vector<zm_PlanePoint>;

zm_PlanePoint polar(double r, double angle) { return {r * std::cos(angle), r * std::sin(angle)}; }

// Triangular petals from the origin, which every petal passes through.
Points flower(int petals) {
  Points points;
  for (int k = 0; k < petals; ++k) {
    const double angle = 2.0 * M_PI * k / petals, width = 2.0 * M_PI / petals;
    points.push_back({0, 0});
    points.push_back(polar(100, angle + 0.1 * width));
    points.push_back(polar(100, angle + 0.6 * width));
  }
  return points;
}

// A square with square holes, each reached from the bottom side by a
// bridge run up and back down.
Points bridgedHoles(int holes) {
  Points points{{0, 0}};
  for (int k = 0; k < holes; ++k) {
    const double x = 2.0 * k + 0.5;
    for (const zm_PlanePoint& p : Points{{x, 0}, {x, 0.5}, {x, 1.5}, {x + 1, 1.5}, {x + 1, 0.5}, {x, 0.5}}) {
      points.push_back(p);
    }
    points.push_back({x, 0});
  }
  points.push_back({2.0 * holes + 1, 0});
  points.push_back({2.0 * holes + 1, 2});
  points.push_back({0, 2});
  return points;
}

// Triangular petals from the origin, petal k between the directions k / m
// and (k + 1) / m of a turn, out to radius 100 on its first side and 50 on
// its second, so that neighbours touch along a side; visited in order but
// for petals i and j, which trade places. Then the passes through the origin
// cross there (between four directions no two of them share) and nowhere
// else, among passes of which most share a direction with another.
Points petalsCrossingAtTheCentre(int petals, int i, int j) {
  Points points;
  for (int v = 0; v < petals; ++v) {
    const int k = v == i ? j : v == j ? i : v;
    points.push_back({0, 0});
    points.push_back(polar(100, 2.0 * M_PI * k / petals));
    points.push_back(polar(50, 2.0 * M_PI * (k + 1) / petals));
  }
  return points;
}

// A square with a square hole reached from its bottom side by a bridge run
// up and back down, divided into `pieces` edges each way.
Points finelyBridgedHole(int pieces) {
  Points points{{0, 0}};
  for (int k = 0; k <= pieces; ++k) points.push_back({5, 6.0 * k / pieces});
  for (const zm_PlanePoint& p : Points{{4, 6}, {4, 8}, {6, 8}, {6, 6}}) points.push_back(p);
  for (int k = pieces; k >= 0; --k) points.push_back({5, 6.0 * k / pieces});
  for (const zm_PlanePoint& p : Points{{10, 0}, {10, 10}, {0, 10}}) points.push_back(p);
  return points;
}

struct Case {
  std::string what;
  Points points;
  bool crosses;
};

// The same question answered the slow way, place by place and edge pair by
// edge pair, for outlines of a few corners.
bool lexBefore(const zm_PlanePoint& a, const zm_PlanePoint& b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

bool strictlyInside(const zm_PlanePoint& a, const zm_PlanePoint& x, const zm_PlanePoint& b) {
  return zm_Orientation(a, b, x) == 0 && (lexBefore(a, x) ? lexBefore(x, b) : lexBefore(b, x) && lexBefore(x, a));
}

struct Ray {
  zm_PlanePoint toward;
  int pass;
};

// Whether two of the passes through place x (each a pair of rays, the way
// in and the way out) cross there: their rays alternate round x. Passes
// with a direction in common only touch.
bool passesCross(const zm_PlanePoint& x, std::vector<Ray> rays) {
  const auto upper = [&](const zm_PlanePoint& q) { return lexBefore(x, q); };
  const auto same = [&](const Ray& a, const Ray& b) {
    return zm_Orientation(x, a.toward, b.toward) == 0 && upper(a.toward) == upper(b.toward);
  };
  std::sort(rays.begin(), rays.end(), [&](const Ray& a, const Ray& b) {
    if (upper(a.toward) != upper(b.toward)) return upper(a.toward);
    return zm_Orientation(x, a.toward, b.toward) > 0;
  });
  for (std::size_t a1 = 0; a1 < rays.size(); ++a1) {
    for (std::size_t a2 = a1 + 1; a2 < rays.size(); ++a2) {
      if (rays[a2].pass != rays[a1].pass) continue;
      for (std::size_t b1 = a1 + 1; b1 < a2; ++b1) {
        for (std::size_t b2 = a2 + 1; b2 < rays.size(); ++b2) {
          if (rays[b2].pass != rays[b1].pass || rays[b1].pass == rays[a1].pass) continue;
          if (!same(rays[a1], rays[b1]) && !same(rays[a1], rays[b2]) && !same(rays[a2], rays[b1]) &&
              !same(rays[a2], rays[b2])) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

bool crossesSlowly(const Points& p) {
  const std::size_t n = p.size();
  const auto at = [&](std::size_t k) { return p[k % n]; };
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (zm_Orientation(at(i), at(i + 1), at(j)) * zm_Orientation(at(i), at(i + 1), at(j + 1)) < 0 &&
          zm_Orientation(at(j), at(j + 1), at(i)) * zm_Orientation(at(j), at(j + 1), at(i + 1)) < 0) {
        return true;
      }
    }
  }
  for (const zm_PlanePoint& x : p) {
    std::vector<Ray> rays;
    for (std::size_t k = 0; k < n; ++k) {
      if (at(k) == x) {
        rays.push_back({at(k + n - 1), static_cast<int>(2 * k)});
        rays.push_back({at(k + 1), static_cast<int>(2 * k)});
      } else if (strictlyInside(at(k), x, at(k + 1))) {
        rays.push_back({at(k), static_cast<int>(2 * k + 1)});
        rays.push_back({at(k + 1), static_cast<int>(2 * k + 1)});
      }
    }
    if (rays.size() > 2 && passesCross(x, rays)) return true;
  }
  return false;
}

std::vector<zm_RationalPoint> rational(const Points& p) {
  std::vector<zm_RationalPoint> exact;
  for (const zm_PlanePoint& q : p) exact.push_back({mpq_class(q.x), mpq_class(q.y)});
  return exact;
}

// Whether the outline's area vector does not vanish. Those that enclose no
// area are not checked against the reference: no normal, no triangles.
bool enclosesArea(const Points& p) {
  mpq_class twice = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const zm_PlanePoint& a = p[k];
    const zm_PlanePoint& b = p[(k + 1) % p.size()];
    twice += mpq_class(a.x) * mpq_class(b.y) - mpq_class(b.x) * mpq_class(a.y);
  }
  return twice != 0;
}

// Small outlines on a coarse lattice, where corners meet, edges overlap and
// corners fall on other edges all the time. The slow way leaves passes
// with a direction in common touching; the sweep orders them by where they
// part, which finds more crossings, each of them one that the outline
// cannot be moved apart from (checked on the smaller outlines).
TEST(OutlineCrossing, AgreesWithEveryPlaceAndEdgePairOnSmallLatticeOutlines) {
  uint64_t state = 7;
  const auto draw = [&](int below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(below));
  };
  int crossing = 0, crossingAlongRuns = 0;
  for (int round = 0; round < 200000; ++round) {
    const bool large = round % 100 == 0;
    const int n = 4 + draw(large ? 200 : round % 10 == 0 ? 24 : 7);
    const int side = 3 + draw(large ? 12 : 4);
    Points p;
    while (static_cast<int>(p.size()) < n) {
      const zm_PlanePoint q{static_cast<double>(draw(side)), static_cast<double>(draw(side))};
      if (p.empty() || !(q == p.back())) p.push_back(q);
    }
    if (p.back() == p.front()) continue;
    const bool expected = crossesSlowly(p);
    crossing += expected ? 1 : 0;
    const bool crosses = zm_OutlineCrossesItself(p);
    if (crosses == expected) continue;
    std::string text;
    for (const zm_PlanePoint& q : p) text += " (" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
    if (expected) FAIL() << "outline" << text << " should cross itself";
    // Passes along a shared run, put in order by where they part.
    ++crossingAlongRuns;
    if (p.size() <= 12 && enclosesArea(p) && zm_IsWeaklySimple(rational(p))) {
      FAIL() << "outline" << text << " should not cross itself";
    }
  }
  EXPECT_GT(crossing, 1000);
  EXPECT_GT(crossingAlongRuns, 100);
}

TEST(OutlineCrossing, TellsCrossingFromTouching) {
  const std::vector<Case> cases{
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
      {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
      {"figure eight through a corner given twice",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {0, -2}, {-2, -2}, {-2, 0}},
       true},
      {"two squares touching at a corner given twice",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {-2, 0}, {-2, -2}, {0, -2}},
       false},
      {"corner on another edge, passing through it",
       {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 0}, {2, -2}, {0, -2}},
       true},
      {"corner on another edge, touching it", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, false},
      {"edges crossing at a corner of neither", {{0, 0}, {4, 0}, {0, 4}, {4, 4}}, true},
      {"flower of 4 petals", flower(4), false},
      {"flower of 30,000 petals", flower(30000), false},
      {"square with 5,000 bridged holes", bridgedHoles(5000), false},
      {"square with a hole bridged by 40,000 edges each way", finelyBridgedHole(40000), false},
      {"9 petals touching along their sides", petalsCrossingAtTheCentre(9, 0, 0), false},
      {"9 petals crossing at the centre", petalsCrossingAtTheCentre(9, 2, 6), true},
      {"40 petals crossing at the centre", petalsCrossingAtTheCentre(40, 5, 30), true},
      {"30,000 petals crossing at the centre", petalsCrossingAtTheCentre(30000, 100, 20000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zm_OutlineCrossesItself(c.points), c.crosses);
  }
}

}  // namespace
