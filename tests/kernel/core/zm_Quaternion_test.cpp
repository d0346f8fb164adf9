/*
 * Checks quaternion rotations against the matrices they must agree with, together with conversion
 * to and from head, pitch and bank and two ways of interpolating. Helpers build rotations and
 * compare results within a tolerance, with a text naming the failed case. The expected values fix
 * the conventions: rotations are right-handed, products apply the right factor first, and zero
 * head and pitch look along -z. A zero quaternion or zero axis changes nothing, and a zero
 * direction raises a report.
 */
#include "kernel/core/zm_Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

const double pi = 3.141592653589793;
const std::string zeroVectorReport = "zm_Quaternion::VectorToHeadPitch -- ErrorCode 1\nZero Vector Error.";

void expectNear(const zm_Vector& actual, const zm_Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

void expectNear(const zm_Quaternion& actual, const zm_Quaternion& expected, const std::string& what) {
  EXPECT_NEAR(actual.s, expected.s, 1e-12) << what;
  expectNear(actual.v, expected.v, what);
}

// Angles are compared as plain numbers, not modulo a full turn, so -pi would fail where pi is
// expected.
void expectNear(const zm_Angle& actual, const zm_Angle& expected, const std::string& what) {
  EXPECT_NEAR(actual.head, expected.head, 1e-9) << what;
  EXPECT_NEAR(actual.pitch, expected.pitch, 1e-9) << what;
  EXPECT_NEAR(actual.bank, expected.bank, 1e-9) << what;
}

zm_Vector pointThrough(const zm_Matrix& m, const zm_Vector& p) {
  return (m * zm_HVector(p, 1.0)).toVector();
}

// A zero axis would leave q at its default, the zero quaternion, since setRotate then changes
// nothing; callers pass a non-zero axis.
zm_Quaternion rotation(double theta, double x, double y, double z) {
  zm_Quaternion q;
  q.setRotate(theta, x, y, z);
  return q;
}

std::string text(const zm_Angle& a) {
  return "(" + std::to_string(a.head) + ", " + std::to_string(a.pitch) + ", " +
         std::to_string(a.bank) + ")";
}

}  // namespace

TEST(zm_Quaternion, SetRotateTurnsRightHandedAndIgnoresAZeroAxis) {
  // The axis (0, 0, 2) is not of unit length, yet the result holds the plain cosine and sine of
  // the half angle pi / 4, so the axis length must be divided out.
  zm_Quaternion q = rotation(pi / 2, 0, 0, 2);
  expectNear(q, zm_Quaternion(std::cos(pi / 4), 0, 0, std::sin(pi / 4)), "quarter turn about z");
  expectNear(q * zm_Vector(1, 0, 0), zm_Vector(0, 1, 0), "x turned about z");
  expectNear(rotation(pi / 2, 1, 0, 0) * zm_Vector(0, 1, 0), zm_Vector(0, 0, 1), "y about x");

  zm_Quaternion kept(1, 2, 3, 4);
  EXPECT_FALSE(kept.setRotate(1.0, zm_Vector(0, 0, 0)));
  EXPECT_EQ(kept, zm_Quaternion(1, 2, 3, 4));
}

TEST(zm_Quaternion, ProductsComposeLikeMatrices) {
  // i j = k, and a quarter turn about x followed by one about z.
  EXPECT_EQ(zm_Quaternion(0, 1, 0, 0) * zm_Quaternion(0, 0, 1, 0), zm_Quaternion(0, 0, 0, 1));
  zm_Quaternion both = rotation(pi / 2, 0, 0, 1) * rotation(pi / 2, 1, 0, 0);
  zm_Matrix rz, rx;
  rz.makeRot(pi / 2, 2);
  rx.makeRot(pi / 2, 0);
  for (const zm_Vector& p : {zm_Vector(1, 0, 0), zm_Vector(0, 1, 0), zm_Vector(1, 2, 3)})
    expectNear(both * p, pointThrough(rz * rx, p), "composed turn");
}

TEST(zm_Quaternion, ArithmeticAndInverse) {
  zm_Quaternion q(1, 2, 3, 4);
  // norm is the sum of squares, 1 + 4 + 9 + 16 = 30, and abs is its root; the inverse has to
  // divide the conjugate by norm, not by abs.
  EXPECT_DOUBLE_EQ(q.norm(), 30.0);
  EXPECT_DOUBLE_EQ(q.abs(), std::sqrt(30.0));
  EXPECT_EQ(q.getConj(), zm_Quaternion(1, -2, -3, -4));
  EXPECT_EQ(-q, zm_Quaternion(-1, -2, -3, -4));
  EXPECT_EQ(q + q, 2.0 * q);
  EXPECT_EQ(q - q, zm_Quaternion());
  EXPECT_EQ(q / 2.0, zm_Quaternion(0.5, 1, 1.5, 2));
  EXPECT_DOUBLE_EQ(zm_QuatDot(q, q), 30.0);
  expectNear(q * q.getInverse(), zm_Quaternion(1, 0, 0, 0), "q times its inverse");
  zm_Quaternion inverted = q;
  EXPECT_TRUE(inverted.inverse());
  EXPECT_EQ(inverted, q.getInverse());
  zm_Quaternion product = q;
  product *= zm_Quaternion(0, 1, 0, 0);
  EXPECT_EQ(product, q * zm_Quaternion(0, 1, 0, 0));
  EXPECT_TRUE(q.normalize());
  EXPECT_NEAR(q.norm(), 1.0, 1e-15);
}

TEST(zm_Quaternion, ZeroQuaternionIsLeftAsItIs) {
  zm_Quaternion zero;
  EXPECT_FALSE(zero.normalize());
  EXPECT_FALSE(zero.inverse());
  EXPECT_EQ(zero, zm_Quaternion());
  EXPECT_EQ(zero.getInverse(), zm_Quaternion());
  // Capturing starts after normalize and inverse, so it covers just getEuler, whose report comes
  // from VectorToHeadPitch being given a zero direction.
  zm_ReportCapture capture;
  expectNear(zero.getEuler(), zm_Angle(), "angles of zero");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{zeroVectorReport});
}

TEST(zm_Quaternion, VectorToHeadPitch) {
  struct Case {
    zm_Vector direction;
    double head, pitch;
  };
  // Head is measured from -z towards +x, so (1, 0, -1) gives pi / 4; straight up or down gives
  // head 0. For (1, 0, 5e-9) the exact head would be 5e-9 past pi / 2, beyond the 1e-9 tolerance,
  // so such a small z must count as zero.
  const Case cases[] = {
      {{0, 5, 0}, 0, pi / 2},      {{0, -1, 0}, 0, -pi / 2}, {{1, 0, 0}, pi / 2, 0},
      {{-3, 0, 0}, -pi / 2, 0},   {{0, 0, 1}, pi, 0},       {{0, 0, -1}, 0, 0},
      {{1, 0, -1}, pi / 4, 0},    {{0, 1, -1}, 0, pi / 4},  {{1, 0, 5e-9}, pi / 2, 0},
  };
  zm_ReportCapture capture;
  for (const Case& c : cases) {
    zm_Angle angle = zm_Quaternion::VectorToHeadPitch(c.direction);
    expectNear(angle, zm_Angle(c.head, c.pitch, 0), "direction (" + std::to_string(c.direction.x) +
                                                        ", " + std::to_string(c.direction.y) +
                                                        ", " + std::to_string(c.direction.z) + ")");
  }
  EXPECT_EQ(capture.count(), 0u);
  expectNear(zm_Quaternion::VectorToHeadPitch(zm_Vector()), zm_Angle(), "zero");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{zeroVectorReport});
}

TEST(zm_Quaternion, VectorToAngleFindsTheBankOfTheUpVector) {
  struct Case {
    zm_Vector direction, up;
    double bank;
  };
  // The part of up along the direction does not count: for (1, 1, 5) the 5 drops out and (1, 1)
  // leans by pi / 4. An up vector along the direction itself leaves nothing to measure, and the
  // bank is 0.
  const Case cases[] = {
      {{0, 0, -1}, {0, 1, 0}, 0},       {{0, 0, -1}, {1, 0, 0}, pi / 2},
      {{0, 0, -1}, {-1, 0, 0}, -pi / 2}, {{0, 0, -1}, {0, -1, 0}, pi},
      {{0, 0, -1}, {0, 0, -1}, 0},      {{1, 0, 0}, {0, 0, 1}, pi / 2},
      {{0, 0, -1}, {1, 1, 5}, pi / 4},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(zm_Quaternion::VectorToAngle(c.direction, c.up).bank, c.bank, 1e-12)
        << c.up.x << " " << c.up.y << " " << c.up.z;
}

TEST(zm_Quaternion, EulerRoundTripsAndMatchesTheEulerMatrix) {
  // Pitch stays strictly between -pi / 2 and pi / 2; a steeper one could come back as different
  // angles for the same rotation and fail the round trip.
  const zm_Angle angles[] = {
      zm_Angle(0, 0, 0),       zm_Angle(pi / 2, 0, 0),      zm_Angle(0, 1.2, 0),
      zm_Angle(0, 0, -2.5),    zm_Angle(0.3, -0.7, 1.1),    zm_Angle(-3.0, 1.5, 3.1),
      zm_Angle(pi, 0.2, -0.4), zm_Angle(2.0, -1.5, -3.1),
  };
  for (const zm_Angle& angle : angles) {
    zm_Quaternion q;
    q.setEuler(angle);
    expectNear(q.getEuler(), angle, "round trip of " + text(angle));
    zm_Matrix euler;
    euler.makeEuler(angle);
    EXPECT_EQ(q.getMatrix(), euler) << text(angle);
    for (const zm_Vector& p : {zm_Vector(0, 0, -1), zm_Vector(0, 1, 0), zm_Vector(1, -2, 3)})
      expectNear(q * p, pointThrough(euler, p), "turn by " + text(angle));
    // A non-unit quaternion stands for the same rotation.
    EXPECT_EQ((3.0 * q).getMatrix(), euler) << text(angle);
  }
}

TEST(zm_Quaternion, SlerpEndsAndMiddles) {
  const zm_Quaternion identity(1, 0, 0, 0);
  const zm_Quaternion quarter = rotation(pi / 2, 0, 0, 1);
  expectNear(zm_Slerp(identity, quarter, 0.5), rotation(pi / 4, 0, 0, 1), "halfway");
  expectNear(zm_Slerp(identity, quarter, 0.0), identity, "start");
  expectNear(zm_Slerp(identity, quarter, 1.0), quarter, "end");
  // The shorter arc: -quarter is the same rotation as quarter.
  expectNear(zm_Slerp(identity, -quarter, 0.5), rotation(pi / 4, 0, 0, 1), "shorter arc");
  // Two calls in one expression are independent values.
  zm_Quaternion sum = zm_Slerp(identity, quarter, 0.0) + zm_Slerp(identity, quarter, 1.0);
  expectNear(sum, identity + quarter, "sum of two slerps");
}

TEST(zm_Quaternion, SlerpOfEqualOrOppositeReturnsTheFirst) {
  const zm_Quaternion q(2, 1, 0, 0);  // not a unit quaternion: returned as it is
  // Equal or opposite ends give back q itself, not normalized and whatever t is, even outside 0 to
  // 1.
  for (double t : {-1.0, 0.0, 0.25, 1.0, 3.0}) {
    EXPECT_EQ(zm_Slerp(q, q, t), q) << t;
    EXPECT_EQ(zm_Slerp(q, -q, t), q) << t;
  }
}

TEST(zm_Quaternion, SlerpFallbackNeverCancelsToZero) {
  // Opposite signs and different lengths: the raw linear mix (1 - t) q1 + t q2
  // vanishes at t = 2/3, the sign-corrected unit mix never does.
  const zm_Quaternion q1(2, 0, 0, 0);
  const zm_Quaternion q2(-1, 0, 0, 0);
  // Both ends become (1, 0, 0, 0) once scaled to unit length and given the same sign, so t makes
  // no difference. At t = 0 the result is therefore not q1, which has length 2.
  for (double t : {0.0, 0.5, 2.0 / 3.0, 1.0, 2.0}) {
    zm_Quaternion mixed = zm_Slerp(q1, q2, t);
    expectNear(mixed, zm_Quaternion(1, 0, 0, 0), "t = " + std::to_string(t));
  }
}

TEST(zm_Quaternion, LerpNormalizesUnlessZero) {
  // The mix is (0.5, 0, 0, 0.5) with length sqrt(0.5); dividing by that turns both parts into
  // sqrt(0.5).
  zm_Quaternion mixed = zm_QuatLerp(zm_Quaternion(1, 0, 0, 0), zm_Quaternion(0, 0, 0, 1), 0.5);
  expectNear(mixed, zm_Quaternion(std::sqrt(0.5), 0, 0, std::sqrt(0.5)), "halfway");
  // Unlike zm_Slerp, this does no sign correction: 0.5 and -0.5 cancel to zero, which cannot be
  // normalized and is returned as zero.
  EXPECT_EQ(zm_QuatLerp(zm_Quaternion(1, 0, 0, 0), zm_Quaternion(-1, 0, 0, 0), 0.5), zm_Quaternion());
}
