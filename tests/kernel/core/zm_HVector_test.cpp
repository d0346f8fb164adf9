/*
 * Checks a vector with a fourth component w, which is 1 for a point. Setting three components or
 * resetting puts w back to 1, even through a reference to the base class. Comparison, dot product
 * and printing include w, while the inherited length leaves it out.
 */
#include "kernel/core/zm_HVector.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

TEST(HVector, SettersDecideW) {
  zm_HVector h;
  EXPECT_EQ(h.getW(), 1.0);
  h.set(1, 2, 3, 0);
  EXPECT_EQ(h.w, 0.0);
  h = zm_Vector(4, 5, 6);  // assignment from a plain vector makes a point
  EXPECT_EQ(h.w, 1.0);
  EXPECT_EQ(h.z, 6.0);
  h.set(zm_Vector(1, 1, 1), 0.5);
  EXPECT_EQ(h.w, 0.5);
  h.set(zm_Vector(1, 1, 1));
  EXPECT_EQ(h.w, 1.0);
  // Called first so that w is not already 1 and the following set has to restore it.
  h.makeDirection();
  h.set(7, 8, 9);
  EXPECT_EQ(h.w, 1.0);
  h.makeDirection();
  h.init();
  EXPECT_EQ(h, zm_HVector(0, 0, 0, 1));
}

TEST(HVector, VirtualSetAndInitKeepWThroughABaseReference) {
  zm_HVector h(1, 2, 3, 0);
  zm_Vector& base = h;
  base.set(4, 5, 6);
  EXPECT_EQ(h.w, 1.0);
  h.makeDirection();
  base.init();
  EXPECT_EQ(h.w, 1.0);
  EXPECT_EQ(h.x, 0.0);
}

TEST(HVector, EqualityAndDotIncludeW) {
  // x, y and z are compared with a tolerance, w exactly: 5e-7 passes in z, 1e-9 fails in w.
  EXPECT_TRUE(zm_HVector(1, 2, 3, 1) == zm_HVector(1, 2, 3 + 5e-7, 1));
  EXPECT_TRUE(zm_HVector(1, 2, 3, 1) != zm_HVector(1, 2, 3, 1 + 1e-9));
  EXPECT_TRUE(zm_HVector(1, 2, 3, 1) != zm_HVector(1, 2, 3, 1 - 1e-9));
  // 1 + 2 + 3 + 4 * 2 = 14.
  EXPECT_EQ(zm_HVector(1, 2, 3, 4) * zm_HVector(1, 1, 1, 2), 14.0);
  // Inherited arithmetic ignores w.
  EXPECT_EQ(zm_HVector(3, 0, 4, 9).length(), 5.0);
  EXPECT_EQ(zm_HVector(1, 2, 3, 0).toVector(), zm_Vector(1, 2, 3));
}

TEST(HVector, PrintShowsFourComponents) {
  zm_ReportCapture reports;
  const zm_HVector h(1, 2, 3, 0);
  h.Print();
  // Printing is virtual too, so w is not lost here.
  static_cast<const zm_Vector&>(h).Print("d");
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{"HVector = (1, 2, 3, 0)", "HVector(d) = (1, 2, 3, 0)"}));
}

}  // namespace
