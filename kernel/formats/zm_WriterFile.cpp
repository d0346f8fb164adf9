/*
 * Formats text and numbers into a buffer in memory and passes it in blocks to the stream of a
 * zm_SaveFile. open() must succeed first; the appending calls then chain freely, and close()
 * either commits the save or abandons it. A failed write is only remembered in failed_, so a
 * caller need not test each append.
 */
#include "kernel/formats/zm_WriterFile.h"

#include <charconv>

namespace {

constexpr std::size_t blockSize = std::size_t{1} << 16;

// Shortest round-trip spelling; to_chars never consults the locale. A
// negative zero (a cross product's usual by-product) goes out as 0.
template <typename Number>
void appendNumber(std::string* out, Number value, zm_WriterFile::Style style) {
  // -0.0 == 0 holds, so the assignment drops the sign.
  if (value == 0) value = 0;
  // The shortest spelling of a double takes at most 24 characters, so the conversion cannot run
  // out of room.
  char digits[64];
  const std::to_chars_result result =
      style == zm_WriterFile::exponent
          ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific)
          : std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, result.ptr);
}

}  // namespace

bool zm_WriterFile::open(const std::string& fileName) {
  if (save_.stream()) return false;
  buffer_.clear();
  failed_ = false;
  return save_.open(fileName, "w");
}

zm_WriterFile& zm_WriterFile::text(const char* literal) {
  buffer_ += literal;
  flushIfFull();
  return *this;
}

zm_WriterFile& zm_WriterFile::text(const std::string& literal) {
  buffer_ += literal;
  flushIfFull();
  return *this;
}

zm_WriterFile& zm_WriterFile::integer(int value) {
  char digits[16];
  buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  flushIfFull();
  return *this;
}

zm_WriterFile& zm_WriterFile::number(double value, Style style) {
  appendNumber(&buffer_, value, style);
  flushIfFull();
  return *this;
}

zm_WriterFile& zm_WriterFile::number(float value, Style style) {
  appendNumber(&buffer_, value, style);
  flushIfFull();
  return *this;
}

bool zm_WriterFile::close() {
  if (!save_.stream()) return false;
  // The flush comes before the test of failed_, since the last block may be the one that fails.
  flush();
  if (failed_) {
    save_.abandon();
    return false;
  }
  return save_.commit();
}

void zm_WriterFile::flushIfFull() {
  if (buffer_.size() >= blockSize) flush();
}

void zm_WriterFile::flush() {
  if (!save_.stream() || buffer_.empty()) return;
  // After one failure later blocks are dropped unwritten, yet the buffer is still emptied so that
  // it does not grow.
  if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), save_.stream()) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}
