#pragma once

// A texture coordinate pair: fractions of the image, (0, 0) at its
// bottom-left corner and (1, 1) at its top-right. Stored as floats.
class zm_UVCoord {
 public:
  // Below this squared distance two pairs are equal.
  static constexpr double equalTolerance = 1e-12;

  zm_UVCoord() = default;
  zm_UVCoord(double s, double t) : s(static_cast<float>(s)), t(static_cast<float>(t)) {}
  zm_UVCoord(const zm_UVCoord&) = default;
  zm_UVCoord& operator=(const zm_UVCoord&) = default;

  void set(double newS, double newT) {
    s = static_cast<float>(newS);
    t = static_cast<float>(newT);
  }

  // The differences are taken in float, as the pairs are stored.
  bool operator==(const zm_UVCoord& other) const {
    double ds = static_cast<float>(s - other.s);
    double dt = static_cast<float>(t - other.t);
    return ds * ds + dt * dt < equalTolerance;
  }
  bool operator!=(const zm_UVCoord& other) const { return !(*this == other); }

  float s = 0.0f;
  float t = 0.0f;
};
