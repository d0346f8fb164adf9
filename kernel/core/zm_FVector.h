#pragma once

class zm_Vector;

// A float triple: the compact form in which face sets and point sets store
// their vertex positions. No virtual table, so arrays of it pack tightly.
class zm_FVector {
 public:
  // Leaves the components unset, like a plain array element.
  zm_FVector() = default;
  zm_FVector(float x, float y, float z) : x(x), y(y), z(z) {}
  // Rounds each component to float.
  zm_FVector(const zm_Vector& v);  // NOLINT: converts like the vector itself

  float x, y, z;
};
