/*
 * Reads an indexed face set through a view and compares points, corners, materials and triangles
 * with what was built. Two quads sharing an edge serve as the filled case, and a set without faces
 * as the empty one.
 */
#include "kernel/shapes/zm_FaceSetView.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

// Two quads side by side, numbered from 1, the second with palette id 3;
// one corner is not exact as a float.
zm_IndexFaceSet* buildTwoQuads(zm_IndexFaceSet& set) {
  const std::vector<zm_Vector> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {2, 0, 0.1}, {2, 1, 0}};
  // The view reports corners from 0, so the second quad {2, 5, 6, 3} reads back as {1, 4, 5, 2}.
  const std::vector<std::vector<int>> quads{{1, 2, 3, 4}, {2, 5, 6, 3}};
  const std::vector<int> ids{-1, 3};
  EXPECT_TRUE(set.buildFromLists(&corners, &quads, &ids, false));
  return &set;
}

}  // namespace

TEST(zm_FaceSetView, ShowsTheStoredPointsFacesAndMaterials) {
  zm_IndexFaceSet set;
  const zm_FaceSetView view(*buildTwoQuads(set));
  EXPECT_TRUE(view.pointsAreFloats());
  ASSERT_EQ(view.pointCount(), 6);
  // 0.1 has no exact float, so the expected value is taken from the stored position rather than
  // the literal.
  EXPECT_EQ(view.point(4).z, zm_Vector(set.getPositions()[4]).z);  // the float, widened
  EXPECT_NE(view.point(4).z, 0.1);
  ASSERT_EQ(view.faceCount(), 2);
  EXPECT_EQ(view.faceCorners(1), (std::vector<int>{1, 4, 5, 2}));
  EXPECT_EQ(view.faceMaterial(0), -1);
  EXPECT_EQ(view.faceMaterial(1), 3);
  EXPECT_EQ(view.palette(), set.getMatAdmin());
  EXPECT_FALSE(view.quadsMaySplit());
}

TEST(zm_FaceSetView, CutsAQuadAlongItsFirstDiagonalAndKeepsNoFaceNormal) {
  zm_IndexFaceSet set;
  const zm_FaceSetView view(*buildTwoQuads(set));
  // The leftover 7 must vanish, which shows that faceTriangles replaces the list instead of
  // appending to it.
  std::vector<int> triangles{7};
  ASSERT_TRUE(view.faceTriangles(0, &triangles));
  EXPECT_EQ(triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  zm_Vector normal;
  EXPECT_FALSE(view.faceNormal(0, &normal));
}

TEST(zm_FaceSetView, EmptySetShowsNothing) {
  zm_IndexFaceSet set;
  const zm_FaceSetView view(set);
  EXPECT_EQ(view.pointCount(), 0);
  EXPECT_EQ(view.faceCount(), 0);
}
