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

// Whether the value rounds to a finite float: a double beyond the float
// range (1e300, -1e39) would become an infinity, and a face set holding one
// has no normal and no file to be saved to. Values a little above FLT_MAX
// that round down to it (as FLT_MAX printed with nine digits reads back)
// fit.
bool zm_FitsFloat(double value);
// Whether every component fits.
bool zm_FitsFloat(const zm_Vector& v);
