/*
 * Does rotation arithmetic on quaternions with a scalar part s and a vector part v, and converts
 * them to and from head, pitch and bank. Positive head and bank run against the right-handed turns
 * about y and z, so setEuler negates them and VectorToAngle undoes the head with a positive turn.
 * getEuler turns the view and up directions and measures where they land, and getMatrix is built
 * from those angles. Both normalize a copy first, whereas turning a vector uses the quaternion as
 * it is.
 */
#include "kernel/core/zm_Quaternion.h"

#include <algorithm>
#include <cmath>

#include "kernel/core/zm_ReportError.h"

namespace {

constexpr double halfPi = 1.5707963267948966;
// Below this a direction component counts as zero when choosing a head.
constexpr double axisComponentTolerance = 1e-8;
// Below this |sin theta| slerp falls back to the linear interpolation.
constexpr double slerpSineTolerance = 1e-12;

// The pose that has head, pitch and bank 0: looking along -z with +y up.
const zm_Vector viewDirection(0.0, 0.0, -1.0);
const zm_Vector upDirection(0.0, 1.0, 0.0);

zm_Quaternion axisRotation(double theta, double x, double y, double z) {
  zm_Quaternion q(1.0, 0.0, 0.0, 0.0);
  q.setRotate(theta, x, y, z);
  return q;
}

// The head runs from -z towards +x: the direction (1, 0, -1), made unit, gives atan2(0.707,
// 0.707), or 45 degrees. Straight up or down has no head of its own, and 0 is chosen.
double headOf(const zm_Vector& unit) {
  if (std::fabs(unit.z) >= axisComponentTolerance) return std::atan2(unit.x, -unit.z);
  if (std::fabs(unit.x) < axisComponentTolerance) return 0.0;
  return unit.x > 0.0 ? halfPi : -halfPi;
}

// The bank that turns (0, 1, 0) towards the up vector given in the frame
// that head and pitch have already turned to.
double bankOf(const zm_Vector& localUp) {
  bool xZero = std::fabs(localUp.x) < zm_Quaternion::zeroTolerance;
  bool yZero = std::fabs(localUp.y) < zm_Quaternion::zeroTolerance;
  // An up vector along the viewing line determines no bank.
  if (xZero && yZero) return 0.0;
  if (yZero) return localUp.x > 0.0 ? halfPi : -halfPi;
  return std::atan2(localUp.x, localUp.y);
}

// If normalize refuses a zero quaternion, the copy comes back unchanged.
zm_Quaternion normalizedCopy(zm_Quaternion q) {
  q.normalize();
  return q;
}

}  // namespace

void zm_Quaternion::set(double newS, double x, double y, double z) {
  s = newS;
  v.set(x, y, z);
}

void zm_Quaternion::set(double newS, const zm_Vector& newV) { set(newS, newV.x, newV.y, newV.z); }

bool zm_Quaternion::setRotate(double theta, const zm_Vector& axis) {
  double length = axis.length();
  if (!(length >= zeroTolerance)) return false;  // NaN axes count as too short
  // Dividing by the length lets the axis have any usable length: theta = pi about (0, 0, 2) gives
  // the factor 0.5, so s is 0 and v is (0, 0, 1).
  double factor = std::sin(theta / 2.0) / length;
  set(std::cos(theta / 2.0), axis.x * factor, axis.y * factor, axis.z * factor);
  return true;
}

bool zm_Quaternion::setRotate(double theta, double x, double y, double z) {
  return setRotate(theta, zm_Vector(x, y, z));
}

// The rightmost factor acts first, so a vector is banked, then pitched, then headed. VectorToAngle
// depends on this order.
void zm_Quaternion::setEuler(double head, double pitch, double bank) {
  *this = axisRotation(-head, 0.0, 1.0, 0.0) * axisRotation(pitch, 1.0, 0.0, 0.0) *
          axisRotation(-bank, 0.0, 0.0, 1.0);
}

void zm_Quaternion::setEuler(const zm_Angle& angle) {
  setEuler(angle.head, angle.pitch, angle.bank);
}

double zm_Quaternion::abs() const { return std::sqrt(norm()); }

bool zm_Quaternion::normalize() {
  if (isZero()) return false;
  *this /= abs();
  return true;
}

void zm_Quaternion::conj() { v = -v; }

// norm() is the square of abs(), so s = 2 with a zero v becomes 2 / 4 = 0.5. On failure the
// quaternion keeps its value.
bool zm_Quaternion::inverse() {
  if (isZero()) return false;
  *this = getConj() / norm();
  return true;
}

zm_Quaternion zm_Quaternion::getInverse() const {
  zm_Quaternion result(*this);
  result.inverse();
  return result;
}

zm_Quaternion& zm_Quaternion::operator*=(const zm_Quaternion& other) {
  // The whole product is formed before the assignment, so other may be this object. As the right
  // factor, other turns first.
  return *this = *this * other;
}

zm_Quaternion& zm_Quaternion::operator+=(const zm_Quaternion& other) {
  s += other.s;
  v += other.v;
  return *this;
}

zm_Quaternion& zm_Quaternion::operator-=(const zm_Quaternion& other) {
  s -= other.s;
  v -= other.v;
  return *this;
}

zm_Quaternion& zm_Quaternion::operator*=(double d) {
  s *= d;
  v *= d;
  return *this;
}

zm_Quaternion& zm_Quaternion::operator/=(double d) {
  s /= d;
  v /= d;
  return *this;
}

zm_Angle zm_Quaternion::VectorToHeadPitch(const zm_Vector& direction) {
  zm_Vector unit(direction.x, direction.y, direction.z);
  if (!unit.normalize()) {
    zm_ReportError("zm_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error.");
    return zm_Angle();
  }
  // The clamp absorbs rounding: a y just above 1 would make asin return NaN.
  return zm_Angle(headOf(unit), std::asin(std::clamp(unit.y, -1.0, 1.0)), 0.0);
}

zm_Angle zm_Quaternion::VectorToAngle(const zm_Vector& direction, const zm_Vector& up) {
  zm_Angle angle = VectorToHeadPitch(direction);
  // The zero angle returned for a failed direction is also a valid answer, so the direction itself
  // is tested.
  if (direction.isZero()) return angle;
  // Undo the head and pitch turn to see the up vector in the model's frame.
  zm_Quaternion undo =
      axisRotation(-angle.pitch, 1.0, 0.0, 0.0) * axisRotation(angle.head, 0.0, 1.0, 0.0);
  // Undoing takes the reverse order, head first and then pitch, and what sideways tilt remains is
  // the bank. The up vector need not be at right angles to the direction, since bankOf ignores its
  // z part.
  angle.bank = bankOf(undo * up);
  return angle;
}

// When the view is straight up or down, head comes out as 0 and the turn about the vertical
// appears in bank.
zm_Angle zm_Quaternion::getEuler() const {
  zm_Quaternion unit = normalizedCopy(*this);
  return VectorToAngle(unit * viewDirection, unit * upDirection);
}

zm_Matrix zm_Quaternion::getMatrix() const {
  zm_Matrix rotation;
  rotation.makeEuler(normalizedCopy(*this).getEuler());
  return rotation;
}

zm_Quaternion operator-(const zm_Quaternion& q) { return zm_Quaternion(-q.s, -q.v); }

// Between vectors, * is the dot and ^ the cross product. The cross term makes the order matter:
// swapping q and r flips its sign.
zm_Quaternion operator*(const zm_Quaternion& q, const zm_Quaternion& r) {
  return zm_Quaternion(q.s * r.s - q.v * r.v, q.s * r.v + r.s * q.v + (q.v ^ r.v));
}

zm_Quaternion operator+(const zm_Quaternion& q, const zm_Quaternion& r) {
  return zm_Quaternion(q.s + r.s, q.v + r.v);
}

zm_Quaternion operator-(const zm_Quaternion& q, const zm_Quaternion& r) {
  return zm_Quaternion(q.s - r.s, q.v - r.v);
}

zm_Quaternion operator*(const zm_Quaternion& q, double d) { return zm_Quaternion(q.s * d, q.v * d); }

zm_Quaternion operator*(double d, const zm_Quaternion& q) { return q * d; }

zm_Quaternion operator/(const zm_Quaternion& q, double d) { return zm_Quaternion(q.s / d, q.v / d); }

zm_Vector operator*(const zm_Quaternion& q, const zm_Vector& p) {
  zm_Vector point(p.x, p.y, p.z);  // a zm_HVector argument is turned as a plain vector
  // The expanded form of q p conj(q). It also scales by the squared length of q: s = 2 with a zero
  // v returns 4 times the point.
  return (q.s * q.s - q.v.lengthSquared()) * point + 2.0 * q.s * (q.v ^ point) +
         2.0 * (q.v * point) * q.v;
}

bool operator==(const zm_Quaternion& q, const zm_Quaternion& r) {
  // Compares components, so q and -q differ here although they turn vectors alike.
  return std::fabs(q.s - r.s) < zm_Quaternion::equalTolerance && q.v == r.v;
}

bool operator!=(const zm_Quaternion& q, const zm_Quaternion& r) { return !(q == r); }

double zm_QuatDot(const zm_Quaternion& q, const zm_Quaternion& r) { return q.s * r.s + q.v * r.v; }

zm_Quaternion zm_QuatLerp(const zm_Quaternion& q1, const zm_Quaternion& q2, double t) {
  // Blends the inputs with their signs as given. Normalizing is needed because the straight line
  // runs inside the unit sphere: halfway between two perpendicular unit quaternions the length is
  // 0.707.
  return normalizedCopy((1.0 - t) * q1 + t * q2);
}

zm_Quaternion zm_Slerp(const zm_Quaternion& q1, const zm_Quaternion& q2, double t) {
  // Both ends are the same rotation, so q1 is returned for any t, without being normalized.
  if (q1 == q2 || q1 == -q2) return q1;
  zm_Quaternion b = zm_QuatDot(q1, q2) < 0.0 ? -q2 : q2;  // the shorter arc
  zm_Quaternion a = normalizedCopy(q1);
  b.normalize();
  // Rounding can push the dot product of unit forms past 1, where acos gives NaN.
  double theta = std::acos(std::clamp(zm_QuatDot(a, b), -1.0, 1.0));
  double sine = std::sin(theta);
  // Nearly equal rotations: interpolate the sign-corrected unit forms, which
  // cannot cancel to a zero quaternion as the raw inputs could.
  if (std::fabs(sine) < slerpSineTolerance) return zm_QuatLerp(a, b, t);
  // With theta = pi / 2 and t = 0.5 both weights are 0.707, and their squares add up to 1, so the
  // result is already of unit length.
  return a * (std::sin((1.0 - t) * theta) / sine) + b * (std::sin(t * theta) / sine);
}
