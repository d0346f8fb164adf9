// Outlines that touch themselves without crossing (a hair out of a corner,
// a slit into the inside, a notch whose tip lies on an edge) must be cut
// into triangles that cover them exactly, in every rotation and mirror;
// outlines that cross themselves, however narrowly, must be refused. And a ring whose corner vectors cancel has the
// direction of its area vector for its normal, when that has one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_LoopRing_support.h"
#include "kernel/solid/zm_TriangleCover_support.h"

namespace {

using Points = std::vector<zm_Vector>;
using Outline = std::vector<std::pair<double, double>>;

const std::vector<std::string> tesselateError{
    "zm_Loop::MakeTesselateData -- ErrorCode 1\nTesselate Error"};

enum class Expect { covered, refused };

struct Case {
  std::string what;
  Points points;
  Expect expect;
};

Points flat(const Outline& outline) {
  Points points;
  for (const auto& [x, y] : outline) points.push_back({x, y, 0});
  return points;
}

// Every cyclic rotation of the outline, as given and mirrored.
std::vector<Case> rotationsAndMirrors(const std::string& what, const Outline& outline, Expect expect) {
  std::vector<Case> cases;
  for (const bool mirrored : {false, true}) {
    for (std::size_t start = 0; start < outline.size(); ++start) {
      Outline turned;
      for (std::size_t k = 0; k < outline.size(); ++k) {
        const auto [x, y] = outline[(start + k) % outline.size()];
        turned.push_back({mirrored ? -x : x, y});
      }
      cases.push_back({what + (mirrored ? ", mirrored" : "") + ", from corner " + std::to_string(start),
                       flat(turned), expect});
    }
  }
  return cases;
}

// A draw from [0, 1) of a fixed sequence.
double draw(uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(state >> 11) / 9007199254740992.0;
}

// A 4 x 3 box with a notch from its top edge whose tip lies on the slanted
// bottom edge from (0, 0) to (4, 1), scaled by a factor, or the next double
// below it, across the edge. Scaled by any factor, the tip and the edge's
// ends stay exactly on one line (each is the factor times a power of two).
// The notch lies in the plane x = 0, y = 0 or z = 0.
Points notch(double scale, bool across, int plane) {
  const double tip = across ? std::nextafter(0.5 * scale, 0.0) : 0.5 * scale;
  const Outline outline{{0, 0}, {4 * scale, scale}, {4 * scale, 3 * scale}, {2.5 * scale, 3 * scale},
                        {2 * scale, tip}, {1.5 * scale, 3 * scale}, {0, 3 * scale}};
  Points points;
  for (const auto& [u, v] : outline) {
    points.push_back(plane == 0 ? zm_Vector(u, v, 0) : plane == 1 ? zm_Vector(0, u, v) : zm_Vector(v, 0, u));
  }
  return points;
}

std::vector<Case> notchesUnderScalings() {
  std::vector<Case> cases;
  uint64_t state = 7;
  for (int k = 0; k < 60; ++k) {
    const double scale = std::pow(10.0, -6.0 + 12.0 * draw(state));
    const std::string by = " scaled by " + std::to_string(scale) + " in plane " + std::to_string(k % 3);
    cases.push_back({"notch with its tip on the edge" + by, notch(scale, false, k % 3), Expect::covered});
    cases.push_back({"notch one ulp across the edge" + by, notch(scale, true, k % 3), Expect::refused});
  }
  return cases;
}

std::vector<Case> fixtures() {
  std::vector<Case> cases;
  const auto add = [&cases](const std::vector<Case>& more) { cases.insert(cases.end(), more.begin(), more.end()); };
  add(rotationsAndMirrors("hair bent at a corner",
                          {{1, 1}, {2, 1}, {3, 0}, {4, 0}, {3, 0}, {2, 1}, {1, 1}, {-2, 0}, {-3, 0}},
                          Expect::covered));
  add(rotationsAndMirrors("figure eight along a run back and forth",
                          {{1, 1}, {0, 0}, {2, 0}, {3, 3}, {0, 0}, {2, 0}, {0, 0}, {0, 2}},
                          Expect::refused));
  add(rotationsAndMirrors("square with a slit from its top edge",
                          {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 1}, {2, 4}, {0, 4}}, Expect::covered));
  add(rotationsAndMirrors("triangle with a slit along its edge",
                          {{0, 0}, {2, 3}, {1, 2}, {2, 3}, {0, 1}}, Expect::covered));
  add(rotationsAndMirrors("hexagon whose corner vectors cancel",
                          {{1, 2}, {0, 0}, {3, 3}, {6, 4}, {3, 4}, {0, 5}}, Expect::covered));
  add(notchesUnderScalings());
  return cases;
}

TEST(LoopTessellationTouching, TouchingOutlinesAreCoveredAndCrossingOnesRefused) {
  for (const Case& c : fixtures()) {
    SCOPED_TRACE(c.what);
    zm_DataBase store;
    zm_Loop* loop = zm_AddRing(store, c.points);
    zm_ReportCapture reports;
    if (c.expect == Expect::covered) {
      EXPECT_EQ(zm_TriangleCoverFault(*loop, c.points), "");
      EXPECT_TRUE(reports.texts().empty());
    } else {
      EXPECT_FALSE(loop->isTesselated());
      EXPECT_EQ(reports.texts(), tesselateError);
    }
  }
}

// A ring whose corner vectors sum to nothing, or are all zero, still has
// the direction of its area vector; one whose area vector vanishes as well
// (the bow-tie) has none.
TEST(LoopTessellationTouching, NormalFollowsTheAreaVectorWhenTheCornersCancel) {
  struct NormalCase {
    const char* what;
    Points points;
    double z;  // of the expected normal; 0 for none
  };
  const NormalCase cases[] = {
      {"hexagon", flat({{1, 2}, {0, 0}, {3, 3}, {6, 4}, {3, 4}, {0, 5}}), 1},
      {"hexagon reversed", flat({{0, 5}, {3, 4}, {6, 4}, {3, 3}, {0, 0}, {1, 2}}), -1},
      {"triangle, every corner twice", flat({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 1}}), 1},
      {"bow-tie", flat({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), 0},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.what);
    zm_DataBase store;
    zm_Loop* loop = zm_AddRing(store, c.points);
    zm_ReportCapture reports;
    const zm_Vector* normal = loop->getNormal();
    if (c.z == 0) {
      EXPECT_EQ(normal, nullptr);
      continue;
    }
    ASSERT_NE(normal, nullptr);
    EXPECT_DOUBLE_EQ(normal->x, 0.0);
    EXPECT_DOUBLE_EQ(normal->y, 0.0);
    EXPECT_DOUBLE_EQ(normal->z, c.z);
    EXPECT_TRUE(loop->isTesselated());
    EXPECT_TRUE(reports.texts().empty());
  }
}

}  // namespace
