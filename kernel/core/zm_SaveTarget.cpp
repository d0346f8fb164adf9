#include "kernel/core/zm_SaveTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The start of the names of destination's temporary files: "<folder>/.<name>.saving-",
// the name cut so that a whole temporary name stays within 255 bytes.
struct TemporaryNames {
  std::string folder;  // with its closing slash; empty for the current folder
  std::string prefix;  // the file name's start, without the folder
};

TemporaryNames temporaryNamesOf(const std::string& destination) {
  const std::size_t slash = destination.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return {destination.substr(0, start), "." + destination.substr(start, 200) + ".saving-"};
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
    std::string next;
    if (!readLink(current, &next)) return false;
    current = next[0] == '/' ? next : folderOf(current) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

int zm_CreateSaveTemporary(const std::string& destination, mode_t mode, std::string* made) {
  const TemporaryNames names = temporaryNamesOf(destination);
  const std::string start = names.folder + names.prefix + std::to_string(getpid()) + "-";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    *made = start + std::to_string(pick() % 1000000000u);
    const int fd = open(made->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
    if (name.compare(0, names.prefix.size(), names.prefix) != 0) continue;
    if (!processIsGone(savingProcess(name.substr(names.prefix.size())))) continue;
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
