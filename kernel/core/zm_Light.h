#pragma once

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_Shape.h"

// What kind of GL light the renderer makes of a light model.
enum zm_LightType : int {
  ZM_DIRECTIONAL_LIGHT = 0,  // shines along the model's world direction
  ZM_POINT_LIGHT = 1,        // from the model's world position, all around
  ZM_SPOT_LIGHT = 2,         // from the position along the direction, within the cut-off
};

// The shape that makes a model a light source. The light's type,
// attenuation and spot parameters live here; its position and direction
// come from the model's world placement and its colours from the model's
// material. The light owns the palette it draws with, as every shape does.
class zm_Light : public zm_Shape {
 public:
  static constexpr double halfPi = 1.5707963267948966;
  static constexpr double defaultCutOff = 0.19634954084936207;  // pi / 16
  // Attenuations, exponents and cut-offs below this are taken as 0.
  static constexpr double smallValue = 1e-8;

  explicit zm_Light(int lightType);
  ~zm_Light() override;

  // Any value is stored; the renderer gives a light of an unknown type its
  // colours but no position.
  void setLightType(int type) { lightType = type; }
  int getLightType() const { return lightType; }

  void setAttenuation(double linear, double quadratic);
  // 0 the linear, 1 the quadratic attenuation; 0 for any other index.
  double getAttenuation(int index) const;
  void setSpotExponent(double exponent);
  double getSpotExponent() const { return spotExponent; }
  // The cut-off half angle in radians, from 0 to pi / 2; below 1e-8 it is
  // stored as 0. A larger angle (or NaN) is refused with a report and the
  // cut-off stays.
  bool setSpotCutOff(double angle);
  double getSpotCutOff() const { return spotCutOff; }

 private:
  // Written so that NaN becomes 0 too.
  static double atLeastSmall(double value) { return value >= smallValue ? value : 0.0; }

  int lightType;
  double attenuation[2] = {0.0, 0.0};
  double spotExponent = 0.0;
  double spotCutOff = defaultCutOff;
  zm_MatAdmin palette;
};
