/*
 * Checks collision tests between two spheres that each move in a straight line from a start to an
 * end position during one step. Time is measured in fractions of the step, 0 at the start and 1 at
 * the end. The expected times follow from the distance between the centres reaching the sum of the
 * radii, with only the relative motion counting.
 */
#include "kernel/core/zm_SweepSphere.h"

#include <gtest/gtest.h>

namespace {

zm_SweepSphere sphere(double radius, const zm_Vector& start, const zm_Vector& end) {
  zm_SweepSphere s;
  s.setRadius(radius);
  s.setStartPos(start);
  s.setEndPos(end);
  return s;
}

}  // namespace

TEST(zm_SweepSphere, RadiusKeepsRoundingSlackAndDropsNegatives) {
  struct Case {
    double given, stored;
  };
  // A tiny negative such as -5e-9 passes as rounding error and is stored unchanged, so getRadius()
  // can return slightly less than zero; -1 is clearly negative and becomes 0.
  const Case cases[] = {{2.5, 2.5}, {0.0, 0.0}, {-5e-9, -5e-9}, {-1.0, 0.0}};
  for (const Case& c : cases) {
    zm_SweepSphere s;
    s.setRadius(c.given);
    EXPECT_EQ(s.getRadius(), c.stored) << c.given;
  }
  zm_SweepSphere moved = sphere(1, zm_Vector(1, 2, 3), zm_Vector(4, 5, 6));
  EXPECT_EQ(moved.getStartPos(), zm_Vector(1, 2, 3));
  EXPECT_EQ(moved.getEndPos(), zm_Vector(4, 5, 6));
}

// A sphere of radius 1 resting at the origin against a sphere of radius 1
// moving from `from` to `to`.
TEST(zm_SweepSphere, CollisionsCountOnlyWithinTheStep) {
  struct Case {
    const char* what;
    zm_Vector from, to;
    bool overlaps, collides;
    double contactTime;
  };
  // With radii 1 and 1 the spheres touch at distance 2. Passing through: 5 - 10t = 2 gives t =
  // 0.3. The time is the earlier of the two solutions and is not clamped: moving apart, 3 + 2t =
  // -2 gives -2.5. Where there is no contact or no relative motion it is 0.0, so a time means
  // something only together with collides().
  const Case cases[] = {
      {"approaching, touching halfway", {3, 0, 0}, {1, 0, 0}, false, true, 0.5},
      {"moving apart", {3, 0, 0}, {5, 0, 0}, false, false, -2.5},
      {"approaching, touching after the step", {10, 0, 0}, {8, 0, 0}, false, false, 4.0},
      {"passing through", {5, 0, 0}, {-5, 0, 0}, false, true, 0.3},
      {"passing by", {3, 5, 0}, {-3, 5, 0}, false, false, 0.0},
      {"overlapping at the start", {1, 0, 0}, {3, 0, 0}, true, true, -1.5},
      {"resting apart", {3, 0, 0}, {3, 0, 0}, false, false, 0.0},
      {"touching at the very end", {4, 0, 0}, {2, 0, 0}, false, true, 1.0},
  };
  for (const Case& c : cases) {
    zm_SweepSphere resting = sphere(1, zm_Vector(0, 0, 0), zm_Vector(0, 0, 0));
    zm_SweepSphere moving = sphere(1, c.from, c.to);
    // Only the start positions count here: the first case ends at distance 1, well inside contact,
    // and still expects false. An overlap at the start makes collides() true even though its
    // contact time, -1.5, lies before the step.
    EXPECT_EQ(resting.overlaps(moving), c.overlaps) << c.what;
    EXPECT_EQ(resting.collides(moving), c.collides) << c.what;
    // The answer must not depend on which sphere is asked.
    EXPECT_EQ(moving.collides(resting), c.collides) << c.what;
    EXPECT_NEAR(resting.contactTime(moving), c.contactTime, 1e-12) << c.what;
  }
}

TEST(zm_SweepSphere, BothMovingUseTheirRelativeMotion) {
  // Both travel along x side by side, 3 apart: no relative motion.
  zm_SweepSphere a = sphere(1, zm_Vector(0, 0, 0), zm_Vector(10, 0, 0));
  zm_SweepSphere b = sphere(1, zm_Vector(0, 3, 0), zm_Vector(10, 3, 0));
  EXPECT_FALSE(a.collides(b));
  EXPECT_EQ(a.contactTime(b), 0.0);
  // Head-on, 6 apart, each covering 2: they touch just at the end of the step.
  zm_SweepSphere c = sphere(1, zm_Vector(-3, 0, 0), zm_Vector(-1, 0, 0));
  // Seen from c, d moves from 6 to 2, so 6 - 4t = 2 gives t = 1, and the end of the step still
  // belongs to it.
  zm_SweepSphere d = sphere(1, zm_Vector(3, 0, 0), zm_Vector(1, 0, 0));
  EXPECT_TRUE(c.collides(d));
  EXPECT_NEAR(c.contactTime(d), 1.0, 1e-12);
}
