/*
 * Keeps a list of commands, five stacks of their arguments and an index of the last command in
 * effect. Open() adds a record holding the current stack lengths, the pushes append behind them
 * and Close() makes the history readable again. Undo and redo move the index alone, so the
 * arguments of undone commands stay on the stacks until the next Open() cuts them off. Marks,
 * index moves and the reads by index are refused while a command is open.
 */
#include "kernel/solid/zm_History.h"

#include <algorithm>

#include "kernel/core/zm_ReportError.h"

namespace {

const zm_HistoryCommand defaultCommand;

const char* const openError = "Command Open Error.";

int32_t lengthOf(std::size_t size) { return static_cast<int32_t>(size); }

}  // namespace

zm_History::zm_History() { clear(); }

zm_History::~zm_History() { clear(); }

void zm_History::clear() {
  commands_.clear();
  bools_.clear();
  ints_.clear();
  vecs_.clear();
  doubles_.clear();
  strs_.clear();
  // With -1 the next Open() moves to index 0, which equals the empty list's length, so it appends.
  current_ = -1;
  open_ = 0;
}

bool zm_History::Open(int32_t code) {
  if (open_ != 0) {
    return false;
  }
  ++current_;
  open_ = 1;
  // The index was at most commandCount() - 1 before the step, so it now either equals the count,
  // with nothing to drop, or names an undone command.
  if (current_ == commandCount()) {
    zm_HistoryCommand command(code);
    command.setBoolStart(lengthOf(bools_.size()));
    command.setIntStart(lengthOf(ints_.size()));
    command.setVecStart(lengthOf(vecs_.size()));
    command.setDoubleStart(lengthOf(doubles_.size()));
    command.setStrStart(lengthOf(strs_.size()));
    commands_.push_back(command);
    return true;
  }
  // A redo tail: the record at the new index is reused, and the stacks are
  // cut back to where its arguments started.
  commands_.resize(static_cast<std::size_t>(current_ + 1));
  zm_HistoryCommand& command = commands_.back();
  // With int starts 0, 2 and 5 and two undos, the index goes from 2 to 0 and Open() moves it to 1:
  // two records remain and the ints are cut back to 2. The starts in the reused record are then
  // already right for the new command.
  bools_.resize(static_cast<std::size_t>(command.getBoolStart()));
  ints_.resize(static_cast<std::size_t>(command.getIntStart()));
  vecs_.resize(static_cast<std::size_t>(command.getVecStart()));
  doubles_.resize(static_cast<std::size_t>(command.getDoubleStart()));
  strs_.resize(static_cast<std::size_t>(command.getStrStart()));
  command.setCode(code);
  // The reused record still has the mark of the undone command, which would end a user-level step
  // here.
  command.setMark(0);
  return true;
}

bool zm_History::Close() {
  if (open_ == 0) {
    return false;
  }
  open_ = 0;
  return true;
}

void zm_History::PushBool(bool value) {
  if (open_ != 0) {
    bools_.push_back(value ? 1 : 0);
  } else {
    zm_ReportError("zm_History", "PushBool", 1, openError);
  }
}

void zm_History::PushInt(int32_t value) {
  if (open_ != 0) {
    ints_.push_back(value);
  } else {
    zm_ReportError("zm_History", "PushInt", 1, openError);
  }
}

void zm_History::PushVec(const zm_Vector& value) {
  if (open_ != 0) {
    vecs_.push_back(value);
  } else {
    zm_ReportError("zm_History", "PushVec", 1, openError);
  }
}

void zm_History::PushDouble(double value) {
  if (open_ != 0) {
    doubles_.push_back(value);
  } else {
    zm_ReportError("zm_History", "PushDouble", 1, openError);
  }
}

void zm_History::PushStr(const std::string& value) {
  if (open_ != 0) {
    strs_.push_back(value);
  } else {
    zm_ReportError("zm_History", "PushStr", 1, openError);
  }
}

// True tells the caller to give up, with the report already made. The code tells apart the
// overloads that share a method name, such as 1 and 3 for GetCom.
bool zm_History::refuseWhileOpen(const char* method, int32_t code) const {
  if (open_ == 0) {
    return false;
  }
  zm_ReportError("zm_History", method, code, openError);
  return true;
}

int32_t zm_History::GetComIndex() const {
  return refuseWhileOpen("GetComIndex", 1) ? -1 : current_;
}

zm_HistoryCommand zm_History::GetCom() const {
  if (refuseWhileOpen("GetCom", 1)) {
    return defaultCommand;
  }
  if (current_ < 0) {
    zm_ReportError("zm_History", "GetCom", 2, "Stack Empty Error.");
    return defaultCommand;
  }
  return commands_[static_cast<std::size_t>(current_)];
}

zm_HistoryCommand zm_History::GetCom(int32_t i) const {
  if (refuseWhileOpen("GetCom", 3)) {
    return defaultCommand;
  }
  // The bound is the current index, not the list's length, so an undone command cannot be fetched
  // here although its record still exists.
  if (i < 0 || i > current_) {
    zm_ReportError("zm_History", "GetCom", 4, "Stack OverFlow Error.");
    return defaultCommand;
  }
  return commands_[static_cast<std::size_t>(i)];
}

// Goes by the full list, so the command after i bounds its arguments even when that one is undone.
// With int starts 0 and 5 and 8 ints in all, the ends are 5 for command 0 and 8 for command 1.
zm_HistoryCommand zm_History::GetEnds(int32_t i) const {
  if (i < 0 || i >= commandCount()) {
    return defaultCommand;
  }
  if (i + 1 < commandCount()) {
    return commands_[static_cast<std::size_t>(i + 1)];
  }
  // The last command has no successor, so the stack lengths stand in for its starts. Only the
  // starts of the result mean anything to a caller: the code is command i's own here but the next
  // command's above.
  zm_HistoryCommand ends(commands_[static_cast<std::size_t>(i)].getCode());
  ends.setBoolStart(boolCount());
  ends.setIntStart(intCount());
  ends.setVecStart(vecCount());
  ends.setDoubleStart(doubleCount());
  ends.setStrStart(strCount());
  return ends;
}

void zm_History::reportUnreadable(const char* method) const {
  // Not open, so the index is outside the stack.
  if (!refuseWhileOpen(method, 1)) {
    zm_ReportError("zm_History", method, 2, "Stack OverFlow Error.");
  }
}

// Without a current command this does nothing and reports nothing.
void zm_History::SetMark(unsigned char mark) {
  if (!refuseWhileOpen("SetMark", 1) && current_ >= 0) {
    commands_[static_cast<std::size_t>(current_)].setMark(mark);
  }
}

unsigned char zm_History::GetMarkStatus() const {
  if (refuseWhileOpen("GetMarkStatus", 1) || current_ < 0) {
    return 0;
  }
  return commands_[static_cast<std::size_t>(current_)].getMark();
}

bool zm_History::Undo() {
  if (refuseWhileOpen("Undo", 1) || current_ < 0) {
    return false;
  }
  --current_;
  return true;
}

bool zm_History::Undo(int32_t n) {
  if (refuseWhileOpen("Undo", 2)) {
    return false;
  }
  if (n < 0) {
    zm_ReportError("zm_History", "Undo", 3, "Step Count Error.");
    return false;
  }
  // Stops at -1: from index 2, five steps give -3 and so -1. The subtraction cannot overflow,
  // since the index is at least -1 and n is not negative.
  current_ = std::max(current_ - n, -1);
  return true;
}

bool zm_History::Redo() {
  if (refuseWhileOpen("Redo", 1) || current_ + 1 >= commandCount()) {
    return false;
  }
  ++current_;
  return true;
}

bool zm_History::Redo(int32_t n) {
  if (refuseWhileOpen("Redo", 2)) {
    return false;
  }
  if (n < 0) {
    zm_ReportError("zm_History", "Redo", 3, "Step Count Error.");
    return false;
  }
  // The sum is taken in 64 bits because a large n would overflow 32. From index 1 of five
  // commands, ten steps give 11, cut to 4; an empty history stays at -1.
  current_ = static_cast<int32_t>(std::min<int64_t>(int64_t{current_} + n, commandCount() - 1));
  return true;
}

void zm_History::PrintSize() const {
  zm_ReportMessage(zm_FormatString("ComSize = %d", commandCount()));
  zm_ReportMessage(zm_FormatString("boolSize = %d", boolCount()));
  zm_ReportMessage(zm_FormatString("intSize = %d", intCount()));
  zm_ReportMessage(zm_FormatString("vecSize = %d", vecCount()));
}

void zm_History::Print() const {
  // Undone commands are left out here, while PrintSize() counts them and their arguments.
  for (int32_t i = 0; i <= current_ && i < commandCount(); ++i) {
    printCommand(i);
  }
}

namespace {

// "<head>item, item, ...<tail>" for the entries [from, to) of a stack.
template <class Value, class Format>
void printStack(const char* head, const std::vector<Value>& stack, int32_t from, int32_t to,
                const char* tail, Format format) {
  // An empty range, where from equals to, still prints the head and tail, so a command without
  // ints shows an empty pair of brackets.
  std::string line = head;
  for (int32_t i = from; i < to; ++i) {
    if (i > from) {
      line += ", ";
    }
    line += format(stack[static_cast<std::size_t>(i)]);
  }
  zm_ReportMessage(line + tail);
}

}  // namespace

void zm_History::printCommand(int32_t i) const {
  const zm_HistoryCommand& command = commands_[static_cast<std::size_t>(i)];
  const zm_HistoryCommand ends = GetEnds(i);
  zm_ReportMessage(zm_FormatString("Com[%d] (%d) = ", i, command.getCode()));
  printStack("\tBool = (", bools_, command.getBoolStart(), ends.getBoolStart(), ")",
             [](unsigned char b) { return std::string(b != 0 ? "t" : "f"); });
  printStack("\tInt = (", ints_, command.getIntStart(), ends.getIntStart(), ")",
             [](int32_t v) { return zm_FormatString("%d", v); });
  printStack("\tVec = (", vecs_, command.getVecStart(), ends.getVecStart(), ");",
             [](const zm_Vector& v) { return zm_FormatString("(%g, %g, %g)", v.x, v.y, v.z); });
  printStack("\tdouble = (", doubles_, command.getDoubleStart(), ends.getDoubleStart(), ");",
             [](double v) { return zm_FormatString("%f", v); });
  printStack("\tString = (", strs_, command.getStrStart(), ends.getStrStart(), ");",
             [](const std::string& s) { return s; });
}
