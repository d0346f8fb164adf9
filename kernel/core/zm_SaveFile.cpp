#include "kernel/core/zm_SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/core/zm_FileIdentity.h"
#include "kernel/core/zm_InPlaceCopy.h"
#include "kernel/core/zm_SaveTarget.h"

namespace {

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// A rename or a new name reaches the disk only with the folder's entry list.
// A folder the saver may write but not read (a drop box) cannot be opened
// to be synced: its entries reach the disk in the system's own time, and
// that is no reason to refuse the save.
bool syncFolder(const std::string& name) {
  const int fd = open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

zm_SaveFile::~zm_SaveFile() { abandon(); }

// The destination is opened without waiting: a FIFO nobody reads answers
// ENXIO at once. Opening it for writing also asks the system whether the
// saver may write it, with every rule it has (mode, access lists, a
// read-only mount); a regular file stays open for the copy in place.
bool zm_SaveFile::open(const std::string& fileName, const char* mode) {
  if (file_ || fileName.empty()) return false;
  inPlace_ = false;
  oldTouched_ = false;
  if (!zm_FollowSaveLinks(fileName, &destination_)) return false;
  const int old = ::open(destination_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (old < 0) return errno == ENOENT && startReplacing(mode);
  if (fstat(old, &old_) != 0) {
    close(old);
    return false;
  }
  if (!S_ISREG(old_.st_mode)) return writeDirectly(old, mode);
  oldFile_ = old;
  return startReplacing(mode);
}

// A device or FIFO has no old contents to keep: it is written as it is, its
// writes waiting as usual once it is open.
bool zm_SaveFile::writeDirectly(int fd, const char* mode) {
  temporary_.clear();
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 || !(file_ = fdopen(fd, mode))) {
    const int why = errno;
    close(fd);
    errno = why;
    return false;
  }
  return true;
}

bool zm_SaveFile::startReplacing(const char* mode) {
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
  const int made = fileno(file);
  if (written && oldFile_ >= 0 && !inPlace_) inPlace_ = !takeOverAccess(made);
  written = written && fsync(made) == 0;
  if (written) written = inPlace_ ? copyIntoOldFile(made) : renameOverOldFile();
  // The temporary stays open, and locked, until its bytes are in place.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    abandon();
    return false;
  }
  if (inPlace_) unlink(temporary_.c_str());
  syncFolder(destination_);
  temporary_.clear();
  closeOldFile();
  zm_RemoveLeftSaveTemporaries(destination_);
  return true;
}

// The new file takes the old one's extended attributes, access list and
// mode; false when it cannot take them all (its bytes then go into the old
// file instead).
bool zm_SaveFile::takeOverAccess(int made) {
  struct stat now;
  return fstat(made, &now) == 0 &&
         zm_TakeOverFileAttributes(made, oldFile_, zm_PrivilegesPass(old_, now)) &&
         fchmod(made, zm_ModeForReplacement(old_, now)) == 0;
}

bool zm_SaveFile::renameOverOldFile() {
  return std::rename(temporary_.c_str(), destination_.c_str()) == 0;
}

// Copies the bytes this save wrote, read back through the temporary's own
// descriptor (its name may be changed by whoever may write the folder),
// over the old file. Before the old file is touched the temporary, whole
// and on the disk, takes its ".saved-" name, under which it stays should
// the copy be cut short (see zm_SaveTarget.h).
bool zm_SaveFile::copyIntoOldFile(int made) {
  if (!zm_LockForCopyInPlace(oldFile_) || !keepCompleteCopy(made)) return false;
  return zm_CopyInPlace(made, oldFile_, &oldTouched_);  // the lock goes with the old file's descriptor
}

// Renames the temporary to its ".saved-" name and checks that the name now
// stands for this save's file (errno EBUSY when someone put another file
// there meanwhile). The copy is the file's owner's to put back should the
// copy in place be cut short: it is given to the old file's owner and
// group where the saver may (root saving another user's file), its mode
// staying private to that owner.
bool zm_SaveFile::keepCompleteCopy(int made) {
  (void)!fchown(made, old_.st_uid, old_.st_gid);
  const std::string complete = zm_CompleteSaveName(temporary_);
  if (std::rename(temporary_.c_str(), complete.c_str()) != 0) return false;
  temporary_ = complete;
  struct stat named, own;
  if (lstat(complete.c_str(), &named) != 0 || fstat(made, &own) != 0) return false;
  if (!sameFile(named, own)) {
    errno = EBUSY;
    return false;
  }
  return syncFolder(complete);
}

void zm_SaveFile::closeOldFile() {
  if (oldFile_ >= 0) close(oldFile_);
  oldFile_ = -1;
}

// Once the copy in place has changed the old file, the complete copy is
// the only whole version left: it is kept.
void zm_SaveFile::abandon() {
  const int keptErrno = errno;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty() && !oldTouched_) unlink(temporary_.c_str());
  temporary_.clear();
  closeOldFile();
  errno = keptErrno;
}
