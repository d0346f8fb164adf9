/*
 * Checks the 4x4 matrix types by their results: which type a product or sum has, where a turned,
 * scaled or moved point lands, and what inversion, bad indices and printing leave behind. Matrices
 * come from the make calls or cell by cell through fromRows, and expectPoint sends a point through
 * one as a column vector. Reported text is compared through a zm_ReportCapture created before the
 * calls that report.
 */
#include "kernel/core/zm_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

static_assert(std::is_same<decltype(zm_OrthoMatrix() * zm_OrthoMatrix()), zm_OrthoMatrix>::value,
              "placement products stay rigid");
// A general matrix on either side, or a sum of two rigid ones, gives the general type: adding two
// rigid matrices makes the last cell 1 + 1 = 2, which no placement has.
static_assert(std::is_same<decltype(zm_OrthoMatrix() * zm_Matrix()), zm_Matrix>::value, "");
static_assert(std::is_same<decltype(zm_Matrix() * zm_OrthoMatrix()), zm_Matrix>::value, "");
static_assert(std::is_same<decltype(zm_OrthoMatrix() + zm_OrthoMatrix()), zm_Matrix>::value, "");
static_assert(sizeof(zm_Matrix) == 16 * sizeof(double), "no virtual table, no id");

zm_Matrix fromRows(const double (&rows)[4][4]) {
  zm_Matrix m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m.set(i, j, rows[i][j]);
    }
  }
  return m;
}

// The fourth component is 1, so the translation column takes part. The tolerance leaves room for
// rounding, since the cosine of kHalfPi is about 6e-17 and not zero.
void expectPoint(const zm_Matrix& m, const zm_Vector& from, const zm_Vector& to) {
  const zm_HVector moved = m * zm_HVector(from, 1.0);
  EXPECT_NEAR(moved.x, to.x, 1e-15);
  EXPECT_NEAR(moved.y, to.y, 1e-15);
  EXPECT_NEAR(moved.z, to.z, 1e-15);
}

TEST(Matrix, EulerTurnsBankThenPitchThenHead) {
  // The last two cases fix the order. With head and pitch both a quarter turn, (1, 0, 0) lies on
  // the pitch axis and stays, then head takes it to (0, 0, 1); head first would end at (0, -1, 0).
  const struct {
    double head, pitch, bank;
    zm_Vector from, to;
  } cases[] = {
      {kHalfPi, 0, 0, {0, 0, -1}, {1, 0, 0}},  // head = atan2(x, -z)
      {0, kHalfPi, 0, {0, 0, -1}, {0, 1, 0}},  // pitch = asin(y)
      {0, 0, kHalfPi, {1, 0, 0}, {0, -1, 0}},
      {kHalfPi, kHalfPi, 0, {1, 0, 0}, {0, 0, 1}},  // pitch before head
      {0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 0, -1}},  // bank before pitch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.head << " " << c.pitch << " " << c.bank);
    zm_Matrix m;
    m.makeEuler(zm_Angle(c.head, c.pitch, c.bank));
    expectPoint(m, c.from, c.to);
  }
}

TEST(Matrix, ScaleSumsAndDifferences) {
  zm_Matrix scale;
  scale.makeScale(zm_Vector(2, 3, 4));
  expectPoint(scale, {1, 1, 1}, {2, 3, 4});
  zm_OrthoMatrix trans;
  trans.makeTrans(1, 2, 3);
  const zm_Matrix sum = scale + trans;
  EXPECT_EQ(sum[0][0], 3.0);
  EXPECT_EQ(sum[2][3], 3.0);
  EXPECT_EQ(sum[3][3], 2.0);
  EXPECT_EQ(sum - trans, scale);
  zm_Matrix accumulated = scale;
  accumulated += trans;
  accumulated -= scale;
  EXPECT_EQ(accumulated, trans);
  // The product is trans * scale, so (1, 1, 1) becomes (2, 3, 4) and then (3, 5, 7). The other
  // order would give (4, 9, 16).
  accumulated *= scale;  // translate after scaling
  expectPoint(accumulated, {1, 1, 1}, {3, 5, 7});
}

TEST(Matrix, LuInverseOfKnownMatrices) {
  const double diagonal[4][4] = {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 1}};
  const double diagonalInverse[4][4] = {
      {0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 0.125, 0}, {0, 0, 0, 1}};
  // The first cell is zero, so elimination has to exchange rows before it can divide by a pivot.
  const double needsPivoting[4][4] = {{0, 2, 1, 0}, {1, 0, 0, 3}, {0, 1, 0, 0}, {2, 0, 1, 1}};
  // The exact inverse of needsPivoting, by Gauss-Jordan over fractions.
  const double pivotingInverse[4][4] = {
      {-0.6, -0.2, 1.2, 0.6}, {0, 0, 1, 0}, {1, 0, -2, 0}, {0.2, 0.4, -0.4, -0.2}};
  zm_Matrix m = fromRows(diagonal);
  EXPECT_TRUE(m.inverse());
  EXPECT_EQ(m, fromRows(diagonalInverse));

  const zm_Matrix original = fromRows(needsPivoting);
  bool ok = false;
  const zm_Matrix inverse = original.getInverse(ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(original.isRegular());
  EXPECT_EQ(inverse * original, zm_Matrix());
  EXPECT_EQ(original * inverse, zm_Matrix());
  EXPECT_EQ(inverse, fromRows(pivotingInverse));
}

TEST(Matrix, SingularMatricesAreRefusedAndLeftUnchanged) {
  const double zeroRow[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {0, 0, 0, 1}};
  // The third row is the sum of the first two, so no single row gives the dependence away. The
  // determinant of tinyRow is 1e-13, not zero, which pins down that so small a pivot counts as
  // singular.
  const double dependentRows[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {5, 7, 9, 0}, {0, 0, 0, 1}};
  const double tinyRow[4][4] = {{1, 0, 0, 0}, {0, 1e-13, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (const auto* rows : {&zeroRow, &dependentRows, &tinyRow}) {
    const zm_Matrix original = fromRows(*rows);
    zm_Matrix m = original;
    EXPECT_TRUE(m.isSingular());
    EXPECT_FALSE(m.isRegular());
    EXPECT_FALSE(m.inverse());
    EXPECT_EQ(m, original);
    // Starts as true so that the false below can only come from the call.
    bool ok = true;
    EXPECT_EQ(m.getInverse(ok), zm_Matrix());  // neutral result
    EXPECT_FALSE(ok);
    EXPECT_EQ(m, original);
  }
}

TEST(Matrix, SetOutsideTheMatrixReportsAndChangesNothing) {
  zm_ReportCapture reports;
  const int cells[][2] = {{4, 0}, {-1, 2}, {0, 4}, {3, -1}};
  zm_Matrix m;
  for (const auto& cell : cells) {
    m.set(cell[0], cell[1], 1.0);
  }
  m.set(3, 0, 5.0);
  EXPECT_EQ(m[3][0], 5.0);
  m.set(3, 0, 0.0);
  EXPECT_EQ(m, zm_Matrix());
  EXPECT_EQ(reports.texts(),
            std::vector<std::string>(4, "zm_UnitMatrix::set -- ErrorCode 1\nID Error"));
}

TEST(Matrix, PrintFilesATitleAndFourRows) {
  zm_ReportCapture reports;
  zm_Matrix m;
  m.set(0, 3, -2.5);
  m.Print("");
  m.Print("M");
  const std::string rows[4] = {
      "\t|   1.000000   0.000000   0.000000  -2.500000 |",
      "\t|   0.000000   1.000000   0.000000   0.000000 |",
      "\t|   0.000000   0.000000   1.000000   0.000000 |",
      "\t|   0.000000   0.000000   0.000000   1.000000 |",
  };
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{"Matrix = ", rows[0], rows[1], rows[2], rows[3],
                                      "Matrix[M] = ", rows[0], rows[1], rows[2], rows[3]}));
}

TEST(Matrix, BasisCoordinatesSolveForTheCoefficients) {
  const zm_Vector a(1, 0, 0), b(1, 1, 0), c(1, 1, 1);
  const zm_Vector v = 2.0 * a + 3.0 * b - 1.0 * c;
  EXPECT_EQ(zm_BasisCoordinates(v, a, b, c), zm_Vector(2, 3, -1));
  // a, b and a + b lie in one plane, so there are no unique coefficients and the expected answer
  // is the zero vector.
  EXPECT_EQ(zm_BasisCoordinates(v, a, b, a + b), zm_Vector(0, 0, 0));
}

}  // namespace
