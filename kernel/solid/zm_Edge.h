#pragma once

#include <cstdint>

#include "kernel/solid/zm_ElementBase.h"
#include "kernel/solid/zm_ElementMaterial.h"

class zm_Half;
class zm_Curve;

// An edge of a solid: its left and right half, an optional curve that the
// renderer draws in place of the straight segment (owned elsewhere), a draw
// width and a material.
class zm_Edge : public zm_ElementBase, public zm_ElementMaterial {
 public:
  explicit zm_Edge(int32_t id) { init(id); }

  // Starts the edge over under the id: no halves, no curve, the model's line
  // width. The material stays.
  void init(int32_t id) {
    zm_ElementBase::init(id, ZM_ELEMENT_EDGE);
    drawWidth_ = -1.0;
    lH_ = nullptr;
    rH_ = nullptr;
    curve_ = nullptr;
  }
  // How the store revives an edge under its old id (undo): only the id
  // returns, so the edge comes back with its old halves, curve, width and
  // material.
  void reviveWithId(int32_t id) { setID(id); }

  zm_Half* getLH() const { return lH_; }
  zm_Half* getRH() const { return rH_; }
  // Each setter returns the half it replaced.
  zm_Half* setLH(zm_Half* half) {
    zm_Half* old = lH_;
    lH_ = half;
    return old;
  }
  zm_Half* setRH(zm_Half* half) {
    zm_Half* old = rH_;
    rH_ = half;
    return old;
  }
  void swapHalves();

  double getDrawWidth() const { return drawWidth_; }
  // A negative width (use the model's line width) is stored as -1.
  void setDrawWidth(double width) { drawWidth_ = width < 0.0 ? -1.0 : width; }

  zm_Curve* getCurve() const { return curve_; }
  void setCurve(zm_Curve* curve) { curve_ = curve; }

  // Equal ids and halves of equal ids. Two dead edges are equal.
  bool isEqual(const zm_Edge* other) const;
  void Print() const;
  // Reports a left (code 1) and a right half (code 2) that name another edge.
  bool Check() const;

 private:
  zm_Half* lH_ = nullptr;
  zm_Half* rH_ = nullptr;
  zm_Curve* curve_ = nullptr;
  double drawWidth_ = -1.0;
};
