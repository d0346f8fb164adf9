#pragma once

#include "kernel/core/zm_Texture.h"
#include "kernel/core/zm_UVCoord.h"
#include "kernel/core/zm_Vector.h"

// A texture drawn on one triangle: three corners in model space, each with
// its image coordinate. Corner indexes are taken as unsigned, so a negative
// index is out of range like one above 2.
class zm_TriTexture : public zm_Texture {
 public:
  static constexpr int cornerCount = 3;

  explicit zm_TriTexture(zm_Image* image = nullptr);

  // initBase only: corners and coordinates stay.
  void clear() override;

  bool setVertexPos(int index, double x, double y, double z);
  bool setVertexPos(int index, const zm_Vector& position);
  // Both values must lie in [-0.00000001, 1.00000001]; the index is tested first.
  bool setTextureCoord(int index, double s, double t);
  bool setTextureCoord(int index, const zm_UVCoord& coord);

  // A copy of the corner or its coordinate; an index out of range is
  // reported and answers (0, 0, 0) or (0, 0).
  zm_Vector getVertexPos(int index) const;
  zm_UVCoord getTextureCoord(int index) const;

  // The three corners and their coordinates, for the texture drawing.
  const zm_Vector* getVertexPositions() const { return pos; }
  const zm_UVCoord* getTextureCoords() const { return texCoord; }

 private:
  static bool validIndex(int index) { return static_cast<unsigned>(index) < cornerCount; }

  zm_Vector pos[cornerCount];
  zm_UVCoord texCoord[cornerCount];
};
