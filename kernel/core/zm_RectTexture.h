#pragma once

#include <utility>

#include "kernel/core/zm_Texture.h"
#include "kernel/core/zm_UVCoord.h"

// A texture drawn on a rectangle centred on the model's origin in its x-y
// plane. Without repeat the image part between the two coordinate pairs
// covers it; with repeat the coordinates run from (0, 0) to the repeat
// counts and the image wraps.
class zm_RectTexture : public zm_Texture {
 public:
  explicit zm_RectTexture(zm_Image* image = nullptr);

  // initBase only: size, repeat settings and coordinates stay.
  void clear() override;

  // False, with no report, when a side is below -0.00000001.
  bool setTextureSize(double width, double height);
  std::pair<float, float> getTextureSize() const { return {width, height}; }
  void setRepeatMode(bool repeat) { repeatMode = repeat; }
  bool getRepeatMode() const { return repeatMode; }
  void setRepeatParam(double s, double t);
  std::pair<float, float> getRepeatParam() const { return {repeatS, repeatT}; }

  // The image coordinates at the lower-left and upper-right corners; every
  // value must lie in [-0.00000001, 1.00000001], else nothing changes.
  bool setTextureCoord(double s0, double t0, double s1, double t1);
  bool setTextureCoord(const zm_UVCoord& lowerLeft, const zm_UVCoord& upperRight);
  // Corner 0 or 1; any other index is reported and answers (0, 0).
  zm_UVCoord getTextureCoord(int index) const;

 private:
  float width = 2.0f;
  float height = 2.0f;
  bool repeatMode = false;
  float repeatS = 1.0f;
  float repeatT = 1.0f;
  zm_UVCoord texCoord[2] = {zm_UVCoord(0, 0), zm_UVCoord(1, 1)};
};
