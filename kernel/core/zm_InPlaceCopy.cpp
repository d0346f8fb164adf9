#include "kernel/core/zm_InPlaceCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

constexpr int kLockTries = 200;
constexpr useconds_t kLockStep = 10000;  // 200 tries of 10 ms: about two seconds

// Copies source's bytes [from, to) to the same places in old.
bool copyRange(int source, int old, off_t from, off_t to) {
  std::vector<char> block(1 << 16);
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

// Takes the blocks for length bytes without changing the file's length or
// bytes; true also where the file system cannot reserve (nothing taken).
// What a refused reservation took past the end is given back by cutting the
// file to the length it has.
bool reserve(int old, off_t length, off_t oldLength) {
  if (length == 0 || fallocate(old, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return true;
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
  if (!reserve(old, length, oldLength)) return false;
  if (length > oldLength) {
    *touched = true;
    if (!copyRange(source, old, oldLength, length)) {
      const int why = errno;
      *touched = ftruncate(old, oldLength) != 0;
      errno = why;
      return false;
    }
  }
  *touched = true;
  return copyRange(source, old, 0, std::min(length, oldLength)) && ftruncate(old, length) == 0 &&
         fsync(old) == 0;
}
