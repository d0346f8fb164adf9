#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

// The lines of a stream, read in large blocks and handed out in place: a
// reader of big text files pays neither a call nor a copy per line. Lines
// come as zm_FileParserBase::readLine gives them (the line feed, if any,
// kept; a last line without one delivered too; NUL bytes kept), and a line
// longer than zm_FileParserBase::maxLineLength fails the read.
class zm_BlockLines {
 public:
  explicit zm_BlockLines(std::FILE* stream);

  // The next line as [*begin, *begin + *length), valid until the next call.
  // False at the end of the stream and on an error (failed() tells).
  bool next(const char** begin, std::size_t* length);
  bool failed() const { return failed_; }

 private:
  bool refill();

  std::FILE* stream_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the first byte not yet handed out
  std::size_t end_ = 0;    // one past the last byte read
  std::size_t searched_ = 0;  // bytes from start_ on known to hold no line feed
  bool atEnd_ = false;
  bool failed_ = false;
};
