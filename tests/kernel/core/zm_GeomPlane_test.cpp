/*
 * Checks a plane held as a base point, two in-plane unit directions u and v, and a unit normal.
 * Planes are built from a normal, from three points or from two vectors, and then asked for
 * distances, parallel and vertical tests, and line crossings. Setters and crossing calls return
 * false when the input defines no answer, so the setup calls are asserted: otherwise a test would
 * go on with the default plane. The three-point setter differs from the others in leaving v
 * slanted against u.
 */
#include "kernel/core/zm_GeomPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Sine and cosine of 45 degrees, the x and y parts of the unit vector along (1, 1, 0).
const double halfRoot2 = std::sqrt(0.5);

void expectNear(const zm_Vector& actual, const zm_Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

// u, v and the normal are unit vectors and u x v points along the normal.
void expectRightHandedUnitFrame(const zm_GeomPlane& plane, const std::string& what) {
  EXPECT_NEAR(plane.getUVec().length(), 1.0, 1e-12) << what;
  EXPECT_NEAR(plane.getVVec().length(), 1.0, 1e-12) << what;
  EXPECT_NEAR(plane.getNormal().length(), 1.0, 1e-12) << what;
  // Between vectors, * is the dot product and ^ the cross product. A left-handed frame would pass
  // the length and angle checks but give the opposite normal on the next line.
  EXPECT_NEAR(plane.getUVec() * plane.getVVec(), 0.0, 1e-12) << what;
  expectNear(plane.getUVec() ^ plane.getVVec(), plane.getNormal(), what);
}

}  // namespace

TEST(zm_GeomPlane, DefaultIsTheXYPlaneWithTypeNone) {
  zm_GeomPlane plane;
  EXPECT_EQ(plane.getObjectType(), ZM_NONE);
  EXPECT_EQ(plane.getNormal(), zm_Vector(0, 0, 1));
  EXPECT_EQ(plane.getDist(), 0.0);
  // The result is base + 2u + 3v, which also shows that u runs along x and v along y.
  EXPECT_EQ(plane.getPos(2, 3), zm_Vector(2, 3, 0));
}

TEST(zm_GeomPlane, SetByNormalBuildsARightHandedFrame) {
  struct Case {
    zm_Vector normal, u, v, unitNormal;
  };
  // The length of the given normal does not matter. Turning it from +z to -z keeps u and flips v,
  // because (1, 0, 0) x (0, -1, 0) is (0, 0, -1) and the frame has to stay right-handed.
  const Case cases[] = {
      {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, -2}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    zm_GeomPlane plane;
    ASSERT_TRUE(plane.setByNormal(zm_Vector(1, 2, 3), c.normal));
    std::string what = "normal (" + std::to_string(c.normal.x) + ", " +
                       std::to_string(c.normal.y) + ", " + std::to_string(c.normal.z) + ")";
    expectNear(plane.getUVec(), c.u, what);
    expectNear(plane.getVVec(), c.v, what);
    expectNear(plane.getNormal(), c.unitNormal, what);
    expectRightHandedUnitFrame(plane, what);
  }
  // For a normal along no axis only the properties of the frame are checked, not a particular
  // choice of u and v.
  zm_GeomPlane slanted;
  ASSERT_TRUE(slanted.setByNormal(zm_Vector(0, 0, 0), zm_Vector(1, -2, 0.5)));
  expectRightHandedUnitFrame(slanted, "slanted");
}

TEST(zm_GeomPlane, SettersRefuseDegenerateInputAndKeepThePlane) {
  zm_GeomPlane plane;
  ASSERT_TRUE(plane.setByNormal(zm_Vector(0, 0, 4), zm_Vector(0, 1, 0)));
  const zm_Vector normal = plane.getNormal();
  // None of the three inputs yields a normal: the first is too short, the points lie on one line,
  // and the two vectors are opposite to each other.
  EXPECT_FALSE(plane.setByNormal(zm_Vector(1, 1, 1), zm_Vector(0, 0, 1e-7)));
  EXPECT_FALSE(plane.setBy3Points(zm_Vector(0, 0, 0), zm_Vector(1, 1, 1), zm_Vector(3, 3, 3)));
  EXPECT_FALSE(plane.setByVectors(zm_Vector(1, 1, 1), zm_Vector(1, 0, 0), zm_Vector(-2, 0, 0)));
  EXPECT_EQ(plane.getNormal(), normal);
  // The refused calls used other base points, so this catches a setter that stores the point
  // before it has checked the rest.
  EXPECT_EQ(plane.getBasePos(), zm_Vector(0, 0, 4));
}

TEST(zm_GeomPlane, ThreePointPlaneMeasuresTrueDistances) {
  zm_GeomPlane plane;
  ASSERT_TRUE(plane.setBy3Points(zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(1, 1, 0)));
  expectNear(plane.getUVec(), zm_Vector(1, 0, 0), "u");
  // v is the direction from the first to the third point, (1, 1, 0) scaled to length 1, and is not
  // turned perpendicular to u.
  expectNear(plane.getVVec(), zm_Vector(halfRoot2, halfRoot2, 0), "v keeps its slant");
  // With u and v at 45 degrees their cross product is only about 0.707 long. Used unscaled, it
  // would report the distance 2 below as about 1.41.
  expectNear(plane.getNormal(), zm_Vector(0, 0, 1), "unit normal");
  EXPECT_NEAR(plane.getDist(zm_Vector(0, 0, 2)), 2.0, 1e-12);
  // Distances carry no sign: a point 1.5 below the plane gives 1.5.
  EXPECT_NEAR(plane.getDist(zm_Vector(5, -3, -1.5)), 1.5, 1e-12);

  zm_GeomPlane lifted;
  ASSERT_TRUE(lifted.setBy3Points(zm_Vector(0, 0, 3), zm_Vector(0, 2, 3), zm_Vector(-4, 0, 3)));
  expectNear(lifted.getNormal(), zm_Vector(0, 0, 1), "normal of the lifted plane");
  // Without an argument the distance is that of the origin.
  EXPECT_NEAR(lifted.getDist(), 3.0, 1e-12);
}

TEST(zm_GeomPlane, SetByVectorsStraightensTheSecondDirection) {
  zm_GeomPlane plane;
  ASSERT_TRUE(plane.setByVectors(zm_Vector(0, 0, -2), zm_Vector(2, 0, 0), zm_Vector(5, 3, 0)));
  // The part of (5, 3, 0) along u is taken away, leaving (0, 3, 0), which is then scaled to length
  // 1.
  expectNear(plane.getVVec(), zm_Vector(0, 1, 0), "v");
  expectRightHandedUnitFrame(plane, "by vectors");
  EXPECT_NEAR(plane.getDist(), 2.0, 1e-12);
  EXPECT_NEAR(plane.getDist(zm_Vector(7, 7, 1)), 3.0, 1e-12);
  // The cached distance follows a later setter.
  ASSERT_TRUE(plane.setByNormal(zm_Vector(0, 0, 5), zm_Vector(0, 0, 1)));
  EXPECT_NEAR(plane.getDist(), 5.0, 1e-12);
}

TEST(zm_GeomPlane, ParallelAndVerticalTests) {
  zm_GeomPlane floor;  // z = 0
  zm_GeomPlane wall;
  ASSERT_TRUE(wall.setByNormal(zm_Vector(0, 0, 0), zm_Vector(1, 0, 0)));
  zm_GeomPlane raised;
  // The normal points down, against that of the floor, so the tests below must not depend on its
  // sign.
  ASSERT_TRUE(raised.setByNormal(zm_Vector(0, 0, 7), zm_Vector(0, 0, -3)));
  // A direction is parallel when it is perpendicular to the normal, and vertical when it runs
  // along the normal. For two planes the same question is put to their normals.
  EXPECT_TRUE(floor.isParallel(zm_Vector(1, 1, 0)));
  EXPECT_FALSE(floor.isParallel(zm_Vector(0, 0.1, 1)));
  EXPECT_TRUE(floor.isVertical(zm_Vector(0, 0, -2)));
  EXPECT_FALSE(floor.isVertical(zm_Vector(1, 0, 1)));
  EXPECT_TRUE(floor.isParallel(raised));
  EXPECT_FALSE(floor.isParallel(wall));
  EXPECT_TRUE(floor.isVertical(wall));
  EXPECT_FALSE(floor.isVertical(raised));
}

TEST(zm_GeomPlane, LinesCrossThePlane) {
  zm_GeomPlane floor;
  double t = -1.0;
  zm_Vector point;
  ASSERT_TRUE(floor.crossParam(zm_Vector(0, 0, 1), zm_Vector(0, 0, -1), t));
  // t is the fraction of the way from the first point to the second: z falls from 1 to -1 and
  // reaches 0 halfway.
  EXPECT_DOUBLE_EQ(t, 0.5);
  ASSERT_TRUE(floor.crossLine(zm_Vector(0, 0, 1), zm_Vector(0, 0, -1), point));
  expectNear(point, zm_Vector(0, 0, 0), "straight down");
  ASSERT_TRUE(floor.crossLine(zm_Vector(1, 2, 4), zm_Vector(3, 2, 2), point));
  // The points define an endless line. z drops from 4 to 2, so the plane is reached at t = 2,
  // where x is 1 + 2 * 2 = 5.
  expectNear(point, zm_Vector(5, 2, 0), "beyond the segment");
  EXPECT_FALSE(floor.crossLine(zm_Vector(0, 0, 1), zm_Vector(5, 3, 1), point));
  // Two equal points give no direction, so there is no crossing to find.
  EXPECT_FALSE(floor.crossParam(zm_Vector(0, 0, 1), zm_Vector(0, 0, 1), t));
}

TEST(zm_GeomPlane, CrossingsInPlaneCoordinates) {
  zm_GeomPlane slanted;  // through (1, 1, 1), u = x, v slanted in the x-y directions
  ASSERT_TRUE(slanted.setBy3Points(zm_Vector(1, 1, 1), zm_Vector(2, 1, 1), zm_Vector(2, 2, 1)));
  zm_Vector point;
  double t = 0, a = 0, b = 0;
  ASSERT_TRUE(slanted.crossLineUV(zm_Vector(3, 4, 5), zm_Vector(3, 4, -3), point, t, a, b));
  EXPECT_NEAR(t, 0.5, 1e-12);
  expectNear(point, zm_Vector(3, 4, 1), "crossing point");
  expectNear(slanted.getPos(a, b), point, "plane coordinates name the crossing");
  // The crossing lies (2, 3, 0) from the base point. Only v has a y part, so b = 3 / 0.707, about
  // 4.24; that also moves 3 along x, which leaves a = -1. Plain projection onto v would give about
  // 3.54 instead.
  EXPECT_NEAR(b, 3.0 / halfRoot2, 1e-12);
  double a2 = 0, b2 = 0;
  ASSERT_TRUE(slanted.crossUV(zm_Vector(3, 4, 5), zm_Vector(3, 4, -3), a2, b2));
  // Exact equality is asked for, so both calls have to arrive at the coordinates by the same
  // arithmetic.
  EXPECT_EQ(a2, a);
  EXPECT_EQ(b2, b);
  EXPECT_FALSE(slanted.crossUV(zm_Vector(0, 0, 2), zm_Vector(1, 5, 2), a2, b2));
}
