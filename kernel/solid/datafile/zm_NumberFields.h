#pragma once

#include <cstdint>
#include <string>

#include "kernel/core/zm_FVector.h"
#include "kernel/formats/zm_FileParserBase.h"

// The numbers of one text line, taken one blank- or tab-separated field at
// a time in the "C" convention, whatever the process locale. A field that
// does not start with a number of the asked type ends the reading with false.
class zm_NumberFields {
 public:
  explicit zm_NumberFields(const std::string& text) : text_(text) {}

  bool nextInt(int32_t* value) {
    int parsed = 0;
    if (!nextField() || zm_FileParserBase::parseInt(field_, &parsed) != ZM_NUMBER_OK) return false;
    *value = parsed;
    return true;
  }
  // A real field must be wholly a number (parseNumberWord): "7abc" is no 7.
  bool nextDouble(double* value) {
    return nextField() && zm_FileParserBase::parseNumberWord(field_, value) == ZM_NUMBER_OK;
  }
  bool nextFloat(float* value) {
    double parsed = 0.0;
    if (!nextDouble(&parsed) || !zm_FitsFloat(parsed)) return false;
    *value = static_cast<float>(parsed);
    return true;
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  bool nextField() {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    const std::size_t begin = at_;
    while (at_ < text_.size() && !isSpace(text_[at_])) ++at_;
    if (at_ == begin) return false;
    field_.assign(text_, begin, at_ - begin);
    return true;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::string field_;
};
