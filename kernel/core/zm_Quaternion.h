#pragma once

#include "kernel/core/zm_Angle.h"
#include "kernel/core/zm_Matrix.h"
#include "kernel/core/zm_Vector.h"

// A quaternion: scalar part s and vector part v. A unit quaternion (s, v)
// stands for the rotation by 2 acos(s) about v; products compose rotations as
// matrix products do (q r turns by r first, then by q). Head, pitch and bank
// follow the kernel's Euler rotation Ry(-head) Rx(pitch) Rz(-bank).
class zm_Quaternion {
 public:
  // Below this squared norm a quaternion counts as zero.
  static constexpr double zeroTolerance = 1e-12;
  // Below this difference the scalar parts are equal.
  static constexpr double equalTolerance = 1e-12;

  zm_Quaternion() = default;
  zm_Quaternion(double s, double x, double y, double z) : s(s), v(x, y, z) {}
  zm_Quaternion(double s, const zm_Vector& v) : s(s), v(v.x, v.y, v.z) {}

  void init() { set(0.0, 0.0, 0.0, 0.0); }
  void set(double newS, double x, double y, double z);
  void set(double newS, const zm_Vector& newV);

  // The right-handed rotation by theta radians about the axis; false, and
  // nothing changed, for an axis shorter than 1e-12.
  bool setRotate(double theta, const zm_Vector& axis);
  bool setRotate(double theta, double x, double y, double z);
  void setEuler(double head, double pitch, double bank);
  void setEuler(const zm_Angle& angle);

  double norm() const { return s * s + v.lengthSquared(); }
  double abs() const;
  bool isZero() const { return norm() < zeroTolerance; }
  // False, and nothing changed, for a zero quaternion.
  bool normalize();
  void conj();
  zm_Quaternion getConj() const { return zm_Quaternion(s, -v); }
  // False, and nothing changed, for a zero quaternion.
  bool inverse();
  // A copy of this quaternion when it is zero.
  zm_Quaternion getInverse() const;

  zm_Quaternion& operator*=(const zm_Quaternion& other);
  zm_Quaternion& operator+=(const zm_Quaternion& other);
  zm_Quaternion& operator-=(const zm_Quaternion& other);
  zm_Quaternion& operator*=(double d);
  zm_Quaternion& operator/=(double d);  // no test for zero, as with plain doubles

  // The angles (head, pitch, 0) that turn (0, 0, -1) into the direction;
  // (0, 0, 0) with a report for a zero direction.
  static zm_Angle VectorToHeadPitch(const zm_Vector& direction);
  // The angles that turn (0, 0, -1) into the direction and bring (0, 1, 0)
  // closest to the up vector.
  static zm_Angle VectorToAngle(const zm_Vector& direction, const zm_Vector& up);
  zm_Angle getEuler() const;
  zm_Matrix getMatrix() const;

  double s = 0.0;
  zm_Vector v;
};

zm_Quaternion operator-(const zm_Quaternion& q);
zm_Quaternion operator*(const zm_Quaternion& q, const zm_Quaternion& r);
zm_Quaternion operator+(const zm_Quaternion& q, const zm_Quaternion& r);
zm_Quaternion operator-(const zm_Quaternion& q, const zm_Quaternion& r);
zm_Quaternion operator*(const zm_Quaternion& q, double d);
zm_Quaternion operator*(double d, const zm_Quaternion& q);
zm_Quaternion operator/(const zm_Quaternion& q, double d);
// The vector turned by the quaternion; for a quaternion that is not a unit
// one the result is also scaled by its norm.
zm_Vector operator*(const zm_Quaternion& q, const zm_Vector& p);

bool operator==(const zm_Quaternion& q, const zm_Quaternion& r);
bool operator!=(const zm_Quaternion& q, const zm_Quaternion& r);

double zm_QuatDot(const zm_Quaternion& q, const zm_Quaternion& r);
// (1 - t) q1 + t q2, normalized when it is not zero.
zm_Quaternion zm_QuatLerp(const zm_Quaternion& q1, const zm_Quaternion& q2, double t);
// Spherical linear interpolation along the shorter arc; t is not clamped.
zm_Quaternion zm_Slerp(const zm_Quaternion& q1, const zm_Quaternion& q2, double t);
