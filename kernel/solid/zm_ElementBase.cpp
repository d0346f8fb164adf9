#include "kernel/solid/zm_ElementBase.h"

#include "kernel/core/zm_ReportError.h"

void zm_ElementBase::markDead() {
  id_ = noId;
  clearAttributes();
  mark_ = 0;
}

bool zm_ElementBase::copyIdFrom(const zm_ElementBase& other) {
  id_ = other.id_;
  mark_ = other.mark_;
  return id_ != noId;
}

void zm_PrintLink(const char* name, const zm_ElementBase* element) {
  if (element != nullptr) {
    zm_ReportMessage(zm_FormatString("\t%s = %d", name, element->getID()));
  } else {
    zm_ReportMessage(zm_FormatString("\t%s = NULL", name));
  }
}
