#pragma once
// Small helpers the operator files of zm_Operation share.
#include <cmath>
#include <cstdint>
#include <limits>

#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_Half.h"

namespace zm_operation_support {

// Reports an operator's refusal and gives the answer it returns for one.
template <class Result>
Result refuse(const char* method, int code, const char* message) {
  zm_ReportError("zm_Operation", method, code, message);
  return Result{};
}

// previous is followed by next in their ring.
inline void link(zm_Half* previous, zm_Half* next) {
  previous->setNH(next);
  next->setPH(previous);
}

inline int32_t idOrNone(const zm_Half* half) { return half != nullptr ? half->getID() : -1; }

// Halfway between a and b, finite whenever both are: a + b overflows when
// both lie above half the largest double, their halves never do.
inline double midpoint(double a, double b) {
  constexpr double half = std::numeric_limits<double>::max() / 2;
  if (std::fabs(a) <= half && std::fabs(b) <= half) {
    return (a + b) / 2;
  }
  return a / 2 + b / 2;
}

inline zm_Vector midpoint(const zm_Vector& a, const zm_Vector& b) {
  return zm_Vector(midpoint(a.x, b.x), midpoint(a.y, b.y), midpoint(a.z, b.z));
}

}  // namespace zm_operation_support
