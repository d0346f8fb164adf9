/*
 * Checks vector arithmetic, comparison, float conversion and reports against hand-worked values.
 * The tests pin down tolerances that differ from one another: equality overlooks 5e-7, ordering
 * ties at 1e-13 but not at 5e-7, and projection already rejects an axis of length 1e-5. Reports
 * are read through a capture object that has to exist before the call under test.
 */
#include "kernel/core/zm_Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Allows four units in the last place per component, so an expected 0 leaves practically no room
// for rounding.
void expectVector(const zm_Vector& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(Vector, ArithmeticReturnsNewValues) {
  const zm_Vector a(1, 2, 3), b(4, -5, 6);
  expectVector(a + b, 5, -3, 9);
  expectVector(a - b, -3, 7, -3);
  expectVector(a * 2.0, 2, 4, 6);
  expectVector(2.0 * a, 2, 4, 6);
  expectVector(b / 2.0, 2, -2.5, 3);
  // The cross product, here (27, 6, -13); a * between two vectors is the dot product. C++ ranks ^
  // below + and ==, so inside a longer expression it needs parentheses.
  expectVector(a ^ b, 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
  EXPECT_DOUBLE_EQ(a * b, 4 - 10 + 18);
  expectVector(zm_Vector(1, 0, 0) ^ zm_Vector(0, 1, 0), 0, 0, 1);  // right-handed

  // Each negation is its own value: a second one does not disturb the first.
  const zm_Vector first = -a;
  const zm_Vector second = -b;
  expectVector(first, -1, -2, -3);
  expectVector(second, -4, 5, -6);
}

TEST(Vector, CompoundOperatorsChangeInPlace) {
  // The chain runs (2, 3, 4), (4, 6, 8), (4, 4, 4). It works only if each operator returns v
  // itself; a returned copy would take the later steps away from v.
  zm_Vector v(1, 2, 3);
  ((v += zm_Vector(1, 1, 1)) *= 2.0) -= zm_Vector(0, 2, 4);
  expectVector(v, 4, 4, 4);
  v /= 4.0;
  expectVector(v, 1, 1, 1);
  v.init();
  expectVector(v, 0, 0, 0);
}

TEST(Vector, NormalizeRefusesVectorsTooShortForADirection) {
  zm_Vector tiny(1e-7, 0, 0);
  EXPECT_TRUE(tiny.isZero());
  // On false the vector keeps its old value, so the caller has to check the result before using it
  // as a direction.
  EXPECT_FALSE(tiny.normalize());
  EXPECT_EQ(tiny.x, 1e-7);

  zm_Vector v(3, 0, 4);
  EXPECT_DOUBLE_EQ(v.length(), 5);
  EXPECT_TRUE(v.normalize());
  expectVector(v, 0.6, 0, 0.8);
  // Each component is only 1e-6, but the length is about 1.41e-6, which is no longer zero.
  EXPECT_FALSE(zm_Vector(1e-6, 1e-6, 0).isZero());
}

TEST(Vector, ProjectionOntoDegenerateAxisIsZero) {
  const zm_Vector v(2, 3, 4);
  // This axis is longer than the 1.41e-6 that isZero lets through, yet it projects to zero, and
  // the perpendicular part is then the whole vector.
  expectVector(v.projectOnto(zm_Vector(1e-5, 0, 0)), 0, 0, 0);
  expectVector(v.perpendicularTo(zm_Vector(1e-5, 0, 0)), 2, 3, 4);
  expectVector(v.projectOnto(zm_Vector(0, 10, 0)), 0, 3, 0);
  expectVector(v.perpendicularTo(zm_Vector(0, 10, 0)), 2, 0, 4);
}

TEST(Vector, EqualityIsLooserThanOrdering) {
  const zm_Vector a(1, 2, 3), near(1, 2, 3 + 5e-7), far(1, 2, 3 + 2e-6);
  EXPECT_TRUE(a == near);
  EXPECT_FALSE(a != near);
  EXPECT_TRUE(a != far);
  // a == near and a < near hold together, so !(a < b) && !(b < a) cannot stand in for ==.
  EXPECT_TRUE(a < near);
  EXPECT_FALSE(a >= near);
}

TEST(Vector, OrderingComparesXThenYThenZWithTies) {
  const struct {
    zm_Vector a, b;
    int expected;  // -1: a < b, 0: equivalent, 1: a > b
  } cases[] = {
      {{1, 9, 9}, {2, 0, 0}, -1},
      {{1, 2, 9}, {1, 3, 0}, -1},
      {{1, 2, 3}, {1, 2, 2}, 1},
      {{1, 2, 3}, {1 + 1e-13, 2 - 1e-13, 3}, 0},
      {{1 + 1e-13, 5, 3}, {1, 4, 3}, 1},  // x ties, y decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.a < c.b, c.expected < 0);
    EXPECT_EQ(c.a > c.b, c.expected > 0);
    EXPECT_EQ(c.a <= c.b, c.expected <= 0);
    EXPECT_EQ(c.a >= c.b, c.expected >= 0);
  }
}

TEST(Vector, ExactOrderSortsVectorsWhoseTiesChain) {
  // Each neighbour ties with the next within 1e-12, but the ends do not: the
  // tolerant ordering cannot sort these, the exact one must.
  std::vector<zm_Vector> points = {{0, 0, 1.6e-12}, {0, 0, 0}, {0, 0, 0.8e-12}, {0, 1, 0}};
  std::sort(points.begin(), points.end(), zm_VectorExactLess());
  EXPECT_EQ(points[0].z, 0);
  EXPECT_EQ(points[1].z, 0.8e-12);
  EXPECT_EQ(points[2].z, 1.6e-12);
  EXPECT_EQ(points[3].y, 1);
  // std::sort requires that no element is less than itself.
  EXPECT_FALSE(zm_VectorExactLess()(points[1], points[1]));
}

TEST(Vector, FloatTripleConvertsBothWays) {
  const zm_FVector f = zm_Vector(0.1, -2, 1e40);
  EXPECT_EQ(f.x, 0.1f);
  EXPECT_EQ(f.y, -2.0f);
  const zm_Vector back = f;
  // Widening keeps the float's rounding: about 0.1000000015, not 0.1.
  EXPECT_EQ(back.x, static_cast<double>(0.1f));
  zm_Vector assigned(9, 9, 9);
  assigned = zm_FVector(1, 2, 3);
  expectVector(assigned, 1, 2, 3);
}

TEST(Vector, CalcCosineReportsZeroVectors) {
  zm_ReportCapture reports;
  EXPECT_NEAR(zm_CalcCosine(zm_Vector(2, 0, 0), zm_Vector(1, 1, 0)), std::sqrt(0.5), 1e-15);
  EXPECT_EQ(reports.count(), 0u);
  // Each failing call answers 0 and reports once, even when both vectors are zero.
  EXPECT_EQ(zm_CalcCosine(zm_Vector(1, 0, 0), zm_Vector(0, 0, 0)), 0.0);
  EXPECT_EQ(zm_CalcCosine(zm_Vector(0, 0, 0), zm_Vector(0, 0, 0)), 0.0);
  EXPECT_EQ(reports.texts(), (std::vector<std::string>(
                                 2, "Function::zm_CalcCosine -- ErrorCode 1\nZero Vector Error")));
}

TEST(Vector, PrintFilesMessageOnlyLines) {
  zm_ReportCapture reports;
  const zm_Vector v(1.5, -2, 1e20);
  v.Print();
  v.Print("p");
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{"Vector = (1.5, -2, 1e+20)", "Vector[p] = (1.5, -2, 1e+20)"}));
}

}  // namespace
