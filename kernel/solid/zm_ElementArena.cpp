#include "kernel/solid/zm_ElementArena.h"

#include <map>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zm_ElementArena {

std::atomic<std::uintptr_t> rangeStart{0};
std::atomic<std::size_t> rangeSize{0};

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Smaller blocks stay for reuse, as the heap keeps small chunks: a store
// made and dropped again and again then runs on warm memory.
constexpr std::size_t kDiscardFrom = std::size_t{2} << 20;
// As much as the link codes reach; less when the system refuses that much.
constexpr std::size_t kLargestRange = std::size_t{kForeign - 1} * kUnit;
constexpr std::size_t kSmallestRange = std::size_t{256} << 20;

std::size_t pageSize() {
#if defined(__unix__)
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
#else
  return 4096;
#endif
}

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

struct Range {
  std::mutex lock;
  // Offset 0 would read as no element.
  std::size_t used = kHugePage;
  std::map<std::size_t, std::vector<std::size_t>> freed;  // offsets by size
};

Range& range() {
  static Range* const instance = [] {
    std::size_t bytes = kLargestRange;
    void* start = nullptr;
    while (start == nullptr && bytes >= kSmallestRange) {
      start = reserve(bytes);
      if (start == nullptr) {
        bytes /= 2;
      }
    }
    if (start != nullptr) {
      rangeStart.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_relaxed);
      rangeSize.store(bytes, std::memory_order_relaxed);
    }
    return new Range;
  }();
  return *instance;
}

struct Foreign {
  std::mutex lock;
  std::vector<const void*> addresses;
  std::unordered_map<const void*, uint32_t> codes;
};

Foreign& foreign() {
  static Foreign* const instance = new Foreign;
  return *instance;
}

}  // namespace

void* reserve(std::size_t bytes) {
#if defined(__unix__)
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

void* allocate(std::size_t bytes) {
  Range& r = range();
  const std::lock_guard<std::mutex> hold(r.lock);
  const auto reusable = r.freed.find(bytes);
  if (reusable != r.freed.end() && !reusable->second.empty()) {
    const std::size_t offset = reusable->second.back();
    reusable->second.pop_back();
    return reinterpret_cast<void*>(rangeStart.load(std::memory_order_relaxed) + offset);
  }
  const bool huge = bytes >= kHugePage;
  const std::size_t offset = roundUp(r.used, huge ? kHugePage : 64);
  if (offset + bytes > rangeSize.load(std::memory_order_relaxed)) {
    throw std::bad_alloc();
  }
  r.used = offset + bytes;
  void* memory = reinterpret_cast<void*>(rangeStart.load(std::memory_order_relaxed) + offset);
  // A large store's blocks run to hundreds of megabytes, which the first
  // writes fault in page by page; huge pages take the faults down by their
  // ratio (512 on x86-64).
  if (huge) {
    preferHugePages(memory, bytes);
  }
  return memory;
}

void release(void* memory, std::size_t bytes) {
  if (bytes >= kDiscardFrom) {
    discardPages(memory, bytes);
  }
  Range& r = range();
  const std::lock_guard<std::mutex> hold(r.lock);
  r.freed[bytes].push_back(static_cast<std::size_t>(offsetOf(memory)));
}

uint32_t encodeForeign(const void* p) {
  Foreign& f = foreign();
  const std::lock_guard<std::mutex> hold(f.lock);
  const auto known = f.codes.find(p);
  if (known != f.codes.end()) {
    return known->second;
  }
  if (f.addresses.size() >= std::size_t{0xFFFFFFFFu - kForeign}) {
    throw std::bad_alloc();
  }
  const auto code = static_cast<uint32_t>(kForeign + f.addresses.size());
  f.addresses.push_back(p);
  f.codes.emplace(p, code);
  return code;
}

void* decodeForeign(uint32_t code) {
  Foreign& f = foreign();
  const std::lock_guard<std::mutex> hold(f.lock);
  return const_cast<void*>(f.addresses[code - kForeign]);
}

}  // namespace zm_ElementArena
