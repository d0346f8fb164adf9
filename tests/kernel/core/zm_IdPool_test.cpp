/*
 * Checks a pool that issues integer ids upwards from a first id and reuses freed ones, the most
 * recently freed first, before it issues a fresh one. The id just below the first serves as end
 * marker for walking and for "none in use". Erasing and reserving move an id between used and
 * freed, and the order of the remaining freed ids must survive that. The last tests compare the
 * pool with a plain set over many random steps and measure its memory.
 */
#include "kernel/core/zm_IdPool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Collects the used ids in rising order. The end marker both starts and stops the loop: for a pool
// that begins at 1, nextUsed(0) gives the first used id, and 0 comes back after the last.
std::vector<int32_t> walk(const zm_IdPool& pool) {
  const int32_t end = pool.getFirstId() - 1;
  std::vector<int32_t> ids;
  for (int32_t id = pool.nextUsed(end); id != end; id = pool.nextUsed(id)) {
    ids.push_back(id);
  }
  return ids;
}

std::vector<int32_t> take(zm_IdPool& pool, int count) {
  std::vector<int32_t> ids;
  for (int i = 0; i < count; ++i) {
    ids.push_back(pool.newId());
  }
  return ids;
}

TEST(IdPool, MostRecentlyFreedIdComesBackFirst) {
  zm_IdPool pool(1);
  EXPECT_EQ(pool.peekNewId(), 1);
  EXPECT_EQ(take(pool, 3), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(pool.eraseId(2));
  EXPECT_TRUE(pool.eraseId(1));
  EXPECT_EQ(pool.peekNewId(), 1);
  // 1 was freed after 2 and so returns first. 3 is still in use, which makes 4 the next fresh id.
  // Peeking just before did not use up the 1.
  EXPECT_EQ(take(pool, 3), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(pool.getSize(), 4);
}

TEST(IdPool, EraseOnlyFreesIdsInUse) {
  zm_IdPool pool(1);
  take(pool, 3);
  pool.eraseId(2);
  // In turn: already freed, just below the range, negative, the next id not yet issued, and far
  // above the range.
  for (int32_t id : {2, 0, -5, 4, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(pool.eraseId(id));
  }
  EXPECT_EQ(pool.getSize(), 2);
  EXPECT_EQ(walk(pool), (std::vector<int32_t>{1, 3}));
}

TEST(IdPool, WalkAndLastUsedSkipFreedIds) {
  zm_IdPool pool(1);
  take(pool, 3);
  pool.eraseId(2);
  pool.eraseId(3);
  EXPECT_EQ(pool.nextUsed(1), 0);
  EXPECT_EQ(pool.lastUsed(), 1);
  EXPECT_EQ(pool.getSize(), 1);
  EXPECT_FALSE(pool.isUsed(3));
  EXPECT_TRUE(pool.isUsed(1));
  pool.eraseId(1);
  // An empty pool answers with the end marker, not with the first id.
  EXPECT_EQ(pool.lastUsed(), 0);
  EXPECT_TRUE(walk(pool).empty());
}

TEST(IdPool, NextUsedAtAndAboveTheEnd) {
  zm_IdPool pool(1);
  take(pool, 3);
  EXPECT_EQ(pool.nextUsed(99), 1);  // restarts at the first id
  EXPECT_EQ(pool.nextUsed(3), 0);   // the end marker
  EXPECT_EQ(pool.nextUsed(-40), 1);
  EXPECT_EQ(walk(zm_IdPool(7)), std::vector<int32_t>());
}

TEST(IdPool, ReserveTakesOneFreedIdBack) {
  zm_IdPool pool(1);
  take(pool, 3);
  pool.eraseId(2);
  pool.eraseId(3);
  EXPECT_FALSE(pool.reserveId(1));  // in use
  EXPECT_FALSE(pool.reserveId(0));  // below the range
  EXPECT_FALSE(pool.reserveId(4));  // above it
  EXPECT_TRUE(pool.reserveId(2));
  EXPECT_FALSE(pool.reserveId(2));
  // 2 has been taken back by the reserve, so 3 is the one freed id left and 4 is fresh.
  EXPECT_EQ(pool.newId(), 3);
  EXPECT_EQ(pool.newId(), 4);
}

TEST(IdPool, ReserveKeepsTheOrderOfTheOtherFreedIds) {
  zm_IdPool pool(1);
  take(pool, 6);
  for (int32_t id : {1, 2, 3, 4}) {
    pool.eraseId(id);
  }
  EXPECT_TRUE(pool.reserveId(2));
  EXPECT_EQ(pool.getSize(), 3);
  EXPECT_EQ(pool.peekNewId(), 4);
  // The freed ids would come back as 4, 3, 2, 1; taking 2 out of the middle leaves 4, 3, 1, and
  // then the fresh 7.
  EXPECT_EQ(take(pool, 4), (std::vector<int32_t>{4, 3, 1, 7}));
}

TEST(IdPool, AnIdReservedAndFreedAgainComesBackOnceAsTheNewest) {
  zm_IdPool pool(1);
  take(pool, 6);
  pool.eraseId(5);
  pool.eraseId(6);
  pool.reserveId(5);
  pool.eraseId(5);  // now freed after 6
  EXPECT_EQ(pool.getSize(), 4);
  // If the first freeing of 5 still counted, 5 would be issued a second time after 6, while
  // already in use.
  EXPECT_EQ(take(pool, 3), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(walk(pool), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(IdPool, ManyReservesInAnyOrderKeepTheCountAndTheFreedOrder) {
  // Reserving from the front of a long freed list, and a copy taken halfway.
  zm_IdPool pool(1);
  take(pool, 1000);
  for (int32_t id = 1; id <= 1000; ++id) {
    pool.eraseId(id);
  }
  // Takes back the 450 odd ids from 1 to 899. Still free are the even ids up to 900 and the whole
  // range 901 to 1000, 550 in all.
  for (int32_t id = 1; id <= 900; id += 2) {
    ASSERT_TRUE(pool.reserveId(id));
  }
  EXPECT_EQ(pool.getSize(), 450);
  zm_IdPool copy(1);
  copy.copyFrom(pool);
  std::vector<int32_t> expected;
  for (int32_t id = 1000; id > 900; --id) {
    expected.push_back(id);
  }
  for (int32_t id = 900; id >= 2; id -= 2) {
    expected.push_back(id);
  }
  // With the freed ids used up, the next one is fresh.
  expected.push_back(1001);
  EXPECT_EQ(take(pool, static_cast<int>(expected.size())), expected);
  EXPECT_EQ(take(copy, static_cast<int>(expected.size())), expected);
}

TEST(IdPool, ResizePutsTheFirstNIdsInUse) {
  zm_IdPool pool(0);
  take(pool, 9);
  pool.eraseId(3);
  // Ids 0 to 4 are now in use, including 3, which had been freed. The higher ids are gone and no
  // freed id is remembered, so the next one is 5.
  pool.resize(5);
  EXPECT_EQ(walk(pool), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(pool.getSize(), 5);
  EXPECT_EQ(pool.newId(), 5);
  pool.resize(0);
  EXPECT_EQ(pool.getSize(), 0);
  EXPECT_EQ(pool.newId(), 0);
}

TEST(IdPool, ResizeRefusesSizesOutsideTheIdRange) {
  zm_ReportCapture reports;
  zm_IdPool pool(1);
  take(pool, 2);
  pool.resize(-1);
  // 2000000000 + 200000000 is more than a signed 32-bit integer can hold, whose largest value is
  // 2147483647. The call must be refused before any id wraps round.
  zm_IdPool high(2000000000);
  high.resize(200000000);
  EXPECT_EQ(walk(pool), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(high.getSize(), 0);
  EXPECT_EQ(reports.texts(),
            std::vector<std::string>(2, "zm_IdPool::resize -- ErrorCode 1\nSize Error."));
}

TEST(IdPool, CopyKeepsTheFreedOrder) {
  zm_IdPool pool(1);
  take(pool, 5);
  pool.eraseId(4);
  pool.eraseId(2);
  // Starts at another first id to show that the copy takes that over as well.
  zm_IdPool copy(100);
  copy.copyFrom(pool);
  EXPECT_EQ(copy.getFirstId(), 1);
  EXPECT_EQ(copy.newId(), 2);
  EXPECT_EQ(copy.newId(), 4);
  EXPECT_EQ(copy.newId(), 6);
  EXPECT_EQ(pool.getSize(), 3);  // the original is untouched
  pool.init(10);
  EXPECT_EQ(pool.newId(), 10);
}

}  // namespace

TEST(IdPool, FreedIdsListOldestFirstWithoutReservedOnes) {
  zm_IdPool pool(1);
  take(pool, 6);
  for (int32_t id : {4, 2, 6, 5}) {
    EXPECT_TRUE(pool.eraseId(id));
  }
  EXPECT_TRUE(pool.reserveId(2));  // leaves a stale entry behind
  EXPECT_TRUE(pool.eraseId(2));    // freed again: now the newest
  EXPECT_TRUE(pool.reserveId(6));
  // The order of freeing was 4, 2, 6, 5. Freeing 2 again moves it to the end and reserving 6
  // removes it, which leaves 4, 5, 2.
  EXPECT_EQ(pool.getFreedIds(), (std::vector<int32_t>{4, 5, 2}));
  // Counts the ids handed out so far, whether or not they are in use now.
  EXPECT_EQ(pool.getIssuedCount(), 6);
  EXPECT_EQ(pool.peekNewId(), 2);
  pool.init(1);
  EXPECT_TRUE(pool.getFreedIds().empty());
  EXPECT_EQ(pool.getIssuedCount(), 0);
}

// Ids in use across the boundaries of the pool's 64-id words: ids handed
// out one by one and in runs at any offset, freed and taken back, walk and
// count as a plain set of them does.
TEST(IdPool, WalkAndCountMatchTheIdsInUseAcrossWordBoundaries) {
  zm_IdPool pool(1);
  std::set<int32_t> used;
  // A fixed seed repeats the same steps on each run. The lowest 8 bits are shifted away because
  // they repeat quickly in a generator of this kind.
  uint32_t seed = 12345;
  const auto random = [&seed](uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  for (int step = 0; step < 3000; ++step) {
    const uint32_t what = random(10);
    if (what < 3) {
      used.insert(pool.newId());
    } else if (what == 3 && !pool.hasFreedIds()) {
      const auto n = static_cast<int32_t>(random(150));
      const int32_t first = pool.newIdRun(n);
      for (int32_t id = first; id < first + n; ++id) used.insert(id);
    } else if (what < 8) {
      // The picks go from 0 to one above the last issued id, so ids just outside the range at both
      // ends are tried too.
      const auto id = static_cast<int32_t>(random(static_cast<uint32_t>(pool.getIssuedCount()) + 2));
      EXPECT_EQ(pool.eraseId(id), used.erase(id) == 1) << id;
    } else {
      const auto id = static_cast<int32_t>(random(static_cast<uint32_t>(pool.getIssuedCount()) + 2));
      // Reserving must succeed exactly for ids that were issued and are not in use.
      const bool freed = id >= 1 && id <= pool.getIssuedCount() && used.count(id) == 0;
      EXPECT_EQ(pool.reserveId(id), freed) << id;
      if (freed) used.insert(id);
    }
    ASSERT_EQ(pool.getSize(), static_cast<int32_t>(used.size()));
    // The full walk is the slow check, so it runs on every hundredth step only.
    if (step % 100 == 0) {
      ASSERT_EQ(walk(pool), std::vector<int32_t>(used.begin(), used.end()));
    }
    ASSERT_EQ(pool.lastUsed(), used.empty() ? 0 : *used.rbegin());
  }
}

// A pool holds about a bit per id it ever handed out: an element store of
// tens of millions of elements keeps one per kind.
TEST(IdPool, HoldsAboutABitPerId) {
  // Reads the resident memory from the Linux /proc file system. If the file or the line is missing
  // the result is negative, and the assertion on before stops the test.
  const auto residentBytes = [] {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kilobytes = -1;
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
      if (std::strncmp(line, "VmRSS:", 6) == 0) kilobytes = std::strtol(line + 6, nullptr, 10);
    }
    if (status != nullptr) std::fclose(status);
    return kilobytes * 1024;
  };
  constexpr int32_t kIds = 64 << 20;
  const long before = residentBytes();
  ASSERT_GT(before, 0);
  zm_IdPool pool(1);
  pool.newIdRun(kIds);
  EXPECT_TRUE(pool.isUsed(kIds));
  // 64 << 20 is 67108864 ids. One bit each makes 8 MiB, the limit is 16 MiB, and a 32-bit integer
  // per id would need 256 MiB.
  EXPECT_LT(residentBytes() - before, long{kIds} / 4) << "bytes for " << kIds << " ids";
}
