#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// One bit per entry, packed 64 to a word: what an id pool keeps for every id
// it ever gave out, so that a solid of tens of millions of elements pays an
// eighth of a byte per element for it instead of a byte.
//
// Above the entries' words sit summary levels, each with one bit per word of
// the level below, set while that word has a bit set, up to a level of one
// word. The first or last set entry from any place is then found by reading
// at most two words per level (five levels for 2^30 entries), however many
// entries around it were reset: walks from either end over what is set cost
// what is set, not what was ever given out. Each level costs a sixty-fourth
// of the one below.
class zm_UsedBits {
 public:
  std::size_t size() const { return size_; }
  bool operator[](std::size_t i) const { return ((levels_[0][i / 64] >> (i % 64)) & 1) != 0; }
  void set(std::size_t i) {
    uint64_t& word = levels_[0][i / 64];
    const bool wasEmpty = word == 0;
    word |= bit(i);
    if (wasEmpty) {
      markAbove(i / 64);
    }
  }
  void reset(std::size_t i) {
    uint64_t& word = levels_[0][i / 64];
    word &= ~bit(i);
    if (word == 0) {
      clearAbove(i / 64);
    }
  }

  void clear() {
    levels_.assign(1, {});
    size_ = 0;
  }
  // Appends n entries, all set.
  void appendSet(std::size_t n);
  void pushBackSet() {
    if (size_ % 64 == 0) {
      levels_[0].push_back(0);
      growLevels();
    }
    set(size_++);
  }

  // The first set entry at or after i, or size() when none is.
  std::size_t nextSet(std::size_t i) const {
    const std::size_t found = i < size_ ? firstFrom(0, i) : none;
    return found < size_ ? found : size_;
  }
  // The last set entry before end, or size() when none is.
  std::size_t lastSetBefore(std::size_t end) const {
    const std::size_t found = lastBefore(0, std::min(end, size_));
    return found < size_ ? found : size_;
  }

  // For tests: how many words the searches have read.
  std::size_t wordsRead() const { return wordsRead_; }

 private:
  static constexpr std::size_t none = ~std::size_t{0};
  static uint64_t bit(std::size_t i) { return uint64_t{1} << (i % 64); }

  // Level by level upward: the word of the given index at the level below
  // has a bit set now, or none.
  void markAbove(std::size_t index);
  void clearAbove(std::size_t index);
  // Adds summary words (and levels) for the words added below.
  void growLevels();
  // The first set position at or after p at the level, or none.
  std::size_t firstFrom(std::size_t level, std::size_t p) const;
  // The last set position before p at the level, or none.
  std::size_t lastBefore(std::size_t level, std::size_t p) const;

  // levels_[0] holds the entries; entries past size_ stay clear.
  std::vector<std::vector<uint64_t>> levels_ = std::vector<std::vector<uint64_t>>(1);
  std::size_t size_ = 0;
  mutable std::size_t wordsRead_ = 0;
};
