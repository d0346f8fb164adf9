// Pick names of the point, line and face drawing: id * 3 + k, decoded by
// the renderer into the element's id and kind.
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_Point.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/solid/zm_Vertex.h"
#include "shape_fixture.h"

namespace {

class ShapePick : public ShapeDrawing {
 protected:
  CheckedModel& pickable(zm_Shape* shape, int drawMode) {
    CheckedModel& model = add(shape);
    model.setDrawMode(drawMode);
    model.setPickMode(true);
    return model;
  }

  static bool has(const zm_PickResult& result, int id, zm_ObjectType type) {
    for (int i = 0; i < result.getSize(); ++i)
      if (result.getID(i) == id && result.getType(i) == type) return true;
    return false;
  }
};

// The square (-9.5, -9.5) to (10.5, 10.5) through pixel centres, in two
// triangles (0, 1, 2) and (0, 2, 3).
const zm_Vector corners[4] = {{-9.5, -9.5, 0}, {10.5, -9.5, 0}, {10.5, 10.5, 0}, {-9.5, 10.5, 0}};
const int faces[6] = {0, 1, 2, 0, 2, 3};

TEST_F(ShapePick, SolidVerticesEdgesAndLoops) {
  zm_Solid solid;
  ASSERT_TRUE(solid.buildFromArrays(2, 3, faces, 4, corners, 0));
  pickable(&solid, ZM_DRAW_FACES | ZM_DRAW_POINTS | ZM_DRAW_LINES);
  frame();
  // The corner pixel of vertex 2 (10.5, -9.5).
  zm_Vertex* corner = solid.vertexById(2);
  ASSERT_NE(corner, nullptr);
  ASSERT_EQ(corner->getPos().x, 10.5);
  zm_PickResult result = pickAt(10, -10);
  EXPECT_TRUE(has(result, 2, ZM_VERTEX));
  // The bottom edge's middle: the edge from vertex 1 to vertex 2 and loop 1.
  result = pickAt(0, -10);
  int bottom = -1;
  for (zm_Edge* e = solid.nextEdge(nullptr); e; e = solid.nextEdge(e)) {
    double y0 = e->getLH()->getV()->getPos().y, y1 = e->getRH()->getV()->getPos().y;
    if (y0 == -9.5 && y1 == -9.5) bottom = e->getID();
  }
  ASSERT_GT(bottom, 0);
  EXPECT_TRUE(has(result, bottom, ZM_EDGE));
  EXPECT_TRUE(has(result, 1, ZM_LOOP));
  EXPECT_FALSE(has(result, 2, ZM_LOOP));
  result = pickAt(-5, 5);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_TRUE(has(result, 2, ZM_LOOP));
}

TEST_F(ShapePick, FaceSetVerticesEdgePairsAndFaces) {
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromArrays(2, 3, faces, 4, corners, 0));
  pickable(&set, ZM_DRAW_FACES | ZM_DRAW_POINTS | ZM_DRAW_LINES);
  frame();
  // Pair i of the edge list is named i * 3 + 1; find the bottom pair (0, 1).
  const std::vector<int>& edges = set.getEdges();
  int bottom = -1;
  for (std::size_t i = 0; i + 1 < edges.size(); i += 2)
    if (edges[i] == 0 && edges[i + 1] == 1) bottom = int(i / 2);
  ASSERT_GE(bottom, 0);
  zm_PickResult result = pickAt(0, -10);
  EXPECT_TRUE(has(result, bottom, ZM_EDGE));
  EXPECT_TRUE(has(result, 0, ZM_LOOP));
  result = pickAt(-10, 10);
  EXPECT_TRUE(has(result, 3, ZM_VERTEX));
  result = pickAt(-5, 5);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_TRUE(has(result, 1, ZM_LOOP));
}

TEST_F(ShapePick, PointSetPointsByIdAndOnlyDrawnOnes) {
  std::vector<zm_Vector> places{{-9.5, 0.5, 0}, {0.5, 0.5, 0}, {10.5, 0.5, 0}};
  zm_Point points(&places);
  pickable(&points, ZM_DRAW_POINTS);
  frame();
  zm_PickResult result = pickAt(10, 0);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_TRUE(has(result, 2, ZM_VERTEX));
  points.setDrawMode(1, false);
  EXPECT_EQ(pickAt(0, 0).getSize(), 0);
}

}  // namespace
