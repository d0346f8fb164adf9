#pragma once

#include <cstdio>
#include <string>

// The text file a model writer fills. Numbers go out in the "C" convention
// (a point, whatever the process locale) with as many digits as it takes to
// read the stored value back exactly: a float as a float, a double as a
// double. Text is gathered in a buffer and handed to the stream in blocks;
// any failed write, flush or close makes close() answer false, so a full disk
// is never reported as a written file.
class zm_WriterFile {
 public:
  // How a number is spelled: the shorter of plain and exponent form, or
  // always with an exponent ("1e+00").
  enum Style { shortest, exponent };

  zm_WriterFile() = default;
  ~zm_WriterFile();
  zm_WriterFile(const zm_WriterFile&) = delete;
  zm_WriterFile& operator=(const zm_WriterFile&) = delete;

  // Creates (or empties) the file for writing in text mode; false when it
  // cannot be opened.
  bool open(const std::string& fileName);

  zm_WriterFile& text(const char* literal);
  zm_WriterFile& text(const std::string& literal);
  zm_WriterFile& integer(int value);
  zm_WriterFile& number(double value, Style style = shortest);
  zm_WriterFile& number(float value, Style style = shortest);

  // Sends what is left and closes the file. True only when every byte went
  // out and the close succeeded. A second call answers false.
  bool close();

 private:
  void flushIfFull();
  void flush();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};
