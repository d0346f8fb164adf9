/*
 * Tests the layers through which a solid reaches its store, together with the lists of vertices,
 * edges and loops and the table of positions kept beside it. Creating or erasing through the solid
 * changes the store and the matching list together. Writing straight to the store leaves the lists
 * behind until they are rebuilt, and several tests open that gap on purpose. The pool that hands
 * out blocks of indices by size is tested on its own at the end.
 */
#include "kernel/solid/zm_DrawCache.h"
#include "kernel/solid/zm_IndexBlockPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

using Ids = std::vector<int32_t>;

// Keeps the order of the list, which is what the tests compare. A listed element that has since
// been erased would show as -1.
template <class Element>
Ids idsOf(const std::list<Element*>& list) {
  Ids ids;
  for (const Element* element : list) {
    ids.push_back(element->getID());
  }
  return ids;
}

// A solid's access layers over its own store.
struct Solid : zm_DrawCache {
  // The store is attached in the constructor's body, when the member already exists. Passing false
  // leaves the solid without one, although the member is still there.
  explicit Solid(bool withStore = true) {
    if (withStore) {
      setDataBase(&store);
    }
  }
  zm_DataBase store;
};

TEST(DataAccess, AnswersWithoutAStore) {
  Solid solid(false);
  zm_Vertex vertex(1);
  zm_Half half(1);
  zm_Edge edge(1);
  zm_Loop loop(1);
  zm_Shell shell(1);
  EXPECT_FALSE(solid.hasDataBase());
  EXPECT_FALSE(solid.hasVertexId(1) || solid.hasHalfId(1) || solid.hasEdgeId(1) ||
               solid.hasLoopId(1) || solid.hasShellId(1));
  EXPECT_FALSE(solid.hasVertex(&vertex) || solid.hasHalf(&half) || solid.hasEdge(&edge) ||
               solid.hasLoop(&loop) || solid.hasShell(&shell));
  EXPECT_EQ(solid.vertexById(1), nullptr);
  EXPECT_EQ(solid.halfById(1), nullptr);
  EXPECT_EQ(solid.nextEdge(nullptr), nullptr);
  EXPECT_EQ(solid.nextLoop(&loop), nullptr);
  EXPECT_EQ(solid.lastShell(), nullptr);
  for (int32_t count : {solid.vertexCount(), solid.halfCount(), solid.edgeCount(),
                        solid.loopCount(), solid.shellCount()}) {
    // A missing store counts as -1, so it can be told from an empty one, which counts 0.
    EXPECT_EQ(count, -1);
  }
  EXPECT_EQ(solid.newVertex(), nullptr);
  EXPECT_EQ(solid.newHalf(), nullptr);
  EXPECT_EQ(solid.newEdgeWithId(1), nullptr);
  EXPECT_EQ(solid.newLoop(), nullptr);
  EXPECT_EQ(solid.newShellWithId(1), nullptr);
  EXPECT_FALSE(solid.eraseVertex(&vertex));
  EXPECT_FALSE(solid.eraseHalf(&half));
  EXPECT_FALSE(solid.eraseEdge(1));
  EXPECT_FALSE(solid.eraseShell(&shell));
  EXPECT_FALSE(solid.addLoopToCache(&loop));
  solid.clearAll();
  solid.printAll();
  EXPECT_FALSE(solid.checkAll());
  // Ready even though checkAll fails: without a store there is no element that the lists could
  // lack.
  EXPECT_TRUE(solid.isVertexCacheReady());
  EXPECT_TRUE(solid.isEdgeCacheReady());
  EXPECT_TRUE(solid.isLoopCacheReady());
  EXPECT_TRUE(solid.getVertexCache().empty());
}

TEST(DrawCache, ListsKeepCreationOrderAndRebuildsIdOrder) {
  Solid solid;
  for (int i = 0; i < 3; ++i) {
    solid.newVertex()->setPos({double(i), 0, 0});
  }
  EXPECT_TRUE(solid.eraseVertex(2));
  EXPECT_EQ(idsOf(solid.getVertexCache()), (Ids{1, 3}));
  zm_Vertex* again = solid.newVertex();
  EXPECT_EQ(again->getID(), 2);
  // The reused id 2 goes to the end, because the list follows creation and not ids. The rebuild
  // below walks the store and puts it back between 1 and 3.
  EXPECT_EQ(idsOf(solid.getVertexCache()), (Ids{1, 3, 2}));
  solid.makeVertexCache();
  EXPECT_EQ(idsOf(solid.getVertexCache()), (Ids{1, 2, 3}));

  for (int i = 0; i < 4; ++i) {
    solid.newLoop();
    solid.newEdge();
  }
  // The loop is erased by pointer and the edge by id; either way the list has to follow.
  solid.eraseLoop(solid.loopById(1));
  solid.eraseEdge(3);
  solid.newLoopWithId(1);
  solid.newEdge();
  EXPECT_EQ(idsOf(solid.getLoopCache()), (Ids{2, 3, 4, 1}));
  EXPECT_EQ(idsOf(solid.getEdgeCache()), (Ids{1, 2, 4, 3}));
  solid.makeAllCaches();
  EXPECT_EQ(idsOf(solid.getLoopCache()), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(idsOf(solid.getEdgeCache()), (Ids{1, 2, 3, 4}));
}

TEST(DrawCache, AddingMovesAnElementToTheEnd) {
  Solid solid;
  for (int i = 0; i < 3; ++i) {
    solid.newEdge();
  }
  // Edge 1 is listed already, so adding it moves it instead of listing it twice: 1, 2, 3 becomes
  // 2, 3, 1.
  EXPECT_TRUE(solid.addEdgeToCache(solid.edgeById(1)));
  EXPECT_EQ(idsOf(solid.getEdgeCache()), (Ids{2, 3, 1}));
  EXPECT_TRUE(solid.removeEdgeFromCache(solid.edgeById(3)));
  EXPECT_FALSE(solid.removeEdgeFromCache(solid.edgeById(3)));
  EXPECT_FALSE(solid.removeEdgeFromCache(nullptr));
  EXPECT_EQ(idsOf(solid.getEdgeCache()), (Ids{2, 1}));
}

TEST(DrawCache, PositionTableGrowsToTheId) {
  Solid solid;
  for (int i = 0; i < 7; ++i) {
    solid.store.newVertex();  // past the cache
  }
  zm_Vertex* seventh = solid.vertexById(7);
  seventh->setPos({1, 2, 3});
  // The position of id n is kept at index n - 1, so adding vertex 7 alone makes the table seven
  // long.
  EXPECT_TRUE(solid.addVertexToCache(seventh));
  ASSERT_EQ(solid.getPositionTable().size(), 7u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(solid.getPositionTable()[i], zm_Vector(0, 0, 0));
  }
  EXPECT_EQ(solid.getPositionTable()[6], zm_Vector(1, 2, 3));
  seventh->setPos({9, 9, 9});  // moving does not touch the table
  EXPECT_EQ(solid.getPositionTable()[6], zm_Vector(1, 2, 3));
  // The table holds copies of positions, so after a vertex moves they are out of date until a
  // rebuild or another add.
  solid.makeVertexCache();
  EXPECT_EQ(solid.getPositionTable()[6], zm_Vector(9, 9, 9));
  zm_ReportCapture reports;
  solid.getIndexList().push_back(4);
  solid.printCacheSize();
  EXPECT_EQ(reports.texts(), std::vector<std::string>{"(vSize, lSize) = 7, 1"});
}

// Both solids use the same ids, so vertex 2 of the other one has a live namesake here. Going by id
// alone would erase or list the wrong element.
TEST(DrawCache, ForeignAndDeadElementsAreRefused) {
  Solid mine, theirs;
  zm_TestBody body = zm_AddTetrahedron(mine.store);
  zm_AddTetrahedron(theirs.store);
  mine.makeAllCaches();
  // Remembered to show later that a refused add does not grow the table.
  const std::size_t positions = mine.getPositionTable().size();
  zm_Vertex* foreignVertex = theirs.vertexById(2);
  zm_Edge* foreignEdge = theirs.edgeById(2);
  zm_Loop* foreignLoop = theirs.loopById(2);
  EXPECT_FALSE(mine.eraseVertex(foreignVertex));
  EXPECT_FALSE(mine.eraseEdge(foreignEdge));
  EXPECT_FALSE(mine.eraseLoop(foreignLoop));
  EXPECT_FALSE(mine.eraseHalf(theirs.halfById(2)));
  EXPECT_FALSE(mine.eraseShell(theirs.shellById(1)));
  EXPECT_FALSE(mine.addVertexToCache(foreignVertex));
  EXPECT_FALSE(mine.addEdgeToCache(foreignEdge));
  EXPECT_FALSE(mine.addLoopToCache(foreignLoop));
  EXPECT_TRUE(mine.hasVertexId(2));
  EXPECT_TRUE(theirs.hasVertexId(2));
  EXPECT_EQ(mine.getVertexCache().size(), 4u);
  EXPECT_EQ(mine.getEdgeCache().size(), 6u);

  zm_Vertex* dead = body.vertices[1];
  mine.store.eraseVertex(2);  // behind the cache's back: still listed
  EXPECT_FALSE(mine.addVertexToCache(dead));
  EXPECT_FALSE(mine.eraseVertex(dead));
  EXPECT_EQ(mine.getPositionTable().size(), positions);
  EXPECT_TRUE(mine.removeVertexFromCache(dead));  // found by a scan
  EXPECT_EQ(idsOf(mine.getVertexCache()), (Ids{1, 3, 4}));
  // The slot comes back as the same object. Its old entry was removed above, so it is listed just
  // once, at the end.
  EXPECT_EQ(mine.newVertex(), dead);
  EXPECT_EQ(idsOf(mine.getVertexCache()), (Ids{1, 3, 4, 2}));
}

// Only vertex 1 and loop 1 exist, so each of these ids is unused in its own kind, and a refusal
// must leave the lists alone as well.
TEST(DrawCache, EraseByAnIdNotInUseChangesNothing) {
  Solid solid;
  solid.newVertex();
  solid.newLoop();
  EXPECT_FALSE(solid.eraseVertex(2));
  EXPECT_FALSE(solid.eraseVertex(-1));
  EXPECT_FALSE(solid.eraseLoop(5));
  EXPECT_FALSE(solid.eraseHalf(1));
  EXPECT_EQ(solid.getVertexCache().size(), 1u);
  EXPECT_EQ(solid.getLoopCache().size(), 1u);
}

TEST(DrawCache, ReadinessAndClearing) {
  Solid solid;
  EXPECT_TRUE(solid.isLoopCacheReady());  // nothing to list
  zm_AddSquare(solid.store);              // written past the cache
  EXPECT_FALSE(solid.isLoopCacheReady());
  solid.makeLoopCache();
  EXPECT_TRUE(solid.isLoopCacheReady());
  solid.makeAllCaches();
  // Only the lists and the table are emptied. The elements stay in the store, so the lists no
  // longer match it and are not ready.
  solid.clearCache();
  EXPECT_FALSE(solid.isLoopCacheReady());
  EXPECT_FALSE(solid.isVertexCacheReady());
  EXPECT_TRUE(solid.getPositionTable().empty());
  solid.makeAllCaches();
  // Here the store is emptied too, so empty lists are complete and count as ready.
  solid.clearAll();
  EXPECT_EQ(solid.vertexCount(), 0);
  EXPECT_TRUE(solid.getEdgeCache().empty());
  EXPECT_TRUE(solid.isEdgeCacheReady());
}

TEST(DrawCache, HalvesAndShellsAreNotListed) {
  Solid solid;
  zm_Half* half = solid.newHalf();
  zm_Shell* shell = solid.newShellWithId(1);
  EXPECT_EQ(shell, nullptr);  // never handed out
  shell = solid.newShell();
  EXPECT_TRUE(solid.getVertexCache().empty() && solid.getEdgeCache().empty() &&
              solid.getLoopCache().empty());
  EXPECT_TRUE(solid.eraseHalf(half));
  // Works because half 1 was handed out and freed, unlike shell 1 above, which had not been handed
  // out when it was asked for.
  EXPECT_EQ(solid.newHalfWithId(1), half);
  EXPECT_TRUE(solid.eraseShell(1));
  EXPECT_EQ(solid.shellCount(), 0);
}

// The first two blocks take indices 0 to 3 and 4 to 5. The block of 4 is released and comes out
// again at 0, and the request for 3 finds no released block of its size, so it takes 6 to 8 and
// leaves 9 as the next unused index.
TEST(IndexBlockPool, BlocksComeBackBySize) {
  zm_IndexBlockPool pool;
  EXPECT_EQ(pool.allocate(4), 0);
  EXPECT_EQ(pool.allocate(2), 4);
  pool.release(4, 0);
  EXPECT_EQ(pool.allocate(4), 0);
  EXPECT_EQ(pool.allocate(3), 6);
  EXPECT_EQ(pool.allocate(0), -1);
  EXPECT_EQ(pool.allocate(-2), -1);
  pool.release(0, 6);  // ignored
  pool.release(3, 6);
  pool.release(3, 20);
  EXPECT_EQ(pool.allocate(3), 20);  // the most recently released first
  pool.clear();
  // Clearing forgets the released block at 6 but does not start the indices over, so the answer is
  // 9 and not 6 or 0.
  EXPECT_EQ(pool.allocate(3), 9);
  // From 12 on, a block this long would pass the largest 32-bit index. The refusal uses nothing
  // up, so the next block still starts at 12.
  EXPECT_EQ(pool.allocate(2147483647), -1);
  EXPECT_EQ(pool.allocate(1), 12);
}

}  // namespace
