#include "kernel/core/zm_SaveTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// As many links as the system itself follows in one name before ELOOP.
constexpr int kMostLinks = 40;

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool readLink(const std::string& link, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = readlink(link.c_str(), &buffer[0], buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      target->assign(buffer, 0, static_cast<std::size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// A save's file waiting to replace the destination is named
// "<folder>/.<name>.saving-<number>", one whose bytes are being copied over
// the old file ".<name>.saved-<inode>-<number>". A name longer than
// kLongestWholeName is cut so that a save file's name stays within 255
// bytes, and the cut ends in a hash of the whole name: the save files of
// names that start alike stay apart (the cleanup after one file's save must
// not take another file's ".saved-" copy), and a cut name, longer than any
// name kept whole, is never taken for one.
const char kBeingWritten[] = "saving-";
const char kComplete[] = "saved-";
constexpr std::size_t kLongestWholeName = 190;  // 209 with the hash, 39 more at most

struct TemporaryNames {
  std::string folder;  // with its closing slash; empty for the current folder
  std::string stem;    // ".<name>.", the file name's start, without the folder
};

TemporaryNames temporaryNamesOf(const std::string& destination) {
  const std::size_t slash = destination.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = destination.substr(start);
  if (name.size() > kLongestWholeName) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016zx", std::hash<std::string>()(name));
    name = name.substr(0, kLongestWholeName) + hash;
  }
  return {destination.substr(0, start), "." + name + "."};
}

// The system's protection of shared folders (fs.protected_symlinks): when
// on, a link in a sticky folder every user may write is followed only by
// the link's owner or for the folder's owner's links.
bool protectedLinksAreOn() {
  const int fd = open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char setting = '0';
  const bool known = read(fd, &setting, 1) == 1;
  close(fd);
  return known && setting != '0';
}

bool mayFollowLink(const std::string& link, const struct stat& status) {
  if (status.st_uid == geteuid()) return true;
  struct stat folder;
  if (stat(folderOf(link).c_str(), &folder) != 0) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & shared) != shared || folder.st_uid == status.st_uid) return true;
  return !protectedLinksAreOn();
}

// A number nobody can foresee, of at most twelve digits, for a new name.
constexpr unsigned long long kNumbers = 1000000000000ull;
unsigned long long freshNumber() {
  unsigned long long number = 0;
  while (getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) {
    if (errno != EINTR) return (number ^ static_cast<unsigned long long>(std::rand())) % kNumbers;
  }
  return number % kNumbers;
}

// A save file of destination's kind wanted, with a fresh number.
std::string freshName(const TemporaryNames& names, zm_SaveName kind, ino_t file) {
  const std::string start = names.folder + names.stem;
  if (kind == zm_SaveName::saving) return start + kBeingWritten + std::to_string(freshNumber());
  return start + kComplete + std::to_string(file) + "-" + std::to_string(freshNumber());
}

// Whether text, from at on, is digits, or (with a dash) digits-digits.
bool isNumber(const std::string& text, std::size_t at, bool dashed) {
  const std::size_t end = text.find_first_not_of("0123456789", at);
  if (end == at) return false;
  if (end == std::string::npos) return !dashed;
  return dashed && text[end] == '-' && isNumber(text, end + 1, false);
}

// Whether a folder entry is one of destination's save files, or a ".saved-"
// one of the same file (inode) under another name.
bool isSaveFileOf(const TemporaryNames& names, ino_t file, const std::string& entry) {
  if (entry.compare(0, names.stem.size(), names.stem) == 0) {
    const std::size_t at = names.stem.size();
    if (entry.compare(at, std::strlen(kBeingWritten), kBeingWritten) == 0) {
      return isNumber(entry, at + std::strlen(kBeingWritten), false);
    }
    if (entry.compare(at, std::strlen(kComplete), kComplete) == 0) {
      return isNumber(entry, at + std::strlen(kComplete), true);
    }
  }
  const std::string ofFile = std::string(".") + kComplete + std::to_string(file) + "-";
  const std::size_t at = entry.rfind(ofFile);
  return entry[0] == '.' && at != std::string::npos && at > 0 && isNumber(entry, at + ofFile.size(), false);
}

// Links the unnamed file in under name: through its descriptor where the
// saver may (root), else through its entry in /proc.
bool linkIn(int fd, const std::string& name) {
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Renames a named save file to a new name, never over another entry: by
// a rename that refuses to replace, or where the file system has none (a
// network one), by a second name and the first one's removal.
bool renameAside(const std::string& name, const std::string& fresh) {
  if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, fresh.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return link(name.c_str(), fresh.c_str()) == 0 && unlink(name.c_str()) == 0;
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A named save file made by open(O_EXCL) is unlocked until flock: a
// cleanup may take it for abandoned and remove it meanwhile. It is the
// save's only when it is locked and still under its name.
bool lockedUnderItsName(int fd, const std::string& name) {
  struct stat own, named;
  return flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &own) == 0 && lstat(name.c_str(), &named) == 0 &&
         sameFile(own, named);
}

int createNamed(const std::string& destination, mode_t mode, std::string* made) {
  const TemporaryNames names = temporaryNamesOf(destination);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *made = freshName(names, zm_SaveName::saving, 0);
    const int fd = open(made->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
    if (fd < 0) continue;
    if (lockedUnderItsName(fd, *made)) return fd;
    close(fd);
  }
  made->clear();
  return -1;
}

// A save running holds its file locked; once it has ended (committed,
// failed, killed) nobody does. A file that cannot be opened cannot be
// looked at, and is left. The entry is removed only while it still names
// the file found free.
void removeWhenFree(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat own, named;
  if (fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(own, named)) {
    unlinkat(folder, name, 0);
  }
  close(fd);
}

}  // namespace

bool zm_FollowSaveLinks(const std::string& name, std::string* target) {
  std::string current = name;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) return false;
      *target = current;  // a new file, or the file a dangling link names
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      *target = current;
      return true;
    }
    if (!mayFollowLink(current, status)) {
      errno = EACCES;
      return false;
    }
    std::string next;
    if (!readLink(current, &next)) return false;
    current = next[0] == '/' ? next : folderOf(current) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

int zm_CreateSaveTemporary(const std::string& destination, mode_t mode, std::string* made) {
  made->clear();
  const int fd = open(folderOf(destination).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd >= 0) {
    flock(fd, LOCK_EX | LOCK_NB);  // nobody else can reach an unnamed file
    return fd;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  return createNamed(destination, mode, made);
}

bool zm_NameSaveTemporary(int fd, const std::string& destination, zm_SaveName kind, ino_t file,
                          std::string* name) {
  const TemporaryNames names = temporaryNamesOf(destination);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string fresh = freshName(names, kind, file);
    const bool named = name->empty() ? linkIn(fd, fresh) : renameAside(*name, fresh);
    if (named) {
      *name = fresh;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void zm_RemoveLeftSaveTemporaries(const std::string& destination, ino_t file) {
  const int keptErrno = errno;
  const TemporaryNames names = temporaryNamesOf(destination);
  DIR* folder = opendir(names.folder.empty() ? "." : names.folder.c_str());
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    if (isSaveFileOf(names, file, entry->d_name)) removeWhenFree(dirfd(folder), entry->d_name);
  }
  closedir(folder);
  errno = keptErrno;
}

bool zm_IsMountedOnItsOwn(int fd) {
  struct statx status;
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &status) != 0) return false;
  return (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}
