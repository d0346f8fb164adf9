#include "kernel/solid/zm_Edge.h"

#include <utility>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Half.h"

void zm_Edge::swapHalves() { std::swap(lH_, rH_); }

bool zm_Edge::isEqual(const zm_Edge* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  if (other == this || isDead()) {
    return true;
  }
  return zm_IdOf(lH_) == zm_IdOf(other->lH_) && zm_IdOf(rH_) == zm_IdOf(other->rH_);
}

void zm_Edge::Print() const {
  zm_ReportMessage(zm_FormatString("Edge[%d] = {", getID()));
  zm_PrintLink("lH", lH_);
  zm_PrintLink("rH", rH_);
  zm_ReportMessage("}");
}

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
