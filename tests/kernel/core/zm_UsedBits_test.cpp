#include "kernel/core/zm_UsedBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>

namespace {

// The most words one search may read: two per level, for up to 2^24 entries.
constexpr std::size_t kWordsPerSearch = 2 * 4;

// Resetting every entry from one end, each found as the first or last set
// one: every search reads a few words, however many reset ones lie beyond.
TEST(UsedBits, FirstAndLastReadAFewWordsAfterManyResets) {
  constexpr std::size_t n = 300000;
  for (const bool fromTheBack : {true, false}) {
    SCOPED_TRACE(fromTheBack ? "from the back" : "from the front");
    zm_UsedBits bits;
    bits.appendSet(n / 2);
    for (std::size_t i = n / 2; i < n; ++i) bits.pushBackSet();
    std::size_t most = 0;
    for (std::size_t left = n; left > 0; --left) {
      const std::size_t before = bits.wordsRead();
      const std::size_t found = fromTheBack ? bits.lastSetBefore(n) : bits.nextSet(0);
      most = std::max(most, bits.wordsRead() - before);
      ASSERT_EQ(found, fromTheBack ? left - 1 : n - left);
      bits.reset(found);
    }
    EXPECT_LE(most, kWordsPerSearch);
    EXPECT_EQ(bits.nextSet(0), n);
    EXPECT_EQ(bits.lastSetBefore(n), n);
  }
}

// Random sets and resets against a set of the entries: every search from
// every kind of place finds what the set holds.
TEST(UsedBits, SearchesAgreeWithTheEntriesSet) {
  std::mt19937 random(7);
  zm_UsedBits bits;
  std::set<std::size_t> set;
  constexpr std::size_t n = 64 * 64 * 3 + 17;
  for (std::size_t i = 0; i < n; ++i) {
    bits.pushBackSet();
    set.insert(i);
  }
  for (int step = 0; step < 20000; ++step) {
    const std::size_t i = random() % n;
    if (random() % 3 == 0) {
      bits.set(i);
      set.insert(i);
    } else {
      bits.reset(i);
      set.erase(i);
    }
    const std::size_t at = random() % (n + 2);
    const auto after = set.lower_bound(at);
    ASSERT_EQ(bits.nextSet(at), after == set.end() ? n : *after) << at;
    const auto below = set.lower_bound(at);
    ASSERT_EQ(bits.lastSetBefore(at), below == set.begin() ? n : *std::prev(below)) << at;
  }
}

}  // namespace
