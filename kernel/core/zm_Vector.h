#pragma once

#include <string>

#include "kernel/core/zm_FVector.h"

// The kernel's 3D vector of doubles: positions, directions and normals.
// Polymorphic so that zm_HVector can add its w behind the same interface.
class zm_Vector {
 public:
  // Below this squared length a vector counts as zero; below this squared
  // distance two vectors are equal; below this difference two components tie
  // in the ordering.
  static constexpr double zeroTolerance = 1e-12;
  static constexpr double equalTolerance = 1e-12;
  static constexpr double tieTolerance = 1e-12;
  // Below this squared length an axis is too short to project onto.
  static constexpr double axisTolerance = 1e-8;

  zm_Vector() = default;
  zm_Vector(double x, double y, double z) : x(x), y(y), z(z) {}
  zm_Vector(const zm_FVector& v);  // NOLINT: widening a stored position is lossless
  zm_Vector(const zm_Vector&) = default;
  zm_Vector& operator=(const zm_Vector&) = default;
  zm_Vector& operator=(const zm_FVector& v);
  virtual ~zm_Vector() = default;

  virtual void set(double x, double y, double z);
  virtual void init();  // the zero vector
  virtual void Print(const std::string& tag) const;
  virtual void Print() const;

  zm_Vector& operator*=(double s);
  zm_Vector& operator/=(double s);  // no test for zero, as with plain doubles
  zm_Vector& operator+=(const zm_Vector& v);
  zm_Vector& operator-=(const zm_Vector& v);

  double lengthSquared() const { return x * x + y * y + z * z; }
  double length() const;
  bool isZero() const { return lengthSquared() < zeroTolerance; }
  // False, and the vector unchanged, when it is too short to have a direction.
  bool normalize();
  // The component along the axis; zero for a degenerate axis.
  zm_Vector projectOnto(const zm_Vector& axis) const;
  // The part at right angles to the axis; the vector itself for a degenerate axis.
  zm_Vector perpendicularTo(const zm_Vector& axis) const;

  double x = 0.0, y = 0.0, z = 0.0;
};

zm_Vector operator+(const zm_Vector& a, const zm_Vector& b);
zm_Vector operator-(const zm_Vector& a, const zm_Vector& b);
zm_Vector operator*(const zm_Vector& v, double s);
zm_Vector operator*(double s, const zm_Vector& v);
zm_Vector operator/(const zm_Vector& v, double s);
zm_Vector operator-(const zm_Vector& v);
double operator*(const zm_Vector& a, const zm_Vector& b);     // dot product
zm_Vector operator^(const zm_Vector& a, const zm_Vector& b);  // cross product

// Equal when closer than about 1e-6 (squared distance below 1e-12).
bool operator==(const zm_Vector& a, const zm_Vector& b);
bool operator!=(const zm_Vector& a, const zm_Vector& b);

// Lexicographic on x, y, z with components within 1e-12 counted as tied.
// This is finer than ==, and not transitive in its ties, so it must not drive
// a sort: sort with zm_VectorExactLess and merge near vectors with ==.
bool operator<(const zm_Vector& a, const zm_Vector& b);
bool operator>(const zm_Vector& a, const zm_Vector& b);
bool operator<=(const zm_Vector& a, const zm_Vector& b);
bool operator>=(const zm_Vector& a, const zm_Vector& b);

// A strict weak ordering for sorting vectors: exact lexicographic x, y, z.
struct zm_VectorExactLess {
  bool operator()(const zm_Vector& a, const zm_Vector& b) const;
};

// The cosine of the angle between a and b, or 0 (with a report) when either
// is a zero vector. Not clamped to [-1, 1].
double zm_CalcCosine(zm_Vector a, zm_Vector b);
