#include "kernel/core/zm_InPlaceCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

namespace {

constexpr int kLockTries = 200;
constexpr useconds_t kLockStep = 10000;  // 200 tries of 10 ms: about two seconds

// Copies source's bytes [from, to) to the same places in old, through
// block.
bool copyRange(int source, int old, off_t from, off_t to, std::vector<char>& block) {
  while (from < to) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<off_t>(to - from, block.size()));
    const ssize_t got = pread(source, block.data(), wanted, from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the complete file became shorter
      return false;
    }
    for (ssize_t put = 0; put < got;) {
      const ssize_t done = pwrite(old, block.data() + put, static_cast<std::size_t>(got - put), from + put);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      put += done;
    }
    from += got;
  }
  return true;
}

// File systems that copy on write: they write an overwritten block to a
// new place, so no reservation makes room for overwriting the old bytes.
bool copiesOnWrite(int fd) {
  constexpr long kCopyOnWrite[] = {0x9123683e /* btrfs */, 0xca451a4e /* bcachefs */, 0x2fc12fc1 /* zfs */};
  struct statfs system;
  if (fstatfs(fd, &system) != 0) return false;
  return std::find(std::begin(kCopyOnWrite), std::end(kCopyOnWrite), static_cast<long>(system.f_type)) !=
         std::end(kCopyOnWrite);
}

// Gives every hole of old before limit its blocks by writing zeros there:
// a hole reads as zeros, so no byte of the file changes.
bool fillHoles(int old, off_t limit) {
  const std::vector<char> zeros(1 << 16, 0);
  for (off_t at = lseek(old, 0, SEEK_HOLE); at >= 0 && at < limit;) {
    off_t data = lseek(old, at, SEEK_DATA);
    if (data < 0 || data > limit) data = limit;
    while (at < data) {
      const std::size_t size = static_cast<std::size_t>(std::min<off_t>(data - at, zeros.size()));
      const ssize_t put = pwrite(old, zeros.data(), size, at);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      at += put;
    }
    at = lseek(old, at, SEEK_HOLE);
  }
  return true;
}

// Takes the blocks for length bytes without changing any byte of old:
// reserved where the file system can, else every hole within the old
// length filled (the bytes past the old end are then written first, see
// zm_CopyInPlace). False, with old's bytes as they were, where the room
// cannot be made certain: a full disk (ENOSPC), a file system that copies
// on write (EOPNOTSUPP). What a refused reservation took past the end is
// given back by cutting the file to the length it has.
bool reserve(int old, off_t length, off_t oldLength) {
  if (length == 0) return true;
  if (copiesOnWrite(old)) {
    errno = EOPNOTSUPP;
    return false;
  }
  if (fallocate(old, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return fillHoles(old, std::min(length, oldLength));
  const int why = errno;
  (void)!ftruncate(old, oldLength);
  errno = why;
  return false;
}

}  // namespace

bool zm_LockForCopyInPlace(int old) {
  for (int tries = 0;; ++tries) {
    if (flock(old, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || tries == kLockTries) return false;
    usleep(kLockStep);
  }
}

bool zm_CopyInPlace(int source, int old, bool* touched) {
  *touched = false;
  struct stat from, to;
  if (fstat(source, &from) != 0 || fstat(old, &to) != 0) return false;
  const off_t length = from.st_size;
  const off_t oldLength = to.st_size;
  std::vector<char> block(1 << 16);  // before anything changes: the copy allocates nothing
  if (!reserve(old, length, oldLength)) return false;
  if (length > oldLength) {
    *touched = true;
    if (!copyRange(source, old, oldLength, length, block)) {
      const int why = errno;
      *touched = ftruncate(old, oldLength) != 0;
      errno = why;
      return false;
    }
  }
  *touched = true;
  return copyRange(source, old, 0, std::min(length, oldLength), block) && ftruncate(old, length) == 0 &&
         fsync(old) == 0;
}
