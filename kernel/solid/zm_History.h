#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_HistoryCommand.h"

// The record of a solid's operator calls for undo and redo: one command per
// call, with the arguments needed to reverse or repeat it pushed on five
// typed stacks while the command is open. The current index names the last
// command in effect; undo and redo only move it (the operator layer performs
// the commands), and opening a command after an undo discards the redo tail.
class zm_History {
 public:
  zm_History();
  ~zm_History();

  // No commands, empty stacks, no command open.
  void clear();

  // Starts a command after the current one, dropping any redo tail; false
  // while a command is open.
  bool Open(int32_t code);
  // Ends the open command; false when none is open.
  bool Close();
  bool isOpen() const { return open_ != 0; }

  // Append one argument of the open command; reported and dropped otherwise.
  void PushBool(bool value);
  void PushInt(int32_t value);
  void PushVec(const zm_Vector& value);
  void PushDouble(double value);
  void PushStr(const std::string& value);

  // The current index, -1 when no command is in effect (and, with a report,
  // while a command is open).
  int32_t GetComIndex() const;
  // The current command, or command i of those in effect; the default record
  // (code -1) with a report otherwise.
  zm_HistoryCommand GetCom() const;
  zm_HistoryCommand GetCom(int32_t i) const;
  // Entry i of a stack; true, -1, the zero vector, 0.0 or "" with a report
  // for an index outside the stack or while a command is open. (Inline:
  // replay reads every argument of every command through them.)
  bool GetBool(int32_t i) const {
    return readable(bools_, i) ? bools_[static_cast<std::size_t>(i)] != 0 : unreadable("GetBool", true);
  }
  int32_t GetInt(int32_t i) const {
    return readable(ints_, i) ? ints_[static_cast<std::size_t>(i)] : unreadable<int32_t>("GetInt", -1);
  }
  zm_Vector GetVec(int32_t i) const {
    return readable(vecs_, i) ? vecs_[static_cast<std::size_t>(i)] : unreadable("GetVec", zm_Vector());
  }
  double GetDouble(int32_t i) const {
    return readable(doubles_, i) ? doubles_[static_cast<std::size_t>(i)] : unreadable("GetDouble", 0.0);
  }
  std::string GetStr(int32_t i) const {
    return readable(strs_, i) ? strs_[static_cast<std::size_t>(i)] : unreadable("GetStr", std::string());
  }
  // The number of commands, in effect or not, and the stacks' lengths.
  int32_t commandCount() const { return static_cast<int32_t>(commands_.size()); }
  int32_t boolCount() const { return static_cast<int32_t>(bools_.size()); }
  int32_t intCount() const { return static_cast<int32_t>(ints_.size()); }
  int32_t vecCount() const { return static_cast<int32_t>(vecs_.size()); }
  int32_t doubleCount() const { return static_cast<int32_t>(doubles_.size()); }
  int32_t strCount() const { return static_cast<int32_t>(strs_.size()); }
  // Where command i's arguments end on each stack (the next one's start).
  zm_HistoryCommand GetEnds(int32_t i) const;

  // Marks (or unmarks) the current command as the end of a user-level step.
  void SetMark(unsigned char mark);
  unsigned char GetMarkStatus() const;

  // Move the current index back or forward by one (false at the end) or by
  // up to n steps (false, with a report, for a negative n).
  bool Undo();
  bool Undo(int32_t n);
  bool Redo();
  bool Redo(int32_t n);

  void PrintSize() const;
  void Print() const;

 private:
  bool refuseWhileOpen(const char* method, int32_t code) const;
  template <class Value>
  bool readable(const std::vector<Value>& stack, int32_t i) const {
    return open_ == 0 && i >= 0 && static_cast<std::size_t>(i) < stack.size();
  }
  // What the getters give for an entry they cannot read, with the report.
  template <class Value>
  Value unreadable(const char* method, Value value) const {
    reportUnreadable(method);
    return value;
  }
  void reportUnreadable(const char* method) const;
  void printCommand(int32_t i) const;

  std::vector<zm_HistoryCommand> commands_;
  std::vector<unsigned char> bools_;
  std::vector<int32_t> ints_;
  std::vector<zm_Vector> vecs_;
  std::vector<double> doubles_;
  std::vector<std::string> strs_;
  int32_t current_ = -1;
  unsigned char open_ = 0;
};
