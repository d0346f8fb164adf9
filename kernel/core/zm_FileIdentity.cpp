#include "kernel/core/zm_FileIdentity.h"

#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

bool zm_TakeOverFileOwner(int made, const struct stat& old) {
  struct stat now;
  if (fstat(made, &now) != 0) return false;
  // Only what differs is changed (-1 leaves a part as it is): a user who is
  // not root may give his file another group of his, never another owner.
  const uid_t user = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
  const gid_t group = now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
  if (user == static_cast<uid_t>(-1) && group == static_cast<gid_t>(-1)) return true;
  return fchown(made, user, group) == 0;
}

namespace {

// The names of a file's extended attributes, each ending in a zero byte, as
// the system lists them; false when they cannot be read.
bool attributeNames(int fd, std::vector<char>* names) {
  for (int attempt = 0; attempt < 8; ++attempt) {  // the list may grow meanwhile
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without them: nothing to carry
    names->resize(static_cast<std::size_t>(size));
    const ssize_t got = flistxattr(fd, names->data(), names->size());
    if (got >= 0) {
      names->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool attributeValue(int fd, const char* name, std::vector<char>* value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value->resize(static_cast<std::size_t>(size));
    const ssize_t got = fgetxattr(fd, name, value->data(), value->size());
    if (got >= 0) {
      value->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Attributes not copied as they are: the access list, which the new file
// takes whole (it may have inherited one from the folder), and the
// capabilities, which pass only where set-user-id does.
constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kCapabilities[] = "security.capability";

// Gives made exactly old's access list; one that says no more than the mode
// removes made's (the system keeps none then).
bool takeOverAccessList(int made, int old) {
  acl_t list = acl_get_fd(old);
  if (!list) return errno == ENOTSUP;  // a file system without them: none inherited either
  const bool set = acl_set_fd(made, list) == 0;
  acl_free(list);
  return set;
}

}  // namespace

bool zm_TakeOverFileAttributes(int made, int old, bool privileges) {
  std::vector<char> names;
  if (!attributeNames(old, &names)) return false;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    if (std::strcmp(name, kAccessList) == 0) continue;
    if (!privileges && std::strcmp(name, kCapabilities) == 0) continue;
    if (!attributeValue(old, name, &value)) {
      if (errno == ENODATA) continue;  // removed since the list was read
      return false;
    }
    if (fsetxattr(made, name, value.data(), value.size(), 0) != 0) return false;
  }
  return takeOverAccessList(made, old);
}

bool zm_PrivilegesPass(const struct stat& old, const struct stat& made) { return made.st_uid == old.st_uid; }

mode_t zm_ModeForReplacement(const struct stat& old, const struct stat& made) {
  mode_t mode = old.st_mode & 07777;
  if (!zm_PrivilegesPass(old, made)) mode &= ~static_cast<mode_t>(S_ISUID);
  if (made.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  return mode;
}
