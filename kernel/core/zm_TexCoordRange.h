#pragma once

// The range a texture coordinate must lie in when it is set: the unit
// interval with a little slack for values computed in floating point.
namespace zm_TexCoordRange {
constexpr double low = -0.00000001;
constexpr double high = 1.00000001;
// Written so that NaN falls outside.
inline bool holds(double value) { return value >= low && value <= high; }
}  // namespace zm_TexCoordRange
