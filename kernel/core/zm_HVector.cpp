/*
 * Funnels the assignment, set and init forms into the four-argument set, so that x, y, z and w
 * change together.
 */
#include "kernel/core/zm_HVector.h"

#include <cmath>

#include "kernel/core/zm_ReportError.h"

zm_HVector& zm_HVector::operator=(const zm_Vector& v) {
  set(v);
  return *this;
}

void zm_HVector::set(double newX, double newY, double newZ) { set(newX, newY, newZ, 1.0); }

void zm_HVector::set(double newX, double newY, double newZ, double newW) {
  // Qualified, because a plain three-argument call would pick this class's override, which calls
  // back here without end.
  zm_Vector::set(newX, newY, newZ);
  w = newW;
}

// A zm_HVector passed here loses its w, while plain assignment between two keeps it.
void zm_HVector::set(const zm_Vector& v) { set(v.x, v.y, v.z, 1.0); }

void zm_HVector::set(const zm_Vector& v, double newW) { set(v.x, v.y, v.z, newW); }

void zm_HVector::init() { set(0.0, 0.0, 0.0, 1.0); }

void zm_HVector::Print(const std::string& tag) const {
  zm_ReportMessage(zm_FormatString("HVector(%s) = (%g, %g, %g, %g)", tag.c_str(), x, y, z, w));
}

void zm_HVector::Print() const {
  zm_ReportMessage(zm_FormatString("HVector = (%g, %g, %g, %g)", x, y, z, w));
}

double operator*(const zm_HVector& a, const zm_HVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

bool operator==(const zm_HVector& a, const zm_HVector& b) {
  // toVector selects the comparison of zm_Vector; comparing a and b directly would recurse.
  return a.toVector() == b.toVector() && std::fabs(a.w - b.w) < zm_HVector::wTolerance;
}

bool operator!=(const zm_HVector& a, const zm_HVector& b) { return !(a == b); }
