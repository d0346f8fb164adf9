/*
 * Compares a half with another, prints it and verifies its links against its neighbours without
 * changing any. Check() tests the links in place and turns to reportLinks() only when one fails,
 * so no message is formatted for a sound half.
 */
#include "kernel/solid/zm_Half.h"

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Vertex.h"

bool zm_Half::isEqual(const zm_Half* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  if (other == this || isDead()) {
    return true;
  }
  // Links are compared by id, not by address, so halves of two different stores can be equal.
  return zm_IdOf(v_) == zm_IdOf(other->v_) && zm_IdOf(nH_) == zm_IdOf(other->nH_) &&
         zm_IdOf(pH_) == zm_IdOf(other->pH_) && zm_IdOf(pE_) == zm_IdOf(other->pE_) &&
         zm_IdOf(pL_) == zm_IdOf(other->pL_);
}

void zm_Half::Print() const {
  zm_ReportMessage(zm_FormatString("Half[%d] = {", getID()));
  zm_PrintLink("v", v_);
  zm_PrintLink("nH", nH_);
  zm_PrintLink("pH", pH_);
  zm_PrintLink("pE", pE_);
  zm_PrintLink("pL", pL_);
  zm_ReportMessage("}");
}

bool zm_Half::Check() const {
  // The sound case first: a store's check visits millions of halves.
  const zm_Half* next = nH_;
  const zm_Half* previous = pH_;
  const zm_Vertex* start = v_;
  if ((next == nullptr || next->getPH() == this) &&
      (previous == nullptr || previous->getNH() == this) &&
      (start == nullptr || (!start->isDead() && start->getOneH() != nullptr))) {
    return true;
  }
  return reportLinks();
}

// Makes the tests of Check() again in negated form, without stopping at the first failure: a half
// with two broken links gives two reports. Check() returns this result, so a condition added only
// there would not make it fail.
bool zm_Half::reportLinks() const {
  bool sound = true;
  if (nH_ != nullptr && nH_->getPH() != this) {
    zm_ReportError("zm_Half", "Check", 1,
                   zm_FormatString("Half[%d] ... next[%d] ERROR!!", getID(), nH_->getID()));
    sound = false;
  }
  if (pH_ != nullptr && pH_->getNH() != this) {
    zm_ReportError("zm_Half", "Check", 2,
                   zm_FormatString("Half[%d] ... prev[%d] ERROR!!", getID(), pH_->getID()));
    sound = false;
  }
  const zm_Vertex* start = v_;
  if (start != nullptr && (start->isDead() || start->getOneH() == nullptr)) {
    zm_ReportError("zm_Half", "Check", 3,
                   zm_FormatString("Half[%d] ... vertex[%d] ERROR!!", getID(), start->getID()));
    sound = false;
  }
  return sound;
}
