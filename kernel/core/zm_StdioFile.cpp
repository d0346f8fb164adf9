#include "kernel/core/zm_StdioFile.h"

#include <sys/stat.h>

namespace {

bool isRegularFile(std::FILE* file) {
  struct stat status;
  const int fd = fileno(file);
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Copies what is left of from into a fresh temporary file, rewound.
zm_StdioFile spool(std::FILE* from) {
  zm_StdioFile copy(std::tmpfile());
  if (!copy) return nullptr;
  char block[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, from);
    if (got > 0 && std::fwrite(block, 1, got, copy.get()) != got) return nullptr;
    if (got < sizeof block) break;
  }
  if (std::ferror(from) || std::fflush(copy.get()) != 0) return nullptr;
  if (!zm_RewindStdioFile(copy.get())) return nullptr;
  return copy;
}

}  // namespace

zm_StdioFile zm_OpenRewindableFile(const std::string& name, const char* mode) {
  zm_StdioFile file = zm_OpenStdioFile(name, mode);
  if (!file || isRegularFile(file.get())) return file;
  return spool(file.get());
}

bool zm_RewindStdioFile(std::FILE* file) {
  if (!file || std::fseek(file, 0, SEEK_SET) != 0) return false;
  std::clearerr(file);
  return true;
}
