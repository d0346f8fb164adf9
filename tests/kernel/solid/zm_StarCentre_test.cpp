// Finding a point that sees a whole outline: found for stars whose region
// of such points is tiny and far from the corners' mean, and for outlines
// through a corner that sees them (petals, a hair); never for an outline
// that winds twice, whose pockets round a corner come out of order, that
// has such points only inside its edges, or that has none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/solid/zm_StarCentre.h"

namespace {

using Points = std::vector<zm_PlanePoint>;

// n corners round (cx, cy) at evenly spaced angles, at radii drawn from
// [inner, 1] times `scale`; `rounds` times round.
Points star(int n, double inner, int rounds, double cx = 0.0, double cy = 0.0, double scale = 1.0) {
  Points p;
  uint64_t state = 7;
  for (int k = 0; k < n; ++k) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double r = inner + (1.0 - inner) * static_cast<double>(state >> 11) / 9007199254740992.0;
    const double angle = 2.0 * M_PI * rounds * k / n;
    p.push_back({cx + scale * r * std::cos(angle), cy + scale * r * std::sin(angle)});
  }
  return p;
}

// Triangular petals from the origin: every one passes through it. The
// petals `swap` and `swap` + 1 change places.
Points petals(int count, int swap = -1) {
  Points p;
  for (int k = 0; k < count; ++k) {
    const int petal = swap < 0 ? k : k == swap ? k + 1 : k == swap + 1 ? swap : k;
    const double a = 2.0 * M_PI * petal / count, b = 2.0 * M_PI * (petal + 0.5) / count;
    p.insert(p.end(), {{0, 0}, {std::cos(a), std::sin(a)}, {std::cos(b), std::sin(b)}});
  }
  return p;
}

// A C: 300 degrees of the band between radii 1 and 0.9.
Points band(int n) {
  Points p;
  for (int k = 0; k < n; ++k) p.push_back({std::cos(5.0 * k / n), std::sin(5.0 * k / n)});
  for (int k = n - 1; k >= 0; --k) p.push_back({0.9 * std::cos(5.0 * k / n), 0.9 * std::sin(5.0 * k / n)});
  return p;
}

struct Case {
  std::string name;
  Points outline;
  bool found;
};

TEST(StarCentre, FoundExactlyWhereEveryRayFromItMeetsTheOutlineOnce) {
  const Case cases[] = {
      {"random star, deep spikes, far from the origin", star(20000, 0.5, 1, 1e6, -3e5), true},
      {"random star, shallow spikes", star(999, 0.97, 1), true},
      {"random star, tiny", star(20000, 0.5, 1, 3e-200, 0.0, 1e-200), true},
      {"random star, huge", star(20000, 0.5, 1, 0.0, 0.0, 1e150), true},
      {"the same star going round twice", star(999, 0.97, 2), false},
      {"petals through one centre", petals(7), true},
      {"petals, two out of order", petals(7, 3), false},
      {"C band", band(500), false},
      {"square with a dent in each side", {{2, -2}, {1, 0}, {2, 2}, {0, 1}, {-2, 2}, {-1, 0}, {-2, -2}, {0, -1}}, true},
      {"dents meeting at the centre", {{2, -2}, {0, 0}, {2, 2}, {-2, 2}, {0, 0}, {-2, -2}}, true},
      {"dents crossing at the centre", {{2, -2}, {0, 0}, {-2, 2}, {2, 2}, {0, 0}, {-2, -2}}, false},
      {"a triangle with a hair out of a corner", {{0, 0}, {2, 0}, {1, 1}, {1, 2}, {1, 1}}, true},
      {"a hair out of an edge", {{0, 0}, {1, 0}, {1, -1}, {1, 0}, {2, 0}, {1, 2}}, true},
      {"a slit into a corner", {{0, 0}, {2, 0}, {1, 2}, {1, 1}, {1, 2}}, true},
  };
  for (const Case& c : cases) {
    zm_StarScratch scratch;
    zm_PlanePoint centre{0, 0};
    const bool found = zm_FindStarCentre(c.outline, scratch, centre);
    EXPECT_EQ(found, c.found) << c.name;
    if (found) {
      EXPECT_TRUE(zm_SeesWholeOutline(c.outline, centre)) << c.name;
    }
  }
}

TEST(StarCentre, APointInsideAnEdgeOrOutsideDoesNotSee) {
  const Points square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_TRUE(zm_SeesWholeOutline(square, {1, 1}));
  EXPECT_TRUE(zm_SeesWholeOutline(square, {0, 0}));    // a corner: a pocket of 3
  EXPECT_FALSE(zm_SeesWholeOutline(square, {1, 0}));   // on an edge
  EXPECT_FALSE(zm_SeesWholeOutline(square, {3, 1}));   // outside
  const Points clockwise{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  EXPECT_FALSE(zm_SeesWholeOutline(clockwise, {1, 1}));
  EXPECT_FALSE(zm_SeesWholeOutline(square, {NAN, 1}));
}

}  // namespace
