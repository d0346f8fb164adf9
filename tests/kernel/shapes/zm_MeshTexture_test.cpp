/*
 * Exercises a mesh that keeps three positions and three texture coordinates for each triangle,
 * with nothing shared between triangles. The setters grow the mesh on demand, so most tests start
 * from an empty one and check the triangle count and both lists afterwards. Refused calls are
 * observed through a zm_ReportCapture that is alive while the call runs, and its texts are
 * compared with what report() builds. Other tests cover shrinking, the copy into a zm_IndexFaceSet
 * and the reset by clear().
 */
#include "kernel/shapes/zm_MeshTexture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

// Builds the whole text of one report: method "setTriPos" with code 2 gives
// "zm_MeshTexture::setTriPos -- ErrorCode 2", a line break and the message. Tests compare complete
// strings, so a changed code or wording fails them.
std::string report(const std::string& method, int code, const std::string& message) {
  return "zm_MeshTexture::" + method + " -- ErrorCode " + std::to_string(code) + "\n" + message;
}

TEST(MeshTexture, StartsEmptyWithItsImage) {
  zm_Image image(64, 64);
  zm_MeshTexture mesh(&image);
  EXPECT_EQ(mesh.getObjectType(), ZM_MESHTEXTURE);
  EXPECT_EQ(mesh.getImage(), &image);
  EXPECT_EQ(mesh.getTriNum(), 0);
  EXPECT_TRUE(mesh.getPositions().empty());
  EXPECT_TRUE(mesh.getTextureCoords().empty());
}

TEST(MeshTexture, SettingACornerPastTheEndGrowsTheMesh) {
  zm_MeshTexture mesh;
  // Corner 2 of triangle 4 has the flat index 3 * 4 + 2 = 14, the last of 15. The 14 corners
  // before it have to be filled with zeros, and the texture coordinates must grow in step although
  // only a position was given.
  ASSERT_TRUE(mesh.setVertexPos(4, 2, 1, 2, 3));
  EXPECT_EQ(mesh.getTriNum(), 5);
  ASSERT_EQ(mesh.getPositions().size(), 15u);
  ASSERT_EQ(mesh.getTextureCoords().size(), 15u);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(mesh.getPositions()[i], zm_Vector(0, 0, 0)) << i;
  EXPECT_EQ(mesh.getVertexPos(4, 2), zm_Vector(1, 2, 3));
  for (const zm_UVCoord& c : mesh.getTextureCoords()) EXPECT_EQ(c, zm_UVCoord(0, 0));
}

TEST(MeshTexture, TriangleCountKeepsLeadingCornersAndRefusesBadCounts) {
  zm_MeshTexture mesh;
  for (int t = 0; t < 5; ++t) {
    // The position encodes triangle and corner, so that after the cut below (1, 2, 1) can only be
    // corner 2 of triangle 1.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(mesh.setVertexPos(t, k, zm_Vector(t, k, 1)));
  }
  ASSERT_TRUE(mesh.setTriNum(2));
  EXPECT_EQ(mesh.getPositions().size(), 6u);
  EXPECT_EQ(mesh.getVertexPos(1, 2), zm_Vector(1, 2, 1));
  // INT_MAX / 3 + 1 is 715827883, the smallest count whose three corners per triangle no longer
  // fit an int: 3 * 715827883 = 2147483649, two above INT_MAX.
  for (int bad : {-1, INT_MAX / 3 + 1, INT_MAX}) {
    zm_ReportCapture capture;
    EXPECT_FALSE(mesh.setTriNum(bad)) << bad;
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_EQ(capture.texts()[0], report("setTriNum", 1, "Triangle Number Error."));
  }
  EXPECT_EQ(mesh.getTriNum(), 2);
  EXPECT_EQ(mesh.getPositions().size(), 6u);
  ASSERT_TRUE(mesh.setTriNum(0));
  EXPECT_TRUE(mesh.getPositions().empty());
  EXPECT_TRUE(mesh.getTextureCoords().empty());
}

// Every setter refuses a triangle below 0 and one whose growth to t + 1
// triangles (3 (t + 1) corners) would overflow an int, with its own code.
TEST(MeshTexture, SettersRefuseBadIdsWithTheirCodes) {
  // The lambdas below that use these arrays and lists capture them by reference, so they have to
  // outlive the cases.
  const zm_Vector three[3];
  const zm_UVCoord uv3[3];
  const std::vector<zm_Vector> cornerList(3);
  const std::vector<zm_UVCoord> coordList(3);
  struct Case {
    const char* name;
    // Only the triangle id varies between calls. Corner, values and list lengths are valid in
    // every case, so a refusal can come from the id alone.
    std::function<bool(zm_MeshTexture&, int t)> call;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"xyz", [](zm_MeshTexture& m, int t) { return m.setVertexPos(t, 0, 1, 1, 1); },
       report("setVertexPos", 1, "ID Error.")},
      {"vector", [](zm_MeshTexture& m, int t) { return m.setVertexPos(t, 0, zm_Vector(1, 1, 1)); },
       report("setVertexPos", 2, "ID Error.")},
      {"triList", [&](zm_MeshTexture& m, int t) { return m.setTriPos(t, cornerList); },
       report("setTriPos", 1, "ID Error.")},
      {"triArray", [&](zm_MeshTexture& m, int t) { return m.setTriPos(t, three); },
       report("setTriPos", 3, "Triangle ID Error.")},
      {"st", [](zm_MeshTexture& m, int t) { return m.setTextureCoord(t, 0, 0.5, 0.5); },
       report("setTextureCoord", 1, "Triangle ID Error.")},
      {"uv", [](zm_MeshTexture& m, int t) { return m.setTextureCoord(t, 0, zm_UVCoord(0.5, 0.5)); },
       report("setTextureCoord", 3, "Triangle ID Error.")},
      {"uvList", [&](zm_MeshTexture& m, int t) { return m.setTriTextureCoord(t, coordList); },
       report("setTriTextureCoord", 1, "Triangle ID Error.")},
      {"uvArray", [&](zm_MeshTexture& m, int t) { return m.setTriTextureCoord(t, uv3); },
       report("setTriTextureCoord", 3, "Triangle ID Error.")},
  };
  for (const Case& c : cases) {
    // INT_MAX / 3 is the first id refused at the upper end, since holding it takes 715827883
    // triangles. With INT_MAX even t + 1 would overflow, so the test has to come before that sum.
    for (int t : {-1, INT_MAX / 3, INT_MAX}) {
      // A new mesh for each call makes the triangle count of 0 below prove that the refused call
      // did not grow it.
      zm_MeshTexture mesh;
      zm_ReportCapture capture;
      EXPECT_FALSE(c.call(mesh, t)) << c.name << " " << t;
      ASSERT_EQ(capture.count(), 1u) << c.name << " " << t;
      EXPECT_EQ(capture.texts()[0], c.expected) << c.name << " " << t;
      EXPECT_EQ(mesh.getTriNum(), 0);
    }
  }
}

TEST(MeshTexture, CornerIndexAndCountTestsOfTheSetters) {
  zm_MeshTexture mesh;
  {
    zm_ReportCapture capture;
    // A corner outside 0 to 2 gets the same code and text as a bad triangle id, while a list that
    // does not hold exactly three entries has code 2. Triangle 0 would be valid here, so the mesh
    // staying empty shows that these tests come before the growth.
    EXPECT_FALSE(mesh.setVertexPos(0, 3, 1, 1, 1));
    EXPECT_FALSE(mesh.setTextureCoord(0, -1, 0, 0));
    EXPECT_FALSE(mesh.setTriPos(0, std::vector<zm_Vector>(2)));
    EXPECT_FALSE(mesh.setTriTextureCoord(0, std::vector<zm_UVCoord>(4)));
    ASSERT_EQ(capture.count(), 4u);
    EXPECT_EQ(capture.texts()[0], report("setVertexPos", 1, "ID Error."));
    EXPECT_EQ(capture.texts()[1], report("setTextureCoord", 1, "Triangle ID Error."));
    EXPECT_EQ(capture.texts()[2], report("setTriPos", 2, "Vertex Number Error."));
    EXPECT_EQ(capture.texts()[3], report("setTriTextureCoord", 2, "Vertex Number Error."));
  }
  EXPECT_EQ(mesh.getTriNum(), 0);
}

TEST(MeshTexture, TextureCoordinatesAreRangeTestedOnlyCornerByCorner) {
  zm_MeshTexture mesh;
  // Values a hair outside 0 to 1 are accepted, here by 0.00000001, while 1.0001 below is too far
  // out. The first one reads back equal to 1.
  EXPECT_TRUE(mesh.setTextureCoord(0, 0, 1.00000001, 0));
  EXPECT_TRUE(mesh.setTextureCoord(0, 1, zm_UVCoord(-0.00000001, 1)));
  {
    zm_ReportCapture capture;
    EXPECT_FALSE(mesh.setTextureCoord(0, 0, 1.0001, 0));
    EXPECT_FALSE(mesh.setTextureCoord(1, 0, zm_UVCoord(0, -0.5)));
    // Not-a-number compares false with everything, so a range test written as "below 0 or above 1"
    // would let it through; it has to be refused like the others.
    EXPECT_FALSE(mesh.setTextureCoord(0, 0, 0.5, std::nan("")));
    ASSERT_EQ(capture.count(), 3u);
    EXPECT_EQ(capture.texts()[0], report("setTextureCoord", 2, "Texture Coord Error."));
    EXPECT_EQ(capture.texts()[1], report("setTextureCoord", 4, "Texture Coord Error."));
  }
  EXPECT_EQ(mesh.getTriNum(), 1);  // the refused triangle 1 was not made
  EXPECT_EQ(mesh.getTextureCoord(0, 0), zm_UVCoord(1, 0));
  // The setters for a whole triangle take coordinates outside 0 to 1 and keep them, as for a
  // texture that repeats.
  const std::vector<zm_UVCoord> wide = {{2, 2}, {-1, 0}, {0.5, 0.25}};
  // The mesh has one triangle here, so setting triangle 2 also makes triangle 1, which the array
  // call further down then fills.
  EXPECT_TRUE(mesh.setTriTextureCoord(2, wide));
  EXPECT_EQ(mesh.getTriNum(), 3);
  EXPECT_EQ(mesh.getTextureCoord(2, 0), zm_UVCoord(2, 2));
  const zm_UVCoord array[3] = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
  EXPECT_TRUE(mesh.setTriTextureCoord(1, array));
  EXPECT_EQ(mesh.getTextureCoord(1, 2), zm_UVCoord(0.5, 0.6));
}

TEST(MeshTexture, GettersReportCornersOutsideTheMesh) {
  zm_MeshTexture mesh;
  const zm_Vector corners[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  ASSERT_TRUE(mesh.setTriPos(0, corners));
  // The capture starts after the valid setup and stays alive to the end. A getter outside the mesh
  // returns a zero value and also reports, so the report is what tells it from a corner that
  // really lies at the origin.
  zm_ReportCapture capture;
  EXPECT_EQ(mesh.getVertexPos(1, 0), zm_Vector(0, 0, 0));
  EXPECT_EQ(mesh.getTextureCoord(0, 3), zm_UVCoord(0, 0));
  EXPECT_EQ(mesh.getVertexPos(-1, 0), zm_Vector(0, 0, 0));
  ASSERT_EQ(capture.count(), 3u);
  EXPECT_EQ(capture.texts()[0], report("getVertexPos", 1, "Triangle ID Error."));
  EXPECT_EQ(capture.texts()[1], report("getTextureCoord", 1, "Triangle ID Error."));
  EXPECT_EQ(mesh.getVertexPos(0, 2), zm_Vector(0, 0, 1));
}

TEST(MeshTexture, PutsEveryCornerAsAVertexOfItsOwn) {
  zm_MeshTexture mesh;
  const std::vector<zm_Vector> a = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<zm_Vector> b = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  ASSERT_TRUE(mesh.setTriPos(0, a));
  ASSERT_TRUE(mesh.setTriPos(1, b));
  zm_IndexFaceSet set;
  // Corner k of triangle t becomes vertex 3 * t + k, so the second face is 3, 4, 5 and vertex 4 is
  // corner 1 of b. The null target in the next call must simply be ignored.
  mesh.putIndexFaceSet(&set);
  mesh.putIndexFaceSet(nullptr);
  ASSERT_EQ(set.getVertexSize(), 6);
  ASSERT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(set.getFaceIndices(1), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(set.getPosition(4), zm_Vector(1, 0, 1));

  zm_MeshTexture empty;
  empty.putIndexFaceSet(&set);  // an empty mesh leaves the set as it was
  EXPECT_EQ(set.getFaceSize(), 2);
}

TEST(MeshTexture, ClearEmptiesTheMeshAndTheTexturePart) {
  zm_Image image(64, 64);
  zm_MeshTexture mesh(&image);
  // The mode is moved away from the value expected after clear(), so that the reset can be seen.
  // The image belongs to the test, and clear() may only drop the pointer to it.
  mesh.setTextureMode(ZM_TEXTURE_REPLACE);
  ASSERT_TRUE(mesh.setVertexPos(1, 0, 1, 1, 1));
  mesh.clear();
  EXPECT_EQ(mesh.getTriNum(), 0);
  EXPECT_TRUE(mesh.getPositions().empty());
  EXPECT_TRUE(mesh.getTextureCoords().empty());
  EXPECT_EQ(mesh.getImage(), nullptr);
  EXPECT_EQ(mesh.getTextureMode(), ZM_TEXTURE_MODULATE);
}

}  // namespace
