#include "kernel/core/zm_SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

// The file a name stands for: a symbolic link is followed to its target, so
// that replacing the file leaves the link in place.
std::string followLinks(const std::string& name) {
  struct stat status;
  if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
  char* resolved = realpath(name.c_str(), nullptr);
  if (!resolved) return name;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Made with the mode fopen would give a new file (0666 less the umask), and
// when the destination exists with its mode, as rewriting it in place keeps.
int createBeside(const std::string& destination, std::string* made) {
  struct stat old;
  const bool exists = stat(destination.c_str(), &old) == 0;
  const std::size_t slash = destination.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
  // Cut so that the temporary name stays within a file name's 255 bytes.
  const std::string base = destination.substr(slash == std::string::npos ? 0 : slash + 1, 200);
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    *made = folder + "." + base + ".saving-" + std::to_string(pick() % 1000000000u);
    const int fd = open(made->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (exists) fchmod(fd, old.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  made->clear();
  return -1;
}

bool isOtherThanRegularFile(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// The rename itself reaches the disk only with the folder's entry list.
void syncFolder(const std::string& name) {
  const int fd = open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

zm_SaveFile::~zm_SaveFile() { abandon(); }

bool zm_SaveFile::open(const std::string& fileName, const char* mode) {
  if (file_ || fileName.empty()) return false;
  destination_ = followLinks(fileName);
  if (isOtherThanRegularFile(destination_)) {
    temporary_.clear();
    file_ = std::fopen(destination_.c_str(), mode);
    return file_ != nullptr;
  }
  const int fd = createBeside(destination_, &temporary_);
  if (fd < 0) return false;
  file_ = fdopen(fd, mode);
  if (!file_) {
    close(fd);
    abandon();
  }
  return file_ != nullptr;
}

bool zm_SaveFile::commit() {
  if (!file_) return false;
  std::FILE* file = file_;
  file_ = nullptr;
  // A full disk may show only when the stream's last buffer goes out.
  bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
  if (written && !temporary_.empty()) written = fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  if (temporary_.empty()) return written;
  if (!written || std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    abandon();
    return false;
  }
  temporary_.clear();
  syncFolder(destination_);
  return true;
}

void zm_SaveFile::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
