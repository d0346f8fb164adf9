/*
 * Drives undo and redo for a solid and keeps, beside the command history, the values of elements
 * that commands erased. An operator that erases something first hands its values to keep;
 * recording the command then files them under that command's index. Undo and Redo walk the history
 * one command at a time up to a marked step boundary, with recording off and replaying_ pointing
 * at that command's values, so that elements made again get them back. The rest switches
 * tessellation, resets cached normals and checks whether ids may be reused.
 */
#include "kernel/solid/zm_Operation.h"

#include "kernel/core/zm_ReportError.h"

zm_Operation::zm_Operation(zm_DataBase* dataBase) {
  setDataBase(dataBase);
  history_.clear();
}

zm_Operation::~zm_Operation() { history_.clear(); }

void zm_Operation::SetHistoryMode(bool on) {
  // Both logs go together, because erasedBy_ is addressed by the command indices of history_.
  if (!on) {
    history_.clear();
    erasedBy_.clear();
  }
  historyMode_ = on;
}

void zm_Operation::SetHistoryMark() { history_.SetMark(1); }

void zm_Operation::SetTesselateMode(bool on) {
  tessMode_ = on;
  // Turning the mode off changes only the flag; loops stay enabled until DisableTesselate, which
  // in turn leaves the flag alone.
  if (!on) {
    return;
  }
  for (zm_Loop* loop = nextLoop(nullptr); loop != nullptr; loop = nextLoop(loop)) {
    loop->setTessEnabled(1);
    loop->isTesselated();
  }
}

void zm_Operation::DisableTesselate() {
  for (zm_Loop* loop = nextLoop(nullptr); loop != nullptr; loop = nextLoop(loop)) {
    loop->setTessEnabled(0);
  }
}

// A new command after an undo drops the commands after it, and their logs.
void zm_Operation::logErasedValues() {
  // Runs after the command is recorded, so the index is already the new command's. If commands 0
  // to 4 exist and two were undone, the new one gets index 3: the resize keeps slots 0 to 2 and
  // the push fills slot 3.
  erasedBy_.resize(static_cast<std::size_t>(history_.GetComIndex()));
  erasedBy_.push_back(erasing_);
  erasing_.clear();
}

// The pointer holds only until erasedBy_ changes size, so Undo and Redo fetch it anew for each
// command.
zm_ErasedValues* zm_Operation::erasedByCommand(int32_t index) {
  const auto at = static_cast<std::size_t>(index);
  if (erasedBy_.size() <= at) {
    erasedBy_.resize(at + 1);
  }
  return &erasedBy_[at];
}

void zm_Operation::keepValues(const zm_Vertex* vertex) { keep(zm_ElementValues::of(*vertex)); }
void zm_Operation::keepValues(const zm_Edge* edge) { keep(zm_ElementValues::of(*edge)); }
void zm_Operation::keepValues(const zm_Loop* loop) { keep(zm_ElementValues::of(*loop)); }

void zm_Operation::keep(const zm_ElementValues& values) {
  // Recording is off during a replay, so without this branch the values of elements erased by an
  // undo would be lost to the next redo.
  if (replaying_ != nullptr) {
    replaying_->keep(values);
  } else if (historyMode_) {
    erasing_.keep(values);
  }
}

// Outside a replay, or for an element the command did not erase, nothing.
const zm_ElementValues* zm_Operation::erasedValues(unsigned char kind, int32_t id) const {
  return replaying_ != nullptr ? replaying_->find(kind, id) : nullptr;
}

void zm_Operation::restoreValues(zm_Vertex* vertex) const {
  if (const zm_ElementValues* values = erasedValues(ZM_ELEMENT_VERTEX, vertex->getID())) {
    values->restore(*vertex);
  }
}

void zm_Operation::restoreValues(zm_Edge* edge) const {
  if (const zm_ElementValues* values = erasedValues(ZM_ELEMENT_EDGE, edge->getID())) {
    values->restore(*edge);
  }
}

void zm_Operation::restoreValues(zm_Loop* loop) const {
  if (const zm_ElementValues* values = erasedValues(ZM_ELEMENT_LOOP, loop->getID())) {
    // The shell the loop belonged to may be gone by now, so restore is also told whether it still
    // exists.
    values->restore(*loop, hasShell(values->shell));
  }
}

// The command at the current index is always undone; the walk goes on
// while the next one back is not the end of an earlier step.
bool zm_Operation::Undo() {
  if (history_.GetComIndex() == -1) {
    return false;
  }
  const bool mode = historyMode_;
  // Replay works through the operators, which would otherwise record their own changes as new
  // commands.
  historyMode_ = false;
  bool replayed = true;
  for (zm_HistoryCommand command = history_.GetCom();;) {
    replaying_ = erasedByCommand(history_.GetComIndex());
    if (!UndoCommand(command)) {
      zm_ReportError("zm_Operation", "Undo", 1, "Replay Error.");
      replayed = false;
      break;
    }
    // The index steps back only after the command was undone, so a failure leaves it on a command
    // still in effect. With marks on B and D in A, B, C, D, an undo takes back D and C and stops
    // at B.
    history_.Undo();
    if (history_.GetComIndex() == -1) {
      break;
    }
    command = history_.GetCom();
    if (command.getMark() != 0) {
      break;
    }
  }
  replaying_ = nullptr;
  historyMode_ = mode;
  return replayed;
}

bool zm_Operation::Redo() {
  // Unlike Undo, this steps onto the command before replaying it, which is why a failure below has
  // to step back.
  if (!history_.Redo()) {
    return false;
  }
  const bool mode = historyMode_;
  historyMode_ = false;
  bool replayed = true;
  for (;;) {
    const zm_HistoryCommand command = history_.GetCom();
    replaying_ = erasedByCommand(history_.GetComIndex());
    if (!RedoCommand(command)) {
      history_.Undo();  // back on the last command in effect
      zm_ReportError("zm_Operation", "Redo", 1, "Replay Error.");
      replayed = false;
      break;
    }
    // The marked command itself belongs to the step, so the mark is tested after its replay; an
    // unmarked tail runs to the end of the history.
    if (command.getMark() != 0 || !history_.Redo()) {
      break;
    }
  }
  replaying_ = nullptr;
  historyMode_ = mode;
  return replayed;
}

void zm_Operation::resetNormsAround(zm_Vertex* vertex) {
  if (vertex == nullptr) {
    return;
  }
  for (zm_Loop* loop : getAllLOnV(vertex)) {
    for (zm_Vertex* corner : getLoopVertices(loop)) {
      corner->resetNorm();
    }
  }
}

void zm_Operation::invalidateAround(zm_Vertex* vertex) {
  for (zm_Loop* loop : getAllLOnV(vertex)) {
    loop->invalidate();
  }
  resetNormsAround(vertex);
}

// Besides -1, only a vacant id within the table's length is accepted: one past the end is refused,
// as is one in use.
template <class Element>
bool zm_Operation::isFreeId(int32_t id) const {
  const zm_DataBase* store = getDataBase();
  return id == -1 || (id > 0 && id <= store->tableOf<Element>().length() &&
                      !store->tableOf<Element>().hasId(id));
}

// The template's body is in this source file, so these kinds are instantiated for callers
// elsewhere; the one for halves arises from its use in areFreeHalfIds.
template bool zm_Operation::isFreeId<zm_Vertex>(int32_t) const;
template bool zm_Operation::isFreeId<zm_Edge>(int32_t) const;
template bool zm_Operation::isFreeId<zm_Loop>(int32_t) const;

bool zm_Operation::areFreeHalfIds(int32_t a, int32_t b) const {
  // Two -1 may be equal, since each then takes its own next id; 5 and 5 are refused.
  return isFreeId<zm_Half>(a) && isFreeId<zm_Half>(b) && (a == -1 || a != b);
}
