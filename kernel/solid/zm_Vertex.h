#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_ElementLink.h"
#include "kernel/solid/zm_ElementMaterial.h"
#include "kernel/solid/zm_Half.h"

// A corner of a solid: a position, a cached normal, a material and one
// half-edge that starts here (none for an isolated vertex). The other
// half-edges around the vertex are reached through the mates of the halves:
// h -> mate(h) -> next of the mate.
//
// The normal is made late (on the first draw) and kept in a column beside
// the vertices; a draw size of the vertex's own is kept aside. Flags in the
// element say which of them it has.
class zm_Vertex : public zm_ElementMaterial {
 public:
  // The members start as init leaves them.
  explicit zm_Vertex(int32_t id) { zm_ElementBase::init(id, ZM_ELEMENT_VERTEX); }
  ~zm_Vertex() {
    if (hasFlag(kHasNorm | kHasDrawSize)) {
      dropSideValues();
    }
  }

  // Starts the vertex over under the id: no one half, no normal, the model's
  // point size. The position and the material stay, as a reused slot keeps
  // the erased vertex's position.
  void init(int32_t id);
  // How the store revives a vertex under its old id (undo): as init.
  void reviveWithId(int32_t id) { init(id); }

  zm_Vector getPos() const { return pos_; }
  zm_Vector* getPosPtr() { return &pos_; }
  const zm_Vector* getPosPtr() const { return &pos_; }
  void setPos(const zm_Vector& pos) { pos_ = pos; }

  zm_Half* getOneH() const { return oneH_; }
  void setOneH(zm_Half* half) { oneH_ = half; }

  double getDrawSize() const { return hasFlag(kHasDrawSize) ? storedDrawSize() : -1.0; }
  // A negative size (use the model's point size) is stored as -1. A size
  // that is not a finite number is refused (false): the vertex keeps its
  // size, as nothing could draw or write that one.
  bool setDrawSize(double size);

  // Forgets the computed normal so that the next request makes it again.
  void resetNorm();
  // Stores the normalised vector; a zero vector is stored as given and the
  // normal counts as failed. Returns whether it could be normalised.
  bool setNorm(const zm_Vector& normal);
  // Computes the normal from the loops around the vertex unless it is valid
  // or has failed already.
  void makeNorm();
  // The normal, made first when needed; (0, 0, 1) when none could be made.
  zm_Vector getNorm();
  // The stored normal after making it when needed, or null when none exists.
  zm_Vector* getNormPtr();
  bool isNormValid() const { return hasFlag(kNormValid); }
  bool isNormFailed() const { return hasFlag(kNormFailed); }
  // The stored normal as it is, without computing it; null when none.
  const zm_Vector* peekNorm() const;
  // Sets the stored normal and both flags exactly (the store's copy).
  void copyNormFrom(const zm_Vertex& other);

  // Equal ids, positions within the vector tolerance and one halves of equal
  // ids. Two dead vertices are equal.
  bool isEqual(const zm_Vertex* other) const;
  void Print() const;
  // Reports a one half that does not start here.
  bool Check() const {
    // The sound case inline: a store's check visits millions of vertices.
    const zm_Half* half = oneH_;
    return half == nullptr || half->getV() == this || reportOneH();
  }

  // A block of vertices went back to the element range (zm_ElementBlocks).
  static void releaseBlock(const void* block, std::size_t bytes);

 private:
  static constexpr unsigned char kNormValid = 0x01;
  static constexpr unsigned char kNormFailed = 0x02;
  static constexpr unsigned char kHasNorm = 0x04;
  static constexpr unsigned char kHasDrawSize = 0x08;

  bool reportOneH() const;
  void failNorm();
  void storeNorm(const zm_Vector& normal);
  zm_Vector* storedNorm() const;
  void dropNorm();
  double storedDrawSize() const;
  void dropSideValues();

  zm_ElementLink<zm_Half> oneH_;
  zm_Vector pos_;
};

static_assert(sizeof(zm_Vertex) == 48, "a vertex is 48 bytes: a solid holds millions");
