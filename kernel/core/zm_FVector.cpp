#include "kernel/core/zm_FVector.h"

#include <cmath>

#include "kernel/core/zm_Vector.h"

namespace {

// The least magnitude that rounds to a float infinity: FLT_MAX plus half
// of its last place (a tie rounds to the even neighbour, which is the
// infinity).
constexpr double floatOverflow = 0x1.ffffffp127;

}  // namespace

zm_FVector::zm_FVector(const zm_Vector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

bool zm_FitsFloat(double value) { return std::fabs(value) < floatOverflow; }

bool zm_FitsFloat(const zm_Vector& v) {
  return zm_FitsFloat(v.x) && zm_FitsFloat(v.y) && zm_FitsFloat(v.z);
}
