/*
 * Exercises the builders for points, lines and polygons, both those that replace the store's
 * content and those that add to it, along with moves by index. Each test drives a Solid and then
 * reads counts, ids and positions back, often ending with zm_CheckSolid. Ids restart at 1 after a
 * clearing call, which the expected ids rely on. With history on, the tests also count the
 * recorded commands, since a clearing builder drops the earlier ones and records its own. A
 * zm_Modify without a database must refuse and return false or null.
 */
#include "kernel/solid/zm_Modify.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_SolidChecker_support.h"

namespace {

struct Solid : zm_Modify {
  Solid() : zm_Modify(&store) {}
  zm_DataBase store;
};

// The vertex ids in loop order, including where the loop starts, so an equal polygon with another
// starting vertex would not match.
std::vector<int> corners(Solid& solid, zm_Loop* loop) {
  std::vector<int> ids;
  for (const zm_Vertex* v : solid.getLoopVertices(loop)) {
    ids.push_back(v->getID());
  }
  return ids;
}

// Sums all four kinds of element, so zero means that an undo left no stray half or edge behind.
int32_t elementCount(const zm_DataBase& store) {
  return store.vertexCount() + store.halfCount() + store.edgeCount() + store.loopCount();
}

TEST(Modify, PointSets) {
  Solid solid;
  solid.SetHistoryMode(true);
  solid.pushPoint({5, 5, 5});
  const zm_Vector points[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  ASSERT_TRUE(solid.makePointSet(3, points));
  EXPECT_EQ(solid.store.vertexCount(), 3);
  EXPECT_EQ(solid.vertexById(2)->getPos(), zm_Vector(1, 0, 0));
  // The push before the clear is no longer in the history.
  EXPECT_EQ(solid.getHistory().commandCount(), 3);
  // Pushing appends to the set: after ids 1 to 3 the new vertex gets 4.
  EXPECT_EQ(solid.pushPoint({3, 0, 0})->getID(), 4);
  ASSERT_TRUE(solid.makePointSet(std::vector<zm_Vector>{{7, 7, 7}}));
  EXPECT_EQ(solid.vertexById(1)->getPos(), zm_Vector(7, 7, 7));
  EXPECT_EQ(solid.store.vertexCount(), 1);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  zm_Modify detached(nullptr);
  EXPECT_FALSE(detached.makePointSet(3, points));
  EXPECT_EQ(detached.pushPoint({0, 0, 0}), nullptr);
}

TEST(Modify, LineSetsAndIndexMoves) {
  Solid solid;
  // Line i runs from pairs[2 i] to pairs[2 i + 1], which become vertices 2 i + 1 and 2 i + 2.
  const zm_Vector pairs[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  ASSERT_TRUE(solid.makeLineSet(2, pairs));
  EXPECT_EQ(solid.store.vertexCount(), 4);
  EXPECT_EQ(solid.store.edgeCount(), 2);
  EXPECT_EQ(solid.getEdgesBetween(solid.vertexById(3), solid.vertexById(4)).size(), 1u);
  EXPECT_TRUE(solid.changeLine(1, {5, 0, 0}, {6, 0, 0}));
  EXPECT_EQ(solid.vertexById(3)->getPos(), zm_Vector(5, 0, 0));
  EXPECT_EQ(solid.vertexById(4)->getPos(), zm_Vector(6, 0, 0));
  EXPECT_FALSE(solid.changeLine(2, {}, {}));
  EXPECT_FALSE(solid.changeLine(-1, {}, {}));
  // Doubling this index gives 4000000000, beyond a 32-bit int, so the range must be checked before
  // the vertex id is worked out.
  EXPECT_FALSE(solid.changeLine(2000000000, {}, {}));
  EXPECT_FALSE(solid.setFirstLinePoint(2, {9, 9, 9}));
  EXPECT_EQ(solid.vertexById(3)->getPos(), zm_Vector(5, 0, 0));
  EXPECT_TRUE(solid.setLinePoint(0, 2, {9, 9, 9}));  // vertex 3
  EXPECT_EQ(solid.vertexById(3)->getPos(), zm_Vector(9, 9, 9));
  // Index 1 reaches vertex 2 here, while changeLine(1) moves vertices 3 and 4: the two do not
  // count alike. The refusal of index 2 above comes although a vertex 3 exists.
  EXPECT_TRUE(solid.setFirstLinePoint(1, {8, 8, 8}));
  EXPECT_EQ(solid.vertexById(2)->getPos(), zm_Vector(8, 8, 8));
  // The last argument is the number the caller counts from, so the id is index - base + 1. Index 0
  // gives vertex 1 from base 0 but id 0 from base 1, which is refused, and index 4 from base 1 is
  // vertex 4.
  EXPECT_TRUE(solid.moveVertexByIndex(0, {1, 2, 3}, 0));
  EXPECT_EQ(solid.vertexById(1)->getPos(), zm_Vector(1, 2, 3));
  EXPECT_FALSE(solid.moveVertexByIndex(0, {1, 2, 3}, 1));
  EXPECT_TRUE(solid.moveVertexByIndex(4, 4.0, 5.0, 6.0, 1));
  EXPECT_EQ(solid.vertexById(4)->getPos(), zm_Vector(4, 5, 6));
  const double xyz[] = {7, 8, 9};
  EXPECT_TRUE(solid.moveVertexByIndex(1, xyz, 0));
  EXPECT_EQ(solid.vertexById(2)->getPos(), zm_Vector(7, 8, 9));
  // Subtracting the base 2 would pass the lowest 32-bit int, -2147483648, so a plain subtraction
  // could wrap round to some other index.
  EXPECT_FALSE(solid.moveVertexByIndex(-2147483647, xyz, 2));
  // The list form takes positions two by two and drops an odd last one.
  ASSERT_TRUE(solid.makeLineSet(std::vector<zm_Vector>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(solid.store.vertexCount(), 2);
  EXPECT_EQ(solid.store.edgeCount(), 1);
  // The input is checked before the store is cleared, so the line built above survives the null
  // pointer.
  EXPECT_FALSE(solid.makeLineSet(1, nullptr));
  EXPECT_EQ(solid.store.edgeCount(), 1);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(Modify, PushLineIsOneUndoStep) {
  Solid solid;
  solid.SetHistoryMode(true);
  solid.pushLine({0, 0, 0}, {1, 0, 0});
  // The marks separate the two lines. Without this one the Undo below would take back both.
  solid.SetHistoryMark();
  zm_Edge* edge = solid.pushLine({0, 1, 0}, {1, 1, 0});
  ASSERT_NE(edge, nullptr);
  solid.SetHistoryMark();
  // Each line records two vertices and one edge. Commands count from 0, so the second line is 3, 4
  // and 5, with the edge last because it needs both its ends.
  ASSERT_EQ(solid.getHistory().commandCount(), 6);
  EXPECT_EQ(solid.getHistory().GetCom(3).getCode(), ZM_HISTORY_MAKE_VERTEX);
  EXPECT_EQ(solid.getHistory().GetCom(4).getCode(), ZM_HISTORY_MAKE_VERTEX);
  EXPECT_EQ(solid.getHistory().GetCom(5).getCode(), ZM_HISTORY_MAKE_EDGE1);
  ASSERT_TRUE(solid.Undo());
  EXPECT_EQ(solid.store.vertexCount(), 2);
  EXPECT_EQ(solid.store.edgeCount(), 1);
  ASSERT_TRUE(solid.Redo());
  EXPECT_EQ(solid.store.edgeCount(), 2);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(Modify, Polygons) {
  Solid solid;
  const std::vector<zm_Vector> triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  zm_Loop* loop = solid.makePolygon(triangle, false);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(solid.store.vertexCount(), 3);
  EXPECT_EQ(solid.store.edgeCount(), 3);
  EXPECT_EQ(solid.store.loopCount(), 1);
  // The loop starts at the last vertex but one: 2, 3, 1 for three corners, and 4, 5, 1, 2, 3 for
  // the five in PushPolygonVertex.
  EXPECT_EQ(corners(solid, loop), (std::vector<int>{2, 3, 1}));
  // The points run counterclockwise seen from +z: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  EXPECT_EQ(*loop->getNormal(), zm_Vector(0, 0, 1));
  EXPECT_EQ(zm_CheckSolid(solid), "");

  // Open: a chain without loop, and null.
  EXPECT_EQ(solid.makePolygon(3, triangle.data(), true, true), nullptr);
  // Three and not six, as the last argument cleared the triangle first. An open chain of n points
  // has n - 1 edges. Null is its normal result, so a caller can't tell it from a refusal by the
  // return value.
  EXPECT_EQ(solid.store.vertexCount(), 3);
  EXPECT_EQ(solid.store.edgeCount(), 2);
  EXPECT_EQ(solid.store.loopCount(), 0);
  EXPECT_EQ(zm_CheckSolid(solid), "");

  // Two points change nothing.
  EXPECT_EQ(solid.makePolygon(2, triangle.data(), false, true), nullptr);
  // Clearing was asked for here as well, yet the chain stays: the number of points is checked
  // first.
  EXPECT_EQ(solid.store.edgeCount(), 2);
  EXPECT_EQ(solid.makePolygon(3, nullptr, false), nullptr);

  // Without clear, the polygon joins what is there.
  ASSERT_NE(solid.makePolygon(3, triangle.data(), false), nullptr);
  // Three vertices of the open chain and three new ones. Points at equal positions are not merged.
  EXPECT_EQ(solid.store.vertexCount(), 6);
  EXPECT_EQ(solid.store.loopCount(), 1);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(Modify, PolygonStepsUndo) {
  Solid solid;
  solid.SetHistoryMode(true);
  solid.MakeVertex({9, 9, 9});
  const std::vector<zm_Vector> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  ASSERT_NE(solid.makePolygon(square, false, true), nullptr);
  // Cleared first: the earlier vertex is gone from the history too.
  ASSERT_EQ(solid.getHistory().commandCount(), 4 + 4 + 1);
  EXPECT_EQ(solid.getHistory().GetCom(8).getCode(), ZM_HISTORY_SET_LOOP);
  // The test sets no mark, and one Undo takes back all nine commands.
  ASSERT_TRUE(solid.Undo());
  EXPECT_EQ(elementCount(solid.store), 0);
  ASSERT_TRUE(solid.Redo());
  EXPECT_EQ(solid.store.loopCount(), 1);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(Modify, PushPolygonVertex) {
  Solid solid;
  solid.pushPolygonVertex({0, 0, 0}, true);
  solid.pushPolygonVertex({1, 0, 0}, true);
  // The first push makes a lone vertex. From the second on, each adds an edge from the newest
  // vertex, so four pushes give three edges.
  EXPECT_EQ(solid.store.edgeCount(), 1);
  solid.pushPolygonVertex({1, 1, 0}, true);
  solid.pushPolygonVertex({0, 1, 0}, true);
  EXPECT_EQ(solid.store.vertexCount(), 4);
  EXPECT_EQ(solid.store.edgeCount(), 3);
  EXPECT_EQ(solid.getEdgeCountOnV(solid.vertexById(4)), 1);
  EXPECT_EQ(zm_CheckSolid(solid), "");

  // Closed: built again with all points, ids from 1.
  solid.SetHistoryMode(true);
  solid.MakeVertex({5, 5, 5});
  // Leaves a gap in the chain and freed ids behind. The closed push must still give five corners
  // in order, so it has to work from the vertices and not from the remaining edges.
  solid.deleteEdge(solid.edgeById(3));
  solid.DeleteVertex(solid.vertexById(5));
  solid.pushPolygonVertex({0, 2, 0}, false);
  EXPECT_EQ(solid.store.vertexCount(), 5);
  EXPECT_EQ(solid.store.edgeCount(), 5);
  ASSERT_EQ(solid.store.loopCount(), 1);
  EXPECT_EQ(corners(solid, solid.loopById(1)), (std::vector<int>{4, 5, 1, 2, 3}));
  // Five vertices, five edges and one loop. The commands for the vertex made and the two deletions
  // above went with the clear.
  EXPECT_EQ(solid.getHistory().commandCount(), 5 + 5 + 1);
  EXPECT_EQ(zm_CheckSolid(solid), "");

  // Open on a closed polygon: the newest vertex has two edges.
  solid.pushPolygonVertex({3, 3, 3}, true);
  EXPECT_EQ(solid.store.vertexCount(), 5);
}

TEST(Modify, PushPolygonVertexNeedsTheNewestEdgeAtTheNewestVertex) {
  Solid solid;
  zm_Vertex* v1 = solid.MakeVertex({0, 0, 0});
  zm_Vertex* v2 = solid.MakeVertex({1, 0, 0});
  zm_Vertex* v3 = solid.MakeVertex({2, 0, 0});
  zm_Vertex* v4 = solid.MakeVertex({3, 0, 0});
  solid.MakeEdge1(v3, v4);
  // Vertex 4 has one edge and would pass as the end of a chain by its edge count alone. What stops
  // the push is that the newest edge does not touch it.
  solid.MakeEdge1(v1, v2);  // the newest edge, away from vertex 4
  solid.pushPolygonVertex({4, 0, 0}, true);
  EXPECT_EQ(solid.store.vertexCount(), 4);
  EXPECT_EQ(solid.store.edgeCount(), 2);
  zm_Modify detached(nullptr);
  detached.pushPolygonVertex({0, 0, 0}, true);
  // Three points are enough for a polygon, so null here can be put down to the missing database.
  EXPECT_EQ(detached.makePolygon(std::vector<zm_Vector>(3), false), nullptr);
}

}  // namespace
