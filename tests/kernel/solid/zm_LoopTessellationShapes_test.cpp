// Simple polygons that are awkward to cut: repeated corners, long straight
// runs, thin bands, tiny and huge sizes, and outlines that touch themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_LoopRing_support.h"

namespace {

using Points = std::vector<zm_Vector>;

Points scaled(Points points, double factor) {
  for (zm_Vector& p : points) p = p * factor;
  return points;
}

Points square(double side) { return {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}}; }

// The points from a towards b, a included and b not, `steps` of them.
void appendRun(Points& points, const zm_Vector& a, const zm_Vector& b, int steps) {
  for (int k = 0; k < steps; ++k) points.push_back(a + (b - a) * (double(k) / steps));
}

// A rectangle with a corner at every step along its sides.
Points dividedRectangle(double width, double height, int alongWidth, int alongHeight) {
  Points points;
  appendRun(points, {0, 0, 0}, {width, 0, 0}, alongWidth);
  appendRun(points, {width, 0, 0}, {width, height, 0}, alongHeight);
  appendRun(points, {width, height, 0}, {0, height, 0}, alongWidth);
  appendRun(points, {0, height, 0}, {0, 0, 0}, alongHeight);
  return points;
}

Points circle(double radius, int corners) {
  Points points;
  for (int k = 0; k < corners; ++k) {
    const double angle = 2.0 * M_PI * k / corners;
    points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
  }
  return points;
}

// Thin teeth standing on a bar, counter-clockwise.
Points comb(int teeth, double toothWidth, double gap, double height) {
  const double pitch = toothWidth + gap;
  const double right = (teeth - 1) * pitch + toothWidth;
  Points points{{0, 0, 0}, {right, 0, 0}};
  for (int k = teeth - 1; k >= 0; --k) {
    const double x = k * pitch;
    points.push_back({x + toothWidth, height, 0});
    points.push_back({x, height, 0});
    if (k > 0) {
      points.push_back({x, 1, 0});
      points.push_back({x - gap, 1, 0});
    }
  }
  return points;
}

// A thin band along a spiral of several turns: out along the outer side,
// back along the inner one.
Points spiralBand(int cornersPerSide, double turns, double width) {
  Points outer, inner;
  for (int k = 0; k < cornersPerSide; ++k) {
    const double angle = 2.0 * M_PI * turns * k / (cornersPerSide - 1);
    const double r = 1.0 + angle / (2.0 * M_PI);
    outer.push_back({(r + width) * std::cos(angle), (r + width) * std::sin(angle), 0});
    inner.push_back({r * std::cos(angle), r * std::sin(angle), 0});
  }
  Points points = outer;
  points.insert(points.end(), inner.rbegin(), inner.rend());
  return points;
}

struct Shape {
  std::string what;
  Points points;
  int triangles;
};

std::vector<Shape> awkwardShapes() {
  std::vector<Shape> shapes;
  shapes.push_back({"square with a corner given twice", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2});
  shapes.push_back({"square with its first corner again last", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 2});
  shapes.push_back({"100 x 1 strip, a corner every unit", dividedRectangle(100, 1, 100, 1), 200});
  shapes.push_back({"50 x 1 strip, a corner every unit", dividedRectangle(50, 1, 50, 1), 100});
  shapes.push_back({"comb of 85 thin teeth", comb(85, 0.1, 1.0, 10.0), 0});
  shapes.push_back({"comb of 85 teeth", comb(85, 1.0, 1.0, 10.0), 0});
  shapes.push_back({"spiral band of 696 corners", spiralBand(348, 5.0, 0.002), 694});
  shapes.push_back({"3e-4 square", square(3e-4), 2});
  shapes.push_back({"1e-12 square", square(1e-12), 2});
  shapes.push_back({"unit square, 2,000 corners a side", dividedRectangle(1, 1, 2000, 2000), 7998});
  shapes.push_back({"circle of radius 1, 20,000 corners", circle(1, 20000), 19998});
  shapes.push_back({"L-shape at 1e100", scaled({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 1e100), 4});
  shapes.push_back({"L-shape at 1e300", scaled({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 1e300), 4});
  shapes.push_back({"vertex on its own edge", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {3, 2, 0}, {2, 0, 0}, {1, 2, 0}, {0, 2, 0}}, 5});
  shapes.push_back({"figure 8 through two coincident vertices", {{0, 0, 0}, {2, -1, 0}, {2, 1, 0}, {0, 0, 0}, {-2, 1, 0}, {-2, -1, 0}}, 4});
  shapes.push_back({"square with a square hole through a bridge",
                    {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {4, 4, 0}, {4, 6, 0}, {6, 6, 0}, {6, 4, 0}, {4, 4, 0}}, 8});
  for (Shape& shape : shapes) {
    if (shape.triangles == 0) shape.triangles = int(shape.points.size()) - 2;
  }
  return shapes;
}

// The largest coordinate, to judge areas relative to the shape's size.
double sizeOf(const Points& points) {
  double size = 0.0;
  for (const zm_Vector& p : points) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  return size;
}

// n - 2 triangles for n corners (a corner given twice in a row counted
// once), none turned over, together as large as the polygon: so they cover
// it, each place once.
void expectCovered(const Shape& shape) {
    zm_DataBase store;
    zm_Loop* loop = zm_AddRing(store, shape.points);
    zm_ReportCapture reports;
    ASSERT_TRUE(loop->isTesselated());
    EXPECT_EQ(loop->getTessIndices().size(), 3u * shape.triangles);
    ASSERT_NE(loop->getNormal(), nullptr);
    const zm_Vector normal = *loop->getNormal();
    const double size = sizeOf(shape.points);
    const Points unit = scaled(shape.points, 1.0 / size);
    const std::vector<int32_t>& t = loop->getTessIndices();
    double area = 0.0;
    int flipped = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const zm_Vector& a = unit[t[i]];
      const zm_Vector& b = unit[t[i + 1]];
      const zm_Vector& c = unit[t[i + 2]];
      const double signedArea = ((b - a) ^ (c - a)) * normal / 2.0;
      flipped += signedArea < -1e-15 ? 1 : 0;
      area += std::fabs(signedArea);
    }
    EXPECT_EQ(flipped, 0);
    EXPECT_NEAR(area, zm_RingArea(unit), 1e-9 * zm_RingArea(unit));
    EXPECT_TRUE(reports.texts().empty());
}

TEST(LoopTessellationShapes, EverySimplePolygonIsCoveredByItsTriangles) {
  for (const Shape& shape : awkwardShapes()) {
    SCOPED_TRACE(shape.what);
    expectCovered(shape);
  }
}

}  // namespace
