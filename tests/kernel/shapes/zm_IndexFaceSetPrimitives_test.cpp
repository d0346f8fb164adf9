/*
 * Builds the ready-made shapes, a box, circle, sphere, prism and cone, and checks where their
 * vertices lie and how their faces are numbered. The resizers and division changers find vertices
 * by their place in that numbering, so the layout tests fix what the other tests depend on. Solid
 * shapes also pass a shared check that they are closed and that their normals point outward.
 * Shapes with the wrong layout, divisions out of range and empty sets must be left as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

constexpr double pi = 3.141592653589793;

std::vector<std::vector<int>> allFaces(const zm_IndexFaceSet& set) {
  std::vector<std::vector<int>> faces;
  for (int f = 0; f < set.getFaceSize(); ++f) faces.push_back(set.getFaceIndices(f));
  return faces;
}

// Averages the corners. The face must exist: an index out of range yields no corners and a
// division by zero.
zm_Vector faceCentre(const zm_IndexFaceSet& set, int face) {
  zm_Vector sum;
  const std::vector<int> corners = set.getFaceIndices(face);
  for (int v : corners) sum += set.getPosition(v);
  return sum / static_cast<double>(corners.size());
}

// A closed surface around `inside`: every face normal points away from it,
// every side is shared by two faces (Euler: V - E + F = 2).
void expectClosedAndOutward(zm_IndexFaceSet& set, const zm_Vector& inside) {
  // Called twice on purpose: on a set without normals the first call makes the face normals only
  // and the second adds the vertex normals.
  set.updateNormals();
  set.updateNormals();
  for (int f = 0; f < set.getFaceSize(); ++f) {
    // The product of two vectors is their dot product, positive when the normal leans away from
    // the inner point. A zero normal gives 0 and fails as well. The point must lie strictly inside
    // the shape.
    EXPECT_GT(set.getFaceNormal(f) * (faceCentre(set, f) - inside), 0.0) << "face " << f;
  }
  for (int v = 0; v < set.getVertexSize(); ++v) {
    EXPECT_GT(set.getVertexNormal(v) * (set.getPosition(v) - inside), 0.0) << "vertex " << v;
  }
  // For the box this is 8 - 12 + 6. A side that two faces do not share by the same vertices would
  // count as extra edges and upset the sum.
  EXPECT_EQ(set.getVertexSize() - set.getEdgeSize() + set.getFaceSize(), 2);
}

// Whether every coordinate of every vertex is a number.
bool allFinite(const zm_IndexFaceSet& set) {
  for (int v = 0; v < set.getVertexSize(); ++v) {
    const zm_Vector p = set.getPosition(v);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

}  // namespace

// Sizes are full lengths, so 2, 4, 6 puts the corners at 1, 2, 3 from the centre. The bits of a
// vertex number choose the negative sides, x lowest: vertex 5 is binary 101, so x and z are
// negative.
TEST(zm_IndexFaceSetPrimitives, BoxLayout) {
  zm_IndexFaceSet box;
  box.makeBox(2, 4, 6);
  EXPECT_EQ(box.getFaceType(), zm_IndexFaceSet::quads);
  const zm_Vector corners[8] = {{1, 2, 3},  {-1, 2, 3},  {1, -2, 3},  {-1, -2, 3},
                                {1, 2, -3}, {-1, 2, -3}, {1, -2, -3}, {-1, -2, -3}};
  ASSERT_EQ(box.getVertexSize(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(box.getPosition(i), corners[i]) << i;
  EXPECT_EQ(
      allFaces(box),
      (std::vector<std::vector<int>>{
          {0, 1, 3, 2}, {4, 6, 7, 5}, {2, 6, 4, 0}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}}));
  EXPECT_EQ(box.getEdgeSize(), 12);
  // makeBox leaves the normals to the first refresh, whereas makeCircle and makeSphere have them
  // ready at once.
  EXPECT_TRUE(box.getFaceNormals().empty());
  expectClosedAndOutward(box, zm_Vector());
}

TEST(zm_IndexFaceSetPrimitives, BoxResizers) {
  struct Case {
    const char* what;
    void (*resize)(zm_IndexFaceSet&);
    zm_Vector vertex0;
  };
  // With two arguments the second picks the axis, 0 to 2 for x to z, so setBoxSize(10, 1) makes y
  // run from -5 to 5. Axis 3 does not exist and changes nothing. A scale of -1 is accepted and
  // mirrors the box.
  for (const Case& c : {
           Case{"size xyz", [](zm_IndexFaceSet& s) { s.setBoxSize(4, 6, 8); }, {2, 3, 4}},
           Case{"size y", [](zm_IndexFaceSet& s) { s.setBoxSize(10, 1); }, {1, 5, 3}},
           Case{"size bad axis", [](zm_IndexFaceSet& s) { s.setBoxSize(10, 3); }, {1, 2, 3}},
           Case{"scale z", [](zm_IndexFaceSet& s) { s.setBoxScale(2, 2); }, {1, 2, 6}},
           Case{"scale xyz", [](zm_IndexFaceSet& s) { s.setBoxScale(2, 3, 0.5); }, {2, 6, 1.5}},
           Case{"scale", [](zm_IndexFaceSet& s) { s.setBoxScale(-1); }, {-1, -2, -3}},
       }) {
    zm_IndexFaceSet box;
    box.makeBox(2, 4, 6);
    c.resize(box);
    EXPECT_EQ(box.getPosition(0), c.vertex0) << c.what;
    // Vertex 7 is opposite vertex 0, so this catches a resize that moved one side only.
    EXPECT_EQ(box.getPosition(7), -c.vertex0) << c.what;
  }
}

TEST(zm_IndexFaceSetPrimitives, BoxResizersLeaveOtherShapesAlone) {
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.setSize(5, 4, 8));  // 8 vertices but 5 faces
  set.setBoxSize(3, 3, 3);
  set.setBoxScale(2);
  EXPECT_EQ(set.getPosition(0), zm_Vector());
  // All vertices sit at the origin, where scaling would not show. The empty list proves that none
  // was written.
  EXPECT_TRUE(set.getModifiedVertices().empty());
}

// The first argument divides a quarter turn: there are 4 * division rim vertices, starting at
// angle 0, after the centre at index 0. Division 3 gives 12 + 1 = 13 vertices in steps of 30
// degrees, and the last face wraps from 12 back to 1.
TEST(zm_IndexFaceSetPrimitives, CircleLayout) {
  zm_IndexFaceSet circle;
  circle.makeCircle(1, 2);
  ASSERT_EQ(circle.getVertexSize(), 5);
  EXPECT_EQ(allFaces(circle),
            (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}));
  EXPECT_EQ(circle.getPosition(0), zm_Vector());
  EXPECT_EQ(circle.getPosition(2), zm_Vector(0, 2, 0));
  EXPECT_EQ(circle.getPosition(3), zm_Vector(-2, 0, 0));
  circle.makeCircle(3, 1);
  ASSERT_EQ(circle.getVertexSize(), 13);
  EXPECT_EQ(circle.getFaceSize(), 12);
  EXPECT_EQ(circle.getPosition(2), zm_Vector(std::cos(pi / 6), std::sin(pi / 6), 0));
  EXPECT_EQ(circle.getFaceIndices(11), (std::vector<int>{0, 12, 1}));
  for (int f = 0; f < 12; ++f) EXPECT_EQ(circle.getFaceNormal(f), zm_Vector(0, 0, 1));
}

// The poles lie on the y axis. Between them are 2 * division - 1 rings of 4 * division vertices,
// each running from +x towards +z. Division 2 gives 3 * 8 + 2 = 26 vertices, and 16 cap triangles
// plus two bands of 16 make 48 faces.
TEST(zm_IndexFaceSetPrimitives, SphereLayout) {
  zm_IndexFaceSet sphere;
  sphere.makeSphere(1, 2);  // an octahedron
  ASSERT_EQ(sphere.getVertexSize(), 6);
  ASSERT_EQ(sphere.getFaceSize(), 8);
  EXPECT_EQ(sphere.getPosition(0), zm_Vector(0, 2, 0));
  EXPECT_EQ(sphere.getPosition(2), zm_Vector(0, 0, 2));
  EXPECT_EQ(sphere.getPosition(5), zm_Vector(0, -2, 0));
  EXPECT_EQ(
      allFaces(sphere),
      (std::vector<std::vector<int>>{
          {0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}}));
  expectClosedAndOutward(sphere, zm_Vector());

  sphere.makeSphere(2, 1);
  ASSERT_EQ(sphere.getVertexSize(), 26);
  ASSERT_EQ(sphere.getFaceSize(), 48);
  const double s = std::sqrt(0.5);
  EXPECT_EQ(sphere.getPosition(1), zm_Vector(s, s, 0));   // ring 0, vertex 0
  // One pole, the 8 vertices of ring 0, then two more: 1 + 8 + 2 = 11.
  EXPECT_EQ(sphere.getPosition(11), zm_Vector(0, 0, 1));  // ring 1, vertex 2
  EXPECT_EQ(sphere.getPosition(25), zm_Vector(0, -1, 0));
  EXPECT_EQ(sphere.getFaceIndices(8), (std::vector<int>{25, 17, 18}));  // south cap
  EXPECT_EQ(sphere.getFaceIndices(16), (std::vector<int>{1, 2, 10}));   // first band
  EXPECT_EQ(sphere.getFaceIndices(17), (std::vector<int>{1, 10, 9}));
  expectClosedAndOutward(sphere, zm_Vector());
  for (int v = 0; v < 26; ++v) {
    // With radius 1 the position is itself a unit vector, so the product is a cosine. Averaged
    // flat faces only come close to the radial direction, and 0.95 allows about 18 degrees.
    EXPECT_GT(sphere.getVertexNormal(v) * sphere.getPosition(v), 0.95) << v;
  }
}

// The bottom centre is vertex 0 at z = 0 with its ring after it; the top centre is vertex 5 at z =
// -height with the smaller ring after it. Each of the 4 sectors takes four faces in a row: bottom,
// top and two for the side. Face 15 closes the last sector by wrapping to 6 and 1.
TEST(zm_IndexFaceSetPrimitives, PrismLayout) {
  zm_IndexFaceSet prism;
  prism.makePrism(4, 1, 2, 3);
  ASSERT_EQ(prism.getVertexSize(), 10);
  ASSERT_EQ(prism.getFaceSize(), 16);
  EXPECT_EQ(prism.getPosition(1), zm_Vector(2, 0, 0));
  EXPECT_EQ(prism.getPosition(2), zm_Vector(0, 2, 0));
  EXPECT_EQ(prism.getPosition(5), zm_Vector(0, 0, -3));
  EXPECT_EQ(prism.getPosition(6), zm_Vector(1, 0, -3));
  EXPECT_EQ(prism.getPosition(9), zm_Vector(0, -1, -3));
  EXPECT_EQ(allFaces(prism)[0], (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(allFaces(prism)[1], (std::vector<int>{5, 7, 6}));
  EXPECT_EQ(allFaces(prism)[2], (std::vector<int>{1, 6, 2}));
  EXPECT_EQ(allFaces(prism)[3], (std::vector<int>{6, 7, 2}));
  EXPECT_EQ(allFaces(prism)[15], (std::vector<int>{9, 6, 1}));
  expectClosedAndOutward(prism, zm_Vector(0, 0, -1.5));
}

// The base centre comes first, then the tip at z = -height, so the rim starts at index 2. Faces
// alternate between base and side, two per sector, and the last pair wraps from 4 to 2.
TEST(zm_IndexFaceSetPrimitives, ConeLayout) {
  zm_IndexFaceSet cone;
  cone.makeCone(3, 2, 5);
  ASSERT_EQ(cone.getVertexSize(), 5);
  ASSERT_EQ(cone.getFaceSize(), 6);
  EXPECT_EQ(cone.getPosition(1), zm_Vector(0, 0, -5));
  EXPECT_EQ(cone.getPosition(2), zm_Vector(2, 0, 0));
  EXPECT_EQ(allFaces(cone), (std::vector<std::vector<int>>{
                                {0, 2, 3}, {1, 3, 2}, {0, 3, 4}, {1, 4, 3}, {0, 4, 2}, {1, 2, 4}}));
  expectClosedAndOutward(cone, zm_Vector(0, 0, -1));
}

// A division too small for the shape builds nothing: the set keeps what it
// had, and nothing is reported.
TEST(zm_IndexFaceSetPrimitives, TooSmallDivisionsKeepThePreviousGeometry) {
  struct Case {
    const char* what;
    void (*make)(zm_IndexFaceSet&);
  };
  // The huge sphere is the other extreme: 2^22 vertices per ring times about 2^21 rings is far
  // more than an int can count. The last case goes through a division changer, which must refuse
  // in the same way.
  for (const Case& c : {Case{"circle 0", [](zm_IndexFaceSet& s) { s.makeCircle(0, 1); }},
                        Case{"circle -2", [](zm_IndexFaceSet& s) { s.makeCircle(-2, 1); }},
                        Case{"sphere 0", [](zm_IndexFaceSet& s) { s.makeSphere(0, 1); }},
                        Case{"prism 2", [](zm_IndexFaceSet& s) { s.makePrism(2, 1, 1, 1); }},
                        Case{"cone 0", [](zm_IndexFaceSet& s) { s.makeCone(0, 1, 1); }},
                        Case{"huge sphere", [](zm_IndexFaceSet& s) { s.makeSphere(1 << 20, 1); }},
                        Case{"cone 1", [](zm_IndexFaceSet& s) { s.setConeDivide(1); }}}) {
    zm_IndexFaceSet set;
    set.makeBox(1, 1, 1);
    // Starts after makeBox, so only reports from the refused call are counted.
    zm_ReportCapture capture;
    c.make(set);
    EXPECT_EQ(set.getVertexSize(), 8) << c.what;
    EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::quads) << c.what;
    EXPECT_EQ(capture.count(), 0u) << c.what;
  }
}

// The changers are given no sizes, so radius and height must survive the rebuild. The indices move
// with the division: the prism's top centre goes from 5 to 7, and the circle's vertex 7 lies six
// steps of 30 degrees from vertex 1, at -x.
TEST(zm_IndexFaceSetPrimitives, DivisionChangersKeepTheSize) {
  zm_IndexFaceSet set;
  set.makeCircle(1, 2.5);
  set.setCircleDivide(3);
  EXPECT_EQ(set.getVertexSize(), 13);
  EXPECT_EQ(set.getPosition(7), zm_Vector(-2.5, 0, 0));

  set.makeSphere(1, 1.5);
  set.setSphereDivide(3);
  EXPECT_EQ(set.getVertexSize(), 4 * 3 * 5 + 2);
  EXPECT_EQ(set.getPosition(61), zm_Vector(0, -1.5, 0));

  set.makePrism(4, 1, 2, 3);
  set.setPrismDivide(6);
  EXPECT_EQ(set.getVertexSize(), 14);
  EXPECT_EQ(set.getPosition(1), zm_Vector(2, 0, 0));
  EXPECT_EQ(set.getPosition(7), zm_Vector(0, 0, -3));
  EXPECT_EQ(set.getPosition(8), zm_Vector(1, 0, -3));

  set.makeCone(3, 2, 5);
  set.setConeDivide(8);
  EXPECT_EQ(set.getVertexSize(), 10);
  EXPECT_EQ(set.getPosition(1), zm_Vector(0, 0, -5));
  EXPECT_EQ(set.getPosition(4), zm_Vector(0, 2, 0));
}

// The steps build on each other: radius 3 and then scale 2 give 6. Two resizes still list each
// vertex once, 8 for the circle and all 26 for the sphere, poles included.
TEST(zm_IndexFaceSetPrimitives, CircleAndSphereResizers) {
  zm_IndexFaceSet circle;
  circle.makeCircle(2, 2);
  circle.setCircleRadius(3);
  EXPECT_EQ(circle.getPosition(3), zm_Vector(0, 3, 0));
  circle.setCircleScale(2);
  EXPECT_EQ(circle.getPosition(5), zm_Vector(-6, 0, 0));
  EXPECT_EQ(circle.getPosition(0), zm_Vector());
  EXPECT_EQ(circle.getModifiedVertices().size(), 8u);  // the centre stays

  zm_IndexFaceSet sphere;
  sphere.makeSphere(2, 2);
  sphere.setSphereRadius(4);
  EXPECT_EQ(sphere.getPosition(0), zm_Vector(0, 4, 0));
  EXPECT_EQ(sphere.getPosition(11), zm_Vector(0, 0, 4));
  sphere.setSphereScale(0.5);
  EXPECT_EQ(sphere.getPosition(25), zm_Vector(0, -2, 0));
  EXPECT_EQ(sphere.getModifiedVertices().size(), 26u);
}

// Every vertex moved, so the refresh recomputes every face (the planted face
// normals all go) and every vertex; scaling keeps every direction.
TEST(zm_IndexFaceSetPrimitives, SphereRadiusRefreshesEveryNormal) {
  zm_IndexFaceSet sphere;
  sphere.makeSphere(3, 1);
  std::vector<zm_Vector> before;
  for (int v = 0; v < sphere.getVertexSize(); ++v) before.push_back(sphere.getVertexNormal(v));
  // Points along +x, so on faces of the -x half a surviving plant would make the product below
  // negative.
  for (int f = 0; f < sphere.getFaceSize(); ++f) sphere.setFaceNormal(f, zm_Vector(1, 0, 0));
  sphere.setSphereRadius(5);
  EXPECT_EQ(static_cast<int>(sphere.getModifiedVertices().size()), sphere.getVertexSize());
  sphere.updateVertexNormals();
  for (int f = 0; f < sphere.getFaceSize(); ++f) {
    EXPECT_GT(sphere.getFaceNormal(f) * faceCentre(sphere, f), 0.0) << f;
  }
  for (int v = 0; v < sphere.getVertexSize(); ++v) {
    EXPECT_EQ(sphere.getVertexNormal(v), before[v]) << v;
  }
}

// A circle or sphere of radius 0 gives no ratio to scale by: resizing lays it
// out afresh at the new radius.
TEST(zm_IndexFaceSetPrimitives, ZeroRadiusCircleAndSphereResizeToFiniteShapes) {
  zm_IndexFaceSet circle;
  circle.makeCircle(2, 0);
  circle.setCircleRadius(3);
  EXPECT_TRUE(allFinite(circle));
  EXPECT_EQ(circle.getPosition(1), zm_Vector(3, 0, 0));
  EXPECT_EQ(circle.getPosition(3), zm_Vector(0, 3, 0));

  zm_IndexFaceSet sphere;
  sphere.makeSphere(2, 0);
  sphere.setSphereRadius(2);
  EXPECT_TRUE(allFinite(sphere));
  EXPECT_EQ(sphere.getPosition(0), zm_Vector(0, 2, 0));
  expectClosedAndOutward(sphere, zm_Vector());

  zm_IndexFaceSet flat;  // not a sphere layout: nothing to lay out, nothing moves
  // 7 vertices fit neither a circle, which has 5 or 9, nor a sphere, which has 6 or 26.
  ASSERT_TRUE(flat.setSize(1, 3, 7));
  flat.setSphereRadius(2);
  flat.setCircleRadius(2);
  EXPECT_TRUE(allFinite(flat));
  EXPECT_TRUE(flat.getModifiedVertices().empty());
}

// The top ring is the one at z = -height. Each setter must leave the other sizes alone, so after
// the height change vertex 8 still has radius 5 and vertex 4 still has radius 4.
TEST(zm_IndexFaceSetPrimitives, PrismAndConeResizers) {
  zm_IndexFaceSet prism;
  prism.makePrism(4, 1, 2, 3);
  prism.setPrismTopRadius(5);
  EXPECT_EQ(prism.getPosition(7), zm_Vector(0, 5, -3));
  prism.setPrismBottomRadius(4);
  EXPECT_EQ(prism.getPosition(3), zm_Vector(-4, 0, 0));
  prism.setPrismHeight(7);
  EXPECT_EQ(prism.getPosition(5), zm_Vector(0, 0, -7));
  EXPECT_EQ(prism.getPosition(8), zm_Vector(-5, 0, -7));
  EXPECT_EQ(prism.getPosition(4), zm_Vector(0, -4, 0));
  expectClosedAndOutward(prism, zm_Vector(0, 0, -3.5));

  zm_IndexFaceSet cone;
  cone.makeCone(4, 1, 1);
  cone.setConeRadius(3);
  cone.setConeHeight(2);
  EXPECT_EQ(cone.getPosition(3), zm_Vector(0, 3, 0));
  EXPECT_EQ(cone.getPosition(1), zm_Vector(0, 0, -2));
  expectClosedAndOutward(cone, zm_Vector(0, 0, -0.5));

  // With no vertices there is nothing to move, and the setters must neither fail nor create any.
  zm_IndexFaceSet empty;
  empty.setPrismTopRadius(1);
  empty.setPrismBottomRadius(1);
  empty.setPrismHeight(1);
  empty.setConeRadius(1);
  empty.setConeHeight(1);
  EXPECT_EQ(empty.getVertexSize(), 0);
}
