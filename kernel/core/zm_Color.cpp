/*
 * Keeps every stored colour inside the accepted range by sending constructors, assignment and
 * single-component setters through the four-argument init. That method tests all four values
 * before it writes one, so a refused call leaves the previous colour whole.
 */
#include "kernel/core/zm_Color.h"

#include "kernel/core/zm_ReportError.h"

zm_Color::zm_Color() : zm_BaseObject(ZM_COLOR), rgba{0.2f, 0.2f, 0.2f, 1.0f} {}

// Starts from the default colour so that out-of-range arguments, which init
// refuses, leave a defined colour behind.
zm_Color::zm_Color(double red, double green, double blue) : zm_Color() {
  init(red, green, blue, 1.0);
}

zm_Color::zm_Color(const zm_Color& other) : zm_Color() {
  init(other.rgba[0], other.rgba[1], other.rgba[2], other.rgba[3]);
}

zm_Color& zm_Color::operator=(const zm_Color& other) {
  init(other.rgba[0], other.rgba[1], other.rgba[2], other.rgba[3]);
  return *this;
}

bool zm_Color::init(double red, double green, double blue, double alpha) {
  // The values are rounded before the test, so what is tested is exactly what gets stored. For
  // example, setR(1.5) files a report and returns false with all four components unchanged.
  const float values[4] = {static_cast<float>(red), static_cast<float>(green),
                           static_cast<float>(blue), static_cast<float>(alpha)};
  for (float value : values) {
    if (!zm_ColorRange::inUnit(value)) {
      zm_ReportError("zm_Color", "init", 1, "Color Value Error,");
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) rgba[i] = values[i];
  return true;
}

void zm_Color::init() { init(0.0, 0.0, 0.0, 1.0); }

bool zm_Color::set(double red, double green, double blue, double alpha) {
  return init(red, green, blue, alpha);
}

bool zm_Color::setR(double red) { return init(red, rgba[1], rgba[2], rgba[3]); }
bool zm_Color::setG(double green) { return init(rgba[0], green, rgba[2], rgba[3]); }
bool zm_Color::setB(double blue) { return init(rgba[0], rgba[1], blue, rgba[3]); }
bool zm_Color::setA(double alpha) { return init(rgba[0], rgba[1], rgba[2], alpha); }

// Equality within a tolerance is not transitive: reds of 0.5, 0.50006 and 0.50012 match neighbour
// to neighbour, but the first differs from the last.
bool zm_Color::operator==(const zm_Color& other) const {
  for (int i = 0; i < 4; ++i)
    if (!zm_ColorRange::near(rgba[i], other.rgba[i])) return false;
  return true;
}
