#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_ElementLink.h"
#include "kernel/solid/zm_ElementMaterial.h"

class zm_Half;
class zm_Shell;
class zm_Vertex;

// One face boundary: a ring of half-edges reached from its one half, the
// shell it belongs to, a material, and two caches over the ring's geometry
// that the operators invalidate when they change the ring: the normal and the
// tessellation into triangles.
//
// A solid may hold millions of loops, and most are never drawn or drawn as
// the triangles they are: the normal is kept in a column beside the loops
// once made, the tessellation, a no-draw flag and a tag aside
// (zm_ElementSide), each flagged in the loop (zm_ElementMaterial's flags).
class zm_Loop : public zm_ElementMaterial {
 public:
  // The members start as init leaves them; inline, as a solid may make
  // millions of loops in a row.
  explicit zm_Loop(int32_t id) {
    zm_ElementBase::init(id, ZM_ELEMENT_LOOP);
    setTessEnabled(1);
  }
  ~zm_Loop() {
    if (hasFlag(kHasNormal | kHasNoDraw | kHasTag)) {
      dropSideValues();
    }
  }

  // Starts the loop over under the id: no ring, no shell, no normal, no
  // tessellation (but enabled), drawn, tag -1. The material stays.
  void init(int32_t id);
  // How the store revives a loop under its old id (undo): the id returns
  // with the old ring, shell, flags and material, but the normal and the
  // tessellation start afresh, since the geometry may have changed meanwhile.
  void reviveWithId(int32_t id);

  zm_Half* getOneH() const { return oneH_; }
  // Each setter returns the link it replaced.
  zm_Half* setOneH(zm_Half* half);
  zm_Shell* getShell() const { return shell_; }
  zm_Shell* setShell(zm_Shell* shell);

  // The ring or its positions changed: the normal and the tessellation are
  // made again when next asked for. A failed normal is tried again too, so a
  // face moved out of a degenerate shape gets its normal back.
  void invalidate();
  // Drops the normal and the tessellation with their flags, failed or not;
  // tessellation is enabled again.
  void resetCaches();

  int32_t getNoDrawFlag() const { return hasFlag(kHasNoDraw) ? storedNoDraw() : 0; }
  void setNoDrawFlag(int32_t flag);
  // Enabled when not 0; the byte reads back as it was set.
  unsigned char getTessEnabled() const { return kindByte(); }
  void setTessEnabled(unsigned char enabled) { setKindByte(enabled); }
  int32_t getTag() const { return hasFlag(kHasTag) ? storedTag() : -1; }
  void setTag(int32_t tag);

  // Cuts the ring into triangles by ear clipping: the ring's corners into
  // the tessellation vertices, three indices into them per triangle. A loop
  // that cannot be cut (reported once) gets tessellation disabled.
  void MakeTesselateData();
  // Whether the loop is drawn as triangles: tessellation enabled and, after
  // making them when not valid, a non-empty tessellation.
  bool isTesselated();

  std::vector<zm_Vertex*>& getTessVertices() { return tess().vertices; }
  std::vector<int32_t>& getTessIndices() { return tess().indices; }
  bool isTessValid() const { return hasFlag(kTessValid); }

  // The normal of the ring, computed when not yet known; null (and, the
  // first time, a report) when the ring has none.
  const zm_Vector* getNormal();
  // Computes the normal of the ring into the loop without touching the
  // flags; false when the ring has none.
  bool SetNormal();
  bool isNormValid() const { return hasFlag(kNormValid); }
  bool isNormFailed() const { return hasFlag(kNormFailed); }
  // The stored normal and its flags as they are, without computing.
  const zm_Vector& peekNormal() const;
  // Takes another loop's normal with its valid and failed flags (the store's
  // copy).
  void copyNormalFrom(const zm_Loop& other);

  // Equal ids and one halves of equal ids. Two dead loops are equal.
  bool isEqual(const zm_Loop* other) const;
  void Print() const;
  // Walks the ring and stops at its first fault: a half that names another
  // loop (codes 1, 3) or whose neighbour does not link back (codes 2, 4). A
  // missing link is a fault reported with the id -1.
  bool Check() const;

  // A block of loops went back to the element range (zm_ElementBlocks).
  static void releaseBlock(const void* block, std::size_t bytes);

 private:
  static constexpr unsigned char kNormValid = 0x01;
  static constexpr unsigned char kNormFailed = 0x02;
  static constexpr unsigned char kTessValid = 0x04;
  static constexpr unsigned char kHasNormal = 0x08;
  static constexpr unsigned char kHasNoDraw = 0x10;
  static constexpr unsigned char kHasTag = 0x20;

  bool reportRing(int32_t code, const zm_Half* half) const;
  bool collectCorners();
  void failTessellation();

  struct Tessellation {
    std::vector<zm_Vertex*> vertices;
    std::vector<int32_t> indices;
  };
  // The loop's tessellation, kept aside while it has one; the handle's own
  // address is its key. It compares with null as the pointer to it would.
  class TessHandle {
   public:
    TessHandle() = default;
    ~TessHandle() {
      if (present_ != 0) {
        reset();
      }
    }
    TessHandle(const TessHandle&) = delete;
    TessHandle& operator=(const TessHandle&) = delete;
    bool operator==(std::nullptr_t) const { return present_ == 0; }
    bool operator!=(std::nullptr_t) const { return present_ != 0; }
    // Pre: != nullptr.
    Tessellation* operator->() const;
    // The tessellation, made empty when there is none.
    Tessellation& make();
    void reset();

   private:
    unsigned char present_ = 0;
  };

  int32_t storedNoDraw() const;
  int32_t storedTag() const;
  zm_Vector* normalSlot() const;
  // Sets the normal, which the loop has from then on.
  zm_Vector& storeNormal(const zm_Vector& normal);
  void dropNormal();
  void dropSideValues();

  // Made on first use: most loops of a large solid are never tessellated
  // (triangles draw as they are), and a loop is one of millions.
  Tessellation& tess() { return tess_.make(); }

  // The handle first, where it fills the bases' padding.
  TessHandle tess_;
  zm_ElementLink<zm_Half> oneH_;
  zm_ElementLink<zm_Shell> shell_;
};

static_assert(sizeof(zm_Loop) == 16, "a loop is 16 bytes: a solid holds millions");
