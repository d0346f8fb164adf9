/*
 * Keeps a shell's link to one of its loops, and prints, compares and checks it. Setting the link
 * changes only the shell's side; Check later tests that the loop's own link names this shell in
 * return. Writing and comparing go by the loop's id, not its address.
 */
#include "kernel/solid/zm_Shell.h"

#include <utility>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Loop.h"

zm_Shell::zm_Shell(int32_t id) { init(id); }

void zm_Shell::init(int32_t id) {
  zm_ElementBase::init(id, ZM_ELEMENT_SHELL);
  firstLoop_ = nullptr;
}

zm_Loop* zm_Shell::setFirstLoop(zm_Loop* loop) { return firstLoop_.exchange(loop); }

void zm_Shell::writeLine(std::FILE* file) const {
  std::fprintf(file, "\ts\t%d\t%d\n", getID(), zm_IdOf(firstLoop_));
}

bool zm_Shell::isEqual(const zm_Shell* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  // The ids already match here, so a dead shell counts as equal without its first loop being
  // compared.
  if (other == this || isDead()) {
    return true;
  }
  return zm_IdOf(firstLoop_) == zm_IdOf(other->firstLoop_);
}

void zm_Shell::Print() const {
  zm_ReportMessage(zm_FormatString("Shell[%d] = {", getID()));
  zm_PrintLink("1L", firstLoop_);
  zm_ReportMessage("}");
}

bool zm_Shell::Check() const {
  // An erased loop keeps its shell for an undo, so its own link proves nothing.
  if (firstLoop_ != nullptr && firstLoop_->isDead()) {
    zm_ReportError("zm_Shell", "Check", 2,
                   zm_FormatString("Shell[%d] ... Loop[%d] ERROR", getID(), firstLoop_->getID()));
    return false;
  }
  if (firstLoop_ != nullptr && firstLoop_->getShell() != this) {
    zm_ReportError("zm_Shell", "Check", 1,
                   zm_FormatString("Shell[%d] ... Loop[%d] ERROR", getID(), firstLoop_->getID()));
    return false;
  }
  return true;
}
