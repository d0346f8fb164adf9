#pragma once

#include "kernel/core/zm_HVector.h"
#include "kernel/core/zm_Vector.h"

class zm_Matrix;

// A 4 x 4 matrix of doubles for rigid placements: axis rotations,
// translations, products and the cheap inverse that assumes an orthonormal
// rotation part. Row-major, column vectors multiplied on the right, the
// translation in column 3, row 3 (0, 0, 0, 1) in every matrix the kernel
// builds. A new matrix is the identity.
class zm_OrthoMatrix {
 public:
  // Below this difference two elements are equal.
  static constexpr double equalTolerance = 1e-12;

  // One row of a matrix, returned by operator[]. Columns outside 0 to 3 are
  // reported and read as 0; writes to them are lost.
  class Row {
   public:
    double& operator[](int column) const;

   private:
    friend class zm_OrthoMatrix;
    explicit Row(double* row) : row_(row) {}
    double* row_;  // null for a row outside the matrix
  };
  class ConstRow {
   public:
    double operator[](int column) const;

   private:
    friend class zm_OrthoMatrix;
    explicit ConstRow(const double* row) : row_(row) {}
    const double* row_;
  };

  zm_OrthoMatrix();

  void init();  // the identity
  // The rotation by angle (radians) about axis 0 (x), 1 (y) or 2 (z); any
  // other axis gives the identity.
  void makeRot(double angle, int axis);
  void makeTrans(double x, double y, double z);
  void makeTrans(const zm_Vector& t);

  // Rows outside 0 to 3 are reported and read as 0.
  Row operator[](int row);
  ConstRow operator[](int row) const;

  zm_OrthoMatrix& operator*=(const zm_OrthoMatrix& other);  // this = this · other

  // Inverts as a rigid transform: transposes the rotation part and moves the
  // translation to -Rᵀ t. Only an inverse when the rotation part is
  // orthonormal; never checks that and always returns true.
  bool inverse();
  zm_OrthoMatrix getInverse() const;
  void transpose();

 protected:
  double m_[4][4];

 private:
  friend class zm_Matrix;
  friend bool operator==(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b);
  friend zm_HVector operator*(const zm_OrthoMatrix& a, const zm_HVector& v);
};

bool operator==(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b);
bool operator!=(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b);
zm_OrthoMatrix operator*(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b);

// All four components transformed: w = 1 is moved by the translation, w = 0 not.
zm_HVector operator*(const zm_OrthoMatrix& a, const zm_HVector& v);
// Replaces v by a · v.
zm_HVector& operator*=(zm_HVector& v, const zm_OrthoMatrix& a);
// Transforms v as a point (w = 1) and keeps x, y, z of the result.
zm_Vector& operator*=(zm_Vector& v, const zm_OrthoMatrix& a);
