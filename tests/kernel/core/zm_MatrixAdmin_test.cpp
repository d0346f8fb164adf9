/*
 * Checks zm_MatrixAdmin, which places an object by a position, an orientation and scale factors.
 * The orientation is held as a viewing direction with an up vector, as an angle and as a cached
 * matrix, and a change to one has to reach the others. Calls with gl work in world coordinates,
 * calls with lo in the object's own frame, where it looks along -z with y up. The helpers rebuild
 * the expected matrix from position and angle, or take a snapshot to prove that a refused call
 * changed nothing. Scale is kept apart from the base matrix and enters only through getMatrix and
 * the calls that use it.
 */
#include "kernel/core/zm_MatrixAdmin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/core/zm_Quaternion.h"
#include "kernel/core/zm_ReportCapture_support.h"

namespace {

const double pi = 3.141592653589793;

// Results that went through sines and square roots are compared within 1e-9 a component; what
// names the step in a failure message.
void expectNear(const zm_Vector& actual, const zm_Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

void expectNear(const zm_Angle& actual, const zm_Angle& expected, const std::string& what) {
  EXPECT_NEAR(actual.head, expected.head, 1e-9) << what;
  EXPECT_NEAR(actual.pitch, expected.pitch, 1e-9) << what;
  EXPECT_NEAR(actual.bank, expected.bank, 1e-9) << what;
}

void expectNear(const zm_OrthoMatrix& actual, const zm_OrthoMatrix& expected,
                const std::string& what) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(actual[row][column], expected[row][column], 1e-9)
          << what << " at " << row << ", " << column;
}

// With a fourth component of 1 the translation of the matrix takes part.
zm_Vector point(const zm_OrthoMatrix& m, const zm_Vector& p) {
  return (m * zm_HVector(p, 1.0)).toVector();
}

// With a fourth component of 0 the translation drops out and only the turning part is applied.
zm_Vector direction(const zm_OrthoMatrix& m, const zm_Vector& d) {
  return (m * zm_HVector(d, 0.0)).toVector();
}

zm_Matrix euler(const zm_Angle& a) {
  zm_Matrix m;
  m.makeEuler(a);
  return m;
}

// The three descriptions of the orientation agree and the cached matrix is
// the placement T(position) E(angle).
void expectInStep(const zm_MatrixAdmin& place, const std::string& what) {
  zm_Matrix expected;
  expected.makeTrans(place.getPosition());
  expected *= euler(place.getAngle());
  // The base matrix is compared, so this check holds with a scale set as well.
  expectNear(place.getBaseMatrix(), expected, what + ": matrix");
  expectNear(direction(euler(place.getAngle()), zm_Vector(0, 0, -1)), place.getVec(),
             what + ": viewing direction");
  // The up vector is kept as it was given and may lean along the viewing direction. Only its part
  // across that direction fixes the bank, so that part is taken and brought to length 1 before
  // comparing.
  zm_Vector upAcross = place.getUpvec().perpendicularTo(place.getVec());
  upAcross.normalize();
  expectNear(direction(euler(place.getAngle()), zm_Vector(0, 1, 0)), upAcross, what + ": up");
}

// Copies all readable state of a placement, so that it can be compared after a call that must not
// change it.
struct Snapshot {
  zm_Vector position, vec, upvec;
  zm_Angle angle;
  // First the overall factor, then those for x, y and z.
  double scales[4];
  zm_OrthoMatrix matrix;

  explicit Snapshot(const zm_MatrixAdmin& p)
      : position(p.getPosition()), vec(p.getVec()), upvec(p.getUpvec()), angle(p.getAngle()),
        scales{p.getScale(), p.getScale(0), p.getScale(1), p.getScale(2)},
        matrix(p.getBaseMatrix()) {}

  // Exact comparison without tolerance: a refused call may not even recompute a value with a
  // different rounding.
  bool operator==(const Snapshot& o) const {
    return position == o.position && vec == o.vec && upvec == o.upvec &&
           angle.head == o.angle.head && angle.pitch == o.angle.pitch &&
           angle.bank == o.angle.bank && scales[0] == o.scales[0] && scales[1] == o.scales[1] &&
           scales[2] == o.scales[2] && scales[3] == o.scales[3] && matrix == o.matrix;
  }
};

// A placement at (5, 0, 0) looking along +x.
zm_MatrixAdmin turnedPlacement() {
  zm_MatrixAdmin place(ZM_MODEL);
  // A head of pi / 2 turns the view from -z to +x.
  place.glAngle(zm_Angle(pi / 2, 0, 0));
  place.glMoveTo(5, 0, 0);
  return place;
}

}  // namespace

TEST(zm_MatrixAdmin, NewPlacementIsTheIdentity) {
  zm_MatrixAdmin place(ZM_MODEL);
  EXPECT_EQ(place.getObjectType(), ZM_MODEL);
  EXPECT_EQ(place.getPosition(), zm_Vector(0, 0, 0));
  EXPECT_EQ(place.getVec(), zm_Vector(0, 0, -1));
  EXPECT_EQ(place.getUpvec(), zm_Vector(0, 1, 0));
  expectNear(place.getAngle(), zm_Angle(), "angle");
  EXPECT_EQ(place.getMatrix(), zm_Matrix());
  EXPECT_FALSE(place.getScaleMode());
}

TEST(zm_MatrixAdmin, DirectionsAndAnglesFollowEachOther) {
  zm_MatrixAdmin place(ZM_MODEL);
  place.glAngle(zm_Angle(pi / 2, 0, 0));
  expectNear(place.getVec(), zm_Vector(1, 0, 0), "vec after a head of pi/2");
  place.glVec(0, 0, 1);
  // Looking along +z is half a turn away from the start, hence a head of pi.
  EXPECT_NEAR(place.getAngle().head, pi, 1e-12);
  expectInStep(place, "glVec backwards");

  place.glVec(zm_Vector(0, 0, -1));
  place.glUpvec(1, 1, 0);  // kept as given, not made perpendicular
  // The direction is kept but the length becomes 1: (1, 1, 0) turns into (0.7071, 0.7071, 0).
  expectNear(place.getUpvec(), zm_Vector(std::sqrt(0.5), std::sqrt(0.5), 0), "upvec");
  EXPECT_NEAR(place.getAngle().bank, pi / 4, 1e-12);
  place.glUpvec(0, 1, 1);
  // The z part of (0, 1, 1) lies along the viewing direction and does not count, so what is left
  // points straight up.
  EXPECT_NEAR(place.getAngle().bank, 0.0, 1e-12);
  expectInStep(place, "slanted up vector");
}

TEST(zm_MatrixAdmin, OperationsKeepTheDescriptionsInStep) {
  using Step = std::function<void(zm_MatrixAdmin&)>;
  // The steps build on each other, so each one starts from the tilted state its predecessors left.
  // From setScale on, the turns also run with uneven factors.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"glAngle", [](zm_MatrixAdmin& p) { p.glAngle(zm_Angle(0.4, -0.3, 1.2)); }},
      {"glTranslate", [](zm_MatrixAdmin& p) { p.glTranslate(1, 2, 3); }},
      {"loAngle", [](zm_MatrixAdmin& p) { p.loAngle(zm_Angle(-0.7, 0.2, 0.5)); }},
      {"loTranslate", [](zm_MatrixAdmin& p) { p.loTranslate(0, 1, -2); }},
      {"glVec", [](zm_MatrixAdmin& p) { p.glVec(1, -1, 2); }},
      {"glUpvec", [](zm_MatrixAdmin& p) { p.glUpvec(0.3, 1, 0.2); }},
      {"loUpvec", [](zm_MatrixAdmin& p) { p.loUpvec(1, 1, 0); }},
      {"glFocus", [](zm_MatrixAdmin& p) { p.glFocus(-4, 0, 7); }},
      {"loFocus", [](zm_MatrixAdmin& p) { p.loFocus(1, 2, -3); }},
      {"setScale", [](zm_MatrixAdmin& p) { p.setScale(2, 1.5, 0.5); }},
      {"glRotate", [](zm_MatrixAdmin& p) { p.glRotate(zm_Vector(1, 0, 0), 1, 0.8); }},
      {"loRotate", [](zm_MatrixAdmin& p) { p.loRotate(zm_Vector(0, 0, -1), 0, 0.6); }},
      {"glRotateWithVec",
       [](zm_MatrixAdmin& p) { p.glRotateWithVec(zm_Vector(0, 1, 0), zm_Vector(1, 2, 2), 1.1); }},
      {"loRotateWithVec", [](zm_MatrixAdmin& p) { p.loRotateWithVec(0, 0, 0, 2, -0.9); }},
      {"loRotateWithVec line",
       [](zm_MatrixAdmin& p) { p.loRotateWithVec(1, 0, 0, 1, 1, 0, 0.4); }},
  };
  // One placement for all steps; a new one for each would test them only from the identity.
  zm_MatrixAdmin place(ZM_MODEL);
  for (const auto& step : steps) {
    step.second(place);
    expectInStep(place, step.first);
  }
}

TEST(zm_MatrixAdmin, RefusedCallsReportOnceAndChangeNothing) {
  struct Case {
    std::function<bool(zm_MatrixAdmin&)> call;
    const char* method;
    // Tells the overloads apart as well: setScale reports 1 for the overall factor, 2 for a single
    // axis and 3 for all three.
    int code;
    const char* message;
  };
  const double inf = INFINITY;
  // The placement looks along -z with y up, so (0, 0, 1) is parallel to the view and cannot serve
  // as an up vector. The point (5, 0, 0) is its own position, which gives glFocus no direction to
  // turn to. NAN is reported like a zero vector. For the rotations, code 1 belongs to the form
  // taking vectors and code 2 to the form taking six coordinates.
  const Case cases[] = {
      {[](zm_MatrixAdmin& p) { return p.glVec(0, 0, 0); }, "glVec", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.glVec(NAN, 0, 1); }, "glVec", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.glUpvec(0, 0, 0); }, "glUpvec", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.glUpvec(0, 0, 1); }, "glUpvec", 2, "Up Vector Parallel Error."},
      {[](zm_MatrixAdmin& p) { return p.loUpvec(0, 0, 0); }, "loUpvec", 1, "UpVector Undefined Error."},
      {[](zm_MatrixAdmin& p) { return p.loUpvec(0, 0, -3); }, "loUpvec", 2, "Up Vector Parallel Error."},
      {[](zm_MatrixAdmin& p) { return p.glFocus(5, 0, 0); }, "glFocus", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.loFocus(0, 0, 0); }, "loFocus", 1, "Zero-Vector Defined."},
      {[inf](zm_MatrixAdmin& p) { return p.loFocus(inf, 0, 0); }, "loFocus", 2, "Vector Undefined Error."},
      {[](zm_MatrixAdmin& p) { return p.setScale(5e-9); }, "setScale", 1, "Zero Scale Error."},
      {[](zm_MatrixAdmin& p) { return p.setScale(-1e-9, 1); }, "setScale", 2, "Zero Scale Error."},
      {[](zm_MatrixAdmin& p) { return p.setScale(1.0, 0.0, 1.0); }, "setScale", 3, "Zero Scale Error."},
      {[](zm_MatrixAdmin& p) { return p.prdScale(1e-9); }, "prdScale", 1, "Zero Scale Error."},
      {[](zm_MatrixAdmin& p) { return p.prdScale(1e-9, 2); }, "prdScale", 2, "Zero Scale Error."},
      {[](zm_MatrixAdmin& p) { return p.prdScale(2.0, 2.0, 1e-9); }, "prdScale", 3, "Zero Scale Error."},
      {[](zm_MatrixAdmin& p) { return p.glRotate(zm_Vector(1, 2, 3), zm_Vector(1, 2, 3), 1.0); },
       "glRotate", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.glRotate(1, 2, 3, 1, 2, 3, 1.0); }, "glRotate", 2,
       "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.loRotate(zm_Vector(), zm_Vector(), 1.0); }, "loRotate", 1,
       "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.loRotate(0, 0, 0, 0, 0, 0, 1.0); }, "loRotate", 2,
       "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.glRotateWithVec(zm_Vector(), zm_Vector(), 1.0); },
       "glRotateWithVec", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.glRotateWithVec(0, 0, 0, 0, 0, 0, 1.0); },
       "glRotateWithVec", 2, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.loRotateWithVec(zm_Vector(), zm_Vector(), 1.0); },
       "loRotateWithVec", 1, "Zero-Vector Defined."},
      {[](zm_MatrixAdmin& p) { return p.loRotateWithVec(0, 0, 0, 0, 0, 0, 1.0); },
       "loRotateWithVec", 2, "Zero-Vector Defined."},
  };
  for (const Case& c : cases) {
    zm_MatrixAdmin place(ZM_MODEL);
    // The glFocus case depends on this position. With the scale below it also makes the state
    // differ from a new placement, so a reset would be caught.
    place.glMoveTo(5, 0, 0);
    place.setScale(1.5, 1, 1);
    const Snapshot before(place);
    zm_ReportCapture capture;
    EXPECT_FALSE(c.call(place)) << c.method << " " << c.code;
    EXPECT_TRUE(Snapshot(place) == before) << c.method << " " << c.code;
    // Comparing the complete list also shows that there is one report and not several.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{std::string("zm_MatrixAdmin::") + c.method +
                                                        " -- ErrorCode " + std::to_string(c.code) +
                                                        "\n" + c.message});
  }
}

TEST(zm_MatrixAdmin, ScaleAppliesToTheMatrixOnly) {
  zm_MatrixAdmin place = turnedPlacement();
  const zm_OrthoMatrix base = place.getBaseMatrix();
  ASSERT_TRUE(place.setScale(2));
  EXPECT_TRUE(place.getScaleMode());
  zm_Matrix doubled;
  doubled.makeScale(2, 2, 2);
  // The scale is multiplied on the right, so it acts in the object's own frame before the object
  // is turned and moved.
  expectNear(place.getMatrix(), zm_Matrix(base) * doubled, "scaled matrix");
  EXPECT_EQ(place.getBaseMatrix(), base);
  expectNear(place.getInvMatrix() * place.getMatrix(), zm_Matrix(), "inverse");
  ASSERT_TRUE(place.setScale(1));
  // Scale mode goes off again once the factor is back at 1.
  EXPECT_FALSE(place.getScaleMode());

  // The second argument picks the axis, 1 being y. The y factor becomes 3 * 2 = 6 and the overall
  // one 0.5, and the two are held separately.
  ASSERT_TRUE(place.setScale(3, 1));
  ASSERT_TRUE(place.prdScale(2, 1));
  ASSERT_TRUE(place.prdScale(0.5));
  EXPECT_DOUBLE_EQ(place.getScale(1), 6.0);
  EXPECT_DOUBLE_EQ(place.getScale(), 0.5);
  // The model's local point (0, 1, 0) lies 0.5 * 6 above the model.
  expectNear(point(place.getMatrix(), zm_Vector(0, 1, 0)), zm_Vector(5, 3, 0), "scaled y");

  const Snapshot before(place);
  EXPECT_TRUE(place.setScale(7, 5));  // no such axis: true, nothing changes
  EXPECT_TRUE(place.prdScale(1e-9, -1));  // no such axis: not even tested
  EXPECT_TRUE(Snapshot(place) == before);
  EXPECT_EQ(place.getScale(5), 0.0);
  // Both kinds of factor return to 1 here, the three axes first and then the overall one, before
  // scale mode is expected to be off.
  ASSERT_TRUE(place.setScale(1, 1, 1));
  ASSERT_TRUE(place.setScale(1));
  EXPECT_FALSE(place.getScaleMode());
}

TEST(zm_MatrixAdmin, GlobalMovesAndTurns) {
  zm_MatrixAdmin place(ZM_MODEL);
  place.glMoveTo(2, 0, 0);
  // The position lies one unit along +x from the centre (1, 0, 0); a quarter turn about z takes
  // that offset to +y, giving (1, 1, 0).
  ASSERT_TRUE(place.glRotate(zm_Vector(1, 0, 0), 2, pi / 2));
  expectNear(place.getPosition(), zm_Vector(1, 1, 0), "turned about (1, 0, 0) along z");
  // The plain turn carries only the position along; the up vector is untouched and so compares
  // exactly.
  EXPECT_EQ(place.getUpvec(), zm_Vector(0, 1, 0));

  place.glMoveTo(zm_Vector(2, 0, 0));
  // The same turn, but the directions turn too: up goes from +y to -x, while the view lies along
  // the axis and stays.
  ASSERT_TRUE(place.glRotateWithVec(zm_Vector(1, 0, 0), 2, pi / 2));
  expectNear(place.getPosition(), zm_Vector(1, 1, 0), "turned with its vectors");
  expectNear(place.getVec(), zm_Vector(0, 0, -1), "vec along the axis");
  expectNear(place.getUpvec(), zm_Vector(-1, 0, 0), "upvec turned");

  place.glMoveTo(2, 0, 0);
  // The line from (1, 0, 0) to (1, 0, 4) is the same axis as before, given by two points.
  ASSERT_TRUE(place.glRotate(1, 0, 0, 1, 0, 4, pi / 2));
  expectNear(place.getPosition(), zm_Vector(1, 1, 0), "turned about a line");
  ASSERT_TRUE(place.glRotate(zm_Vector(0, 0, 0), 9, 1.0));  // no such axis: no turn
  expectNear(place.getPosition(), zm_Vector(1, 1, 0), "axis 9");
}

TEST(zm_MatrixAdmin, LineRotationIsRightHandedAboutTheLine) {
  struct Case {
    zm_Vector a, b;
    double theta;
  };
  // Lines along z and along y, slanted lines, lines away from the origin, and turns in both
  // senses.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, pi / 2},  {{0, 0, 0}, {1, 1, 1}, 2 * pi / 3},
      {{1, 2, 3}, {2, 0, 3}, 0.7},     {{-1, 0, 2}, {-1, 5, 2}, -1.3},
      {{0, 0, 0}, {0.3, -2, 0.1}, 2.5},
  };
  zm_MatrixAdmin place(ZM_MODEL);
  for (const Case& c : cases) {
    // The quaternion gives a second way to the same result: move the point so that the line passes
    // through the origin, turn it, and move it back.
    zm_Quaternion turn;
    turn.setRotate(c.theta, c.b - c.a);
    zm_Matrix line = place.lineRotation(c.a, c.b, c.theta);
    for (const zm_Vector& p : {zm_Vector(1, 0, 0), zm_Vector(0, 4, -1), zm_Vector(2, 2, 2)})
      expectNear(point(line, p), c.a + turn * (p - c.a), "line rotation of a point");
  }
  // A third of a turn about (1, 1, 1) swaps the axes in a circle, so x must land on y; the
  // opposite sense would give z.
  zm_Matrix cycle = place.lineRotation(zm_Vector(), zm_Vector(1, 1, 1), 2 * pi / 3);
  expectNear(point(cycle, zm_Vector(1, 0, 0)), zm_Vector(0, 1, 0), "x to y");
}

TEST(zm_MatrixAdmin, LocalMovesWorkInTheModelsFrame) {
  zm_MatrixAdmin place(ZM_MODEL);
  place.glAngle(zm_Angle(pi / 2, 0, 0));
  // The object looks along +x, so one unit along its own -z is a step to (1, 0, 0).
  ASSERT_TRUE(place.loTranslate(0, 0, -1));
  expectNear(place.getPosition(), zm_Vector(1, 0, 0), "one step forward");

  place = turnedPlacement();
  place.setScale(3);  // loTranslate ignores the scale
  place.loTranslate(zm_Vector(0, 2, 0));
  expectNear(place.getPosition(), zm_Vector(5, 2, 0), "two up");

  place = turnedPlacement();
  ASSERT_TRUE(place.loFocus(1, 0, 0));  // the model's right, world +z
  expectNear(place.getVec(), zm_Vector(0, 0, 1), "looking to its right");
  expectInStep(place, "loFocus");
}

TEST(zm_MatrixAdmin, LocalTurnsWithVectorsTurnTheFrameInPlace) {
  struct Case {
    const char* what;
    std::function<void(zm_MatrixAdmin&)> turn;
    zm_Matrix local;  // the same turn as a matrix in the model's frame
  };
  zm_Matrix aboutY, aboutLine, aboutOffset;
  // Axis 1 is y, the same numbering as in the loRotateWithVec call below.
  aboutY.makeRot(0.8, 1);
  zm_MatrixAdmin helper(ZM_MODEL);
  aboutLine = helper.lineRotation(zm_Vector(0, 0, 0), zm_Vector(1, 1, 0), -0.6);
  // This line runs two units ahead of the object, so the turn changes the position as well as the
  // directions.
  aboutOffset = helper.lineRotation(zm_Vector(0, 0, -2), zm_Vector(1, 0, -2), 1.1);
  const Case cases[] = {
      {"about its y axis", [](zm_MatrixAdmin& p) { p.loRotateWithVec(0, 0, 0, 1, 0.8); }, aboutY},
      {"about a line through it",
       [](zm_MatrixAdmin& p) { p.loRotateWithVec(zm_Vector(), zm_Vector(1, 1, 0), -0.6); },
       aboutLine},
      {"about a line ahead of it",
       [](zm_MatrixAdmin& p) { p.loRotateWithVec(0, 0, -2, 1, 0, -2, 1.1); }, aboutOffset},
  };
  for (const Case& c : cases) {
    zm_MatrixAdmin place(ZM_MODEL);
    place.glAngle(zm_Angle(0.5, -0.2, 0.3));
    place.glMoveTo(1, 2, 3);
    const zm_OrthoMatrix before = place.getBaseMatrix();
    c.turn(place);
    // A turn in the object's own frame is multiplied on the right of the old matrix; on the left
    // it would turn about the world axes.
    expectNear(place.getBaseMatrix(), zm_Matrix(before) * c.local, c.what);
  }
}

TEST(zm_MatrixAdmin, LocalTurnsWithoutVectorsOrbitThePosition) {
  // Looking along +x from (5, 0, 0): the local point (0, 0, -2) is ahead.
  zm_MatrixAdmin place = turnedPlacement();
  // Two ahead of (5, 0, 0) is the world point (7, 0, 0). Half a turn about the vertical through it
  // carries the position to the far side, (9, 0, 0).
  ASSERT_TRUE(place.loRotate(zm_Vector(0, 0, -2), 1, pi));
  expectNear(place.getPosition(), zm_Vector(9, 0, 0), "half a turn about a point ahead");
  expectNear(place.getVec(), zm_Vector(1, 0, 0), "vec kept");

  place = turnedPlacement();
  // The line through (0, 0, -2) and (0, 1, -2) is that same vertical, so the result is the same.
  ASSERT_TRUE(place.loRotate(0, 0, -2, 0, 1, -2, pi));
  expectNear(place.getPosition(), zm_Vector(9, 0, 0), "half a turn about a line ahead");

  // With a scale the plain local turns enter the frame through the scaled
  // matrix: the point ahead lies twice as far.
  place = turnedPlacement();
  place.setScale(2);
  // A scale of 2 puts the point at 5 + 2 * 2 = 9, and half a turn about it takes 5 to 13.
  ASSERT_TRUE(place.loRotate(zm_Vector(0, 0, -2), 1, pi));
  expectNear(place.getPosition(), zm_Vector(13, 0, 0), "scaled, about a point");
  place = turnedPlacement();
  place.setScale(2);
  ASSERT_TRUE(place.loRotate(zm_Vector(0, 0, -2), zm_Vector(0, 1, -2), pi));
  expectNear(place.getPosition(), zm_Vector(13, 0, 0), "scaled, about a line");
}

TEST(zm_MatrixAdmin, LocalAngleAppliesAfterTheCurrentOne) {
  zm_MatrixAdmin place(ZM_MODEL);
  const zm_Angle first(pi / 2, 0, 0), second(0, pi / 4, 0.3);
  place.glAngle(first);
  ASSERT_TRUE(place.loAngle(second));
  // The second angle is measured in the frame the first one has already turned, so it stands on
  // the right of the product.
  zm_Matrix combined = euler(first) * euler(second);
  expectNear(place.getVec(), direction(combined, zm_Vector(0, 0, -1)), "vec");
  expectNear(place.getUpvec(), direction(combined, zm_Vector(0, 1, 0)), "upvec");
  expectNear(place.getBaseMatrix(), combined, "matrix");
}

TEST(zm_MatrixAdmin, FocusTurnsTowardsAPointAndKeepsTheBank) {
  struct Case {
    zm_Vector target;
    double head, pitch;
  };
  // Head is positive towards +x and pitch is positive upwards: (0, 10, -10) is as far up as ahead,
  // hence pi / 4.
  const Case cases[] = {
      {{3, 0, 0}, pi / 2, 0}, {{0, 0, 5}, pi, 0}, {{0, 10, -10}, 0, pi / 4}, {{-1, 0, 0}, -pi / 2, 0},
  };
  for (const Case& c : cases) {
    zm_MatrixAdmin place(ZM_MODEL);
    // A bank other than 0 is set first, so losing it while focusing would show.
    place.glAngle(zm_Angle(0, 0, 0.3));
    ASSERT_TRUE(place.glFocus(c.target));
    expectNear(place.getAngle(), zm_Angle(c.head, c.pitch, 0.3), "focus");
    expectInStep(place, "focus");
  }
}

TEST(zm_MatrixAdmin, ConversionsCanBeCalledDirectly) {
  zm_MatrixAdmin place(ZM_MODEL);
  // The two nines are placeholders that the conversion has to overwrite, while the bank must
  // survive.
  zm_Angle angle(9, 9, 0.25);
  ASSERT_TRUE(place.VectorToHeadPitch(angle, zm_Vector(0, 0, 1)));
  expectNear(angle, zm_Angle(pi, 0, 0.25), "bank kept");
  zm_ReportCapture capture;
  // A vector without direction is refused with a report, and the angle keeps the result of the
  // call before.
  EXPECT_FALSE(place.VectorToHeadPitch(angle, zm_Vector()));
  expectNear(angle, zm_Angle(pi, 0, 0.25), "unchanged");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{
                                 "zm_MatrixAdmin::VectorToHeadPitch -- ErrorCode 1\nZero Vector Error."});

  zm_Angle fromVectors;
  place.angleFromVectors(fromVectors, zm_Vector(0, 0, -1), zm_Vector(0, -1, 0));
  // Upside down the bank is half a turn, and pi and -pi mean the same, so the sign is left open.
  EXPECT_NEAR(std::fabs(fromVectors.bank), pi, 1e-12);
  place.angleFromVectors(fromVectors, zm_Vector(0, 0, -1), zm_Vector(1, 5e-9, 0));
  // The up vector points right with a y part of only 5e-9. The plain arc tangent would miss pi / 2
  // by about that much, so the tolerance of 1e-15 requires such a small part to count as zero.
  EXPECT_NEAR(fromVectors.bank, pi / 2, 1e-15);
  // A pitch of pi / 2 lifts the forward direction -z to +y.
  expectNear(place.rotateByAngle(zm_Vector(0, 0, -1), zm_Angle(0, pi / 2, 0)), zm_Vector(0, 1, 0),
             "pitched up");
}
