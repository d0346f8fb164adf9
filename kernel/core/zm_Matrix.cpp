/*
 * Does the general 4 x 4 matrix arithmetic on the elements in m_. Inversion copies the matrix,
 * splits the copy into triangular factors with decompose, then lets substitute solve for one unit
 * column at a time; inverse, getInverse and isSingular all rest on that path. The compound
 * operators change the matrix in place, and the free operators apply them to a copy.
 */
#include "kernel/core/zm_Matrix.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "kernel/core/zm_ReportError.h"

namespace {

using Elements = double[4][4];

// Stands in for a pivot too small to divide by; the decomposition is then
// refused all the same.
constexpr double kTinyPivot = 1e-16;

// Crout's LU decomposition with implicit partial pivoting, in place on lu.
// False when a row is (nearly) zero or a pivot is below the tolerance.
bool decompose(Elements lu, int permutation[4]) {
  // One over each row's largest magnitude, so that pivots are weighed relative to their row: in
  // column 0, a row (2, 1000, 0, 0) weighs 0.002 and loses to (1, 1, 0, 0), which weighs 1.
  double rowScale[4];
  for (int i = 0; i < 4; ++i) {
    double largest = 0.0;
    for (int j = 0; j < 4; ++j) {
      largest = std::fmax(largest, std::fabs(lu[i][j]));
    }
    if (!(largest >= zm_Matrix::singularTolerance)) {
      return false;
    }
    rowScale[i] = 1.0 / largest;
  }
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < j; ++i) {
      for (int k = 0; k < i; ++k) {
        lu[i][j] -= lu[i][k] * lu[k][j];
      }
    }
    int pivot = j;
    double best = 0.0;
    // The entries from the diagonal down are reduced but not yet divided, since the pivot is
    // chosen among them.
    for (int i = j; i < 4; ++i) {
      for (int k = 0; k < j; ++k) {
        lu[i][j] -= lu[i][k] * lu[k][j];
      }
      const double weight = rowScale[i] * std::fabs(lu[i][j]);
      if (weight >= best) {  // a later row wins a tie
        best = weight;
        pivot = i;
      }
    }
    if (pivot != j) {
      std::swap(lu[pivot], lu[j]);
      // Row j's own scale is not saved, because no later column looks at that row again.
      rowScale[pivot] = rowScale[j];
    }
    // Records the exchange made at step j, not a final row order: {1, 1, 2, 3} means that rows 0
    // and 1 were swapped once.
    permutation[j] = pivot;
    if (std::fabs(lu[j][j]) < zm_Matrix::singularTolerance) {
      lu[j][j] = kTinyPivot;
    }
    for (int i = j + 1; i < 4; ++i) {
      lu[i][j] /= lu[j][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!(std::fabs(lu[i][i]) >= zm_Matrix::singularTolerance)) {
      return false;
    }
  }
  return true;
}

// Solves lu · x = column in place, through the recorded row exchanges.
void substitute(const Elements lu, const int permutation[4], double column[4]) {
  // Replays the exchanges while solving the lower factor, whose diagonal is 1 and is not stored.
  // With permutation[0] = 2, the column (1, 0, 0, 0) becomes (0, 0, 1, 0) in the first step.
  for (int i = 0; i < 4; ++i) {
    double sum = column[permutation[i]];
    column[permutation[i]] = column[i];
    for (int k = 0; k < i; ++k) {
      sum -= lu[i][k] * column[k];
    }
    column[i] = sum;
  }
  for (int i = 3; i >= 0; --i) {
    double sum = column[i];
    for (int k = i + 1; k < 4; ++k) {
      sum -= lu[i][k] * column[k];
    }
    column[i] = sum / lu[i][i];
  }
}

// The inverse of in, written to out; false, with out untouched, when in is
// singular.
bool invert(const Elements in, Elements out) {
  Elements lu;
  std::memcpy(lu, in, sizeof lu);
  int permutation[4];
  if (!decompose(lu, permutation)) {
    return false;
  }
  // The solution for unit column j is column j of the inverse.
  for (int j = 0; j < 4; ++j) {
    double column[4] = {0.0, 0.0, 0.0, 0.0};
    column[j] = 1.0;
    substitute(lu, permutation, column);
    for (int i = 0; i < 4; ++i) {
      out[i][j] = column[i];
    }
  }
  return true;
}

}  // namespace

zm_Matrix::zm_Matrix() { init(); }

zm_Matrix& zm_Matrix::operator=(const zm_OrthoMatrix& other) {
  zm_OrthoMatrix::operator=(other);
  return *this;
}

void zm_Matrix::makeScale(double x, double y, double z) {
  init();
  m_[0][0] = x;
  m_[1][1] = y;
  m_[2][2] = z;
}

void zm_Matrix::makeScale(const zm_Vector& s) { makeScale(s.x, s.y, s.z); }

// Each factor is multiplied on the right, so the last one, the bank, acts on a vector first.
// Reusing turn relies on makeRot replacing the whole matrix.
void zm_Matrix::makeEuler(double head, double pitch, double bank) {
  zm_OrthoMatrix turn;
  makeRot(-head, 1);
  turn.makeRot(pitch, 0);
  *this *= turn;
  turn.makeRot(-bank, 2);
  *this *= turn;
}

void zm_Matrix::makeEuler(const zm_Angle& angle) { makeEuler(angle.head, angle.pitch, angle.bank); }

void zm_Matrix::set(int row, int column, double value) {
  // As unsigned, a negative index becomes a huge number, so one comparison covers both ends.
  if (static_cast<unsigned>(row) >= 4u || static_cast<unsigned>(column) >= 4u) {
    zm_ReportError("zm_UnitMatrix", "set", 1, "ID Error");
    return;
  }
  m_[row][column] = value;
}

zm_Matrix& zm_Matrix::operator+=(const zm_OrthoMatrix& other) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m_[i][j] += other.m_[i][j];
    }
  }
  return *this;
}

zm_Matrix& zm_Matrix::operator-=(const zm_OrthoMatrix& other) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m_[i][j] -= other.m_[i][j];
    }
  }
  return *this;
}

zm_Matrix& zm_Matrix::operator*=(const zm_OrthoMatrix& other) {
  zm_OrthoMatrix::operator*=(other);
  return *this;
}

bool zm_Matrix::inverse() {
  Elements result;
  if (!invert(m_, result)) {
    return false;
  }
  std::memcpy(m_, result, sizeof m_);
  return true;
}

zm_Matrix zm_Matrix::getInverse() const {
  bool ok = false;
  return getInverse(ok);
}

zm_Matrix zm_Matrix::getInverse(bool& ok) const {
  zm_Matrix result = *this;
  ok = result.inverse();
  if (!ok) {
    result.init();
  }
  return result;
}

// Costs a full inversion whose result is dropped; a caller that also needs the inverse does better
// with getInverse(ok).
bool zm_Matrix::isSingular() const {
  Elements unused;
  return !invert(m_, unused);
}

void zm_Matrix::Print(const std::string& tag) const {
  zm_ReportMessage(tag.empty() ? std::string("Matrix = ") : "Matrix[" + tag + "] = ");
  for (int i = 0; i < 4; ++i) {
    zm_ReportPrintf("\t| %10.6f %10.6f %10.6f %10.6f |", m_[i][0], m_[i][1], m_[i][2], m_[i][3]);
  }
}

zm_Matrix operator+(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b) {
  zm_Matrix result(a);
  result += b;
  return result;
}

zm_Matrix operator-(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b) {
  zm_Matrix result(a);
  result -= b;
  return result;
}

// Needed beside the two mixed forms below, which would be ambiguous for two zm_Matrix operands.
zm_Matrix operator*(const zm_Matrix& a, const zm_Matrix& b) {
  zm_Matrix result(a);
  result *= b;
  return result;
}

zm_Matrix operator*(const zm_Matrix& a, const zm_OrthoMatrix& b) {
  zm_Matrix result(a);
  result *= b;
  return result;
}

zm_Matrix operator*(const zm_OrthoMatrix& a, const zm_Matrix& b) {
  zm_Matrix result(a);
  result *= b;
  return result;
}

zm_Vector zm_BasisCoordinates(const zm_Vector& v, const zm_Vector& a, const zm_Vector& b,
                              const zm_Vector& c) {
  const zm_Vector columns[3] = {a, b, c};
  // The fourth row and column stay those of the identity, so the 4 x 4 inverse holds the inverse
  // of the 3 x 3 basis. With a = (2, 0, 0), b and c the y and z unit vectors, v = (4, 3, 5) gives
  // (2, 3, 5).
  zm_Matrix basis;
  for (int j = 0; j < 3; ++j) {
    basis.set(0, j, columns[j].x);
    basis.set(1, j, columns[j].y);
    basis.set(2, j, columns[j].z);
  }
  if (!basis.inverse()) {
    return zm_Vector();
  }
  zm_Vector coefficients = v;
  coefficients *= basis;
  return coefficients;
}
