/*
 * Stores fog settings and raises one shared flag on each change, so the reader learns that
 * something changed but not what.
 */
#include "kernel/core/zm_FogParam.h"

zm_FogParam::zm_FogParam() { color.set(0.5, 0.5, 0.5, 1.0); }

void zm_FogParam::setFogMode(int newMode) {
  mode = newMode;
  changed = true;
}

void zm_FogParam::setFogOption(int newOption) {
  option = newOption;
  changed = true;
}

void zm_FogParam::setFogDensity(double newDensity) {
  density = newDensity;
  changed = true;
}

void zm_FogParam::setFogLinearMap(double newStart, double newEnd) {
  start = newStart;
  end = newEnd;
  changed = true;
}

void zm_FogParam::setFogColor(const zm_Color& newColor) {
  color = newColor;
  changed = true;
}

void zm_FogParam::setFogColor(float r, float g, float b, float a) {
  // The conversion to double selects the other overload; passing the floats on directly would make
  // this method call itself without end.
  setFogColor(double{r}, double{g}, double{b}, double{a});
}

void zm_FogParam::setFogColor(double r, double g, double b, double a) {
  color.set(r, g, b, a);
  changed = true;
}

// Reading consumes the change, so a second caller gets false until another setter runs.
bool zm_FogParam::testAndClearChange() {
  bool was = changed;
  changed = false;
  return was;
}
