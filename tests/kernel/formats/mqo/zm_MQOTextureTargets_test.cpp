// The Metasequoia reader filling a mesh texture and a textured face set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"

namespace {

using zm_readertest::TextFile;
using Ids = std::vector<int>;

// Goes in front of each text that is written to a file. The texts handed over in memory, hinge
// among them, are read without it.
const std::string header = "Metasequoia Document\nFormat Text Ver 1.0\n";

// A triangle in z = 0 and one in y = 0 sharing the edge from (0,0,0) to
// (1,0,0), whose two corners the faces give different coordinates.
const std::string hinge =
    "Material 1 {\n\"m\" col(1 1 1 1) dif(1)\n}\n"
    "Object \"hinge\" {\n"
    "\tvertex 4 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t\t0 0 1\n\t}\n"
    "\tface 2 {\n"
    "\t\t3 V(0 1 2) M(0) UV(0 0 1 0 0 1)\n"
    "\t\t3 V(1 0 3) M(0) UV(0.5 0.5 0.25 0.25 0 0)\n"
    "\t}\n}\n";

// The reader turns each face around and flips the second texture coordinate: V(0 1 2) arrives as
// corners 2, 1, 0, and the pair (0, 0) at vertex 0 arrives as (0, 1 - 0) = (0, 1). The mesh holds
// triangles only, so the quad counts as two and the total is 3.
TEST(MQOTextureTargets, AMeshTextureTakesEveryCornerWithItsCoordinate) {
  const std::string text = "Object \"obj1\" {\nvertex 4 {\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n}\n"
                           "face 2 {\n3 V(0 1 2) UV(0 0 1 0 1 1)\n4 V(0 1 2 3)\n}\n}\n";
  TextFile file(header + text, ".mqo");
  zm_MeshTexture mesh;
  ASSERT_TRUE(mesh.readMQOFile(file.path(), "obj1", true));
  ASSERT_EQ(mesh.getTriNum(), 3);
  // Turned around, the quad 0 1 2 3 is cut from vertex 2 to vertex 0 and gives the triangles 2, 1,
  // 0 and 2, 0, 3. The first of them has the same corners as the separate triangle.
  const zm_Vector expected[3][3] = {{{1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                                    {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                                    {{1, 1, 0}, {0, 0, 0}, {0, 1, 0}}};
  for (int t = 0; t < 3; ++t) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.getVertexPos(t, k), expected[t][k]) << t << k;
  }
  EXPECT_EQ(mesh.getTextureCoord(0, 0), zm_UVCoord(1, 0));
  EXPECT_EQ(mesh.getTextureCoord(0, 1), zm_UVCoord(1, 1));
  EXPECT_EQ(mesh.getTextureCoord(0, 2), zm_UVCoord(0, 1));
  // The quad carries no coordinates: (0, 0) at each corner.
  for (int t = 1; t < 3; ++t) {
    // Corners without coordinates are not flipped, which would have made (0, 1) of the zeros.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.getTextureCoord(t, k), zm_UVCoord(0, 0));
  }

  // A second read replaces the triangles; a failed one leaves them.
  TextFile smaller(header + hinge, ".mqo");
  ASSERT_TRUE(mesh.readMQOFile(smaller.path(), "hinge", false));
  EXPECT_EQ(mesh.getTriNum(), 2);
  TextFile broken(header + "Object \"hinge\" {\nvertex 1 {\n0 0 0\n}\nface 1 {\n3 V(0 0 1)\n}\n}\n",
                  ".mqo");
  // The object has only vertex 0, but its face names vertex 1, and vertex 0 twice.
  EXPECT_FALSE(mesh.readMQOFile(broken.path(), "hinge", false));
  EXPECT_EQ(mesh.getTriNum(), 2);
  // Still from the hinge: its second face V(1 0 3), turned around, starts with vertex 3.
  EXPECT_EQ(mesh.getVertexPos(1, 0), zm_Vector(0, 0, 1));
}

// A vertex holds one coordinate, so with splitting on, a corner that needs a second one gets a
// copy appended behind the vertices of the file. The second face is walked as 3, 0, 1: vertex 3 is
// used for the first time, vertex 0 gets copy 4 and vertex 1 gets copy 5, which makes 6. The
// groups have one entry per original vertex, listing its copies.
TEST(MQOTextureTargets, ATexturedFaceSetGetsCoordinatesAndGroups) {
  zm_Image image(64, 64);
  zm_IFSTexture texture(&image);
  ASSERT_TRUE(texture.loadMQOData(hinge, "hinge", -1, true));
  const zm_IndexFaceSet* set = texture.getIFS();
  ASSERT_EQ(set->getVertexSize(), 6);
  EXPECT_EQ(set->getFaceIndices(0), (Ids{2, 1, 0}));
  EXPECT_EQ(set->getFaceIndices(1), (Ids{3, 4, 5}));
  EXPECT_EQ(*texture.getCoincidentVertices(), (std::vector<Ids>{{4}, {5}, {}, {}}));
  // Entry 4 is vertex 0 as the second face sees it: (0.25, 0.25) flipped to (0.25, 0.75).
  const std::vector<zm_UVCoord> coords = {{0, 1}, {1, 1}, {0, 0}, {0, 1}, {0.25, 0.75}, {0.5, 0.5}};
  ASSERT_EQ(texture.getTextureCoords().size(), coords.size());
  for (std::size_t v = 0; v < coords.size(); ++v) {
    EXPECT_EQ(texture.getTextureCoords()[v], coords[v]) << v;
  }
  EXPECT_EQ(set->getPaletteSize(), 1);
  // The split stays invisible in shading: copies share one normal.
  EXPECT_EQ(set->getVertexNormal(0), set->getVertexNormal(4));
  EXPECT_EQ(set->getVertexNormal(1), set->getVertexNormal(5));
  // The faces point along (0, 0, -1) and (0, -1, 0); their sum, scaled to length 1, has y =
  // -1/sqrt(2).
  EXPECT_NEAR(set->getVertexNormal(0).y, -0.7071, 1e-4);
  // Moving the vertex moves its copy.
  ASSERT_TRUE(texture.setPosition(0, zm_Vector(0, 0, -1)));
  EXPECT_EQ(set->getPosition(4), zm_Vector(0, 0, -1));

  zm_IFSTexture own(&image);
  own.setSmoothSplitNormals(false);
  TextFile file(header + hinge, ".mqo");
  ASSERT_TRUE(own.readMQOFile(file.path(), "hinge", -1, true));
  // With smoothing off, vertex 0 and its copy 4 each keep the normal of the one face that uses
  // them.
  EXPECT_EQ(own.getIFS()->getVertexNormal(0), zm_Vector(0, 0, -1));
  EXPECT_EQ(own.getIFS()->getVertexNormal(4), zm_Vector(0, -1, 0));
}

TEST(MQOTextureTargets, WithoutSplittingATexturedFaceSetHasNoGroups) {
  zm_Image image(64, 64);
  zm_IFSTexture texture(&image);
  // Stale groups, planted by hand. The load must drop them although it makes none itself, since
  // they tie vertices 0 to 2 to a vertex 7 that a set of four does not have.
  texture.getCoincidentVertices()->assign(3, Ids{7});
  ASSERT_TRUE(texture.loadMQOData(hinge, "hinge", -1, false));
  EXPECT_EQ(texture.getIFS()->getVertexSize(), 4);
  EXPECT_TRUE(texture.getCoincidentVertices()->empty());
  // The last face to name a vertex gives its coordinate.
  EXPECT_EQ(texture.getTextureCoords()[0], zm_UVCoord(0.25, 0.75));
  EXPECT_TRUE(texture.setPosition(1, zm_Vector(2, 0, 0)));

  // A document that fails changes nothing.
  EXPECT_FALSE(texture.loadMQOData("Object \"hinge\" {\nvertex 1 {\n0 0 0\n}\n}\n"
                                   "Material 1 {\n\"m\" col(1 1 1)\n}\n",
                                   "hinge", -1, true));
  // The refused text has an object of the same name with a single vertex, so a partial takeover
  // would show here as 1.
  EXPECT_EQ(texture.getIFS()->getVertexSize(), 4);
  EXPECT_TRUE(texture.getCoincidentVertices()->empty());

  // A later document without coordinates leaves none of the earlier ones.
  ASSERT_TRUE(texture.loadMQOData("Object \"hinge\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\n"
                                  "face 1 {\n3 V(0 1 2)\n}\n}\n",
                                  "hinge", -1, false));
  EXPECT_EQ(texture.getTextureCoord(0, 0), zm_UVCoord(0, 0));
  EXPECT_EQ(texture.getTextureCoord(0, 2), zm_UVCoord(0, 0));
}

// Setting one kind of target drops the other. With a mesh texture set, getTarget is null, yet
// reads succeed and fill the mesh. Taking the mesh away does not bring the earlier face set back,
// so the last read has no target and fails.
TEST(MQOTextureTargets, TheTargetKindsExcludeEachOther) {
  zm_MeshTexture mesh;
  zm_IFSTexture texture;
  zm_MQOParser parser;
  parser.setIFSTexture(&texture);
  EXPECT_EQ(parser.getTarget(), texture.getIFS());
  parser.setMeshTexture(&mesh);
  EXPECT_EQ(parser.getTarget(), nullptr);
  ASSERT_TRUE(parser.readMemory(hinge.c_str(), "hinge", -1, true));
  EXPECT_EQ(mesh.getTriNum(), 2);
  EXPECT_EQ(texture.getIFS()->getVertexSize(), 0);
  parser.setMeshTexture(nullptr);
  EXPECT_FALSE(parser.readMemory(hinge.c_str(), "hinge", -1, true));
}

}  // namespace
