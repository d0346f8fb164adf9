#pragma once

#include <string>

#include "kernel/core/zm_Vector.h"

// The homogeneous form of zm_Vector, used wherever a vector meets a 4 x 4
// matrix: w = 1 marks a point, which a matrix's translation moves, and w = 0 a
// direction, which it does not. The arithmetic inherited from zm_Vector works
// on x, y and z and ignores w.
class zm_HVector : public zm_Vector {
 public:
  // Below this difference two w values are equal.
  static constexpr double wTolerance = 1e-12;

  zm_HVector() = default;
  zm_HVector(double x, double y, double z, double w) : zm_Vector(x, y, z), w(w) {}
  zm_HVector(const zm_Vector& v, double w) : zm_Vector(v), w(w) {}
  zm_HVector(const zm_HVector&) = default;
  zm_HVector& operator=(const zm_HVector&) = default;
  // Takes x, y and z and makes the result a point.
  zm_HVector& operator=(const zm_Vector& v);

  void set(double x, double y, double z) override;  // and w = 1
  void set(double x, double y, double z, double w);
  void set(const zm_Vector& v);  // and w = 1
  void set(const zm_Vector& v, double w);
  void init() override;  // (0, 0, 0, 1)
  void Print(const std::string& tag) const override;
  void Print() const override;

  void setW(double newW) { w = newW; }
  double getW() const { return w; }
  void makePoint() { w = 1.0; }
  void makeDirection() { w = 0.0; }
  zm_Vector toVector() const { return zm_Vector(x, y, z); }

  double w = 1.0;
};

// The four-term dot product x x' + y y' + z z' + w w'.
double operator*(const zm_HVector& a, const zm_HVector& b);

// Equal when x, y, z are equal as vectors and w differs by less than 1e-12.
bool operator==(const zm_HVector& a, const zm_HVector& b);
bool operator!=(const zm_HVector& a, const zm_HVector& b);
