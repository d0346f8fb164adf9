#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/solid/zm_ElementBase.h"

// The colour choice of a vertex, an edge or a loop: an index into the
// solid's material palette (-1 for none) and a mode that the renderer and the
// data file read. It sits on the element base, and after the mode keeps a
// byte for one value of the element kind built on it (a loop's
// tessellation-enabled byte) and a byte of flags, seven of them the kind's,
// which would otherwise be padding: a solid may hold millions of these
// elements.
//
// Most elements of a large solid have no material (a built or imported
// mesh): an index other than -1 is kept in a column beside the elements of
// its kind (zm_ElementColumn), flagged in the element, so that an edge or a
// loop is four links' worth of bytes instead of five.
class zm_ElementMaterial : public zm_ElementBase {
 public:
  int32_t getMaterialID() const { return (flags_ & kHasMaterialId) != 0 ? storedMaterialId() : -1; }
  void setMaterialID(int32_t id);
  unsigned char getMaterialMode() const { return materialMode_; }
  void setMaterialMode(unsigned char mode) { materialMode_ = mode; }
  void copyFrom(const zm_ElementMaterial& other) {
    setMaterialID(other.getMaterialID());
    materialMode_ = other.materialMode_;
  }

 protected:
  zm_ElementMaterial() = default;
  ~zm_ElementMaterial() {
    if ((flags_ & kHasMaterialId) != 0) {
      forgetMaterialId();
    }
  }

  // The kind's own flags: any of the low seven bits.
  bool hasFlag(unsigned char flag) const { return (flags_ & flag) != 0; }
  void setFlag(unsigned char flag, bool on) {
    flag = static_cast<unsigned char>(flag & ~kHasMaterialId);
    flags_ = static_cast<unsigned char>(on ? flags_ | flag : flags_ & ~flag);
  }

  // The kind's one value, a byte read back as it was set.
  unsigned char kindByte() const { return kindByte_; }
  void setKindByte(unsigned char value) { kindByte_ = value; }

  // A block of elements of the kind went back to the element range
  // (zm_ElementBlocks): the column's memory for it goes too.
  static void releaseMaterialIds(unsigned char kind, const void* block, std::size_t bytes);

 private:
  static constexpr unsigned char kHasMaterialId = 0x80;

  int32_t storedMaterialId() const;
  void forgetMaterialId();

  unsigned char materialMode_ = 1;
  unsigned char kindByte_ = 0;
  unsigned char flags_ = 0;  // kHasMaterialId and the kind's flags
};
