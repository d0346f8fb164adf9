#pragma once

#include <cstdio>
#include <string>

#include "kernel/core/zm_SaveFile.h"

// The text file a model writer fills. Numbers go out in the "C" convention
// (a point, whatever the process locale) with as many digits as it takes to
// read the stored value back exactly: a float as a float, a double as a
// double. Text is gathered in a buffer and handed to the stream in blocks;
// any failed write, flush or close makes close() answer false, so a full disk
// is never reported as a written file, and a file that was there before
// keeps its old contents (zm_SaveFile).
class zm_WriterFile {
 public:
  // How a number is spelled: the shorter of plain and exponent form, or
  // always with an exponent ("1e+00").
  enum Style { shortest, exponent };

  zm_WriterFile() = default;
  zm_WriterFile(const zm_WriterFile&) = delete;
  zm_WriterFile& operator=(const zm_WriterFile&) = delete;

  // Starts saving the file in text mode; false when it cannot be made.
  bool open(const std::string& fileName);

  zm_WriterFile& text(const char* literal);
  zm_WriterFile& text(const std::string& literal);
  zm_WriterFile& integer(int value);
  zm_WriterFile& number(double value, Style style = shortest);
  zm_WriterFile& number(float value, Style style = shortest);

  // Sends what is left and puts the file in place. True only when every
  // byte went out; else the file is as it was. A second call answers false.
  bool close();

 private:
  void flushIfFull();
  void flush();

  zm_SaveFile save_;
  std::string buffer_;
  bool failed_ = false;
};
