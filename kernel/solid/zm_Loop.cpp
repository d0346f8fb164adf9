#include "kernel/solid/zm_Loop.h"

#include <utility>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Half.h"

void zm_Loop::init(int32_t id) {
  zm_ElementBase::init(id, ZM_ELEMENT_LOOP);
  oneH_ = nullptr;
  shell_ = nullptr;
  resetCaches();
  noDraw_ = 0;
  tag_ = -1;
}

void zm_Loop::reviveWithId(int32_t id) {
  setID(id);
  resetCaches();
}

zm_Half* zm_Loop::setOneH(zm_Half* half) { return std::exchange(oneH_, half); }
zm_Shell* zm_Loop::setShell(zm_Shell* shell) { return std::exchange(shell_, shell); }

void zm_Loop::invalidate() {
  normValid_ = 0;
  normFailed_ = 0;
  tessValid_ = 0;
}

void zm_Loop::resetCaches() {
  normal_.init();
  normValid_ = 0;
  normFailed_ = 0;
  tessValid_ = 0;
  tessEnabled_ = 1;
  tess_.reset();
}

void zm_Loop::copyNormalFrom(const zm_Loop& other) {
  normal_ = other.normal_;
  normValid_ = other.normValid_;
  normFailed_ = other.normFailed_;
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
