#include "kernel/core/zm_StdioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/core/zm_ReportError.h"

namespace {

bool isRegularFile(std::FILE* file) {
  struct stat status;
  const int fd = fileno(file);
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : P_tmpdir;
}

// A fresh file in the temporary folder that nobody else can reach: its name
// is removed as soon as it is made, and the space goes back when it closes.
zm_StdioFile anonymousTemporaryFile() {
  std::string pattern = temporaryFolder() + "/quintel-spool-XXXXXX";
  const int fd = mkostemp(&pattern[0], O_CLOEXEC);
  if (fd < 0) return nullptr;
  unlink(pattern.c_str());
  std::FILE* file = fdopen(fd, "w+b");
  if (!file) close(fd);
  return zm_StdioFile(file);
}

// Fills block from the stream as far as it goes; fewer bytes only at its end
// or on an error.
std::size_t readBlock(std::FILE* from, std::vector<unsigned char>& block) {
  std::size_t got = 0;
  while (got < block.size()) {
    const std::size_t n = std::fread(block.data() + got, 1, block.size() - got, from);
    if (n == 0) break;
    got += n;
  }
  return got;
}

void reportTooLong(const std::string& name, std::uint64_t limit) {
  const bool wholeMiB = limit % (std::uint64_t{1} << 20) == 0;
  const std::string bound = wholeMiB ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
  zm_ReportError("zm_StdioFile", "zm_OpenRewindableFile", 1,
                 name + ": a pipe or device longer than " + bound +
                     " is not read; save it to a file and open that");
}

// Copies what is left of from into a fresh temporary file, rewound. The
// first block goes through check before anything is copied.
zm_StdioFile spool(std::FILE* from, const std::string& name, zm_FirstBytesCheck check,
                   std::uint64_t limit) {
  std::vector<unsigned char> block(zm_firstBytesLooked);
  std::size_t got = readBlock(from, block);
  if (std::ferror(from)) return nullptr;
  if (check && !check(block.data(), got)) {
    errno = EINVAL;
    return nullptr;
  }
  zm_StdioFile copy = anonymousTemporaryFile();
  if (!copy) return nullptr;
  for (std::uint64_t total = got;; total += got) {
    if (total > limit) {
      reportTooLong(name, limit);
      errno = EFBIG;
      return nullptr;
    }
    if (got > 0 && std::fwrite(block.data(), 1, got, copy.get()) != got) return nullptr;
    if (got < block.size()) break;
    got = readBlock(from, block);
  }
  if (std::ferror(from) || std::fflush(copy.get()) != 0) return nullptr;
  if (!zm_RewindStdioFile(copy.get())) return nullptr;
  return copy;
}

}  // namespace

zm_StdioFile zm_OpenRewindableFile(const std::string& name, const char* mode,
                                   zm_FirstBytesCheck check, std::uint64_t limit) {
  zm_StdioFile file = zm_OpenStdioFile(name, mode);
  if (!file || isRegularFile(file.get())) return file;
  return spool(file.get(), name, check, limit);
}

bool zm_RewindStdioFile(std::FILE* file) {
  if (!file || std::fseek(file, 0, SEEK_SET) != 0) return false;
  std::clearerr(file);
  return true;
}

std::int64_t zm_StdioFileLength(std::FILE* file) {
  struct stat status;
  const int fd = file ? fileno(file) : -1;
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

bool zm_LooksLikeText(const unsigned char* bytes, std::size_t count) {
  return std::memchr(bytes, 0, count) == nullptr;
}
