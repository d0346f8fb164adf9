#pragma once

#include <cstdint>

// One recorded operator call: its code and where its arguments start on each
// of the history's five argument stacks. A command's arguments on a stack run
// from its start to the next command's start (or the stack's end). The mark
// ends a user-level step: one undo or redo covers the commands up to it.
class zm_HistoryCommand {
 public:
  explicit zm_HistoryCommand(int32_t code = -1) : code_(code) {}

  int32_t getCode() const { return code_; }
  void setCode(int32_t code) { code_ = code; }
  int32_t getBoolStart() const { return boolStart_; }
  void setBoolStart(int32_t start) { boolStart_ = start; }
  int32_t getIntStart() const { return intStart_; }
  void setIntStart(int32_t start) { intStart_ = start; }
  int32_t getVecStart() const { return vecStart_; }
  void setVecStart(int32_t start) { vecStart_ = start; }
  int32_t getDoubleStart() const { return doubleStart_; }
  void setDoubleStart(int32_t start) { doubleStart_ = start; }
  int32_t getStrStart() const { return strStart_; }
  void setStrStart(int32_t start) { strStart_ = start; }
  unsigned char getMark() const { return mark_; }
  void setMark(unsigned char mark) { mark_ = mark; }

 private:
  int32_t code_;
  int32_t boolStart_ = 0;
  int32_t intStart_ = 0;
  int32_t vecStart_ = 0;
  int32_t doubleStart_ = 0;
  int32_t strStart_ = 0;
  unsigned char mark_ = 0;
};
