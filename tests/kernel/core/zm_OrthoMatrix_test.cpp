/*
 * Checks a rigid 4x4 transform: axis rotations, translations, products, inverse, transpose and
 * element access. Vectors stand to the right of the matrix, so in a product the right factor acts
 * first, and the translation sits in the last column. Matrix equality has a small tolerance, which
 * lets products of rounded values be compared with the identity.
 */
#include "kernel/core/zm_OrthoMatrix.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// w is compared exactly because rotations and translations must pass it through unchanged; x, y
// and z need slack since the computed cosine of kHalfPi is not quite zero.
void expectNear(const zm_HVector& v, const zm_HVector& expected) {
  EXPECT_NEAR(v.x, expected.x, 1e-15);
  EXPECT_NEAR(v.y, expected.y, 1e-15);
  EXPECT_NEAR(v.z, expected.z, 1e-15);
  EXPECT_EQ(v.w, expected.w);
}

TEST(OrthoMatrix, AxisRotationsAreRightHanded) {
  const struct {
    int axis;
    zm_HVector from, to;
  } cases[] = {
      {0, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {1, {0, 0, 1, 1}, {1, 0, 0, 1}},
      {2, {1, 0, 0, 1}, {0, 1, 0, 1}},
      {5, {1, 2, 3, 1}, {1, 2, 3, 1}},  // no such axis: the identity
      {-1, {1, 2, 3, 1}, {1, 2, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    zm_OrthoMatrix m;
    m.makeTrans(9, 9, 9);  // makeRot starts from the identity
    m.makeRot(kHalfPi, c.axis);
    expectNear(m * c.from, c.to);
  }
}

TEST(OrthoMatrix, TranslationMovesPointsButNotDirections) {
  zm_OrthoMatrix m;
  m.makeTrans(zm_Vector(1, 2, 3));
  expectNear(m * zm_HVector(0, 0, 0, 1), zm_HVector(1, 2, 3, 1));
  expectNear(m * zm_HVector(1, 0, 0, 0), zm_HVector(1, 0, 0, 0));

  zm_HVector h(1, 1, 1, 0);
  h *= m;
  expectNear(h, zm_HVector(1, 1, 1, 0));
  zm_Vector v(1, 1, 1);  // a plain vector is moved as a point
  v *= m;
  EXPECT_EQ(v, zm_Vector(2, 3, 4));
}

TEST(OrthoMatrix, ProductAppliesTheRightFactorFirst) {
  zm_OrthoMatrix rot, trans;
  rot.makeRot(kHalfPi, 2);
  trans.makeTrans(1, 0, 0);
  // The origin moves to (1, 0, 0) and the turn takes it to (0, 1, 0). In the other order the turn
  // would leave the origin alone and the result would be (1, 0, 0).
  const zm_OrthoMatrix product = rot * trans;  // translate, then turn
  expectNear(product * zm_HVector(0, 0, 0, 1), zm_HVector(0, 1, 0, 1));
  zm_OrthoMatrix accumulated = rot;
  accumulated *= trans;
  EXPECT_EQ(accumulated, product);
}

TEST(OrthoMatrix, RigidInverseUndoesRotationAndTranslation) {
  zm_OrthoMatrix rot, trans;
  rot.makeRot(0.7, 1);
  trans.makeTrans(3, -4, 5);
  const zm_OrthoMatrix placement = rot * trans;
  zm_OrthoMatrix inverse = placement;
  EXPECT_TRUE(inverse.inverse());
  EXPECT_EQ(inverse * placement, zm_OrthoMatrix());
  EXPECT_EQ(placement * inverse, zm_OrthoMatrix());
  EXPECT_EQ(placement.getInverse(), inverse);
}

TEST(OrthoMatrix, TransposeAndToleranceOfEquality) {
  zm_OrthoMatrix m;
  m.makeTrans(1, 2, 3);
  m.transpose();
  EXPECT_EQ(m[3][0], 1.0);
  EXPECT_EQ(m[3][2], 3.0);
  EXPECT_EQ(m[0][3], 0.0);
  zm_OrthoMatrix near = m;
  near[1][1] += 0.5e-12;
  EXPECT_TRUE(near == m);
  // The two additions sum to 1.5e-12, so the tolerance lies between 0.5e-12 and that.
  near[1][1] += 1e-12;
  EXPECT_TRUE(near != m);
}

TEST(OrthoMatrix, IndicesOutsideTheMatrixAreReportedAndHarmless) {
  zm_ReportCapture reports;
  zm_OrthoMatrix m;
  const zm_OrthoMatrix& view = m;
  m[4][0] = 7.0;
  m[-1][0] = 7.0;
  m[0][4] = 7.0;
  m[2][-3] = 7.0;
  EXPECT_EQ(view[9][1], 0.0);
  EXPECT_EQ(view[1][9], 0.0);
  EXPECT_EQ(m[0][4], 0.0);  // a lost write is not read back
  EXPECT_EQ(m, zm_OrthoMatrix());
  const std::string row = "zm_OrthoMatrix::operator[] -- ErrorCode 1\nID Error";
  const std::string column = "zm_OrthoMatrix::operator[] -- ErrorCode 2\nID Error";
  // Seven bad accesses give seven reports in call order. A bad row is reported once, as code 1,
  // when a valid column follows; a bad column is code 2. Reading m[0][4] back adds the last one.
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{row, row, column, column, row, column, column}));
}

}  // namespace
