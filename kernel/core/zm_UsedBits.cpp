/*
 * Grows, updates and searches a bit set through its summary levels. New words go in at level 0,
 * growLevels makes room above them, and markAbove then carries their bits upward; set and reset
 * climb only when a word turns from empty to used or back. Searches climb until a summary shows a
 * used word and come back down through it, relying on each summary bit being exact.
 */
#include "kernel/core/zm_UsedBits.h"

void zm_UsedBits::appendSet(std::size_t n) {
  const std::size_t end = size_ + n;
  const std::size_t firstWord = size_ / 64;
  levels_[0].resize((end + 63) / 64, 0);
  growLevels();  // may move the levels
  std::vector<uint64_t>& words = levels_[0];
  // From size 70, appending 130 gives end 200: bits 70 to 127 are set one by one, word 2 in one
  // go, then bits 192 to 199.
  for (std::size_t i = size_; i < end && i % 64 != 0; ++i) {
    words[i / 64] |= bit(i);
  }
  for (std::size_t w = (size_ + 63) / 64; w < end / 64; ++w) {
    words[w] = ~uint64_t{0};
  }
  for (std::size_t i = std::max(size_, end / 64 * 64); i < end; ++i) {
    words[i / 64] |= bit(i);
  }
  // The word that was partly filled is included, since resets may have emptied it and cleared its
  // summary bit.
  for (std::size_t w = firstWord; w < words.size(); ++w) {
    if (words[w] != 0) {
      markAbove(w);
    }
  }
  size_ = end;
}

void zm_UsedBits::markAbove(std::size_t index) {
  for (std::size_t level = 1; level < levels_.size(); ++level) {
    uint64_t& word = levels_[level][index / 64];
    const bool wasEmpty = word == 0;
    word |= bit(index);
    if (!wasEmpty) {
      return;
    }
    index /= 64;
  }
}

void zm_UsedBits::clearAbove(std::size_t index) {
  for (std::size_t level = 1; level < levels_.size(); ++level) {
    uint64_t& word = levels_[level][index / 64];
    word &= ~bit(index);
    if (word != 0) {
      return;
    }
    index /= 64;
  }
}

// A new top level starts with the bits of the words below it.
void zm_UsedBits::growLevels() {
  for (std::size_t level = 0; levels_[level].size() > 1; ++level) {
    const std::size_t needed = (levels_[level].size() + 63) / 64;
    if (level + 1 == levels_.size()) {
      levels_.emplace_back(needed, 0);
      for (std::size_t w = 0; w < levels_[level].size(); ++w) {
        if (levels_[level][w] != 0) {
          levels_[level + 1][w / 64] |= bit(w);
        }
      }
    } else if (levels_[level + 1].size() < needed) {
      levels_[level + 1].resize(needed, 0);
    }
  }
}

std::size_t zm_UsedBits::firstFrom(std::size_t level, std::size_t p) const {
  const std::vector<uint64_t>& words = levels_[level];
  const std::size_t w = p / 64;
  if (w >= words.size()) {
    return none;
  }
  ++wordsRead_;
  const uint64_t word = words[w] & (~uint64_t{0} << (p % 64));
  if (word != 0) {
    return w * 64 + static_cast<std::size_t>(__builtin_ctzll(word));
  }
  if (level + 1 == levels_.size()) {
    return none;
  }
  const std::size_t next = firstFrom(level + 1, w + 1);
  if (next == none) {
    return none;
  }
  ++wordsRead_;
  // The summary bit promises a nonzero word, which __builtin_ctzll needs, as its result for 0 is
  // undefined.
  return next * 64 + static_cast<std::size_t>(__builtin_ctzll(words[next]));
}

std::size_t zm_UsedBits::lastBefore(std::size_t level, std::size_t p) const {
  const std::vector<uint64_t>& words = levels_[level];
  p = std::min(p, words.size() * 64);
  if (p == 0) {
    return none;
  }
  const std::size_t w = (p - 1) / 64;
  ++wordsRead_;
  // Position p itself is excluded: p = 130 gives w = 2 and a shift of 62, keeping bits 0 and 1,
  // the positions 128 and 129.
  const uint64_t word = words[w] & (~uint64_t{0} >> (63 - (p - 1) % 64));
  if (word != 0) {
    return w * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(word));
  }
  if (level + 1 == levels_.size()) {
    return none;
  }
  const std::size_t before = lastBefore(level + 1, w);
  if (before == none) {
    return none;
  }
  ++wordsRead_;
  return before * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(words[before]));
}
