// The values an element holds besides its links go into the history's kept
// values and back onto an element made again under the id, every one of
// them, kind by kind.
#include "kernel/solid/zm_ElementValues.h"

#include <gtest/gtest.h>

#include <tuple>

#include "kernel/shapes/zm_Curve.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

// Needed only for its address: the test checks that the same pointer comes back and never
// evaluates the curve.
struct StraightLine : zm_Curve {
  zm_Vector getPosition(double t) const override { return zm_Vector(t, 0, 0); }
  zm_Vector getDerivative(double) const override { return zm_Vector(1, 0, 0); }
};

// Puts the values that restore should carry over into one tuple, so that a single comparison
// covers them. The position is not among them, so this test says nothing about it.
auto valuesOf(const zm_Vertex& v) {
  return std::make_tuple(v.getMaterialID(), v.getMaterialMode(), v.getDrawSize());
}
auto valuesOf(const zm_Edge& e) {
  return std::make_tuple(e.getMaterialID(), e.getMaterialMode(), e.getDrawWidth(), e.getCurve());
}
auto valuesOf(const zm_Loop& l) {
  return std::make_tuple(l.getMaterialID(), l.getMaterialMode(), l.getShell(), l.getTag(),
                         l.getNoDrawFlag(), l.getTessEnabled());
}

TEST(ElementValues, KeptAndRestoredKindByKind) {
  // Declared before the store, so it is destroyed after it and outlives the edges that point at
  // it.
  StraightLine curve;
  zm_DataBase store;
  const zm_TestBody body = zm_AddTetrahedron(store);

  zm_Vertex& vertex = *body.vertices[0];
  vertex.setMaterialID(5);
  vertex.setMaterialMode(2);
  vertex.setDrawSize(3.5);
  const zm_ElementValues vertexValues = zm_ElementValues::of(vertex);
  EXPECT_EQ(vertexValues.kind, ZM_ELEMENT_VERTEX);
  EXPECT_EQ(vertexValues.id, vertex.getID());
  EXPECT_EQ(vertexValues.materialId, 5);
  EXPECT_EQ(vertexValues.materialMode, 2);
  EXPECT_EQ(vertexValues.size, 3.5);
  zm_Vertex& otherVertex = *body.vertices[1];
  // If the two were equal already, the comparison after restore would prove nothing.
  ASSERT_NE(valuesOf(otherVertex), valuesOf(vertex));
  vertexValues.restore(otherVertex);
  EXPECT_EQ(valuesOf(otherVertex), valuesOf(vertex));

  zm_Edge& edge = *body.edges[0];
  edge.setMaterialID(6);
  edge.setMaterialMode(0);
  edge.setDrawWidth(4.5);
  edge.setCurve(&curve);
  const zm_ElementValues edgeValues = zm_ElementValues::of(edge);
  EXPECT_EQ(edgeValues.kind, ZM_ELEMENT_EDGE);
  EXPECT_EQ(edgeValues.size, 4.5);
  EXPECT_EQ(edgeValues.curve, &curve);
  zm_Edge& otherEdge = *body.edges[1];
  ASSERT_NE(valuesOf(otherEdge), valuesOf(edge));
  edgeValues.restore(otherEdge);
  EXPECT_EQ(valuesOf(otherEdge), valuesOf(edge));

  zm_Loop& loop = *body.loops[0];
  loop.setMaterialID(7);
  loop.setMaterialMode(3);
  loop.setTag(77);
  loop.setNoDrawFlag(1);
  loop.setTessEnabled(2);
  const zm_ElementValues loopValues = zm_ElementValues::of(loop);
  EXPECT_EQ(loopValues.kind, ZM_ELEMENT_LOOP);
  EXPECT_EQ(loopValues.shell, body.shell);
  EXPECT_EQ(loopValues.tag, 77);
  EXPECT_EQ(loopValues.noDraw, 1);
  EXPECT_EQ(loopValues.tessEnabled, 2);
  zm_Loop& otherLoop = *body.loops[1];
  // Takes the shell away so that restore, called with true, has to put it back; left in place, the
  // shell could pass the comparison without having been written.
  otherLoop.setShell(nullptr);
  ASSERT_NE(valuesOf(otherLoop), valuesOf(loop));
  loopValues.restore(otherLoop, true);
  EXPECT_EQ(valuesOf(otherLoop), valuesOf(loop));
  // A shell erased meanwhile does not come back.
  zm_Loop& thirdLoop = *body.loops[2];
  // With false the loop ends up without a shell, although the kept values name one. Setting the
  // shell by hand afterwards makes the tuples comparable again and shows that the other five
  // values did arrive.
  loopValues.restore(thirdLoop, false);
  EXPECT_EQ(thirdLoop.getShell(), nullptr);
  thirdLoop.setShell(body.shell);
  EXPECT_EQ(valuesOf(thirdLoop), valuesOf(loop));
}

}  // namespace
