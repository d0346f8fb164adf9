#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_LoopGeometry.h"
#include "kernel/solid/zm_LoopRing_support.h"

namespace {

using Texts = std::vector<std::string>;
using Points = std::vector<zm_Vector>;
using Triangles = std::vector<int32_t>;

// The point (x, y) of a plane: z = 0, or the plane x = y.
zm_Vector inPlane(const zm_Vector& p, bool diagonalPlane) {
  if (!diagonalPlane) {
    return p;
  }
  const double r = 1.0 / std::sqrt(2.0);
  return {p.x * r, p.x * r, p.y};
}

TEST(LoopTessellation, ExamplesInTwoPlanes) {
  struct Case {
    const char* what;
    Points points;
    zm_Vector normal;  // in the plane z = 0
    Triangles triangles;
  };
  const Case cases[] = {
      {"square, counter-clockwise", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1},
       {3, 0, 1, 3, 1, 2}},
      {"square, clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1},
       {3, 0, 1, 3, 1, 2}},
      // After an ear the walk goes on one corner further, so the next ear is
      // not cut from the same corner as the last.
      {"L-shaped hexagon",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
       {0, 0, 1},
       {0, 1, 2, 3, 4, 5, 0, 2, 3, 0, 3, 5}},
      {"notched pentagon", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}}, {0, 0, 1},
       {1, 2, 3, 3, 4, 0, 3, 0, 1}},
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}, {2, 0, 1}},
  };
  for (bool diagonalPlane : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (diagonalPlane ? " in x = y" : " in z = 0"));
      Points points;
      for (const zm_Vector& p : c.points) {
        points.push_back(inPlane(p, diagonalPlane));
      }
      zm_DataBase store;
      zm_Loop* loop = zm_AddRing(store, points);
      zm_ReportCapture reports;
      ASSERT_NE(loop->getNormal(), nullptr);
      const zm_Vector expectedNormal =
          diagonalPlane ? zm_Vector(c.normal.z, -c.normal.z, 0) * (1.0 / std::sqrt(2.0)) : c.normal;
      EXPECT_EQ(*loop->getNormal(), expectedNormal);
      EXPECT_TRUE(loop->isTesselated());
      EXPECT_EQ(loop->getTessIndices(), c.triangles);
      EXPECT_EQ(loop->getTessIndices().size(), 3 * (c.points.size() - 2));
      EXPECT_NEAR(zm_TrianglesArea(*loop), zm_RingArea(c.points), 1e-12);
      EXPECT_EQ(loop->getTessVertices().front(), loop->getOneH()->getV());
      EXPECT_TRUE(reports.texts().empty());
    }
  }
}

TEST(LoopTessellation, CollinearPointsHaveNoNormalUntilMoved) {
  zm_DataBase store;
  zm_Loop* loop = zm_AddRing(store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  zm_ReportCapture reports;
  EXPECT_EQ(loop->getNormal(), nullptr);
  EXPECT_EQ(loop->getNormal(), nullptr);  // no second report
  EXPECT_FALSE(loop->isTesselated());
  EXPECT_EQ(reports.texts(), (Texts{"zm_Loop::SetNormal -- ErrorCode 1\nNormal Undefined Error",
                                    "zm_Loop::getNormal -- ErrorCode 1\nNormal Vector Error."}));
  loop->invalidate();  // nothing moved: still none, and reported again
  EXPECT_EQ(loop->getNormal(), nullptr);
  store.vertexById(2)->setPos({1, 1, 0});
  loop->invalidate();
  ASSERT_NE(loop->getNormal(), nullptr);
  EXPECT_EQ(*loop->getNormal(), zm_Vector(0, 0, -1));  // clockwise seen from +z
  EXPECT_TRUE(loop->isTesselated());
}

TEST(LoopTessellation, ABowTieHasNoNormalAndNoTriangles) {
  zm_DataBase store;
  zm_Loop* loop = zm_AddRing(store, {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}});
  zm_ReportCapture reports;
  loop->MakeTesselateData();
  EXPECT_TRUE(loop->getTessVertices().empty());
  EXPECT_TRUE(loop->getTessIndices().empty());
  EXPECT_FALSE(loop->isTesselated());
  EXPECT_EQ(reports.count(), 2u);
}

TEST(LoopTessellation, APolygonWithoutEarsIsDisabledUntilEnabledAgain) {
  // A pentagram: every diagonal between a corner's neighbours crosses an edge.
  Points star;
  for (int k = 0; k < 5; ++k) {
    const double angle = 2.0 * M_PI * (2 * k) / 5.0;
    star.push_back({std::cos(angle), std::sin(angle), 0});
  }
  zm_DataBase store;
  zm_Loop* loop = zm_AddRing(store, star);
  zm_ReportCapture reports;
  EXPECT_FALSE(loop->isTesselated());
  EXPECT_EQ(loop->getTessEnabled(), 0);
  EXPECT_TRUE(loop->getTessVertices().empty());
  EXPECT_FALSE(loop->isTesselated());
  EXPECT_EQ(reports.texts(), Texts{"zm_Loop::MakeTesselateData -- ErrorCode 1\nTesselate Error"});
  loop->setTessEnabled(1);
  EXPECT_FALSE(loop->isTesselated());
  EXPECT_EQ(reports.count(), 2u);
}

TEST(LoopTessellation, OpenAndShortRingsGetNoTriangles) {
  zm_DataBase store;
  zm_Loop* open = zm_AddRing(store, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
  open->getOneH()->getPH()->setNH(nullptr);
  zm_Loop* none = store.newLoop();
  zm_ReportCapture reports;
  EXPECT_FALSE(open->isTesselated());
  EXPECT_FALSE(none->isTesselated());
  EXPECT_EQ(reports.count(), 2u);  // each: no normal, reported once by getNormal
}

TEST(LoopGeometry, PointBetween) {
  const zm_Vector a(0, 0, 0), b(2, 0, 0);
  EXPECT_TRUE(zm_PointBetween(a, b, a, true));
  EXPECT_FALSE(zm_PointBetween(a, b, b, false));
  EXPECT_TRUE(zm_PointBetween(a, b, {1, 0, 0}, false));
  // Directions from p to the ends 1e-3 radians short of opposite.
  EXPECT_FALSE(zm_PointBetween(a, b, {1, std::tan(0.5e-3), 0}, false));
  EXPECT_FALSE(zm_PointBetween(a, b, {3, 0, 0}, false));
}

TEST(LoopGeometry, SegmentsCross) {
  struct Case {
    const char* what;
    zm_Vector a, b, c, d;
    bool withEnds, withoutEnds;
  };
  const Case cases[] = {
      {"an X", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, true},
      {"meeting at an end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, false},
      {"a T", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, false},
      {"apart", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false, false},
      {"skew", {0, 0, 0}, {2, 2, 0}, {0, 2, 1}, {2, 0, 1}, false, false},
      {"an X in the plane x = y", {0, 0, 0}, {2, 2, 2}, {0, 0, 2}, {2, 2, 0}, true, true},
      {"overlapping on one line", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, true, true},
      {"in line, apart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zm_SegmentsCross(c.a, c.b, c.c, c.d, true), c.withEnds);
    EXPECT_EQ(zm_SegmentsCross(c.a, c.b, c.c, c.d, false), c.withoutEnds);
  }
  EXPECT_TRUE(zm_SegmentsTouch({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}));
  EXPECT_TRUE(zm_LinesIntersect({0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {5, 2, 0}));
  EXPECT_FALSE(zm_LinesIntersect({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  EXPECT_TRUE(zm_PointsOnLine({0, 0, 0}, {1, 1, 1}, {3, 3, 3}));
}

TEST(LoopGeometry, DiagonalInCone) {
  const zm_Vector up(0, 0, 1);
  // Convex corner at the origin: arriving along +x, leaving along +y.
  EXPECT_TRUE(zm_DiagonalInCone({-1, 1, 0}, {1, 0, 0}, {0, 1, 0}, up) ||
              zm_DiagonalInCone({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, up));
  EXPECT_FALSE(zm_DiagonalInCone({1, -1, 0}, {1, 0, 0}, {0, 1, 0}, up));
  // Reflex corner: arriving along +x, leaving along -y.
  EXPECT_TRUE(zm_DiagonalInCone({1, 1, 0}, {1, 0, 0}, {0, -1, 0}, up));
}

}  // namespace

namespace {

// A star of n corners (n even) with alternating radii, and a circle.
Points starPoints(int n, double inner) {
  Points points;
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * M_PI * k / n;
    const double r = k % 2 == 0 ? 1.0 : inner;
    points.push_back({r * std::cos(angle), r * std::sin(angle), 0});
  }
  return points;
}

// Corners at the given radii around the origin, at even angles: a simple
// polygon, star-shaped about the origin.
Points ringPoints(const std::vector<double>& radii) {
  Points points;
  const auto n = static_cast<double>(radii.size());
  for (std::size_t k = 0; k < radii.size(); ++k) {
    const double angle = 2.0 * M_PI * static_cast<double>(k) / n;
    points.push_back({radii[k] * std::cos(angle), radii[k] * std::sin(angle), 0});
  }
  return points;
}

// Finely divided curves at any scale: a diagonal's shortened end lies so
// close to the neighbouring edge there that a test by direction taken at
// that end counts it as on the edge, and corners so flat that an absolute
// bound on the cross product counts none as convex.
TEST(LoopTessellation, FinelyDividedPolygonsAreCutAtAnyScale) {
  struct Case {
    const char* what;
    int corners;
    double inner;  // radius of every second corner, the others at 1
    double scale;
  };
  // Small enough and the loop has no normal: the corner cross products that
  // make it fall below the zero-length bound.
  const Case cases[] = {
      {"circle of 30,000 corners", 30000, 1.0, 100.0},
      {"circle of 30,000 corners", 30000, 1.0, 1e5},
      {"circle of 100,000 corners", 100000, 1.0, 100.0},
      {"star of 100,000 corners", 100000, 0.6, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(c.scale));
    std::vector<double> radii;
    for (int k = 0; k < c.corners; ++k) radii.push_back(c.scale * (k % 2 == 0 ? 1.0 : c.inner));
    const Points points = ringPoints(radii);
    zm_DataBase store;
    zm_Loop* loop = zm_AddRing(store, points);
    zm_ReportCapture reports;
    ASSERT_TRUE(loop->isTesselated());
    EXPECT_EQ(loop->getTessIndices().size(), 3 * (points.size() - 2));
    EXPECT_NEAR(zm_TrianglesArea(*loop), zm_RingArea(points), 1e-9 * zm_RingArea(points));
    EXPECT_TRUE(reports.texts().empty());
  }
}

// A circle whose corners lie at random up to an edge's length in or out:
// about every second corner reflex, ears of many shapes.
Points raggedPoints(int n, uint64_t state) {
  std::vector<double> radii;
  for (int k = 0; k < n; ++k) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double random = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    radii.push_back(100.0 + 2.0 * M_PI * 100.0 / n * (2.0 * random - 1.0));
  }
  return ringPoints(radii);
}

TEST(LoopTessellation, ARaggedPolygonOfManyCornersIsCoveredExactly) {
  const Points points = raggedPoints(100000, 12345);
  zm_DataBase store;
  zm_Loop* loop = zm_AddRing(store, points);
  ASSERT_TRUE(loop->isTesselated());
  EXPECT_EQ(loop->getTessIndices().size(), 3 * (points.size() - 2));
  EXPECT_NEAR(zm_TrianglesArea(*loop), zm_RingArea(points), 1e-9 * zm_RingArea(points));
}

Triangles trianglesOf(const Points& points) {
  zm_DataBase store;
  zm_Loop* loop = zm_AddRing(store, points);
  loop->MakeTesselateData();
  return loop->getTessIndices();
}

// A thread keeps the working memory of tessellation from loop to loop, and
// gives it back after a very large one: the triangles of each loop are
// those it gets as the first loop of a thread of its own.
TEST(LoopTessellation, LoopsCutInTurnOnOneThreadGetTheirOwnTriangles) {
  const Points loops[] = {raggedPoints(2000, 1), raggedPoints(60, 2), raggedPoints(50000, 3),
                          raggedPoints(7, 4)};
  std::vector<Triangles> alone;
  for (const Points& points : loops) {
    std::thread([&] { alone.push_back(trianglesOf(points)); }).join();
    EXPECT_EQ(alone.back().size(), 3 * (points.size() - 2));
  }
  for (const int turn : {0, 1, 0, 2, 1, 3, 0, 2, 3}) {
    SCOPED_TRACE(turn);
    EXPECT_EQ(trianglesOf(loops[turn]), alone[turn]);
  }
}

TEST(LoopTessellation, LargePolygonsAreCoveredExactly) {
  for (const Points& points : {starPoints(400, 0.5), starPoints(400, 1.0), starPoints(60, 0.05)}) {
    for (bool diagonalPlane : {false, true}) {
      Points placed;
      for (const zm_Vector& p : points) {
        placed.push_back(inPlane(p, diagonalPlane));
      }
      zm_DataBase store;
      zm_Loop* loop = zm_AddRing(store, placed);
      ASSERT_TRUE(loop->isTesselated());
      EXPECT_EQ(loop->getTessIndices().size(), 3 * (points.size() - 2));
      EXPECT_NEAR(zm_TrianglesArea(*loop), zm_RingArea(points), 1e-9);
    }
  }
}

}  // namespace
