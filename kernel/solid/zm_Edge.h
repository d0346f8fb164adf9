#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/solid/zm_ElementLink.h"
#include "kernel/solid/zm_ElementMaterial.h"

class zm_Half;
class zm_Curve;

// An edge of a solid: its left and right half, an optional curve that the
// renderer draws in place of the straight segment (owned elsewhere), a draw
// width and a material. Few edges have a curve or a width of their own: those
// are kept aside (zm_ElementSide), flagged in the element.
class zm_Edge : public zm_ElementMaterial {
 public:
  explicit zm_Edge(int32_t id) { init(id); }
  ~zm_Edge() {
    if (hasFlag(kHasCurve | kHasDrawWidth)) {
      dropSideValues();
    }
  }

  // Starts the edge over under the id: no halves, no curve, the model's line
  // width. The material stays.
  void init(int32_t id) {
    zm_ElementBase::init(id, ZM_ELEMENT_EDGE);
    if (hasFlag(kHasCurve | kHasDrawWidth)) {
      dropSideValues();
    }
    lH_ = nullptr;
    rH_ = nullptr;
  }
  // How the store revives an edge under its old id (undo): only the id
  // returns, so the edge comes back with its old halves, curve, width and
  // material.
  void reviveWithId(int32_t id) { setID(id); }

  zm_Half* getLH() const { return lH_; }
  zm_Half* getRH() const { return rH_; }
  // Each setter returns the half it replaced.
  zm_Half* setLH(zm_Half* half) { return lH_.exchange(half); }
  zm_Half* setRH(zm_Half* half) { return rH_.exchange(half); }
  void swapHalves();

  double getDrawWidth() const { return hasFlag(kHasDrawWidth) ? storedDrawWidth() : -1.0; }
  // A negative width (use the model's line width) is stored as -1. A width
  // that is not a finite number is refused (false) and the edge keeps its
  // width.
  bool setDrawWidth(double width);

  zm_Curve* getCurve() const { return hasFlag(kHasCurve) ? storedCurve() : nullptr; }
  void setCurve(zm_Curve* curve);

  // Equal ids and halves of equal ids. Two dead edges are equal.
  bool isEqual(const zm_Edge* other) const;
  void Print() const;
  // Reports a left (code 1) and a right half (code 2) that name another edge.
  bool Check() const;

  // A block of edges went back to the element range (zm_ElementBlocks).
  static void releaseBlock(const void* block, std::size_t bytes);

 private:
  static constexpr unsigned char kHasCurve = 0x01;
  static constexpr unsigned char kHasDrawWidth = 0x02;

  double storedDrawWidth() const;
  zm_Curve* storedCurve() const;
  void dropSideValues();

  zm_ElementLink<zm_Half> lH_;
  zm_ElementLink<zm_Half> rH_;
};

static_assert(sizeof(zm_Edge) == 16, "an edge is 16 bytes: a solid holds millions");
