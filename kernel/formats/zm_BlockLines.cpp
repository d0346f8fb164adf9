#include "kernel/formats/zm_BlockLines.h"

#include <cstring>

#include "kernel/formats/zm_FileParserBase.h"

namespace {

// Large enough that a block costs little per line, small enough that the
// many small files a program or a fuzzer reads cost little to set up.
constexpr std::size_t blockSize = std::size_t{1} << 16;

}  // namespace

zm_BlockLines::zm_BlockLines(std::FILE* stream) : stream_(stream), buffer_(blockSize) {
  failed_ = stream == nullptr;
}

bool zm_BlockLines::next(const char** begin, std::size_t* length) {
  if (failed_) return false;
  for (;;) {
    const char* from = buffer_.data() + start_ + searched_;
    const void* feed = std::memchr(from, '\n', end_ - start_ - searched_);
    std::size_t lineEnd = 0;
    if (feed) {
      lineEnd = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data()) + 1;
    } else if (atEnd_) {
      if (start_ == end_) return false;
      lineEnd = end_;
    } else {
      searched_ = end_ - start_;
      if (!refill()) return false;
      continue;
    }
    if (lineEnd - start_ > zm_FileParserBase::maxLineLength) {
      failed_ = true;
      return false;
    }
    *begin = buffer_.data() + start_;
    *length = lineEnd - start_;
    start_ = lineEnd;
    searched_ = 0;
    return true;
  }
}

// Moves the unfinished line to the front and reads behind it, growing the
// buffer when the line fills it.
bool zm_BlockLines::refill() {
  const std::size_t kept = end_ - start_;
  if (kept > zm_FileParserBase::maxLineLength) {
    failed_ = true;
    return false;
  }
  if (start_ > 0) std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  start_ = 0;
  end_ = kept;
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
  end_ += got;
  if (got == 0) {
    if (std::ferror(stream_)) {
      failed_ = true;
      return false;
    }
    atEnd_ = true;
  }
  return true;
}
