/*
 * Tests how a curve caches its sampled points and derivatives. A straight segment with a counter
 * stands in for a real curve, so expected samples are easy to compute and resampling can be
 * detected. Setting a division marks the samples stale, and updateCache then fills both caches.
 */
#include "kernel/shapes/zm_Curve.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The straight line from (0, 0, 0) to (2, 4, 0); it counts its evaluations.
class Segment : public zm_Curve {
 public:
  zm_Vector getPosition(double t) const override {
    ++evaluations;
    return zm_Vector(2 * t, 4 * t, 0);
  }
  zm_Vector getDerivative(double) const override { return zm_Vector(2, 4, 0); }
  // Mutable because getPosition is const; derivative calls are not counted.
  mutable int evaluations = 0;
};

TEST(Curve, ANewCurveHasNoDivisionAndKeepsEmptyCaches) {
  Segment curve;
  EXPECT_EQ(curve.getObjectType(), 0);
  EXPECT_EQ(curve.getDivision(), -1);
  EXPECT_TRUE(curve.isDirty());
  curve.updateCache();
  EXPECT_TRUE(curve.getPointCache().empty());
  EXPECT_TRUE(curve.getDerivativeCache().empty());
  EXPECT_EQ(curve.evaluations, 0);
}

TEST(Curve, SamplesDivisionPlusOneEvenlySpacedParameters) {
  Segment curve;
  curve.setDivision(4);
  curve.updateCache();
  EXPECT_FALSE(curve.isDirty());
  const std::vector<zm_Vector> expected = {
      {0, 0, 0}, {0.5, 1, 0}, {1, 2, 0}, {1.5, 3, 0}, {2, 4, 0}};
  EXPECT_EQ(curve.getPointCache(), expected);
  EXPECT_EQ(curve.getDerivativeCache(), std::vector<zm_Vector>(5, zm_Vector(2, 4, 0)));
  EXPECT_EQ(curve.getPointCache().back().x, 2.0);  // the last sample is t = 1 exactly
}

TEST(Curve, OnlyANewPositiveDivisionMakesTheSamplesStale) {
  Segment curve;
  curve.setDivision(4);
  curve.updateCache();
  // The same division, zero and a negative value are each ignored: the division stays 4 and the
  // samples stay fresh.
  curve.setDivision(4);
  curve.setDivision(0);
  curve.setDivision(-3);
  EXPECT_FALSE(curve.isDirty());
  EXPECT_EQ(curve.getDivision(), 4);
  curve.updateCache();
  // Still the 4 + 1 evaluations of the first update, so updating a fresh cache samples nothing.
  EXPECT_EQ(curve.evaluations, 5);
  curve.setDivision(2);
  EXPECT_TRUE(curve.isDirty());
  curve.updateCache();
  EXPECT_EQ(curve.getPointCache().size(), 3u);
  // Division 2 adds three samples to the earlier five.
  EXPECT_EQ(curve.evaluations, 8);
}

}  // namespace
