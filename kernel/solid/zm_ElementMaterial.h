#pragma once

#include <cstdint>

#include "kernel/solid/zm_ElementBase.h"

// The colour choice of a vertex, an edge or a loop: an index into the
// solid's material palette (-1 for none) and a mode that the renderer and the
// data file read. It sits on the element base, and after the mode keeps a
// byte of flags for the element kinds built on it (or one value of theirs, a
// loop's tessellation-enabled byte), which would otherwise be padding: a
// solid may hold millions of these elements.
class zm_ElementMaterial : public zm_ElementBase {
 public:
  int32_t getMaterialID() const { return materialId_; }
  void setMaterialID(int32_t id) { materialId_ = id; }
  unsigned char getMaterialMode() const { return materialMode_; }
  void setMaterialMode(unsigned char mode) { materialMode_ = mode; }
  void copyFrom(const zm_ElementMaterial& other) {
    materialId_ = other.materialId_;
    materialMode_ = other.materialMode_;
  }

 protected:
  zm_ElementMaterial() = default;
  ~zm_ElementMaterial() = default;

  bool hasFlag(unsigned char flag) const { return (kindFlags_ & flag) != 0; }
  void setFlag(unsigned char flag, bool on) {
    kindFlags_ = static_cast<unsigned char>(on ? kindFlags_ | flag : kindFlags_ & ~flag);
  }

  // The same byte whole, for a kind that keeps one value there.
  unsigned char kindByte() const { return kindFlags_; }
  void setKindByte(unsigned char value) { kindFlags_ = value; }

 private:
  int32_t materialId_ = -1;
  unsigned char materialMode_ = 1;
  unsigned char kindFlags_ = 0;  // the kind's own
};
