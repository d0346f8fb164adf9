#include "kernel/core/zm_SaveTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>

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

// A temporary being written is "<folder>/.<name>.saving-<tail>"; once it
// holds the whole new file for a copy in place it is renamed
// ".<name>.saved-<tail>". A name longer than kLongestWholeName is cut so
// that a whole temporary name stays within 255 bytes, and the cut ends in
// a hash of the whole name: the temporaries of names that start alike stay
// apart (the cleanup after one file's save must not take another file's
// ".saved-" copy), and a cut name, longer than any name kept whole, is
// never taken for one.
const char kBeingWritten[] = "saving-";
const char kComplete[] = "saved-";
constexpr std::size_t kLongestWholeName = 200;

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

// The tail "<process id>-<number>" of one of destination's temporaries of
// either kind, and whether it is a ".saved-" one; an empty tail for any
// other name.
std::string temporaryTail(const TemporaryNames& names, const std::string& name, bool* complete) {
  if (name.compare(0, names.stem.size(), names.stem) != 0) return {};
  const std::size_t at = names.stem.size();
  for (const std::string kind : {kBeingWritten, kComplete}) {
    if (name.compare(at, kind.size(), kind) == 0) {
      *complete = kind == kComplete;
      return name.substr(at + kind.size());
    }
  }
  return {};
}

// The process id in a temporary file name's tail "<process id>-<number>", or
// 0 when the tail is not of that form (not a temporary this code made).
pid_t savingProcess(const std::string& tail) {
  const std::size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size()) return 0;
  if (tail.find_first_not_of("0123456789") != dash) return 0;
  if (tail.find_first_not_of("0123456789", dash + 1) != std::string::npos) return 0;
  if (dash > 9) return 0;  // more than any process id
  return static_cast<pid_t>(std::stol(tail.substr(0, dash)));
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

bool processIsGone(pid_t process) {
  return process > 0 && kill(process, 0) != 0 && errno == ESRCH;
}

// A save that is still running holds its temporary locked; one whose
// process ended does not (the lock went with the process).
bool nobodyHoldsLocked(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EACCES;  // another user's: its process is gone all the same
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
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
  const TemporaryNames names = temporaryNamesOf(destination);
  const std::string start = names.folder + names.stem + kBeingWritten + std::to_string(getpid()) + "-";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    *made = start + std::to_string(pick() % 1000000000u);
    const int fd = open(made->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  made->clear();
  return -1;
}

void zm_RemoveLeftSaveTemporaries(const std::string& destination) {
  const int keptErrno = errno;
  const TemporaryNames names = temporaryNamesOf(destination);
  DIR* folder = opendir(names.folder.empty() ? "." : names.folder.c_str());
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    bool complete = false;
    const pid_t saver = savingProcess(temporaryTail(names, name, &complete));
    if (!processIsGone(saver) && !(complete && saver == getpid())) continue;
    struct stat status;
    if (fstatat(dirfd(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    if (nobodyHoldsLocked(dirfd(folder), name.c_str())) unlinkat(dirfd(folder), name.c_str(), 0);
  }
  closedir(folder);
  errno = keptErrno;
}

std::string zm_CompleteSaveName(const std::string& temporary) {
  const std::size_t kind = temporary.rfind(kBeingWritten);
  if (kind == std::string::npos) return {};
  return temporary.substr(0, kind) + kComplete + temporary.substr(kind + sizeof kBeingWritten - 1);
}
