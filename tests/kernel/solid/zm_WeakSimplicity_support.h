#pragma once

#include <gmpxx.h>

#include <vector>

// Whether a closed outline can be made simple by moving its corners and
// edges apart by an arbitrarily small amount, decided the slow and plain way
// in rational arithmetic, for outlines of a few corners. It shares no code
// or rule with the kernel's tessellation, which the tests check against it.

struct zm_RationalPoint {
  mpq_class x, y;
};

// Pre: no two corners in a row at one place.
bool zm_IsWeaklySimple(const std::vector<zm_RationalPoint>& corners);
