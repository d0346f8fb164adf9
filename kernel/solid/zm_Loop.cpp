#include "kernel/solid/zm_Loop.h"

#include <utility>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_ElementSide.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Lasting.h"

namespace {

zm_ElementColumn<zm_Vector, sizeof(zm_Loop)>& normals() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementColumn<zm_Vector, sizeof(zm_Loop)>> column;
  return *column;
}

zm_ElementSide<int32_t>& noDrawFlags() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<int32_t>> side;
  return *side;
}

zm_ElementSide<int32_t>& tags() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<int32_t>> side;
  return *side;
}

}  // namespace

void zm_Loop::releaseBlock(const void* block, std::size_t bytes) {
  normals().release(block, bytes);
  releaseMaterialIds(ZM_ELEMENT_LOOP, block, bytes);
}

void zm_Loop::init(int32_t id) {
  zm_ElementBase::init(id, ZM_ELEMENT_LOOP);
  oneH_ = nullptr;
  shell_ = nullptr;
  resetCaches();
  setNoDrawFlag(0);
  setTag(-1);
}

int32_t zm_Loop::storedNoDraw() const { return *noDrawFlags().find(this); }
int32_t zm_Loop::storedTag() const { return *tags().find(this); }

// Drawn and tag -1 are what a loop has without an entry.
void zm_Loop::setNoDrawFlag(int32_t flag) {
  setFlag(kHasNoDraw, noDrawFlags().assign(this, hasFlag(kHasNoDraw), flag != 0, flag));
}

void zm_Loop::setTag(int32_t tag) {
  setFlag(kHasTag, tags().assign(this, hasFlag(kHasTag), tag != -1, tag));
}

zm_Vector* zm_Loop::normalSlot() const { return normals().find(this); }

const zm_Vector& zm_Loop::peekNormal() const {
  static const zm_Vector none;
  return hasFlag(kHasNormal) ? *normalSlot() : none;
}

zm_Vector& zm_Loop::storeNormal(const zm_Vector& normal) {
  zm_Vector& stored = normals().store(this, normal);
  setFlag(kHasNormal, true);
  return stored;
}

void zm_Loop::dropNormal() {
  if (hasFlag(kHasNormal)) {
    normals().forget(this);
    setFlag(kHasNormal, false);
  }
}

void zm_Loop::dropSideValues() {
  dropNormal();
  setNoDrawFlag(0);
  setTag(-1);
}

namespace {

template <class Tessellation>
zm_ElementSide<Tessellation>& tessellations() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<Tessellation>> side;
  return *side;
}

}  // namespace

zm_Loop::Tessellation* zm_Loop::TessHandle::operator->() const {
  return tessellations<Tessellation>().find(this);
}

zm_Loop::Tessellation& zm_Loop::TessHandle::make() {
  present_ = 1;
  return tessellations<Tessellation>().get(this);
}

void zm_Loop::TessHandle::reset() {
  if (present_ != 0) {
    tessellations<Tessellation>().erase(this);
    present_ = 0;
  }
}

void zm_Loop::reviveWithId(int32_t id) {
  setID(id);
  resetCaches();
}

zm_Half* zm_Loop::setOneH(zm_Half* half) { return oneH_.exchange(half); }
zm_Shell* zm_Loop::setShell(zm_Shell* shell) { return shell_.exchange(shell); }

void zm_Loop::invalidate() {
  setFlag(kNormValid, false);
  setFlag(kNormFailed, false);
  setFlag(kTessValid, false);
}

void zm_Loop::resetCaches() {
  dropNormal();
  setFlag(kNormValid, false);
  setFlag(kNormFailed, false);
  setFlag(kTessValid, false);
  setTessEnabled(1);
  tess_.reset();
}

void zm_Loop::copyNormalFrom(const zm_Loop& other) {
  if (other.hasFlag(kHasNormal)) {
    storeNormal(*other.normalSlot());
  } else {
    dropNormal();
  }
  setFlag(kNormValid, other.hasFlag(kNormValid));
  setFlag(kNormFailed, other.hasFlag(kNormFailed));
}

bool zm_Loop::isEqual(const zm_Loop* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  if (other == this || isDead()) {
    return true;
  }
  return zm_IdOf(oneH_) == zm_IdOf(other->oneH_);
}

void zm_Loop::Print() const {
  zm_ReportMessage(zm_FormatString("Loop[%d] = {", getID()));
  zm_PrintLink("1H", oneH_);
  zm_ReportMessage("}");
}

bool zm_Loop::reportRing(int32_t code, const zm_Half* half) const {
  zm_ReportError("zm_Loop", "Check", code,
                 zm_FormatString("Loop[%d] ... Half[%d] ERROR", getID(), zm_IdOf(half)));
  return false;
}

// Every step checks that the next half links back to the current one, so the
// walk cannot run round a cycle that misses the one half: entering such a
// cycle would need a half with two previous halves.
bool zm_Loop::Check() const {
  const zm_Half* first = oneH_;
  if (first == nullptr || first->getPL() != this) {
    return reportRing(1, first);
  }
  const zm_Half* half = first->getNH();
  if (half == nullptr || half->getPH() != first) {
    return reportRing(2, half);
  }
  while (half != first) {
    if (half->getPL() != this) {
      return reportRing(3, half);
    }
    const zm_Half* next = half->getNH();
    if (next == nullptr || next->getPH() != half) {
      return reportRing(4, next);
    }
    half = next;
  }
  return true;
}
