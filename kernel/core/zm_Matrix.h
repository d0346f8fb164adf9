#pragma once

#include <string>

#include "kernel/core/zm_Angle.h"
#include "kernel/core/zm_OrthoMatrix.h"
#include "kernel/core/zm_Vector.h"

// The general 4 x 4 matrix: scale and Euler rotations, sums and differences,
// checked element writes, and the LU inverse for any regular matrix.
class zm_Matrix : public zm_OrthoMatrix {
 public:
  // A row whose largest magnitude, or a pivot, below this makes the matrix
  // singular.
  static constexpr double singularTolerance = 1e-12;

  zm_Matrix();
  zm_Matrix(const zm_Matrix&) = default;
  explicit zm_Matrix(const zm_OrthoMatrix& other) : zm_OrthoMatrix(other) {}
  zm_Matrix& operator=(const zm_Matrix&) = default;
  zm_Matrix& operator=(const zm_OrthoMatrix& other);

  void makeScale(double x, double y, double z);
  void makeScale(const zm_Vector& s);
  // Ry(-head) · Rx(pitch) · Rz(-bank): a vector is banked first, then
  // pitched, then headed.
  void makeEuler(double head, double pitch, double bank);
  void makeEuler(const zm_Angle& angle);

  // Writes one element; a row or column outside 0 to 3 is reported and
  // changes nothing.
  void set(int row, int column, double value);

  zm_Matrix& operator+=(const zm_OrthoMatrix& other);
  zm_Matrix& operator-=(const zm_OrthoMatrix& other);
  zm_Matrix& operator*=(const zm_OrthoMatrix& other);  // this = this · other

  // The LU inverse in place. False for a singular matrix, which is then left
  // unchanged.
  bool inverse();
  // The LU inverse as a new matrix; the identity for a singular matrix.
  zm_Matrix getInverse() const;
  // As above, and ok tells whether the inverse exists.
  zm_Matrix getInverse(bool& ok) const;
  bool isSingular() const;
  bool isRegular() const { return !isSingular(); }

  // Five message-only reports: a title line, then one line per row.
  void Print(const std::string& tag) const;
};

zm_Matrix operator+(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b);
zm_Matrix operator-(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b);
zm_Matrix operator*(const zm_Matrix& a, const zm_Matrix& b);
zm_Matrix operator*(const zm_Matrix& a, const zm_OrthoMatrix& b);
zm_Matrix operator*(const zm_OrthoMatrix& a, const zm_Matrix& b);

// The coefficients (x, y, z) with x a + y b + z c = v; (0, 0, 0) when a, b
// and c do not span space.
zm_Vector zm_BasisCoordinates(const zm_Vector& v, const zm_Vector& a, const zm_Vector& b,
                              const zm_Vector& c);
