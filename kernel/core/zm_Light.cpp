#include "kernel/core/zm_Light.h"

#include "kernel/core/zm_ReportError.h"

zm_Light::zm_Light(int type) : zm_Shape(ZM_LIGHT), lightType(type) { setPalette(&palette); }

// The palette goes first; the shape part must not be left pointing at it.
zm_Light::~zm_Light() { setPalette(nullptr); }

void zm_Light::setAttenuation(double linear, double quadratic) {
  attenuation[0] = atLeastSmall(linear);
  attenuation[1] = atLeastSmall(quadratic);
}

double zm_Light::getAttenuation(int index) const {
  return index == 0 || index == 1 ? attenuation[index] : 0.0;
}

void zm_Light::setSpotExponent(double exponent) { spotExponent = atLeastSmall(exponent); }

// A cut-off beyond a right angle has no GL spot cone; it is refused rather
// than turned into a cone that lights almost nothing.
bool zm_Light::setSpotCutOff(double angle) {
  if (!(angle <= halfPi)) {
    zm_ReportError("zm_Light", "setSpotCutOff", 1, "Spot Cut Off Angle Error.");
    return false;
  }
  spotCutOff = atLeastSmall(angle);
  return true;
}
