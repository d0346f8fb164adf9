#pragma once

#include <cstdint>

// The colour choice of a vertex, an edge or a loop: an index into the
// solid's material palette (-1 for none) and a mode that the renderer and the
// data file read.
class zm_ElementMaterial {
 public:
  int32_t getMaterialID() const { return materialId_; }
  void setMaterialID(int32_t id) { materialId_ = id; }
  unsigned char getMaterialMode() const { return materialMode_; }
  void setMaterialMode(unsigned char mode) { materialMode_ = mode; }
  void copyFrom(const zm_ElementMaterial& other) {
    materialId_ = other.materialId_;
    materialMode_ = other.materialMode_;
  }

 private:
  int32_t materialId_ = -1;
  unsigned char materialMode_ = 1;
};
