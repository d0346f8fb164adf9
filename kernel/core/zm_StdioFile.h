#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A standard I/O file that closes itself on every path out of its scope.
// Release it and close it by hand where the result of the close matters
// (a written file whose last bytes are flushed by fclose).
struct zm_StdioFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using zm_StdioFile = std::unique_ptr<std::FILE, zm_StdioFileCloser>;

inline zm_StdioFile zm_OpenStdioFile(const std::string& name, const char* mode) {
  return zm_StdioFile(std::fopen(name.c_str(), mode));
}

// Whether the first bytes of a stream can begin a file of the format a
// reader expects. count is less than zm_firstBytesLooked only when the
// stream held no more.
using zm_FirstBytesCheck = bool (*)(const unsigned char* bytes, std::size_t count);
constexpr std::size_t zm_firstBytesLooked = std::size_t{1} << 16;

// The most a pipe or device is copied before it is read: an endless writer
// or a device such as /dev/zero would otherwise fill the temporary folder.
constexpr std::uint64_t zm_spoolLimit = std::uint64_t{256} << 20;

// Opens a file for reading ("r" or "rb") as a stream that can be rewound.
// A pipe, FIFO or device cannot go back, so it is copied whole at once into
// an unnamed temporary file in $TMPDIR (or /tmp), which the stream then
// reads from its start. Before copying, its first bytes are handed to check
// (when given): a stream they cannot begin is refused unread beyond them,
// with errno set to EINVAL.
// A stream longer than limit is refused too, and reported to the kernel
// error log with errno set to EFBIG. Null when the file cannot be opened,
// is refused, or cannot be copied whole (errno then tells why). The name is
// opened once only: a FIFO's writer is met exactly once, and one that never
// writes keeps the reader waiting, as it would keep cat.
zm_StdioFile zm_OpenRewindableFile(const std::string& name, const char* mode,
                                   zm_FirstBytesCheck check = nullptr,
                                   std::uint64_t limit = zm_spoolLimit);

// Back to the start of the stream; false when the stream cannot go back, so
// that a reader fails instead of reading on from where it stood.
bool zm_RewindStdioFile(std::FILE* file);

// The length in bytes of a stream on a regular file (every stream that
// zm_OpenRewindableFile hands out); -1 for any other.
std::int64_t zm_StdioFileLength(std::FILE* file);

// First-bytes checks that several readers share.
// Text: no NUL byte, which no text model or data file holds.
bool zm_LooksLikeText(const unsigned char* bytes, std::size_t count);
