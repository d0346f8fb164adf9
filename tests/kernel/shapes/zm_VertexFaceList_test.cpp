#include "kernel/shapes/zm_VertexFaceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"

// Every allocation of this test program is counted, so that a test can
// tell how many a step makes. The replacement pairs new with malloc and
// delete with free, which GCC cannot see through once it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// A grid of n x n squares, each cut into two triangles, numbered from 1.
struct Grid {
  explicit Grid(int n) {
    for (int r = 0; r <= n; ++r) {
      for (int c = 0; c <= n; ++c) positions.emplace_back(c, r, (r * c) % 3);
    }
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        const int a = r * (n + 1) + c + 1, b = a + 1, d = a + n + 1, e = d + 1;
        faces.push_back({a, b, e});
        faces.push_back({a, e, d});
      }
    }
  }
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
};

// The lists of a set of many vertices are made with a handful of
// allocations, not one or more per vertex, and hold what a list per vertex
// would.
TEST(zm_VertexFaceList, ManyVerticesTakeAFewAllocations) {
  const Grid grid(100);
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&grid.positions, &grid.faces, nullptr, false));
  const int vertices = set.getVertexSize();
  ASSERT_EQ(vertices, 101 * 101);

  long before = allocations;
  set.makeVertexFaceList();
  EXPECT_LE(allocations - before, 8);
  before = allocations;
  set.makeEdgeList();
  EXPECT_LE(allocations - before, 8);

  std::vector<std::vector<int>> expected(static_cast<std::size_t>(vertices));
  for (std::size_t f = 0; f < grid.faces.size(); ++f) {
    for (int corner : grid.faces[f]) expected[static_cast<std::size_t>(corner - 1)].push_back(int(f));
  }
  ASSERT_EQ(set.getVertexFaces().size(), expected.size());
  for (std::size_t v = 0; v < expected.size(); ++v) {
    EXPECT_EQ(set.getVertexFaces()[v].toVector(), expected[v]) << "vertex " << v;
  }
  // 100 x 100 squares: 101 x 100 sides each way and one diagonal each.
  EXPECT_EQ(set.getEdgeSize(), 2 * 101 * 100 + 100 * 100);
}

// A vertex shared by every face (a fan) keeps its list whole, in face
// order, and its sides once each.
TEST(zm_VertexFaceList, AFanAroundOneVertex) {
  constexpr int spokes = 2000;
  std::vector<zm_Vector> positions{{0, 0, 0}};
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < spokes; ++k) {
    positions.emplace_back(std::cos(k * 0.003), std::sin(k * 0.003), 0);
    if (k > 0) faces.push_back({1, k + 1, k + 2});
  }
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&positions, &faces, nullptr, false));
  set.makeVertexFaceList();
  const zm_VertexFaceList::Faces centre = set.getVertexFaces()[0];
  ASSERT_EQ(centre.size(), faces.size());
  for (std::size_t k = 0; k < centre.size(); ++k) EXPECT_EQ(centre[k], int(k));
  EXPECT_EQ(set.getEdgeSize(), 2 * (spokes - 1) + 1);
}

}  // namespace
