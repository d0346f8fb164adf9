#pragma once

#include <cstdint>
#include <vector>

// Hands out blocks of consecutive indices from 0 upward and takes them back
// for reuse by blocks of the same size: the most recently released block of a
// size is handed out first.
class zm_IndexBlockPool {
 public:
  zm_IndexBlockPool() = default;
  ~zm_IndexBlockPool() { clear(); }

  // The start of a block of n indices; -1 for n of 0 or below, and when the
  // block would run past the largest 32-bit index.
  int32_t allocate(int32_t n);
  // Keeps the block for a later allocate of the same size; n below 1 does
  // nothing.
  void release(int32_t n, int32_t start);
  // Forgets the released blocks; new blocks still start after all handed out.
  void clear() { freed_.clear(); }

 private:
  int32_t total_ = 0;
  std::vector<std::vector<int32_t>> freed_;  // the starts of size n at n - 1
};
