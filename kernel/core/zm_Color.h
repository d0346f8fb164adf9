#pragma once

#include "kernel/core/zm_BaseObject.h"

// The kernel's RGBA colour. Every component lies in [-0.0001, 1.0001]: the
// one range-tested setter, init, stores all four or none, and accepted
// values are kept as given, not clamped to [0, 1].
//
// Setters take doubles; float arguments widen exactly, and every value is
// rounded to float before its range test.
class zm_Color : public zm_BaseObject {
 public:
  zm_Color();
  zm_Color(double red, double green, double blue);
  zm_Color(const zm_Color& other);
  zm_Color& operator=(const zm_Color& other);

  bool init(double red, double green, double blue, double alpha);
  void init();
  bool set(double red, double green, double blue, double alpha);
  bool setR(double red);
  bool setG(double green);
  bool setB(double blue);
  bool setA(double alpha);

  float getR() const { return rgba[0]; }
  float getG() const { return rgba[1]; }
  float getB() const { return rgba[2]; }
  float getA() const { return rgba[3]; }
  // The four components in the order r, g, b, a, as the graphics library
  // takes a colour.
  const float* getArray() const { return rgba; }

  bool operator==(const zm_Color& other) const;
  bool operator!=(const zm_Color& other) const { return !(*this == other); }

 private:
  float rgba[4];
};

// Range slack shared by colours and materials, and the step under which two
// colour or material values count as equal.
namespace zm_ColorRange {
// The slack is the float 0.0001 widened to double, so the bounds are
// -0.00009999999747378752 and 1.0000999999974738.
constexpr double slack = static_cast<double>(0.0001f);
// Written so that NaN falls outside.
inline bool inUnit(float value) { return value >= -slack && value <= 1.0 + slack; }
inline bool near(float a, float b) {
  double difference = static_cast<double>(a) - static_cast<double>(b);
  return difference < slack && -difference < slack;
}
}  // namespace zm_ColorRange
