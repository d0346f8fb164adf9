#include "kernel/shapes/zm_IFSTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// Two triangles meeting at right angles along the x axis: one in z = 0, one
// in y = 0. Vertices 3 and 4 are copies of 0 and 1 (same places), as a reader
// makes them when the two faces give those corners other coordinates.
const std::vector<zm_Vector> hingeCorners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                          {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
const Faces hingeTriangles{{1, 2, 3}, {5, 4, 6}};

void buildHinge(zm_IFSTexture& texture, bool withGroups) {
  ASSERT_TRUE(texture.getIFS()->buildFromLists(&hingeCorners, &hingeTriangles, nullptr, false));
  if (withGroups) *texture.getCoincidentVertices() = {{3}, {4}, {}};
}

bool listed(const zm_IndexFaceSet& set, int vertex) {
  const std::vector<int>& modified = set.getModifiedVertices();
  return std::find(modified.begin(), modified.end(), vertex) != modified.end();
}

TEST(IFSTexture, StartsWithAnEmptyFaceSetOfItsOwn) {
  zm_Image image(64, 64);
  zm_IFSTexture texture(&image);
  EXPECT_EQ(texture.getObjectType(), ZM_IFSTEXTURE);
  EXPECT_EQ(texture.getImage(), &image);
  ASSERT_NE(texture.getIFS(), nullptr);
  EXPECT_EQ(texture.getIFS()->getFaceSize(), 0);
  EXPECT_TRUE(texture.getTextureCoords().empty());
  EXPECT_TRUE(texture.getCoincidentVertices()->empty());
  EXPECT_TRUE(texture.getSmoothSplitNormals());
  texture.setSmoothSplitNormals(false);
  EXPECT_FALSE(texture.getSmoothSplitNormals());
}

TEST(IFSTexture, CoordinatesAreScaledToTheImageBuffer) {
  zm_Image image(100, 50);  // buffer 128 x 64
  zm_IFSTexture texture(&image);
  buildHinge(texture, false);
  texture.setTextureCoord(1, 2, zm_UVCoord(1, 1));  // vertex 5
  ASSERT_EQ(texture.getTextureCoords().size(), 6u);
  EXPECT_FLOAT_EQ(texture.getTextureCoords()[5].s, 0.78125f);
  EXPECT_FLOAT_EQ(texture.getTextureCoords()[5].t, 0.78125f);
  EXPECT_EQ(texture.getTextureCoord(1, 2), zm_UVCoord(0.78125, 0.78125));
  texture.setTextureCoord(0, 1, zm_UVCoord(0.5, 0.25));
  EXPECT_EQ(texture.getTextureCoord(0, 1), zm_UVCoord(0.5 * 0.78125, 0.25 * 0.78125));
  texture.setTextureCoord(2, 0, zm_UVCoord(1, 1));  // no face 2: nothing
  texture.setTextureCoord(0, 3, zm_UVCoord(1, 1));
  EXPECT_EQ(texture.getTextureCoords().size(), 6u);
}

TEST(IFSTexture, NoCoordinatesAreStoredWithoutADrawableImage) {
  zm_Image empty;
  for (zm_Image* image : {static_cast<zm_Image*>(nullptr), &empty}) {
    zm_IFSTexture texture(image);
    buildHinge(texture, false);
    texture.setTextureCoord(0, 0, zm_UVCoord(1, 1));
    EXPECT_TRUE(texture.getTextureCoords().empty());
  }
}

// A vertex past the stored list (only some faces carried coordinates) has
// (0, 0); only a corner the set does not have is reported.
TEST(IFSTexture, TextureCoordinateOfAnyCorner) {
  zm_Image image(64, 64);
  zm_IFSTexture texture(&image);
  EXPECT_EQ(texture.getTextureCoord(0, 0), zm_UVCoord(0, 0));  // no faces: no report
  buildHinge(texture, false);
  texture.setTextureCoord(0, 0, zm_UVCoord(0.5, 0.5));
  ASSERT_EQ(texture.getTextureCoords().size(), 1u);
  zm_ReportCapture capture;
  EXPECT_EQ(texture.getTextureCoord(0, 0), zm_UVCoord(0.5, 0.5));
  EXPECT_EQ(texture.getTextureCoord(1, 2), zm_UVCoord(0, 0));
  EXPECT_EQ(capture.count(), 0u);
  EXPECT_EQ(texture.getTextureCoord(2, 0), zm_UVCoord(0, 0));
  EXPECT_EQ(texture.getTextureCoord(0, -1), zm_UVCoord(0, 0));
  ASSERT_EQ(capture.count(), 2u);
  EXPECT_EQ(capture.texts()[0], "zm_IFSTexture::getTextureCoord -- ErrorCode 1\nFace ID Error.");
}

TEST(IFSTexture, MovingAVertexMovesItsCopies) {
  zm_IFSTexture texture;
  buildHinge(texture, true);
  *texture.getCoincidentVertices() = {{3, 5}, {4}, {}};
  const zm_IndexFaceSet& set = *texture.getIFS();
  ASSERT_TRUE(texture.setPosition(1, zm_Vector(2, 2, 2), 1));  // vertex 0, base 1
  for (int v : {0, 3, 5}) {
    EXPECT_EQ(set.getPosition(v), zm_Vector(2, 2, 2)) << v;
    EXPECT_TRUE(listed(set, v)) << v;
  }
  EXPECT_FALSE(listed(set, 1));
  const double place[3] = {7, 8, 9};
  EXPECT_TRUE(texture.setPosition(1, place));
  EXPECT_EQ(set.getPosition(4), zm_Vector(7, 8, 9));
  EXPECT_TRUE(texture.setPosition(2, 0, 0, 5));  // a vertex with an empty group
  EXPECT_EQ(set.getPosition(2), zm_Vector(0, 0, 5));
  // Outside the group list (a copy, or no vertex at all): refused.
  EXPECT_FALSE(texture.setPosition(3, zm_Vector(1, 1, 1)));
  EXPECT_FALSE(texture.setPosition(-1, zm_Vector(1, 1, 1)));
  EXPECT_EQ(set.getPosition(3), zm_Vector(2, 2, 2));
  EXPECT_FALSE(texture.setPosition(0, nullptr));
  // A group naming no vertex fails after moving what it could.
  *texture.getCoincidentVertices() = {{3, 99}};
  EXPECT_FALSE(texture.setPosition(0, zm_Vector(4, 4, 4)));
  EXPECT_EQ(set.getPosition(3), zm_Vector(4, 4, 4));
}

// A set read without splitting has no groups: its vertices still move.
TEST(IFSTexture, WithoutGroupsAVertexMovesAlone) {
  zm_IFSTexture texture;
  buildHinge(texture, false);
  const zm_IndexFaceSet& set = *texture.getIFS();
  EXPECT_TRUE(texture.setPosition(1, 5, 5, 5, 1));
  EXPECT_EQ(set.getPosition(0), zm_Vector(5, 5, 5));
  EXPECT_EQ(set.getPosition(3), zm_Vector(0, 0, 0));
  EXPECT_EQ(set.getModifiedVertices(), (std::vector<int>{0}));
  EXPECT_FALSE(texture.setPosition(6, zm_Vector(1, 1, 1)));
  EXPECT_FALSE(texture.setPosition(0, zm_Vector(1, 1, 1), 1));
  EXPECT_FALSE(texture.setPosition(INT_MIN, zm_Vector(1, 1, 1), 1));
  EXPECT_FALSE(texture.setPosition(INT_MAX, zm_Vector(1, 1, 1), -1));
}

TEST(IFSTexture, CopiesShareOneNormalAfterSmoothing) {
  zm_IFSTexture texture;
  buildHinge(texture, true);
  zm_IndexFaceSet& set = *texture.getIFS();
  const zm_Vector before0 = set.getVertexNormal(0);
  const zm_Vector before3 = set.getVertexNormal(3);
  ASSERT_NE(before0, before3);
  const zm_Vector alone = set.getVertexNormal(2);
  texture.smoothSplitNormals();
  zm_Vector expected = before0 + before3;
  expected.normalize();
  EXPECT_EQ(set.getVertexNormal(0), expected);
  EXPECT_EQ(set.getVertexNormal(3), expected);
  EXPECT_NEAR(set.getVertexNormal(0).length(), 1.0, 1e-6);
  EXPECT_EQ(set.getVertexNormal(1), set.getVertexNormal(4));
  EXPECT_EQ(set.getVertexNormal(2), alone);  // no copies: untouched
}

TEST(IFSTexture, ClearKeepsTheGeometryAndForgetsTheCoordinates) {
  zm_Image image(64, 64);
  zm_IFSTexture texture(&image);
  buildHinge(texture, true);
  texture.setTextureCoord(0, 0, zm_UVCoord(1, 1));
  texture.clear();
  EXPECT_TRUE(texture.getTextureCoords().empty());
  EXPECT_EQ(texture.getImage(), nullptr);
  EXPECT_EQ(texture.getIFS()->getFaceSize(), 2);
  EXPECT_EQ(texture.getCoincidentVertices()->size(), 3u);
}

// A set that holds no skinned mesh stays as it is at any time.
TEST(IFSTexture, AnimationLeavesASetWithoutSkinAlone) {
  zm_IFSTexture texture;
  buildHinge(texture, false);
  texture.applyAnimationAt(0.5);
  texture.applyAnimationAt(-1.0);
  for (int v = 0; v < 6; ++v) EXPECT_EQ(texture.getIFS()->getPosition(v), hingeCorners[v]) << v;
}

}  // namespace
