/*
 * Fills a record and turns it into text, with the header flag deciding whether class, method and
 * code are printed.
 */
#include "kernel/core/zm_ErrorRecord.h"

#include <cstdio>

void zm_ErrorRecord::set(const std::string& className, const std::string& methodName,
                         int32_t code, const std::string& message) {
  className_ = className;
  methodName_ = methodName;
  code_ = code;
  message_ = message;
  header_ = true;
}

void zm_ErrorRecord::set(const std::string& className, const std::string& methodName,
                         int32_t code) {
  set(className, methodName, code, std::string());
}

// Class, method and code keep their former values, which text then ignores.
void zm_ErrorRecord::setMessageOnly(const std::string& message) {
  message_ = message;
  header_ = false;
}

std::string zm_ErrorRecord::text() const {
  if (!header_) {
    return message_;
  }
  // The longest result takes 27 bytes: 14 for the words, 11 for the int, a line break and the
  // closing zero.
  char code[48];
  std::snprintf(code, sizeof code, " -- ErrorCode %d\n", static_cast<int>(code_));
  return className_ + "::" + methodName_ + code + message_;
}
