#include "kernel/core/zm_SaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kernel/core/zm_FileIdentity.h"
#include "kernel/core/zm_SaveTarget.h"

namespace {

bool isOtherThanRegularFile(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The rename itself reaches the disk only with the folder's entry list.
void syncFolder(const std::string& name) {
  const int fd = open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool writeAllAt(int fd, const char* bytes, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t put = pwrite(fd, bytes, size, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
    at += put;
  }
  return true;
}

}  // namespace

zm_SaveFile::~zm_SaveFile() { abandon(); }

bool zm_SaveFile::open(const std::string& fileName, const char* mode) {
  if (file_ || fileName.empty()) return false;
  inPlace_ = false;
  if (!zm_FollowSaveLinks(fileName, &destination_)) return false;
  if (isOtherThanRegularFile(destination_)) {
    temporary_.clear();
    file_ = std::fopen(destination_.c_str(), mode);
    return file_ != nullptr;
  }
  return startReplacing(mode);
}

// Opening the old file for writing asks the system whether the saver may
// write it, with every rule it has (mode, access lists, a read-only mount);
// it stays open for the in-place copy.
bool zm_SaveFile::startReplacing(const char* mode) {
  oldFile_ = ::open(destination_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (oldFile_ < 0 && errno != ENOENT) return false;
  if (oldFile_ >= 0 && fstat(oldFile_, &old_) != 0) {
    abandon();
    return false;
  }
  zm_RemoveLeftSaveTemporaries(destination_);
  // An old file's bytes may be private: the new ones stay so until the
  // new file takes its mode at commit().
  const int made = zm_CreateSaveTemporary(destination_, oldFile_ >= 0 ? 0600 : 0666, &temporary_);
  if (made < 0) {
    abandon();
    return false;
  }
  if (oldFile_ >= 0) inPlace_ = old_.st_nlink > 1 || !zm_TakeOverFileOwner(made, old_);
  file_ = fdopen(made, mode);
  if (!file_) {
    close(made);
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
  if (temporary_.empty()) return std::fclose(file) == 0 && written;
  if (written && oldFile_ >= 0 && !inPlace_) inPlace_ = !takeOverAccess(fileno(file));
  written = written && fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  if (written) written = inPlace_ ? copyIntoOldFile() : renameOverOldFile();
  if (!written) {
    abandon();
    return false;
  }
  if (inPlace_) {
    unlink(temporary_.c_str());
  } else {
    syncFolder(destination_);
  }
  temporary_.clear();
  closeOldFile();
  return true;
}

// The new file takes the old one's extended attributes and mode; false when
// it cannot take them all (its bytes then go into the old file instead).
bool zm_SaveFile::takeOverAccess(int made) {
  struct stat now;
  return zm_TakeOverFileAttributes(made, oldFile_) && fstat(made, &now) == 0 &&
         fchmod(made, zm_ModeForReplacement(old_, now)) == 0;
}

bool zm_SaveFile::renameOverOldFile() {
  return std::rename(temporary_.c_str(), destination_.c_str()) == 0;
}

// Writes the temporary file's bytes over the old file's and cuts it to
// their length: up to the old length no new disk space is needed. Another
// save of the same file in place waits for the lock, so that one whole file
// is left.
bool zm_SaveFile::copyIntoOldFile() {
  const int source = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  bool copied = flock(oldFile_, LOCK_EX) == 0;
  off_t at = 0;
  std::vector<char> block(1 << 16);
  while (copied) {
    const ssize_t got = read(source, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    copied = writeAllAt(oldFile_, block.data(), static_cast<std::size_t>(got), at);
    at += got;
  }
  copied = copied && ftruncate(oldFile_, at) == 0 && fsync(oldFile_) == 0;
  close(source);
  return copied;  // the lock goes with the old file's descriptor
}

void zm_SaveFile::closeOldFile() {
  if (oldFile_ >= 0) close(oldFile_);
  oldFile_ = -1;
}

void zm_SaveFile::abandon() {
  const int keptErrno = errno;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  closeOldFile();
  errno = keptErrno;
}
