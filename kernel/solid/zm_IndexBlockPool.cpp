/*
 * Keeps one stack of released starts per block size and pops from it before raising the total, so
 * a freed block is never split or merged.
 */
#include "kernel/solid/zm_IndexBlockPool.h"

#include <limits>

int32_t zm_IndexBlockPool::allocate(int32_t n) {
  if (n <= 0) {
    return -1;
  }
  const auto index = static_cast<std::size_t>(n - 1);
  if (index < freed_.size() && !freed_[index].empty()) {
    const int32_t start = freed_[index].back();
    freed_[index].pop_back();
    return start;
  }
  // Compared by subtraction, since total_ + n could itself overflow; total_ is never negative, so
  // the difference cannot.
  if (n > std::numeric_limits<int32_t>::max() - total_) {
    return -1;  // no room left below the largest index
  }
  const int32_t start = total_;
  total_ += n;
  return start;
}

void zm_IndexBlockPool::release(int32_t n, int32_t start) {
  if (n < 1) {
    return;
  }
  const auto index = static_cast<std::size_t>(n - 1);
  if (freed_.size() <= index) {
    freed_.resize(index + 1);
  }
  freed_[index].push_back(start);
}
