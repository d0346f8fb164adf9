#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// One bit per entry, packed 64 to a word: what an id pool keeps for every id
// it ever gave out, so that a solid of tens of millions of elements pays an
// eighth of a byte per element for it instead of a byte.
class zm_UsedBits {
 public:
  std::size_t size() const { return size_; }
  bool operator[](std::size_t i) const { return ((words_[i / 64] >> (i % 64)) & 1) != 0; }
  void set(std::size_t i) { words_[i / 64] |= bit(i); }
  void reset(std::size_t i) { words_[i / 64] &= ~bit(i); }

  void clear() {
    words_.clear();
    size_ = 0;
  }
  // Appends n entries, all set.
  void appendSet(std::size_t n) {
    const std::size_t end = size_ + n;
    words_.resize((end + 63) / 64, 0);
    for (std::size_t i = size_; i < end && i % 64 != 0; ++i) {
      set(i);
    }
    for (std::size_t w = (size_ + 63) / 64; w < end / 64; ++w) {
      words_[w] = ~uint64_t{0};
    }
    for (std::size_t i = std::max(size_, end / 64 * 64); i < end; ++i) {
      set(i);
    }
    size_ = end;
  }
  void pushBackSet() {
    if (size_ % 64 == 0) {
      words_.push_back(0);
    }
    set(size_++);
  }

  // The first set entry at or after i, or size() when none is.
  std::size_t nextSet(std::size_t i) const {
    if (i >= size_) {
      return size_;
    }
    std::size_t w = i / 64;
    uint64_t word = words_[w] & (~uint64_t{0} << (i % 64));
    while (word == 0) {
      if (++w == words_.size()) {
        return size_;
      }
      word = words_[w];
    }
    const std::size_t found = w * 64 + static_cast<std::size_t>(__builtin_ctzll(word));
    return found < size_ ? found : size_;
  }
  // The last set entry before end, or size() when none is.
  std::size_t lastSetBefore(std::size_t end) const {
    for (std::size_t w = (end + 63) / 64; w-- > 0;) {
      uint64_t word = words_[w];
      if (w == end / 64) {
        word &= bit(end) - 1;  // only the entries below end
      }
      if (word != 0) {
        return w * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(word));
      }
    }
    return size_;
  }

 private:
  static uint64_t bit(std::size_t i) { return uint64_t{1} << (i % 64); }

  std::vector<uint64_t> words_;  // entries past size_ stay clear
  std::size_t size_ = 0;
};
