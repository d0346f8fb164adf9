/*
 * Checks that a zm_SolidView reports a solid's points, faces, materials and tessellation with
 * indices counted from 0. Tests that need geometry build a zm_Solid from the shared lists first
 * and only then construct the view on it.
 */
#include "kernel/solid/zm_SolidView.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Solid.h"

namespace {

// A unit square (numbered from 1) as two triangles and a quad beside it.
const std::vector<zm_Vector> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {2, 0, 0}, {2, 1, 0}};
// Corner {2, 5, 6, 3} means points[1], points[4], points[5] and points[2], the square from x = 1
// to x = 2.
const std::vector<std::vector<int>> faces{{1, 2, 3}, {1, 3, 4}, {2, 5, 6, 3}};

}  // namespace

TEST(zm_SolidView, ShowsLiveVerticesAndLoopsInIdOrder) {
  zm_Solid solid;
  const std::vector<int> ids{0, 1, 0};
  // Two palette entries go in before the build, since a palette of one would leave the faces
  // without ids of their own.
  solid.pushPalette(zm_Material());
  solid.pushPalette(zm_Material());
  ASSERT_TRUE(solid.buildFromLists(&points, &faces, &ids, true));
  const zm_SolidView view(solid);
  EXPECT_FALSE(view.pointsAreFloats());
  EXPECT_TRUE(view.quadsMaySplit());
  ASSERT_EQ(view.pointCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(view.point(i), points[i]) << i;
  ASSERT_EQ(view.faceCount(), 3);
  EXPECT_EQ(view.faceCorners(2).size(), 4u);
  EXPECT_EQ(view.faceMaterial(0), 0);
  EXPECT_EQ(view.faceMaterial(1), 1);
  EXPECT_EQ(view.palette(), solid.getMatAdmin());
}

// A point's number is its vertex's rank among the live ids, so a gap in the
// ids leaves no gap in the numbers.
TEST(zm_SolidView, NumbersPointsByRankAmongLiveIds) {
  zm_Solid solid;
  ASSERT_TRUE(solid.buildFromLists(&points, &faces, nullptr, true));
  // The build takes ids 1 to 6, so these two vertices get 7 and 8. Deleting 7 leaves id 8 seventh
  // among the live ones, at index 6.
  zm_Vertex* gone = solid.MakeVertex(zm_Vector(4, 4, 4));
  ASSERT_NE(solid.MakeVertex(zm_Vector(5, 5, 5)), nullptr);
  ASSERT_TRUE(solid.DeleteVertex(gone));
  const zm_SolidView view(solid);
  ASSERT_EQ(view.pointCount(), 7);
  EXPECT_EQ(view.point(6), zm_Vector(5, 5, 5));
  for (int f = 0; f < view.faceCount(); ++f) {
    for (int corner : view.faceCorners(f)) EXPECT_LT(corner, 6);
  }
}

TEST(zm_SolidView, FacetsAreTheLoopsTessellationWithTheLoopsNormal) {
  zm_Solid solid;
  ASSERT_TRUE(solid.buildFromLists(&points, &faces, nullptr, true));
  const zm_SolidView view(solid);
  std::vector<int> triangles;
  ASSERT_TRUE(view.faceTriangles(2, &triangles));
  // A quad gives two triangles of three corner indices each.
  EXPECT_EQ(triangles.size(), 6u);
  zm_Vector normal;
  ASSERT_TRUE(view.faceNormal(2, &normal));
  EXPECT_NEAR(normal.z, 1.0, 1e-12);
}

TEST(zm_SolidView, NullSolidHasNoView) { EXPECT_EQ(zm_SolidView::of(nullptr), nullptr); }
