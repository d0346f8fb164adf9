// The system calls behind the element range: reserving address space,
// giving pages back and measuring what an address-space limit leaves.
#include <cstdint>
#include <cstdlib>

#include "kernel/solid/zm_ElementArena.h"

#if defined(__unix__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace zm_ElementArena {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Works for any nonzero multiple, not just powers of two: 5000 to 4096 gives 9095 / 4096 = 2, so
// 8192.
std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

std::size_t pageSize() {
#if defined(__unix__)
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
#else
  return 4096;
#endif
}

#if defined(__unix__)
// The process's address space in bytes, from the first field of
// /proc/self/statm; SIZE_MAX when it cannot be read. Read without the heap:
// it is asked when memory is short.
std::size_t addressSpaceInUse() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return SIZE_MAX;
  }
  char text[128];
  // One byte is held back for the terminator that strtoull needs; only the first field matters, so
  // a cut-off tail does no harm.
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) {
    return SIZE_MAX;
  }
  text[n] = '\0';
  char* end = nullptr;
  const unsigned long long pages = std::strtoull(text, &end, 10);
  return end != text ? static_cast<std::size_t>(pages) * pageSize() : SIZE_MAX;
}
#endif

}  // namespace

// SIZE_MAX means no limit is known. Under a limit, unreadable usage counts as SIZE_MAX, so the
// answer is 0 rather than a guess; the comparison also keeps the unsigned subtraction from
// wrapping.
std::size_t addressSpaceLeft() {
#if defined(__unix__)
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return SIZE_MAX;
  }
  const std::size_t used = addressSpaceInUse();
  const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
  return used < allowed ? allowed - used : 0;
#else
  return SIZE_MAX;
#endif
}

void* reserve(std::size_t bytes) {
#if defined(__unix__)
  // Pages get memory only when first touched and then read as zero, but the whole range counts
  // against RLIMIT_AS at once.
  void* start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return start == MAP_FAILED ? nullptr : start;
#else
  (void)bytes;
  return nullptr;
#endif
}

void unreserve(void* start, std::size_t bytes) {
#if defined(__unix__)
  munmap(start, bytes);
#else
  (void)start;
  (void)bytes;
#endif
}

// Rounds inward to whole 2 MiB blocks: 4 MiB starting at 3 MiB advises only 4 to 6 MiB. It is only
// a hint, so a refusal is ignored.
void preferHugePages(void* start, std::size_t bytes) {
#if defined(__unix__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t first = roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage);
  const std::uintptr_t end =
      (reinterpret_cast<std::uintptr_t>(start) + bytes) / kHugePage * kHugePage;
  if (first < end) {
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
#else
  (void)start;
  (void)bytes;
#endif
}

// Rounds inward so that data sharing the first or last page survives: with 4096-byte pages, 10000
// bytes from 5000 drop only 8192 to 12288. The addresses stay reserved, and dropped pages of a
// range from reserve read as zero when next touched.
void discardPages(void* begin, std::size_t bytes) {
#if defined(__unix__)
  const std::size_t page = pageSize();
  const std::uintptr_t first = roundUp(reinterpret_cast<std::uintptr_t>(begin), page);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / page * page;
  if (first < end) {
    madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  }
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace zm_ElementArena
