/*
 * Builds box, disc, sphere, prism and cone, then resizes or rebuilds them, and compares vertex
 * positions and element counts with values worked out by hand. Vertices are looked up by id, so
 * the order in which a builder numbers them is part of what is tested. A test runs several
 * builders in turn on one Solid, each replacing the shape before it. The setters take their shape
 * from the vertices in the store, so they depend on the builder that ran last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/solid/zm_Modify.h"
#include "kernel/solid/zm_SolidChecker_support.h"

namespace {

// Bases are constructed before members, so zm_Modify receives the address of a store whose own
// constructor has not run yet.
struct Solid : zm_Modify {
  Solid() : zm_Modify(&store) {}
  zm_DataBase store;
};

// ASSERT_NE leaves this helper and not the test that called it, so the id is printed with each
// failure to tell the calls apart.
void expectAt(const Solid& solid, int32_t id, double x, double y, double z) {
  const zm_Vertex* v = solid.vertexById(id);
  ASSERT_NE(v, nullptr) << id;
  EXPECT_NEAR(v->getPos().x, x, 1e-12) << id;
  EXPECT_NEAR(v->getPos().y, y, 1e-12) << id;
  EXPECT_NEAR(v->getPos().z, z, 1e-12) << id;
}

// Sound, with every face normal pointing away from the centre of the
// vertices (all primitives but the flat circle are convex around it).
void expectOutward(Solid& solid) {
  EXPECT_EQ(zm_CheckSolid(solid), "");
  zm_Vector centre(0, 0, 0);
  for (const zm_Vertex* v = solid.nextVertex(nullptr); v; v = solid.nextVertex(v)) {
    centre = centre + v->getPos();
  }
  // The mean of the vertices lies inside a convex solid, which is what makes the sign test below
  // valid. An empty solid would divide by zero here.
  centre = centre * (1.0 / solid.vertexCount());
  for (zm_Loop* l = solid.nextLoop(nullptr); l; l = solid.nextLoop(l)) {
    const zm_Vector* normal = l->getNormal();
    ASSERT_NE(normal, nullptr);
    // One corner is enough: for a flat face the product with the normal is the same at each of its
    // points. For the top of a 2 x 4 x 6 box it is (0, 0, 1) * (1, 2, 3) = 3.
    const zm_Vector toFace = l->getOneH()->getV()->getPos() - centre;
    EXPECT_GT((*normal) * toFace, 0.0) << "loop " << l->getID();
  }
}

// Counts come in the order of nextLoop, so comparing the vectors also fixes the order in which a
// builder makes its faces.
std::vector<int> cornerCounts(const Solid& solid) {
  std::vector<int> counts;
  for (const zm_Loop* l = solid.nextLoop(nullptr); l; l = solid.nextLoop(l)) {
    counts.push_back(solid.getVertexCountOnL(l));
  }
  return counts;
}

bool allFinite(const Solid& solid) {
  for (const zm_Vertex* v = solid.nextVertex(nullptr); v; v = solid.nextVertex(v)) {
    const zm_Vector p = v->getPos();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

}  // namespace

TEST(Primitives, BoxCornersAndFaces) {
  Solid solid;
  solid.makeBox(2, 4, 6);
  // Corners lie at half the sizes, here 1, 2 and 3. Ids 1 to 4 are the corners at +z and 5 to 8
  // those at -z.
  expectAt(solid, 1, 1, 2, 3);
  expectAt(solid, 4, -1, -2, 3);
  expectAt(solid, 8, -1, -2, -3);
  EXPECT_EQ(solid.vertexCount(), 8);
  EXPECT_EQ(solid.edgeCount(), 12);
  EXPECT_EQ(solid.loopCount(), 6);
  expectOutward(solid);
}

TEST(Primitives, CircleIsADiscFacingUp) {
  Solid solid;
  solid.makeCircle(1, 2);
  // Division n gives 4 n rim vertices around a centre and one triangle for each: 4 + 1 vertices
  // and 4 faces. Vertex 1 is the centre, and the rim starts at 2 on the x axis in steps of 90 / n
  // degrees.
  EXPECT_EQ(solid.vertexCount(), 5);
  EXPECT_EQ(solid.loopCount(), 4);
  expectAt(solid, 2, 2, 0, 0);
  expectAt(solid, 3, 0, 2, 0);
  expectAt(solid, 4, -2, 0, 0);
  expectAt(solid, 5, 0, -2, 0);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  for (zm_Loop* l = solid.nextLoop(nullptr); l; l = solid.nextLoop(l)) {
    EXPECT_NEAR(l->getNormal()->z, 1.0, 1e-12);
  }
}

TEST(Primitives, SphereRingsCapsAndBands) {
  Solid solid;
  solid.makeSphere(2, 3);
  // Division n gives 2 n - 1 rings of 4 n vertices and two poles on the y axis: 3 * 8 + 2 = 26.
  // The faces are 2 * 8 cap triangles and 2 * 8 quads between the rings, 32 in all.
  EXPECT_EQ(solid.vertexCount(), 26);
  EXPECT_EQ(solid.loopCount(), 32);
  expectAt(solid, 1, 0, 3, 0);
  expectAt(solid, 26, 0, -3, 0);
  expectAt(solid, 2, 3 * std::sin(M_PI / 4), 3 * std::cos(M_PI / 4), 0);
  // Both caps come before the bands: 16 threes, then resize appends 16 fours and leaves the threes
  // as they are.
  std::vector<int> expected(16, 3);
  expected.resize(32, 4);
  EXPECT_EQ(cornerCounts(solid), expected);
  expectOutward(solid);
  solid.makeSphere(1, 1);
  EXPECT_EQ(solid.vertexCount(), 6);
  EXPECT_EQ(solid.loopCount(), 8);
  expectOutward(solid);
}

TEST(Primitives, PrismAndCone) {
  Solid solid;
  solid.makePrism(3, 1, 1, 2);
  // Each end has a centre and n rim vertices, 2 * (3 + 1) = 8. The 12 faces are 3 triangles at
  // each end and 2 for each of the 3 sides. Vertex n + 2 is the centre of the end at z = -height,
  // and its rim follows.
  EXPECT_EQ(solid.vertexCount(), 8);
  EXPECT_EQ(solid.loopCount(), 12);
  expectAt(solid, 5, 0, 0, -2);
  expectAt(solid, 6, 1, 0, -2);
  expectOutward(solid);
  solid.makePrism(6, 0.5, 2, 1);  // a frustum
  expectAt(solid, 8, 0, 0, -1);
  // The second argument is the radius at z = -height, the third the one at z = 0.
  expectAt(solid, 9, 0.5, 0, -1);
  expectOutward(solid);
  solid.makeCone(3, 1, 2);
  // Vertex 2 is the apex at z = -height and the rim starts at 3, so a cone has n + 2 vertices and
  // 2 n faces.
  EXPECT_EQ(solid.vertexCount(), 5);
  EXPECT_EQ(solid.loopCount(), 6);
  expectAt(solid, 2, 0, 0, -2);
  expectAt(solid, 3, 1, 0, 0);
  expectOutward(solid);
}

TEST(Primitives, BuildersClearTheHistoryAndRefuseDivisionsBelowOne) {
  Solid solid;
  solid.SetHistoryMode(true);
  solid.MakeVertex(zm_Vector(1, 1, 1));
  solid.makeCone(4, 1, 1);
  // Zero shows two things: the MakeVertex above was dropped, and the building itself was not
  // recorded, although recording stays on.
  EXPECT_EQ(solid.getHistory().commandCount(), 0);
  EXPECT_TRUE(solid.GetHistoryMode());
  for (const auto& build : std::vector<std::function<void()>>{
           [&] { solid.makeCircle(0, 1); }, [&] { solid.makeSphere(-1, 1); },
           [&] { solid.makePrism(0, 1, 1, 1); }, [&] { solid.makeCone(-5, 1, 1); },
           [&] { solid.setSphereDivide(0); }}) {
    build();
    // Six is the cone of division 4 built above. A refused call must leave it standing, so the
    // division has to be checked before the store is cleared.
    EXPECT_EQ(solid.vertexCount(), 6);
  }
}

TEST(Primitives, RebuildingWithAnotherDivision) {
  Solid solid;
  solid.makeCircle(2, 3);
  const zm_Loop* before = solid.loopById(1);
  solid.SetHistoryMode(true);
  solid.MoveVertex(solid.vertexById(1), zm_Vector(0, 0, 1));
  solid.setCircleDivide(2);  // the division it has: nothing happens
  // The one command is the MoveVertex. A rebuild would have cleared it.
  EXPECT_EQ(solid.getHistory().commandCount(), 1);
  EXPECT_EQ(solid.loopById(1), before);
  solid.setCircleDivide(3);
  EXPECT_EQ(solid.loopCount(), 12);
  // No radius is passed to setCircleDivide, so the 3 has to be read back from the old vertices.
  expectAt(solid, 2, 3, 0, 0);
  solid.makeSphere(1, 2);
  solid.setSphereDivide(2);
  EXPECT_EQ(solid.vertexCount(), 26);
  expectAt(solid, 1, 0, 2, 0);
  solid.makePrism(3, 1, 2, 5);
  solid.setPrismHeight(7);
  solid.setPrismDivide(5);
  // 2 * 5 + 2 = 12 vertices. Height 7 and the two different radii, 1 and 2, must each survive the
  // rebuild on their own end.
  EXPECT_EQ(solid.vertexCount(), 12);
  expectAt(solid, 7, 0, 0, -7);
  expectAt(solid, 8, 1, 0, -7);
  expectAt(solid, 2, 2, 0, 0);
  // Six vertices, as a prism of division 2 would have: not rebuilt.
  solid.makePointSet({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, -1}, {-1, 0, -1}});
  solid.setPrismDivide(4);
  EXPECT_EQ(solid.vertexCount(), 6);
  solid.makeCone(3, 2, 4);
  solid.setConeDivide(8);
  EXPECT_EQ(solid.vertexCount(), 10);
  expectAt(solid, 3, 2, 0, 0);
  expectAt(solid, 2, 0, 0, -4);
}

TEST(Resize, BoxSizesAndScales) {
  Solid solid;
  solid.makeBox(1, 2, 4);
  solid.SetHistoryMode(true);
  solid.setBoxSize(2, 2, 2);
  // One move is recorded for each of the 8 vertices.
  EXPECT_EQ(solid.getHistory().commandCount(), 8);
  expectAt(solid, 1, 1, 1, 1);
  expectAt(solid, 8, -1, -1, -1);
  solid.setBoxScale(3, 5);  // no such axis: every vertex onto itself
  EXPECT_EQ(solid.getHistory().commandCount(), 16);
  expectAt(solid, 1, 1, 1, 1);
  // In the two-argument forms the value comes first and the axis second (0 is x, 2 is z): size 6
  // along z puts vertex 1 at z = 3.
  solid.setBoxSize(6, 2);
  expectAt(solid, 1, 1, 1, 3);
  solid.setBoxScale(2, 0);
  expectAt(solid, 2, -2, 1, 3);
  // Scales act on the current position: (2, 1, 3) times (1, 2, 3) is (2, 2, 9).
  solid.setBoxScale(1, 2, 3);
  expectAt(solid, 1, 2, 2, 9);
  solid.setBoxScale(0.5);
  expectAt(solid, 1, 1, 1, 4.5);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // Anything but 8 vertices and 6 loops is left alone.
  solid.makeCone(6, 1, 1);
  // A cone of division 6 also has 8 vertices but 12 loops, so the vertex count alone would let it
  // through. The position is copied so that the later comparison is not with the moved vertex
  // itself.
  const zm_Vector apex = solid.vertexById(2)->getPos();
  solid.setBoxScale(2);
  EXPECT_EQ(solid.vertexById(2)->getPos().z, apex.z);
}

TEST(Resize, CircleSphereAndUndo) {
  Solid solid;
  solid.makeCircle(2, 1.5);
  solid.setCircleRadius(3);
  expectAt(solid, 1, 0, 0, 0);
  expectAt(solid, 2, 3, 0, 0);
  // Division 2 steps by 45 degrees, so vertex 4 is the quarter turn.
  expectAt(solid, 4, 0, 3, 0);
  solid.setCircleScale(2);
  expectAt(solid, 2, 6, 0, 0);
  solid.makeSphere(2, 1);
  solid.SetHistoryMode(true);
  solid.setSphereRadius(4);
  // The mark closes the step, so that a single Undo takes back the moves of all the vertices
  // together.
  solid.SetHistoryMark();
  expectAt(solid, 26, 0, -4, 0);
  ASSERT_TRUE(solid.Undo());
  expectAt(solid, 26, 0, -1, 0);
  solid.setSphereScale(2);
  expectAt(solid, 1, 0, 2, 0);
}

TEST(Resize, PrismAndCone) {
  Solid solid;
  solid.makePrism(4, 1, 2, 3);
  solid.setPrismTopRadius(5);
  // The "top" of a prism is its end at z = -height, vertices 6 to 10 for division 4. The "bottom"
  // is the end at z = 0, with its rim at 2 to 5.
  expectAt(solid, 7, 5, 0, -3);
  expectAt(solid, 8, 0, 5, -3);
  solid.setPrismBottomRadius(6);
  expectAt(solid, 3, 0, 6, 0);
  solid.setPrismHeight(9);
  expectAt(solid, 6, 0, 0, -9);
  expectAt(solid, 10, 0, -5, -9);
  expectOutward(solid);
  solid.makeCone(4, 1, 2);
  solid.SetHistoryMode(true);
  solid.setConeHeight(5);
  // Height moves the apex alone, hence a single command.
  EXPECT_EQ(solid.getHistory().commandCount(), 1);
  expectAt(solid, 2, 0, 0, -5);
  solid.setConeRadius(3);
  expectAt(solid, 4, 0, 3, 0);
  // Without the vertices they read, they do nothing and record nothing.
  Solid empty;
  empty.SetHistoryMode(true);
  empty.MakeVertex(zm_Vector(1, 2, 3));
  // Switching recording off and on again empties the history, so the zero below counts the setters
  // alone. Vertex 1 exists, but a cone's apex would be vertex 2.
  empty.SetHistoryMode(false);
  empty.SetHistoryMode(true);
  empty.setConeHeight(4);
  empty.setConeRadius(4);
  empty.setPrismHeight(4);
  empty.setPrismTopRadius(4);
  empty.setPrismBottomRadius(4);
  EXPECT_EQ(empty.getHistory().commandCount(), 0);
  expectAt(empty, 1, 1, 2, 3);
}

TEST(Resize, SizeZeroGivesFiniteCoordinates) {
  Solid solid;
  solid.makeBox(0, 0, 0);
  solid.setBoxSize(2, 4, 6);
  EXPECT_TRUE(allFinite(solid));
  // With all corners at the origin a ratio of new to old size would divide by zero, so the signs
  // have to come from the vertex ids: vertex 7 is (+, -, -).
  expectAt(solid, 1, 1, 2, 3);
  expectAt(solid, 7, 1, -2, -3);
  solid.makeBox(2, 0, 2);
  solid.setBoxSize(8, 1);
  expectAt(solid, 3, 1, -4, 1);
  solid.makeCircle(2, 0);
  solid.setCircleRadius(2);
  EXPECT_TRUE(allFinite(solid));
  // Vertex 3 stands at 45 degrees: 2 * cos 45 = sqrt(2).
  expectAt(solid, 3, std::sqrt(2.0), std::sqrt(2.0), 0);
  solid.makeSphere(2, 0);
  solid.setSphereRadius(2);
  EXPECT_TRUE(allFinite(solid));
  Solid reference;
  reference.makeSphere(2, 2);
  // Growing from radius 0 must end in the same store as building at radius 2, not merely in finite
  // numbers.
  EXPECT_TRUE(solid.getDataBase()->compare(*reference.getDataBase()));
  solid.makePrism(3, 0, 0, 0);
  solid.setPrismTopRadius(1);
  solid.setPrismHeight(1);
  EXPECT_TRUE(allFinite(solid));
  // Infinite and NaN arguments, given while the store holds the prism, must not reach its
  // coordinates.
  solid.setBoxScale(INFINITY);
  solid.setSphereScale(NAN);
  solid.setCircleRadius(INFINITY);
  EXPECT_TRUE(allFinite(solid));
}
