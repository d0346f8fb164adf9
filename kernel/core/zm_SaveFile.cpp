#include "kernel/core/zm_SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "kernel/core/zm_FileIdentity.h"
#include "kernel/core/zm_InPlaceCopy.h"
#include "kernel/core/zm_ReportError.h"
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

}  // namespace

zm_SaveFile::~zm_SaveFile() { abandon(); }

// The destination is opened without waiting: a FIFO nobody reads answers
// ENXIO at once. Opening it for writing also asks the system whether the
// saver may write it, with every rule it has (mode, access lists, a
// read-only mount); a regular file stays open for the copy in place.
bool zm_SaveFile::open(const std::string& fileName, const char* mode) {
  if (file_ || fileName.empty()) return false;
  const int keptErrno = errno;
  inPlace_ = false;
  oldTouched_ = false;
  direct_ = false;
  old_ = {};
  keptCopy_.clear();
  if (!zm_FollowSaveLinks(fileName, &destination_)) return false;
  const int old = ::open(destination_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (old < 0) {
    if (errno != ENOENT || !startReplacing(mode)) return false;
  } else if (fstat(old, &old_) != 0) {
    close(old);
    return false;
  } else if (!S_ISREG(old_.st_mode)) {
    if (!writeDirectly(old, mode)) return false;
  } else {
    oldFile_ = old;
    inPlace_ = zm_IsMountedOnItsOwn(old);  // a rename cannot replace it
    if (!startReplacing(mode)) return false;
  }
  errno = keptErrno;
  return true;
}

// A device or FIFO has no old contents to keep: it is written as it is, its
// writes waiting as usual once it is open.
bool zm_SaveFile::writeDirectly(int fd, const char* mode) {
  direct_ = true;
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
  if (oldFile_ >= 0) inPlace_ = inPlace_ || old_.st_nlink > 1 || !takeOverOwner(made);
  file_ = fdopen(made, mode);
  if (!file_) {
    close(made);
    abandon();
  }
  return file_ != nullptr;
}

// The new file is given the old one's owner while it has no name: nobody
// else can open it before it is complete and carries the old file's
// privileges. Where it has a name from the start (a file system without
// unnamed files), it must stay the saver's until then, which cannot be:
// the privileges go with any change of owner, and would be given back
// after it. Such a save writes in place.
bool zm_SaveFile::takeOverOwner(int made) {
  if (!temporary_.empty() && old_.st_uid != geteuid()) return false;
  return zm_TakeOverFileOwner(made, old_);
}

// Everything that may fail, allocations too, is caught here: the save's
// file, its lock and the old file are let go whatever happens.
bool zm_SaveFile::commit() noexcept {
  if (!file_) return false;
  const int keptErrno = errno;
  bool done = false;
  try {
    done = finish();
  } catch (...) {
    errno = ENOMEM;
  }
  if (!done) {
    if (oldTouched_) keepForTheOwner();
    abandon();
    return false;
  }
  errno = keptErrno;
  return true;
}

bool zm_SaveFile::finish() {
  // A full disk may show only when the stream's last buffer goes out.
  bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (direct_) {
    std::FILE* file = file_;
    file_ = nullptr;
    return std::fclose(file) == 0 && written;
  }
  const int made = fileno(file_);
  if (written && oldFile_ >= 0 && !inPlace_) inPlace_ = !takeOverAccess(made);
  written = written && fsync(made) == 0;
  if (!written || !(inPlace_ ? copyIntoOldFile(made) : renameOverOldFile(made))) return false;
  // The bytes are in place: the whole copy kept meanwhile goes, and then
  // the lock with the file.
  if (inPlace_) unlink(temporary_.c_str());
  temporary_.clear();
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) return false;
  closeOldFile();
  tidyUp();
  return true;
}

// After the new bytes are in place, nothing that fails makes the save a
// failed one: the folder's entries reach the disk in the system's own time,
// and what earlier saves left is removed by a later one.
void zm_SaveFile::tidyUp() noexcept {
  try {
    syncFolder(destination_);
    zm_RemoveLeftSaveTemporaries(destination_, old_.st_ino);
  } catch (...) {
  }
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

// The new file, complete and carrying its privileges, gets a name (when it
// has none) and takes the destination's.
bool zm_SaveFile::renameOverOldFile(int made) {
  if (temporary_.empty() && !zm_NameSaveTemporary(made, destination_, zm_SaveName::saving, 0, &temporary_)) {
    return false;
  }
  if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
  temporary_.clear();  // the name is the destination's now
  return true;
}

// Copies the bytes this save wrote, read back through the save file's own
// descriptor, over the old file. Before the old file is touched the save
// file, whole and on the disk, takes a ".saved-" name, under which it stays
// should the copy be cut short (see zm_SaveTarget.h).
bool zm_SaveFile::copyIntoOldFile(int made) {
  if (!zm_LockForCopyInPlace(oldFile_) || !keepCompleteCopy(made)) return false;
  return zm_CopyInPlace(made, oldFile_, &oldTouched_);  // the lock goes with the old file's descriptor
}

// The bytes copied into the old file are read from the whole copy: it is
// the saver's, and private, until the copy is done, so that no one else
// can write what goes into the old file (whose privileges a write by the
// saver keeps).
bool zm_SaveFile::keepCompleteCopy(int made) {
  struct stat own;
  if (fstat(made, &own) != 0) return false;
  if (own.st_uid != geteuid() && fchown(made, geteuid(), static_cast<gid_t>(-1)) != 0) return false;
  if (fchmod(made, 0600) != 0) return false;
  if (!zm_NameSaveTemporary(made, destination_, zm_SaveName::saved, old_.st_ino, &temporary_)) return false;
  return syncFolder(temporary_);
}

// The copy in place was cut short: the old file is neither version, and
// the whole copy, kept, is the file's owner's to put back (given to the old
// file's owner and group where the saver may: root saving another user's
// file). The report names it.
void zm_SaveFile::keepForTheOwner() noexcept {
  const int keptErrno = errno;
  if (file_) (void)!fchown(fileno(file_), old_.st_uid, old_.st_gid);
  keptCopy_ = std::move(temporary_);
  try {
    zm_ReportError("zm_SaveFile", "commit", 1,
                   "the copy into " + destination_ + " was cut short (" + std::strerror(keptErrno) +
                       "): the whole new file is kept in " + keptCopy_);
  } catch (...) {
  }
  errno = keptErrno;
}

void zm_SaveFile::closeOldFile() noexcept {
  if (oldFile_ >= 0) close(oldFile_);
  oldFile_ = -1;
}

// Once the copy in place has changed the old file, the complete copy is
// the only whole version left: it is kept.
void zm_SaveFile::abandon() noexcept {
  const int keptErrno = errno;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty() && !oldTouched_) unlink(temporary_.c_str());
  temporary_.clear();
  closeOldFile();
  errno = keptErrno;
}
