// Faces that are simple polygons in their own plane but hard to cut: bent
// out of it a little, very thin, thin bands divided finely, or touching
// themselves at shared corners or on their own edges. Each must
// come out as triangles that cover it exactly (zm_TriangleCoverFault). And
// outlines that cross themselves yet turn round once in all, which must be
// refused as they are not simple polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_LoopRing_support.h"
#include "kernel/solid/zm_TriangleCover_support.h"

namespace {

using Points = std::vector<zm_Vector>;

// The point (x, y) of the plane z = 0 turned about two axes and moved far
// from the origin, h above it along its normal.
zm_Vector tilted(double x, double y, double h) {
  const double c1 = std::cos(0.7), s1 = std::sin(0.7), c2 = std::cos(0.4), s2 = std::sin(0.4);
  const zm_Vector p(x, y * c1 - h * s1, y * s1 + h * c1);
  return zm_Vector(p.x * c2 + p.z * s2, p.y, -p.x * s2 + p.z * c2) + zm_Vector(1e3, -2e3, 5e2);
}

// A plane outline in the tilted plane, every second corner lifted out of it
// by `bend` times the outline's width, alternately up and down.
Points bent(const std::vector<std::pair<double, double>>& outline, double bend) {
  double width = 0.0;
  for (const auto& [x, y] : outline) width = std::max({width, std::fabs(x), std::fabs(y)});
  Points points;
  for (std::size_t k = 0; k < outline.size(); ++k) {
    const double lift = k % 2 == 0 ? 0.0 : (k % 4 == 1 ? bend : -bend) * width;
    points.push_back(tilted(outline[k].first, outline[k].second, lift));
  }
  return points;
}

std::vector<std::pair<double, double>> stairs(int steps) {
  std::vector<std::pair<double, double>> outline{{0, 0}, {steps, 0}};
  for (int k = 1; k < steps; ++k) {
    outline.push_back({steps - k + 1, k});
    outline.push_back({steps - k, k});
  }
  outline.push_back({1, steps});
  outline.push_back({0, steps});
  return outline;
}

// A star of `corners` corners at random radii from 0.3 to 1, squashed to
// the given thickness, counter-clockwise.
Points thinStar(int corners, double thickness) {
  Points points;
  uint64_t state = 99;
  for (int k = 0; k < corners; ++k) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double r = 0.3 + 0.7 * static_cast<double>(state >> 11) / 9007199254740992.0;
    const double angle = 2.0 * M_PI * k / corners;
    points.push_back({r * std::cos(angle), thickness * r * std::sin(angle), 0});
  }
  return points;
}

// A band along a spiral: the outer arm at radius 1 + 0.02 k and angle
// 0.05 k, the inner arm 0.01 inside it, each of half the corners.
Points spiral(int corners) {
  Points outer, inner;
  for (int k = 0; k < corners / 2; ++k) {
    const double r = 1.0 + 0.02 * k, angle = 0.05 * k;
    outer.push_back({r * std::cos(angle), r * std::sin(angle), 0});
    inner.push_back({(r - 0.01) * std::cos(angle), (r - 0.01) * std::sin(angle), 0});
  }
  Points points(outer.rbegin(), outer.rend());
  points.insert(points.end(), inner.begin(), inner.end());
  return points;
}

// A slot bent round 300 degrees: the outer arc of radius 1 and the inner one
// `width` inside it, each of `perArc` corners, joined straight at the ends.
Points slot(int perArc, double width) {
  Points points;
  const double sweep = 300.0 / 180.0 * M_PI;
  for (int k = 0; k < perArc; ++k) {
    const double angle = sweep * k / (perArc - 1);
    points.push_back({std::cos(angle), std::sin(angle), 0});
  }
  for (int k = perArc - 1; k >= 0; --k) {
    const double angle = sweep * k / (perArc - 1);
    points.push_back({(1 - width) * std::cos(angle), (1 - width) * std::sin(angle), 0});
  }
  return points;
}

zm_Vector polar(double r, double angle) { return {r * std::cos(angle), r * std::sin(angle), 0}; }

// Triangular petals round the origin, each from the origin out to two
// corners at radius 100 and back: the outline touches itself at the origin
// once per petal.
Points flower(int petals) {
  Points points;
  for (int k = 0; k < petals; ++k) {
    const double angle = 2.0 * M_PI * k / petals, width = 2.0 * M_PI / petals;
    points.push_back({0, 0, 0});
    points.push_back(polar(100, angle + 0.1 * width));
    points.push_back(polar(100, angle + 0.6 * width));
  }
  return points;
}

// A star of tips at radius 100 and feet at 60, every second foot pulled
// to the centre, where the outline touches itself.
Points starWithFeetAtTheCentre(int corners) {
  Points points;
  for (int k = 0; k < corners; ++k) {
    points.push_back(k % 4 == 1 ? zm_Vector(0, 0, 0) : polar(k % 2 == 1 ? 60.0 : 100.0, 2.0 * M_PI * k / corners));
  }
  return points;
}

// A sawtooth over a bar whose valleys come down onto the bar's own bottom
// edge, touching it.
Points sawtoothOnItsBase(int teeth) {
  Points points{{0, -1, 0}, {double(teeth), -1, 0}, {double(teeth), 0, 0}};
  for (int t = teeth; t >= 1; --t) {
    if (t < teeth) points.push_back({double(t), -1, 0});
    points.push_back({t - 0.5, 1, 0});
  }
  points.push_back({0, 0, 0});
  return points;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

struct Case {
  std::string what;
  Points points;
};

std::vector<Case> hardFaces() {
  const std::vector<std::pair<double, double>> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<std::pair<double, double>> you{{0, 0}, {3, 0}, {3, 3}, {2, 3},
                                                    {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  std::vector<Case> cases;
  for (const double bend : {1e-3, 1e-5, 1e-7, 1e-9}) {
    const std::string by = " bent by " + number(bend);
    cases.push_back({"L" + by, bent(ell, bend)});
    cases.push_back({"U" + by, bent(you, bend)});
    cases.push_back({"16 stairs" + by, bent(stairs(7), bend)});
  }
  for (const double thickness : {1e-7, 1e-8, 1e-9}) {
    cases.push_back({"star squashed to " + number(thickness), thinStar(60, thickness)});
  }
  for (const int corners : {3138, 10000}) {
    cases.push_back({"spiral band of " + std::to_string(corners), spiral(corners)});
  }
  for (const double width : {1e-4, 1e-5}) {
    for (const int perArc : {1000, 5000}) {
      cases.push_back({"slot " + number(width) + " wide, " + std::to_string(perArc) + " a side",
                       slot(perArc, width)});
    }
  }
  for (const int petals : {3, 4, 100}) {
    cases.push_back({"flower of " + std::to_string(petals) + " petals", flower(petals)});
  }
  for (const int corners : {12, 16, 400}) {
    cases.push_back({"star of " + std::to_string(corners) + " with feet at the centre",
                     starWithFeetAtTheCentre(corners)});
  }
  cases.push_back({"sawtooth on its base", sawtoothOnItsBase(50)});
  return cases;
}

// Calls check(loop, reports) for each case's ring, the reports captured.
template <class Check>
void forEachRing(const std::vector<Case>& cases, Check check) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zm_DataBase store;
    zm_Loop* loop = zm_AddRing(store, c.points);
    zm_ReportCapture reports;
    check(*loop, c.points, reports);
  }
}

TEST(LoopTessellationKinds, BentThinAndFinelyDividedFacesAreCoveredExactly) {
  forEachRing(hardFaces(), [](zm_Loop& loop, const Points& points, zm_ReportCapture& reports) {
    EXPECT_EQ(zm_TriangleCoverFault(loop, points), "");
    EXPECT_TRUE(reports.texts().empty());
  });
}

// A 10 x 10 square whose bottom edge has two twisted notches of the given
// depth: one crossing out of the square and back (turning clockwise), one
// crossing into it (turning counter-clockwise), so that the outline still
// turns round once.
std::vector<std::pair<double, double>> twistedNotches(double depth) {
  const double d = depth;
  return {{0, 0}, {2, 0},  {2 + d, -d}, {2, -d},  {2 + d, 0}, {6, 0},
          {6 + d, d}, {6, d}, {6 + d, 0}, {10, 0}, {10, 10}, {0, 10}};
}

// A 10 x 10 square with a long thin notch from its bottom edge whose two
// sides cross twice, like a twisted ribbon.
std::vector<std::pair<double, double>> twistedSlit() {
  return {{0, 0}, {4, 0}, {6, 3}, {4, 6}, {5, 8}, {6, 6}, {4, 3}, {6, 0}, {10, 0}, {10, 10}, {0, 10}};
}

std::vector<Case> crossingFaces() {
  std::vector<Case> cases;
  for (const double depth : {2.0, 1e-6}) {
    Points flat;
    for (const auto& [x, y] : twistedNotches(depth)) flat.push_back({x, y, 0});
    cases.push_back({"square with twisted notches " + number(depth) + " deep", flat});
    const double bend = depth > 1.0 ? 1e-3 : 0.0;
    cases.push_back({"tilted square with twisted notches " + number(depth) + " deep, bent by " + number(bend),
                     bent(twistedNotches(depth), bend)});
  }
  Points slit;
  for (const auto& [x, y] : twistedSlit()) slit.push_back({x, y, 0});
  cases.push_back({"square with a twisted slit", slit});
  cases.push_back({"tilted square with a twisted slit", bent(twistedSlit(), 0.0)});
  return cases;
}

TEST(LoopTessellationKinds, OutlinesThatCrossThemselvesAreRefused) {
  forEachRing(crossingFaces(), [](zm_Loop& loop, const Points&, zm_ReportCapture& reports) {
    EXPECT_FALSE(loop.isTesselated());
    EXPECT_TRUE(loop.getTessIndices().empty());
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"zm_Loop::MakeTesselateData -- ErrorCode 1\nTesselate Error"});
  });
}

}  // namespace
