/*
 * Does double-precision vector arithmetic, where * between two vectors is the dot product and ^
 * the cross product. Comparison comes in three forms: == tests the squared distance, the ordering
 * operators compare x, then y, then z with a tolerance, and zm_VectorExactLess does so without
 * one. normalize refuses a zero vector, and zm_CalcCosine builds on that answer.
 */
#include "kernel/core/zm_Vector.h"

#include <cmath>
#include <tuple>

#include "kernel/core/zm_ReportError.h"

zm_Vector::zm_Vector(const zm_FVector& v) : x(v.x), y(v.y), z(v.z) {}

zm_Vector& zm_Vector::operator=(const zm_FVector& v) {
  x = v.x;
  y = v.y;
  z = v.z;
  return *this;
}

void zm_Vector::set(double newX, double newY, double newZ) {
  x = newX;
  y = newY;
  z = newZ;
}

void zm_Vector::init() { zm_Vector::set(0.0, 0.0, 0.0); }

void zm_Vector::Print(const std::string& tag) const {
  zm_ReportMessage(zm_FormatString("Vector[%s] = (%g, %g, %g)", tag.c_str(), x, y, z));
}

void zm_Vector::Print() const {
  zm_ReportMessage(zm_FormatString("Vector = (%g, %g, %g)", x, y, z));
}

zm_Vector& zm_Vector::operator*=(double s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

zm_Vector& zm_Vector::operator/=(double s) {
  x /= s;
  y /= s;
  z /= s;
  return *this;
}

zm_Vector& zm_Vector::operator+=(const zm_Vector& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

zm_Vector& zm_Vector::operator-=(const zm_Vector& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

double zm_Vector::length() const { return std::sqrt(lengthSquared()); }

bool zm_Vector::normalize() {
  // Tested before dividing, so a refused vector keeps its value. (3, 0, 4) has length 5 and
  // becomes (0.6, 0, 0.8).
  if (isZero()) {
    return false;
  }
  *this /= length();
  return true;
}

zm_Vector zm_Vector::projectOnto(const zm_Vector& axis) const {
  const double axisSquared = axis.lengthSquared();
  if (axisSquared < axisTolerance) {
    return zm_Vector();
  }
  // Dividing by the squared length means the axis need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) gives 6 / 4 = 1.5 times the axis, (3, 0, 0), and perpendicularTo keeps (0, 4, 0).
  return axis * ((*this * axis) / axisSquared);
}

zm_Vector zm_Vector::perpendicularTo(const zm_Vector& axis) const {
  return *this - projectOnto(axis);
}

zm_Vector operator+(const zm_Vector& a, const zm_Vector& b) {
  return zm_Vector(a.x + b.x, a.y + b.y, a.z + b.z);
}

zm_Vector operator-(const zm_Vector& a, const zm_Vector& b) {
  return zm_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

zm_Vector operator*(const zm_Vector& v, double s) { return zm_Vector(v.x * s, v.y * s, v.z * s); }

zm_Vector operator*(double s, const zm_Vector& v) { return v * s; }

zm_Vector operator/(const zm_Vector& v, double s) { return zm_Vector(v.x / s, v.y / s, v.z / s); }

zm_Vector operator-(const zm_Vector& v) { return zm_Vector(-v.x, -v.y, -v.z); }

double operator*(const zm_Vector& a, const zm_Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// In C++ ^ binds more loosely than +, * and ==, so a ^ b + c means a ^ (b + c) and the product
// needs parentheses.
zm_Vector operator^(const zm_Vector& a, const zm_Vector& b) {
  return zm_Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool operator==(const zm_Vector& a, const zm_Vector& b) {
  return (a - b).lengthSquared() < zm_Vector::equalTolerance;
}

bool operator!=(const zm_Vector& a, const zm_Vector& b) { return !(a == b); }

namespace {

// -1, 0 or 1 as a is below, tied with or above b within the tie tolerance.
int compareComponent(double a, double b) {
  if (std::fabs(a - b) < zm_Vector::tieTolerance) {
    return 0;
  }
  return a > b ? 1 : -1;
}

int compareVectors(const zm_Vector& a, const zm_Vector& b) {
  if (int c = compareComponent(a.x, b.x)) {
    return c;
  }
  if (int c = compareComponent(a.y, b.y)) {
    return c;
  }
  return compareComponent(a.z, b.z);
}

}  // namespace

// A tie counts as neither less nor greater, so tied vectors satisfy both <= and >=.
bool operator<(const zm_Vector& a, const zm_Vector& b) { return compareVectors(a, b) < 0; }
bool operator>(const zm_Vector& a, const zm_Vector& b) { return compareVectors(a, b) > 0; }
bool operator<=(const zm_Vector& a, const zm_Vector& b) { return compareVectors(a, b) <= 0; }
bool operator>=(const zm_Vector& a, const zm_Vector& b) { return compareVectors(a, b) >= 0; }

// Tolerant ties do not chain: a may tie with b and b with c while a is below c. Sorted containers
// need ties that do, which exact comparison gives for values other than NaN.
bool zm_VectorExactLess::operator()(const zm_Vector& a, const zm_Vector& b) const {
  return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

// The vectors are taken by value because normalize changes them.
double zm_CalcCosine(zm_Vector a, zm_Vector b) {
  if (!a.normalize() || !b.normalize()) {
    zm_ReportError("Function", "zm_CalcCosine", 1, "Zero Vector Error");
    // Perpendicular vectors also give 0, so only the report tells the two cases apart.
    return 0.0;
  }
  return a * b;
}
