#include "kernel/solid/zm_PageWarmer.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr bool kCanPopulate = true;
#else
constexpr bool kCanPopulate = false;
#endif

// One madvise call at most: small enough that a stop request is seen soon.
constexpr std::size_t kChunkBytes = std::size_t{1} << 21;
// Rounds over the streams: the share of each stream warmed per round.
constexpr std::size_t kRounds = 64;

std::atomic<std::size_t> minimumBytesToWarm{std::size_t{32} << 20};

}  // namespace

std::size_t zm_PageWarmer::minimumBytes() {
  return minimumBytesToWarm.load(std::memory_order_relaxed);
}

void zm_PageWarmer::setMinimumBytes(std::size_t bytes) {
  minimumBytesToWarm.store(bytes, std::memory_order_relaxed);
}

void zm_PageWarmer::addLead(void* begin, std::size_t bytes) {
  lead_.ranges.push_back({static_cast<char*>(begin), bytes});
  lead_.bytes += bytes;
}

void zm_PageWarmer::add(std::size_t stream, void* begin, std::size_t bytes) {
  if (streams_.size() <= stream) {
    streams_.resize(stream + 1);
  }
  streams_[stream].ranges.push_back({static_cast<char*>(begin), bytes});
  streams_[stream].bytes += bytes;
}

void zm_PageWarmer::start() {
  std::size_t total = lead_.bytes;
  for (const Stream& stream : streams_) {
    total += stream.bytes;
  }
  if (!kCanPopulate || running() || total == 0 || total < minimumBytes()) {
    return;
  }
  stop_.store(false, std::memory_order_relaxed);
  try {
    helper_ = std::thread([this] { warmAll(); });
  } catch (const std::system_error&) {
    // No thread to be had: the pages fault in on first touch.
  }
}

void zm_PageWarmer::finish() {
  if (running()) {
    stop_.store(true, std::memory_order_relaxed);
    helper_.join();
  }
}

void zm_PageWarmer::warmAll() {
  if (!warmStream(lead_, 0, lead_.bytes)) {
    return;
  }
  for (std::size_t round = 0; round < kRounds; ++round) {
    for (const Stream& stream : streams_) {
      const std::size_t from = stream.bytes / kRounds * round;
      const std::size_t to = round + 1 == kRounds ? stream.bytes : stream.bytes / kRounds * (round + 1);
      if (!warmStream(stream, from, to)) {
        return;
      }
    }
  }
}

bool zm_PageWarmer::warmStream(const Stream& stream, std::size_t from, std::size_t to) {
  std::size_t offset = 0;
  for (const Range& range : stream.ranges) {
    const std::size_t begin = std::max(from, offset);
    const std::size_t end = std::min(to, offset + range.bytes);
    if (begin < end && !warm(range.begin + (begin - offset), end - begin)) {
      return false;
    }
    offset += range.bytes;
  }
  return true;
}

// False once asked to stop or when the system refuses (the rest then faults
// in on first touch).
bool zm_PageWarmer::warm(char* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Whole pages only: a page shared with other memory faults in on its own.
  std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  while (first < end) {
    if (stop_.load(std::memory_order_relaxed)) {
      return false;
    }
    const std::uintptr_t next = std::min<std::uintptr_t>(end, first + kChunkBytes);
    if (madvise(reinterpret_cast<void*>(first), next - first, MADV_POPULATE_WRITE) != 0) {
      return false;
    }
    first = next;
  }
  return true;
#else
  (void)begin;
  (void)bytes;
  return false;
#endif
}
