/*
 * Builds, multiplies and inverts 4 x 4 placement matrices. The make functions start from the
 * identity and then write only the entries they need, so they replace the old contents and never
 * combine with them. Access through operator[] passes a row object that checks the row and then
 * the column, while the arithmetic here reads m_ directly and makes no such checks.
 */
#include "kernel/core/zm_OrthoMatrix.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "kernel/core/zm_ReportError.h"

namespace {

// The cast turns a negative index into a huge unsigned value, so one comparison refuses both ends:
// -1 becomes far larger than 4.
bool isIndex(int i) { return static_cast<unsigned>(i) < 4u; }

// Where an access outside the matrix lands: zero on every hand-out, so a
// bad index reads as 0 and a write through it changes no matrix.
double& scratchElement() {
  // Static, so that the returned reference outlives the call; all bad writable accesses share this
  // one cell.
  static double scratch = 0.0;
  scratch = 0.0;
  return scratch;
}

// Code 1 reports a bad row, code 2 a bad column.
void reportBadIndex(int code) { zm_ReportError("zm_OrthoMatrix", "operator[]", code, "ID Error"); }

}  // namespace

double& zm_OrthoMatrix::Row::operator[](int column) const {
  if (row_ == nullptr) {
    return scratchElement();  // the bad row was reported already
  }
  if (!isIndex(column)) {
    reportBadIndex(2);
    return scratchElement();
  }
  return row_[column];
}

double zm_OrthoMatrix::ConstRow::operator[](int column) const {
  if (row_ == nullptr) {
    return 0.0;
  }
  if (!isIndex(column)) {
    reportBadIndex(2);
    return 0.0;
  }
  return row_[column];
}

zm_OrthoMatrix::zm_OrthoMatrix() { init(); }

void zm_OrthoMatrix::init() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m_[i][j] = i == j ? 1.0 : 0.0;
    }
  }
}

void zm_OrthoMatrix::makeRot(double angle, int axis) {
  init();
  if (!(axis == 0 || axis == 1 || axis == 2)) {
    return;
  }
  // The two axes that turn, in right-handed order: x turns y to z, y turns
  // z to x, z turns x to y.
  const int a = (axis + 1) % 3;
  // For axis 1, a is 2 and b is 0: a quarter turn puts s = 1 in m_[0][2] and so carries the z axis
  // to x.
  const int b = (axis + 2) % 3;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  m_[a][a] = c;
  m_[a][b] = -s;
  m_[b][a] = s;
  m_[b][b] = c;
}

void zm_OrthoMatrix::makeTrans(double x, double y, double z) {
  init();
  m_[0][3] = x;
  m_[1][3] = y;
  m_[2][3] = z;
}

void zm_OrthoMatrix::makeTrans(const zm_Vector& t) { makeTrans(t.x, t.y, t.z); }

zm_OrthoMatrix::Row zm_OrthoMatrix::operator[](int row) {
  if (!isIndex(row)) {
    reportBadIndex(1);
    return Row(nullptr);
  }
  return Row(m_[row]);
}

zm_OrthoMatrix::ConstRow zm_OrthoMatrix::operator[](int row) const {
  if (!isIndex(row)) {
    reportBadIndex(1);
    return ConstRow(nullptr);
  }
  return ConstRow(m_[row]);
}

zm_OrthoMatrix& zm_OrthoMatrix::operator*=(const zm_OrthoMatrix& other) {
  // Collected apart, because every sum still needs the old elements of m_, and other may be this
  // same matrix.
  double product[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) {
        sum += m_[i][k] * other.m_[k][j];
      }
      product[i][j] = sum;
    }
  }
  std::memcpy(m_, product, sizeof m_);
  return *this;
}

bool zm_OrthoMatrix::inverse() {
  // Column 3 is overwritten below while each sum needs all of the old translation. This must come
  // before the swaps, as it reads the columns of the unturned rotation part. For a quarter turn
  // about z with translation (1, 2, 0) the new one is (-2, 1, 0).
  const double t[3] = {m_[0][3], m_[1][3], m_[2][3]};
  for (int i = 0; i < 3; ++i) {
    m_[i][3] = -(t[0] * m_[0][i] + t[1] * m_[1][i] + t[2] * m_[2][i]);
  }
  for (int i = 0; i < 3; ++i) {
    // Starting at i + 1 swaps each pair once; a full loop would swap everything back.
    for (int j = i + 1; j < 3; ++j) {
      std::swap(m_[i][j], m_[j][i]);
    }
  }
  return true;
}

zm_OrthoMatrix zm_OrthoMatrix::getInverse() const {
  zm_OrthoMatrix result = *this;
  result.inverse();
  return result;
}

void zm_OrthoMatrix::transpose() {
  // Covers all four rows, unlike inverse, so a translation ends up in row 3.
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      std::swap(m_[i][j], m_[j][i]);
    }
  }
}

bool operator==(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Negated so that a NaN difference counts as unequal.
      if (!(std::fabs(a.m_[i][j] - b.m_[i][j]) < zm_OrthoMatrix::equalTolerance)) {
        return false;
      }
    }
  }
  return true;
}

bool operator!=(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b) { return !(a == b); }

zm_OrthoMatrix operator*(const zm_OrthoMatrix& a, const zm_OrthoMatrix& b) {
  zm_OrthoMatrix result = a;
  result *= b;
  return result;
}

zm_HVector operator*(const zm_OrthoMatrix& a, const zm_HVector& v) {
  const double in[4] = {v.x, v.y, v.z, v.w};
  double out[4];
  for (int i = 0; i < 4; ++i) {
    out[i] = a.m_[i][0] * in[0] + a.m_[i][1] * in[1] + a.m_[i][2] * in[2] + a.m_[i][3] * in[3];
  }
  return zm_HVector(out[0], out[1], out[2], out[3]);
}

zm_HVector& operator*=(zm_HVector& v, const zm_OrthoMatrix& a) {
  v = a * v;
  return v;
}

zm_Vector& operator*=(zm_Vector& v, const zm_OrthoMatrix& a) {
  const zm_HVector moved = a * zm_HVector(v, 1.0);
  // There is no division by w, which stays 1 when row 3 is (0, 0, 0, 1).
  v.set(moved.x, moved.y, moved.z);
  return v;
}
