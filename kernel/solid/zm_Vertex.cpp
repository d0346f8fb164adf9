/*
 * Keeps a vertex's normal and its own draw size in storage shared by the whole process, while flag
 * bits in the element tell whether an entry exists and whether the normal is valid or failed. An
 * entry and its flag have to change together, since the readers go by the flag. A normal is made
 * on request by walking the loops around the vertex, and the outcome, success or failure, stands
 * until it is reset, set, copied over or the vertex is started anew.
 */
#include "kernel/solid/zm_Vertex.h"

#include <cmath>
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_ElementSide.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Lasting.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_WalkGuard.h"

namespace {

zm_ElementColumn<zm_Vector, sizeof(zm_Vertex)>& normals() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementColumn<zm_Vector, sizeof(zm_Vertex)>> column;
  return *column;
}

zm_ElementSide<double>& drawSizes() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<double>> side;
  return *side;
}

}  // namespace

void zm_Vertex::releaseBlock(const void* block, std::size_t bytes) {
  normals().release(block, bytes);
  releaseMaterialIds(ZM_ELEMENT_VERTEX, block, bytes);
}

void zm_Vertex::init(int32_t id) {
  zm_ElementBase::init(id, ZM_ELEMENT_VERTEX);
  // Entries left from the slot's earlier use would otherwise pass to the new vertex.
  if (hasFlag(kHasNorm | kHasDrawSize)) {
    dropSideValues();
  }
  oneH_ = nullptr;
  setFlag(kNormValid | kNormFailed, false);
}

double zm_Vertex::storedDrawSize() const { return *drawSizes().find(this); }

// The model's point size is what a vertex has without an entry.
bool zm_Vertex::setDrawSize(double size) {
  if (!std::isfinite(size)) {
    return false;
  }
  // Zero is a size of its own and gets an entry; any negative size asks for none, which is how
  // dropSideValues clears it with -1.
  setFlag(kHasDrawSize, drawSizes().assign(this, hasFlag(kHasDrawSize), !(size < 0.0), size));
  return true;
}

void zm_Vertex::dropSideValues() {
  setDrawSize(-1.0);
  dropNorm();
}

// Pre: kHasNorm is set. Callers test the flag or have just stored a normal.
zm_Vector* zm_Vertex::storedNorm() const { return normals().find(this); }

const zm_Vector* zm_Vertex::peekNorm() const { return hasFlag(kHasNorm) ? storedNorm() : nullptr; }

void zm_Vertex::dropNorm() {
  if (hasFlag(kHasNorm)) {
    normals().forget(this);
    setFlag(kHasNorm, false);
  }
}

// The entry stays, outdated, until makeNorm overwrites it, so peekNorm can still return the old
// vector while isNormValid is false.
void zm_Vertex::resetNorm() { setFlag(kNormValid | kNormFailed, false); }

bool zm_Vertex::setNorm(const zm_Vector& normal) {
  resetNorm();
  storeNorm(normal);
  if (storedNorm()->normalize()) {
    setFlag(kNormValid, true);
    return true;
  }
  setFlag(kNormFailed, true);
  return false;
}

void zm_Vertex::storeNorm(const zm_Vector& normal) {
  normals().store(this, normal);
  setFlag(kHasNorm, true);
}

void zm_Vertex::failNorm() {
  setFlag(kNormValid, false);
  setFlag(kNormFailed, true);
  // Only an existing entry is overwritten, so that no outdated direction survives; a vertex
  // without one gets none here.
  if (hasFlag(kHasNorm)) {
    storedNorm()->set(0.0, 0.0, 1.0);
  }
}

// The normalised sum of the normals of the loops around the vertex, each
// loop counted once per half of it that starts here. An open fan, a loop
// without a normal or a broken ring leaves the normal failed.
void zm_Vertex::makeNorm() {
  // A failure is remembered too, so a vertex that has no normal is not walked again on each
  // request.
  if (hasFlag(kNormValid | kNormFailed)) {
    return;
  }
  if (oneH_ == nullptr) {
    failNorm();
    return;
  }
  std::vector<zm_Vector> loopNormals;
  zm_WalkGuard<zm_Half> guard(oneH_);
  for (zm_Half* half = oneH_;;) {
    if (zm_Loop* loop = half->getPL()) {
      const zm_Vector* normal = loop->getNormal();
      if (normal == nullptr) {
        failNorm();
        return;
      }
      loopNormals.push_back(*normal);
    }
    const zm_Half* mate = half->getMate();
    half = mate != nullptr ? mate->getNH() : nullptr;
    // Tested before the guard, which begins with the start as its saved element and would report a
    // properly closed ring as lost.
    if (half == oneH_) {
      break;
    }
    if (half == nullptr || guard.isLost(half)) {
      failNorm();
      return;
    }
  }
  zm_Vector sum;
  for (const zm_Vector& normal : loopNormals) {
    sum += normal;
  }
  // Normals (1, 0, 0), (0, 1, 0) and (0, 0, 1) add up to (1, 1, 1), stored as about (0.577, 0.577,
  // 0.577); two opposite normals cancel out and fail.
  if (loopNormals.empty() || !sum.normalize()) {
    failNorm();
    return;
  }
  storeNorm(sum);
  setFlag(kNormValid, true);
  setFlag(kNormFailed, false);
}

zm_Vector zm_Vertex::getNorm() {
  makeNorm();
  if (!hasFlag(kHasNorm)) {
    // Stored without kNormValid, so the normal still counts as failed, but from now on getNormPtr
    // returns this vector instead of null.
    storeNorm(zm_Vector(0.0, 0.0, 1.0));
  }
  return *storedNorm();
}

zm_Vector* zm_Vertex::getNormPtr() {
  makeNorm();
  return hasFlag(kHasNorm) ? storedNorm() : nullptr;
}

void zm_Vertex::copyNormFrom(const zm_Vertex& other) {
  if (const zm_Vector* normal = other.peekNorm()) {
    storeNorm(*normal);
  } else {
    dropNorm();
  }
  // Copied apart from the entry, as a failed normal may have one as well.
  setFlag(kNormValid, other.isNormValid());
  setFlag(kNormFailed, other.isNormFailed());
}

bool zm_Vertex::isEqual(const zm_Vertex* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  if (other == this || isDead()) {
    return true;
  }
  // The halves are compared by id, not by address, so a vertex can equal its counterpart in
  // another store.
  return pos_ == other->pos_ && zm_IdOf(oneH_) == zm_IdOf(other->oneH_);
}

void zm_Vertex::Print() const {
  zm_ReportMessage(zm_FormatString("Vertex[%d] = {", getID()));
  zm_ReportMessage(zm_FormatString("\tpos = (%g, %g, %g)", pos_.x, pos_.y, pos_.z));
  const zm_Vector* normal = peekNorm();
  if (isNormValid() && normal != nullptr) {
    zm_ReportMessage(zm_FormatString("\tnorm = (%g, %g, %g)", normal->x, normal->y, normal->z));
  } else {
    zm_ReportMessage("\tnorm = (NULL)");
  }
  if (oneH_ != nullptr) {
    zm_ReportMessage(zm_FormatString("\tpH = %d", oneH_->getID()));
  } else {
    zm_ReportMessage("\toneH = NULL");
  }
  zm_ReportMessage("}");
}

bool zm_Vertex::reportOneH() const {
  if (oneH_ != nullptr && oneH_->getV() != this) {
    zm_ReportError("zm_Vertex", "Check", 1,
                   zm_FormatString("Vertex[%d] ... Half[%d] ERROR", getID(), oneH_->getID()));
    return false;
  }
  return true;
}
