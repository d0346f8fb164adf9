/*
 * Pins down how zm_VertexMergeTable numbers points: ids count up from 1 in order of first
 * insertion, and a point equal to an earlier one gets the earlier id back. The sorted views walk
 * the same entries by position, so ids come out of them in a different order. Small hand-made
 * cases fix the ordering, the tolerance and clear(), while two larger ones hold insert against the
 * loop index and against an exact std::map. The last case goes through vertexId, which also fills
 * a position list owned by the caller.
 */
#include "kernel/formats/zm_VertexMergeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

TEST(VertexMergeTable, EqualPointsShareTheIdOfTheirFirstInsertion) {
  zm_VertexMergeTable table;
  EXPECT_EQ(table.insert(zm_Vector(1, 0, 0)), 1);
  EXPECT_EQ(table.insert(zm_Vector(0, 0, 0)), 2);
  EXPECT_EQ(table.insert(zm_Vector(1, 0, 0)), 1);
  EXPECT_EQ(table.insert(zm_Vector(0, 0, 0)), 2);
  EXPECT_EQ(table.size(), 2);
  EXPECT_EQ(table.sortedPoints(), (std::vector<zm_Vector>{zm_Vector(0, 0, 0), zm_Vector(1, 0, 0)}));
  // Ids listed in position order: the origin sorts first but was inserted second, hence 2 before
  // 1.
  EXPECT_EQ(table.sortedIds(), (std::vector<int>{2, 1}));
}

TEST(VertexMergeTable, OrdersByXThenYThenZ) {
  zm_VertexMergeTable table;
  const std::vector<zm_Vector> points = {zm_Vector(0, 1, 0), zm_Vector(0, 0, 1),
                                         zm_Vector(-1, 5, 5), zm_Vector(0, 0, -1),
                                         zm_Vector(0.5, -2, 0)};
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(table.insert(points[i]), static_cast<int>(i) + 1);
  }
  // x decides first, so -1 (id 3) leads and 0.5 (id 5) ends. Among the three points with x 0, y 1
  // puts id 1 last, and z -1 puts id 4 ahead of id 2.
  EXPECT_EQ(table.sortedIds(), (std::vector<int>{3, 4, 2, 1, 5}));
}

TEST(VertexMergeTable, ComponentsCloserThan1e12AreEqual) {
  struct Case {
    zm_Vector p, q;
    // The sign compare(p, q) has to return; swapping the arguments must negate it.
    int order;
  };
  // In the last case the x values differ by only 1e-13 and count as equal, so y decides: 2 against
  // 1 gives 1, and z is not reached.
  const std::vector<Case> cases = {
      {zm_Vector(1e-13, 0, 0), zm_Vector(0, 0, 0), 0},
      {zm_Vector(1e-11, 0, 0), zm_Vector(0, 0, 0), 1},
      {zm_Vector(0, -1e-11, 0), zm_Vector(0, 0, 0), -1},
      {zm_Vector(0, 0, 5e-13), zm_Vector(0, 0, 0), 0},
      {zm_Vector(1e-13, 2, 0), zm_Vector(0, 1, 9), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zm_VertexMergeTable::compare(c.p, c.q), c.order);
    EXPECT_EQ(zm_VertexMergeTable::compare(c.q, c.p), -c.order);
  }
  zm_VertexMergeTable table;
  EXPECT_EQ(table.insert(zm_Vector(0, 0, 0)), 1);
  EXPECT_EQ(table.insert(zm_Vector(1e-13, 0, 0)), 1);
  EXPECT_EQ(table.insert(zm_Vector(1e-11, 0, 0)), 2);
}

TEST(VertexMergeTable, ClearStartsTheIdsAgain) {
  zm_VertexMergeTable table;
  table.insert(zm_Vector(1, 2, 3));
  table.insert(zm_Vector(4, 5, 6));
  table.clear();
  EXPECT_EQ(table.size(), 0);
  // This point had id 2 before the clear, so 1 shows that both the entries and the counter were
  // reset.
  EXPECT_EQ(table.insert(zm_Vector(4, 5, 6)), 1);
}

// Many points in sorted, reversed and shuffled order: every one is found
// again under its id, the walk stays ascending, and the sizes agree.
TEST(VertexMergeTable, StaysSortedAndFindsEveryPointInAnyInsertionOrder) {
  std::vector<zm_Vector> grid;
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 20; ++y) {
      // 20 * 20 * 10 = 4000 points, at least 0.5 apart in some coordinate, so none may merge and
      // the id is always the index plus 1.
      for (int z = 0; z < 10; ++z) grid.push_back(zm_Vector(x, y * 0.5, -z));
    }
  }
  std::vector<zm_Vector> shuffled = grid;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<zm_Vector> reversed(grid.rbegin(), grid.rend());
  for (const std::vector<zm_Vector>* order : {&grid, &reversed, &shuffled}) {
    zm_VertexMergeTable table;
    for (std::size_t i = 0; i < order->size(); ++i) {
      ASSERT_EQ(table.insert((*order)[i]), static_cast<int>(i) + 1);
    }
    // Second pass over points already present: insert now acts as a lookup, and the size check
    // after it would catch any entry added twice.
    for (std::size_t i = 0; i < order->size(); ++i) {
      ASSERT_EQ(table.insert((*order)[i]), static_cast<int>(i) + 1);
    }
    ASSERT_EQ(table.size(), static_cast<int>(grid.size()));
    const std::vector<zm_Vector> sorted = table.sortedPoints();
    for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_TRUE(sorted[i - 1] < sorted[i]);
  }
}

// New points and repeats of recent and long-past ones, mixed at random:
// each answer is the id of the point's first insertion, as an exact map of
// the points seen so far says.
TEST(VertexMergeTable, RecentAndOldRepeatsGetTheFirstId) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coordinate(-30, 30);
  std::map<zm_Vector, int, zm_VectorExactLess> firstIds;
  std::vector<zm_Vector> seen;
  zm_VertexMergeTable table;
  for (int step = 0; step < 20000; ++step) {
    // Steps of 0.25, 1 and 0.5 are exact in binary and far wider than the tolerance, so the exact
    // map and the tolerant table agree on which points are equal.
    zm_Vector p(coordinate(random) * 0.25, coordinate(random), coordinate(random) * 0.5);
    if (!seen.empty() && step % 3 != 0) {
      // Odd steps repeat one of the last four points, even steps any earlier one. At step 7 seen
      // holds 7 points, so indexes 3 to 6 can be picked; the min keeps the index in range while
      // seen is short.
      const std::size_t back = std::min<std::size_t>(seen.size(), step % 2 ? 4 : seen.size());
      p = seen[seen.size() - 1 - random() % back];
    }
    // The size is taken before the insertion, so a new point gets the next id. For a known point
    // emplace changes nothing and returns the old entry with its first id.
    const auto known = firstIds.emplace(p, static_cast<int>(firstIds.size()) + 1);
    seen.push_back(p);
    ASSERT_EQ(table.insert(p), known.first->second) << "step " << step;
  }
  EXPECT_EQ(table.size(), static_cast<int>(firstIds.size()));
}

TEST(VertexMergeTable, ReaderStepAppendsOnlyNewPositionsWhenMerging) {
  const std::vector<zm_Vector> corners = {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0),
                                          zm_Vector(0, 0, 0), zm_Vector(2, 0, 0)};
  zm_VertexMergeTable merging;
  std::vector<zm_Vector> merged;
  std::vector<int> ids;
  for (const zm_Vector& p : corners) ids.push_back(merging.vertexId(p, true, &merged));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 1, 3}));
  EXPECT_EQ(merged.size(), 3u);

  zm_VertexMergeTable plain;
  std::vector<zm_Vector> all;
  ids.clear();
  // With merging off the repeated origin gets an id of its own, 3, and the table stays empty.
  for (const zm_Vector& p : corners) ids.push_back(plain.vertexId(p, false, &all));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(all, corners);
  EXPECT_EQ(plain.size(), 0);
}

}  // namespace
