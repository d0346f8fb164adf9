/*
 * Keeps the values few edges have, a draw width and a curve, in two side tables looked up by the
 * edge itself, while flag bits in the edge tell whether an entry exists. Setters change table and
 * flag together, and the header's getters read a table only when its flag is set. The remaining
 * methods swap, compare, print and check the two halves.
 */
#include "kernel/solid/zm_Edge.h"

#include <cmath>
#include <utility>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_ElementSide.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Lasting.h"

namespace {

zm_ElementSide<double>& drawWidths() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<double>> side;
  return *side;
}

zm_ElementSide<zm_Curve*>& curves() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<zm_Curve*>> side;
  return *side;
}

}  // namespace

void zm_Edge::releaseBlock(const void* block, std::size_t bytes) {
  releaseMaterialIds(ZM_ELEMENT_EDGE, block, bytes);
}

// The lookup result is dereferenced untested, so the flag must be set before calling; getDrawWidth
// answers -1 itself otherwise.
double zm_Edge::storedDrawWidth() const { return *drawWidths().find(this); }
zm_Curve* zm_Edge::storedCurve() const { return *curves().find(this); }

// The model's width and no curve are what an edge has without an entry.
bool zm_Edge::setDrawWidth(double width) {
  // NaN would pass the sign test below as a width worth storing, so this test comes first.
  if (!std::isfinite(width)) {
    return false;
  }
  // The result of assign becomes the new flag. A width of 0 asks for an entry; -2 asks for none,
  // and getDrawWidth then gives -1.
  setFlag(kHasDrawWidth, drawWidths().assign(this, hasFlag(kHasDrawWidth), !(width < 0.0), width));
  return true;
}

void zm_Edge::setCurve(zm_Curve* curve) {
  setFlag(kHasCurve, curves().assign(this, hasFlag(kHasCurve), curve != nullptr, curve));
}

void zm_Edge::dropSideValues() {
  // Both values ask for no entry, which also clears both flags.
  setDrawWidth(-1.0);
  setCurve(nullptr);
}

void zm_Edge::swapHalves() {
  zm_Half* left = lH_;
  lH_ = rH_;
  rH_ = left;
}

bool zm_Edge::isEqual(const zm_Edge* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  if (other == this || isDead()) {
    return true;
  }
  // Ids are compared, not pointers, so distinct halves with equal ids match.
  return zm_IdOf(lH_) == zm_IdOf(other->lH_) && zm_IdOf(rH_) == zm_IdOf(other->rH_);
}

void zm_Edge::Print() const {
  zm_ReportMessage(zm_FormatString("Edge[%d] = {", getID()));
  zm_PrintLink("lH", lH_);
  zm_PrintLink("rH", rH_);
  zm_ReportMessage("}");
}

// The right half is tested even after the left one failed, so one call can report both codes. A
// missing half passes.
bool zm_Edge::Check() const {
  bool sound = true;
  if (lH_ != nullptr && lH_->getPE() != this) {
    zm_ReportError("zm_Edge", "Check", 1,
                   zm_FormatString("Edge[%d] ... leftH[%d] ERROR!!", getID(), lH_->getID()));
    sound = false;
  }
  if (rH_ != nullptr && rH_->getPE() != this) {
    zm_ReportError("zm_Edge", "Check", 2,
                   zm_FormatString("Edge[%d] ... rightH[%d] ERROR!!", getID(), rH_->getID()));
    sound = false;
  }
  return sound;
}
