/*
 * Keeps a model's placement: a position, an orientation and scale factors. The orientation is held
 * twice, as head, pitch and bank in angle and as the viewing and up vectors vec and upvec; a
 * method changes one form and brings the other into line. Changes end in rebuildMatrix, which
 * derives the angle from the vectors if asked, and stores position and rotation in matrix. The
 * scale stays out of that matrix and is multiplied in by getMatrix. Rotations build a motion
 * matrix first, which applyMotion then applies to the position and, for the WithVec forms, to the
 * vectors.
 */
#include "kernel/core/zm_MatrixAdmin.h"

#include <algorithm>
#include <cmath>

#include "kernel/core/zm_ReportError.h"

namespace {

constexpr double halfPi = 1.5707963267948966;
const char* const className = "zm_MatrixAdmin";
const char* const zeroVectorDefined = "Zero-Vector Defined.";

// The unit vector along v; false when v has no direction (too short, or not
// made of finite numbers).
bool unitOf(const zm_Vector& v, zm_Vector& unit) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  // unit is overwritten even when normalize then refuses, so callers may use it only on true.
  unit = zm_Vector(v.x, v.y, v.z);
  return unit.normalize();
}

zm_Matrix euler(const zm_Angle& a) {
  zm_Matrix m;
  m.makeEuler(a);
  return m;
}

zm_Matrix translation(const zm_Vector& t) {
  zm_Matrix m;
  m.makeTrans(t);
  return m;
}

zm_Matrix axisRotation(int axis, double theta) {
  zm_Matrix m;
  m.makeRot(theta, axis);
  return m;
}

// The fourth component 0 keeps a translation in m from acting on a direction; movePoint passes 1
// so that it does act on a point.
zm_Vector turnDirection(const zm_OrthoMatrix& m, const zm_Vector& v) {
  return (m * zm_HVector(v, 0.0)).toVector();
}

zm_Vector movePoint(const zm_OrthoMatrix& m, const zm_Vector& p) {
  return (m * zm_HVector(p, 1.0)).toVector();
}

// The angle whose sine and cosine are proportional to x and y, with
// components below the tolerance taken as zero.
double angleOfComponents(double x, double y) {
  // x plays the sine and y the cosine: (1, 1) gives pi / 4, (0, -1) gives pi, and two zero
  // components give 0.
  bool xZero = std::fabs(x) < zm_MatrixAdmin::smallTolerance;
  bool yZero = std::fabs(y) < zm_MatrixAdmin::smallTolerance;
  if (xZero && yZero) return 0.0;
  if (yZero) return x > 0.0 ? halfPi : -halfPi;
  return std::atan2(x, y);
}

}  // namespace

// Derives the angle from the initial vectors, so that angle, vectors and matrix agree from the
// start.
zm_MatrixAdmin::zm_MatrixAdmin(int objectType) : zm_BaseObject(objectType) {
  rebuildMatrix(true);
}

// The scale stands rightmost and so acts first, along the model's own axes, without stretching the
// position: unturned at (5, 0, 0) with scale 2, the model's point (1, 0, 0) lands at (7, 0, 0).
zm_Matrix zm_MatrixAdmin::getMatrix() const { return zm_Matrix(matrix) * scaleMatrix(); }

// Takes the general inverse because the scaled matrix is no longer rigid; if it counts as singular
// the answer is the identity.
zm_Matrix zm_MatrixAdmin::getInvMatrix() const { return getMatrix().getInverse(); }

double zm_MatrixAdmin::getScale(int axis) const {
  switch (axis) {
    case 0: return xScale;
    case 1: return yScale;
    case 2: return zScale;
    default: return 0.0;
  }
}

// ---- scale

bool zm_MatrixAdmin::setScale(double s) {
  // The overall factor is kept apart from the axis factors: scale 2 with xScale 3 stretches x by
  // 6. Only the magnitude is tested, so a negative factor is accepted and mirrors.
  if (!acceptScale(s, "setScale", 1)) return false;
  scale = s;
  scaleChanged();
  return true;
}

bool zm_MatrixAdmin::setScale(double s, int axis) {
  // The factor is tested before the axis is looked at. An axis other than 0, 1 and 2 changes no
  // factor, yet the answer is true.
  if (!acceptScale(s, "setScale", 2)) return false;
  if (axis == 0) xScale = s;
  if (axis == 1) yScale = s;
  if (axis == 2) zScale = s;
  scaleChanged();
  return true;
}

bool zm_MatrixAdmin::setScale(double x, double y, double z) {
  // All three are tested before one is stored, so a refusal leaves the scale as it was.
  for (double factor : {x, y, z})
    if (!acceptScale(factor, "setScale", 3)) return false;
  xScale = x;
  yScale = y;
  zScale = z;
  scaleChanged();
  return true;
}

bool zm_MatrixAdmin::prdScale(double s) {
  // The product is tested, not s, since repeated small factors could bring the scale down to zero.
  double product = scale * s;
  if (!acceptScale(product, "prdScale", 1)) return false;
  scale = product;
  scaleChanged();
  return true;
}

// An axis other than 0, 1 and 2 is not tested, unlike in setScale.
bool zm_MatrixAdmin::prdScale(double s, int axis) {
  if (axis < 0 || axis > 2) return true;
  double product = getScale(axis) * s;
  // setScale tests the product again; testing it here first makes the report name prdScale.
  if (!acceptScale(product, "prdScale", 2)) return false;
  return setScale(product, axis);
}

bool zm_MatrixAdmin::prdScale(double x, double y, double z) {
  double products[3] = {xScale * x, yScale * y, zScale * z};
  for (double product : products)
    if (!acceptScale(product, "prdScale", 3)) return false;
  return setScale(products[0], products[1], products[2]);
}

// ---- position

bool zm_MatrixAdmin::glTranslate(const zm_Vector& offset) { return glMoveTo(getPosition() + offset); }

bool zm_MatrixAdmin::glTranslate(double x, double y, double z) {
  return glTranslate(zm_Vector(x, y, z));
}

bool zm_MatrixAdmin::glMoveTo(const zm_Vector& point) {
  position = zm_HVector(point, 1.0);
  // The orientation has not changed, so the stored angle still holds.
  rebuildMatrix(false);
  return true;
}

bool zm_MatrixAdmin::glMoveTo(double x, double y, double z) { return glMoveTo(zm_Vector(x, y, z)); }

// The offset is turned into the world frame; the scale does not stretch it.
bool zm_MatrixAdmin::loTranslate(const zm_Vector& offset) {
  // With head pi / 2 the model looks along +x, so the offset (0, 0, -1) moves it by (1, 0, 0).
  return glTranslate(rotateByAngle(offset, angle));
}

bool zm_MatrixAdmin::loTranslate(double x, double y, double z) {
  return loTranslate(zm_Vector(x, y, z));
}

// ---- orientation

bool zm_MatrixAdmin::glAngle(const zm_Angle& newAngle) {
  angle = newAngle;
  vectorsFromAngle(angle);
  // The angle is kept exactly as given; deriving it again from the vectors could bring back
  // another angle for the same orientation.
  rebuildMatrix(false);
  return true;
}

bool zm_MatrixAdmin::loAngle(const zm_Angle& turn) {
  // The new turn stands on the right and so acts in the model's own frame. Euler angles do not
  // simply add, so the vectors are turned and the angle is read back from them.
  zm_Matrix combined = euler(angle) * euler(turn);
  vec = zm_HVector(turnDirection(combined, zm_Vector(0, 0, -1)), 0.0);
  upvec = zm_HVector(turnDirection(combined, zm_Vector(0, 1, 0)), 0.0);
  rebuildMatrix(true);
  return true;
}

bool zm_MatrixAdmin::glVec(const zm_Vector& direction) {
  zm_Vector unit;
  if (!unitOf(direction, unit)) {
    zm_ReportError(className, "glVec", 1, zeroVectorDefined);
    return false;
  }
  // upvec stays as it is and need not be perpendicular to the new direction. If the two are
  // parallel, angleFromVectors finds no bank and sets it to 0.
  vec = zm_HVector(unit, 0.0);
  rebuildMatrix(true);
  return true;
}

bool zm_MatrixAdmin::glVec(double x, double y, double z) { return glVec(zm_Vector(x, y, z)); }

bool zm_MatrixAdmin::glUpvec(const zm_Vector& up) {
  return setUpvec(up, "glUpvec", zeroVectorDefined);
}

bool zm_MatrixAdmin::glUpvec(double x, double y, double z) { return glUpvec(zm_Vector(x, y, z)); }

bool zm_MatrixAdmin::loUpvec(const zm_Vector& up) {
  // up is given in the model's frame, while upvec and the parallel test work in the world frame.
  return setUpvec(rotateByAngle(up, angle), "loUpvec", "UpVector Undefined Error.");
}

bool zm_MatrixAdmin::loUpvec(double x, double y, double z) { return loUpvec(zm_Vector(x, y, z)); }

bool zm_MatrixAdmin::glFocus(const zm_Vector& point) {
  zm_Vector direction = point - getPosition();
  // Written so that a NaN length is refused too.
  if (!(direction.lengthSquared() >= zm_Vector::zeroTolerance)) {
    zm_ReportError(className, "glFocus", 1, zeroVectorDefined);
    return false;
  }
  return focusAlong(direction);
}

bool zm_MatrixAdmin::glFocus(double x, double y, double z) { return glFocus(zm_Vector(x, y, z)); }

bool zm_MatrixAdmin::loFocus(const zm_Vector& point) {
  if (!(point.lengthSquared() >= zm_Vector::zeroTolerance)) {
    zm_ReportError(className, "loFocus", 1, zeroVectorDefined);
    return false;
  }
  zm_Vector direction;
  // point is relative to the model, so it is only turned into the world frame; no position is
  // subtracted as in glFocus.
  if (!unitOf(rotateByAngle(point, angle), direction)) {
    zm_ReportError(className, "loFocus", 2, "Vector Undefined Error.");
    return false;
  }
  return focusAlong(direction);
}

bool zm_MatrixAdmin::loFocus(double x, double y, double z) { return loFocus(zm_Vector(x, y, z)); }

// ---- rotations

bool zm_MatrixAdmin::glRotate(const zm_Vector& o, int axis, double theta) {
  // With the vectors kept, only the position travels round the axis; the model goes on facing the
  // same way.
  return rotateAboutAxis(o, axis, theta, Frame::global, Vectors::kept);
}

bool zm_MatrixAdmin::glRotate(double ox, double oy, double oz, int axis, double theta) {
  return glRotate(zm_Vector(ox, oy, oz), axis, theta);
}

bool zm_MatrixAdmin::glRotate(const zm_Vector& a, const zm_Vector& b, double theta) {
  return rotateAboutLine(a, b, theta, Frame::global, Vectors::kept, "glRotate", 1);
}

bool zm_MatrixAdmin::glRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
  // Calls rotateAboutLine directly and not the overload above, so that a report carries code 2.
  return rotateAboutLine(zm_Vector(ax, ay, az), zm_Vector(bx, by, bz), theta, Frame::global,
                         Vectors::kept, "glRotate", 2);
}

bool zm_MatrixAdmin::loRotate(const zm_Vector& o, int axis, double theta) {
  // o and the axis belong to the model's frame. With o = (0, 0, 0) the position is itself the
  // fixed point and does not move.
  return rotateAboutAxis(o, axis, theta, Frame::local, Vectors::kept);
}

bool zm_MatrixAdmin::loRotate(double ox, double oy, double oz, int axis, double theta) {
  return loRotate(zm_Vector(ox, oy, oz), axis, theta);
}

bool zm_MatrixAdmin::loRotate(const zm_Vector& a, const zm_Vector& b, double theta) {
  return rotateAboutLine(a, b, theta, Frame::local, Vectors::kept, "loRotate", 1);
}

bool zm_MatrixAdmin::loRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
  return rotateAboutLine(zm_Vector(ax, ay, az), zm_Vector(bx, by, bz), theta, Frame::local,
                         Vectors::kept, "loRotate", 2);
}

bool zm_MatrixAdmin::glRotateWithVec(const zm_Vector& o, int axis, double theta) {
  // The vectors turn along with the position, as if the model were fixed to the rotating axis.
  return rotateAboutAxis(o, axis, theta, Frame::global, Vectors::turned);
}

bool zm_MatrixAdmin::glRotateWithVec(double ox, double oy, double oz, int axis, double theta) {
  return glRotateWithVec(zm_Vector(ox, oy, oz), axis, theta);
}

bool zm_MatrixAdmin::glRotateWithVec(const zm_Vector& a, const zm_Vector& b, double theta) {
  return rotateAboutLine(a, b, theta, Frame::global, Vectors::turned, "glRotateWithVec", 1);
}

bool zm_MatrixAdmin::glRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
  return rotateAboutLine(zm_Vector(ax, ay, az), zm_Vector(bx, by, bz), theta, Frame::global,
                         Vectors::turned, "glRotateWithVec", 2);
}

bool zm_MatrixAdmin::loRotateWithVec(const zm_Vector& o, int axis, double theta) {
  return rotateAboutAxis(o, axis, theta, Frame::local, Vectors::turned);
}

bool zm_MatrixAdmin::loRotateWithVec(double ox, double oy, double oz, int axis, double theta) {
  return loRotateWithVec(zm_Vector(ox, oy, oz), axis, theta);
}

bool zm_MatrixAdmin::loRotateWithVec(const zm_Vector& a, const zm_Vector& b, double theta) {
  return rotateAboutLine(a, b, theta, Frame::local, Vectors::turned, "loRotateWithVec", 1);
}

bool zm_MatrixAdmin::loRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
  return rotateAboutLine(zm_Vector(ax, ay, az), zm_Vector(bx, by, bz), theta, Frame::local,
                         Vectors::turned, "loRotateWithVec", 2);
}

// ---- conversions

bool zm_MatrixAdmin::VectorToHeadPitch(zm_Angle& target, const zm_Vector& direction) const {
  // On refusal target stays untouched; on success its bank does.
  zm_Vector unit;
  if (!unitOf(direction, unit)) {
    zm_ReportError(className, "VectorToHeadPitch", 1, "Zero Vector Error.");
    return false;
  }
  // Rounding may leave unit.y just beyond 1, where asin would give NaN.
  target.pitch = std::asin(std::clamp(unit.y, -1.0, 1.0));
  // Head 0 looks along -z and pi / 2 along +x, so (0, 0, 1) gives pi. Straight up or down no head
  // is defined, and 0 is taken.
  if (std::fabs(unit.z) >= smallTolerance)
    target.head = std::atan2(unit.x, -unit.z);
  else
    target.head = std::fabs(unit.x) < smallTolerance ? 0.0 : (unit.x > 0.0 ? halfPi : -halfPi);
  return true;
}

void zm_MatrixAdmin::angleFromVectors(zm_Angle& target, const zm_Vector& viewing,
                                      const zm_Vector& up) const {
  // The answer is not looked at: if viewing has no direction, head and pitch keep the values
  // target had.
  VectorToHeadPitch(target, viewing);
  // Undo head and pitch to see the up vector in the model's frame.
  zm_Matrix undo = axisRotation(0, -target.pitch) * axisRotation(1, target.head);
  zm_Vector localUp = turnDirection(undo, up);
  // A bank turns the up vector (0, 1, 0) into (sin bank, cos bank, 0). The z component is ignored,
  // which is why up need not be perpendicular to viewing.
  target.bank = angleOfComponents(localUp.x, localUp.y);
}

void zm_MatrixAdmin::vectorsFromAngle(const zm_Angle& source) {
  // At angle zero the model looks along -z with +y up; both vectors come out perpendicular,
  // whatever upvec was before.
  vec = zm_HVector(rotateByAngle(zm_Vector(0, 0, -1), source), 0.0);
  upvec = zm_HVector(rotateByAngle(zm_Vector(0, 1, 0), source), 0.0);
}

zm_Vector zm_MatrixAdmin::rotateByAngle(const zm_Vector& v, const zm_Angle& by) const {
  return turnDirection(euler(by), v);
}

// Tilts the line onto the viewing axis, banks about it and tilts back:
// T(a) E(h, p, theta) E(h, p, 0)^-1 T(-a).
zm_Matrix zm_MatrixAdmin::lineRotation(const zm_Vector& a, const zm_Vector& b, double theta) const {
  zm_Angle along;
  // The line's direction runs from a to b, so swapping the points reverses the turn.
  VectorToHeadPitch(along, b - a);
  zm_Matrix tilt = euler(zm_Angle(along.head, along.pitch, 0.0));
  zm_Matrix turned = euler(zm_Angle(along.head, along.pitch, theta));
  // Names the base class's inverse in place of the general LU one; tilt is a pure rotation.
  zm_Matrix untilt(tilt.zm_OrthoMatrix::getInverse());
  return translation(a) * turned * untilt * translation(-a);
}

zm_OrthoMatrix zm_MatrixAdmin::rebuildMatrix(bool fromVectors) {
  // With false the stored angle is taken as right, so a caller that changed only the vectors must
  // pass true.
  if (fromVectors) angleFromVectors(angle, vec.toVector(), upvec.toVector());
  matrix = translation(getPosition()) * euler(angle);
  // Comes after the new matrix is stored, so that whoever is told finds the new placement.
  if (watched) zm_PlacementChanged(*this);
  return matrix;
}

// ---- helpers

bool zm_MatrixAdmin::acceptScale(double factor, const char* method, int code) const {
  if (std::fabs(factor) >= smallTolerance) return true;  // NaN fails too
  zm_ReportError(className, method, code, "Zero Scale Error.");
  return false;
}

void zm_MatrixAdmin::updateScaleMode() {
  // The factors are tested one by one, not their products: scale 2 with three axis factors of 0.5
  // still turns the mode on.
  scaleMode = false;
  for (double factor : {scale, xScale, yScale, zScale})
    if (!(std::fabs(factor - 1.0) < unitScaleTolerance)) scaleMode = true;
}

void zm_MatrixAdmin::scaleChanged() {
  // The mode must be current before rebuildMatrix, which may announce the change, because
  // getMatrix depends on it. The rigid matrix itself does not contain the scale.
  updateScaleMode();
  rebuildMatrix(false);
}

bool zm_MatrixAdmin::setUpvec(const zm_Vector& up, const char* method, const char* zeroMessage) {
  zm_Vector unit;
  if (!unitOf(up, unit)) {
    zm_ReportError(className, method, 1, zeroMessage);
    return false;
  }
  // Both are unit vectors, so their product is the cosine between them. An up vector along the
  // viewing direction would leave the bank undefined.
  if (std::fabs(unit * vec.toVector()) > parallelCosine) {
    zm_ReportError(className, method, 2, "Up Vector Parallel Error.");
    return false;
  }
  upvec = zm_HVector(unit, 0.0);
  rebuildMatrix(true);
  return true;
}

bool zm_MatrixAdmin::focusAlong(const zm_Vector& direction) {
  // Writes head and pitch straight into angle and leaves the bank, so the model keeps its bank
  // when it is aimed elsewhere.
  if (!VectorToHeadPitch(angle, direction)) return false;
  vectorsFromAngle(angle);
  rebuildMatrix(true);
  return true;
}

bool zm_MatrixAdmin::rotateAboutAxis(const zm_Vector& o, int axis, double theta, Frame frame,
                                     Vectors vectors) {
  // Moves o to the origin, turns and moves back: half a turn about the y axis through (1, 0, 0)
  // takes (3, 0, 0) to (-1, 0, 0).
  zm_Matrix turn = translation(o) * axisRotation(axis, theta) * translation(-o);
  // With scale 2, o = (1, 0, 0) lies two world units from the position in the plain form and one
  // in the WithVec form. An uneven scale would also keep the motion from being a pure rotation,
  // which the vectors need.
  if (frame == Frame::local) {
    // The plain local turn enters and leaves the frame through the scaled
    // matrix, the WithVec form through the unscaled one.
    if (vectors == Vectors::kept)
      turn = getMatrix() * turn * getInvMatrix();
    else
      turn = zm_Matrix(matrix) * turn * zm_Matrix(matrix.getInverse());
  }
  applyMotion(turn, vectors);
  return true;
}

bool zm_MatrixAdmin::rotateAboutLine(const zm_Vector& a, const zm_Vector& b, double theta,
                                     Frame frame, Vectors vectors, const char* method, int code) {
  // Equal points give no axis, so they are refused before lineRotation needs a direction.
  if (a == b) {
    zm_ReportError(className, method, code, zeroVectorDefined);
    return false;
  }
  zm_Matrix turn = lineRotation(a, b, theta);
  if (frame == Frame::local) {
    // Both local forms leave the frame through the rigid inverse; the plain
    // one re-enters through the scaled matrix.
    zm_Matrix enter = vectors == Vectors::kept ? getMatrix() : zm_Matrix(matrix);
    // In the plain form only the position goes through this motion, and either inverse takes it to
    // the frame's origin, so leaving through the rigid one gives the same result.
    turn = enter * turn * zm_Matrix(matrix.getInverse());
  }
  applyMotion(turn, vectors);
  return true;
}

void zm_MatrixAdmin::applyMotion(const zm_Matrix& motion, Vectors vectors) {
  position = zm_HVector(movePoint(motion, getPosition()), 1.0);
  // The turned vectors are not normalized again, so the motion must be rigid for them to keep
  // their length.
  if (vectors == Vectors::turned) {
    vec = zm_HVector(turnDirection(motion, vec.toVector()), 0.0);
    upvec = zm_HVector(turnDirection(motion, upvec.toVector()), 0.0);
  }
  // Turned vectors make the old angle stale; with the vectors kept it still holds.
  rebuildMatrix(vectors == Vectors::turned);
}

zm_Matrix zm_MatrixAdmin::scaleMatrix() const {
  zm_Matrix s;
  // With the mode off, factors within the tolerance of 1 count as exactly 1 and s stays the
  // identity.
  if (scaleMode) s.makeScale(scale * xScale, scale * yScale, scale * zScale);
  return s;
}
