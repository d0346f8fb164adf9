// The mesh data of the .x reader: reading the mesh blocks, the conversion to
// a triangle mesh over the used vertices, and what the target receives.
#include "kernel/formats/x/zm_D3DXMeshData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/x/zm_D3DXParser.h"
#include "tests/kernel/formats/x/zm_D3DXTestFiles.h"

namespace {

using x_test::Faces;
using x_test::RecordingShape;
using x_test::TextFile;

// Reads a file whose blocks are `blocks` (after the header) through a parser
// that the caller keeps, to look at its mesh data.
struct Read {
  explicit Read(const std::string& blocks, int filter = -1, const std::string& object = "")
      : file(x_test::header + blocks) {
    parser.setTarget(&shape);
    ok = parser.readFile(file.path(), object, filter, true);
  }
  const zm_D3DXMeshData& mesh() const { return parser.getMeshData(); }

  TextFile file;
  RecordingShape shape;
  zm_D3DXParser parser;
  bool ok = false;
};

std::string framedMesh(const std::string& body) {
  return x_test::inFrame("Body", x_test::mesh("", body));
}

TEST(D3DXMeshData, AQuadBecomesTwoTrianglesAndAnUnusedVertexIsDropped) {
  Read read(framedMesh(x_test::quadAndTriangle));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.shape.faces, (Faces{{1, 2, 3}, {1, 2, 3}, {1, 3, 4}}));
  ASSERT_EQ(read.shape.positions.size(), 4u);
  EXPECT_EQ(read.shape.positions[3], zm_Vector(0, 1, 0));
  EXPECT_FALSE(read.shape.materialIdsGiven);
  EXPECT_EQ(read.mesh().getRawVertexCount(), 5);
  EXPECT_EQ(read.mesh().getNewIndex(3), 3);
  EXPECT_EQ(read.mesh().getNewIndex(4), -1);
  EXPECT_EQ(read.mesh().getNewIndex(5), -1);
  EXPECT_EQ(read.mesh().getNewIndex(-1), -1);
}

TEST(D3DXMeshData, ACubeOfEightVerticesAndSixQuadsGivesTwelveTriangles) {
  const std::string cube =
      "8;\n"
      "0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;,\n"
      "0;0;1;, 1;0;1;, 1;1;1;, 0;1;1;;\n"
      "6;\n"
      "4;0,1,2,3;, 4;4,7,6,5;, 4;0,4,5,1;,\n"
      "4;1,5,6,2;, 4;2,6,7,3;, 4;3,7,4,0;;\n";
  Read read(framedMesh(cube));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.shape.positions.size(), 8u);
  ASSERT_EQ(read.shape.faces.size(), 12u);
  EXPECT_EQ(read.shape.faces[0], (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(read.shape.faces[1], (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(read.shape.faces[11], (std::vector<int>{4, 5, 1}));
}

TEST(D3DXMeshData, VerticesAfterADroppedOneMoveUp) {
  const std::string body =
      "4;\n0;0;0;,\n5;5;5;,\n1;0;0;,\n0;1;0;;\n"
      "1;\n3;0,2,3;;\n";
  Read read(framedMesh(body));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.shape.faces, (Faces{{1, 2, 3}}));
  EXPECT_EQ(read.shape.positions,
            (std::vector<zm_Vector>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(read.mesh().getNewIndex(1), -1);
  EXPECT_EQ(read.mesh().getNewIndex(2), 1);
}

std::string withMaterials(const std::string& ids) {
  return framedMesh(std::string(x_test::quadAndTriangle) +
                    "MeshMaterialList {\n2;\n" + ids +
                    "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n}\n"
                    "}\n");
}

TEST(D3DXMeshData, TheMaterialFilterKeepsOnlyItsFacesAndTheirVertices) {
  struct Case {
    const char* ids;
    int filter;
    Faces faces;
    std::size_t positions;
  };
  const Case cases[] = {
      {"2;\n0,\n1;\n", 1, {{1, 2, 3}, {1, 3, 4}}, 4},
      {"2;\n0,\n1;\n", 0, {{1, 2, 3}}, 3},
      {"2;\n0,\n1;\n", -1, {{1, 2, 3}, {1, 2, 3}, {1, 3, 4}}, 4},
      // One id for two faces: the filter does not apply.
      {"1;\n1;\n", 0, {{1, 2, 3}, {1, 2, 3}, {1, 3, 4}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ids) + " filter " + std::to_string(c.filter));
    Read read(withMaterials(c.ids), c.filter);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.shape.faces, c.faces);
    EXPECT_EQ(read.shape.positions.size(), c.positions);
    EXPECT_EQ(read.mesh().getFaceMaterialIds().size(), std::string(c.ids)[0] == '2' ? 2u : 1u);
  }
}

TEST(D3DXMeshData, TextureCoordinatesFlipTheirSecondValueAndDefaultToZero) {
  const std::string coords = "MeshTextureCoords {\n3;\n0.25;0.75;,\n1.0;1.0;,\n0.5;0.0;;\n}\n";
  Read full(framedMesh(std::string(x_test::triangle) + coords));
  ASSERT_TRUE(full.ok);
  const std::vector<zm_UVCoord>& uv = full.mesh().getTexCoords();
  ASSERT_EQ(uv.size(), 3u);
  EXPECT_EQ(uv[0], zm_UVCoord(0.25, 0.25));
  EXPECT_EQ(uv[1], zm_UVCoord(1.0, 0.0));
  EXPECT_EQ(uv[2], zm_UVCoord(0.5, 1.0));

  // A short list, and none at all: the vertices without one get (0, 0).
  const std::string shortCoords = "meshtexturecoords {\n1;\n0.25;0.75;;\n}\n";
  Read partial(framedMesh(std::string(x_test::triangle) + shortCoords));
  ASSERT_TRUE(partial.ok);
  EXPECT_EQ(partial.mesh().getTexCoords(),
            (std::vector<zm_UVCoord>{{0.25, 0.25}, {0, 0}, {0, 0}}));
  Read none(framedMesh(x_test::triangle));
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(none.mesh().getTexCoords(), (std::vector<zm_UVCoord>(3)));
}

TEST(D3DXMeshData, FaceListsOverSeveralLinesAndTheirRefusals) {
  const std::string positions = "4;\n0;0;0;,\n1;0;0;,\n0;1;0;,\n1;1;0;;\n";
  struct Case {
    const char* faces;
    bool ok;
    Faces result;
  };
  const Case cases[] = {
      {"2;\n3;0,1,2;,\n3;2,1,3;;\n", true, {{1, 2, 3}, {3, 2, 4}}},
      {"2;\n3;0,1,2;,3;2,1,3;;\n", true, {{1, 2, 3}, {3, 2, 4}}},
      {"1;\n4;0,1,3,2;,\n", true, {{1, 2, 4}, {1, 4, 3}}},
      {"1;\n5;0,1,2,3,0;,\n", false, {}},
      {"1;\n2;0,1;,\n", false, {}},
      {"1;\n3;0,x,2;,\n", false, {}},
      {"2;\n3;0,1,2;,\n", false, {}},  // the file ends before the second face
      // Corners outside the positions fail the read before the target hears
      // of it, instead of reaching its build unconverted.
      {"1;\n3;0,1,4;,\n", false, {}},
      {"1;\n3;-1,1,2;,\n", false, {}},
      {"1;\n3;0,1,2147483647;,\n", false, {}},
      {"1;\n3;0,1,99999999999;,\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faces);
    Read read(framedMesh(positions + c.faces));
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(read.shape.faces, c.result);
    EXPECT_EQ(read.shape.clears, c.ok ? 1 : 0);
    EXPECT_EQ(read.shape.builds, c.ok ? 1 : 0);
  }
}

TEST(D3DXMeshData, BadCountsValuesAndMaterialIdsFailTheRead) {
  const char* const bodies[] = {
      "3;\n0;0;0;,\n1;zero;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n",  // a coordinate that is no number
      "x;\n",                                                // a count that is no number
      "1000000000;\n0;0;0;;\n",                              // a count the file cannot hold
      "3;\n0;0;0;,\n1;0;0;,\n",                              // the file ends in the positions
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    Read read(framedMesh(body));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.shape.builds + read.shape.clears, 0);
  }
  for (const char* ids : {"2;\n0,\n2;\n", "2;\n-1,\n0;\n", "3;\n0,\n0;\n"}) {
    SCOPED_TRACE(ids);
    Read read(withMaterials(ids));
    EXPECT_FALSE(read.ok);
  }
}

TEST(D3DXMeshData, ACountWithABlankBeforeItsSemicolonReadsNothing) {
  // "8 ;" gives the word "8", whose last character is taken for the
  // semicolon: no position is read, and the face count then meets the first
  // position line.
  Read read(framedMesh("1 ;\n0;0;0;;\n0;\n"));
  EXPECT_EQ(read.mesh().getRawVertexCount(), 0);
  EXPECT_FALSE(read.ok);  // "0;0;0;" is no face count
}

}  // namespace

namespace {

TEST(D3DXMeshData, PrintDumpsTheConvertedMesh) {
  Read read(framedMesh(std::string(x_test::triangle) +
                       "MeshTextureCoords {\n3;\n0.25;0.75;,\n1;1;,\n0;0;;\n}\n"
                       "MeshMaterialList {\n1;\n1;\n0;;\n}\n"));
  ASSERT_TRUE(read.ok);
  zm_ReportCapture reports;
  read.mesh().Print();
  const std::vector<std::string> expected = {
      "vsize = 3",
      "v[0]\t= (0.000000, 0.000000, 0.000000)",
      "v[1]\t= (1.000000, 0.000000, 0.000000)",
      "v[2]\t= (0.000000, 1.000000, 0.000000)",
      "fSize = 1",
      "f[0]\t= (1, 2, 3)",
      "tSize = 3",
      "t[0]\t= (0.250000, 0.250000)",
      "t[1]\t= (1.000000, 0.000000)",
      "t[2]\t= (0.000000, 1.000000)",
      "mSize = 1",
      "m[0]\t = 0",
  };
  EXPECT_EQ(reports.texts(), expected);
}

}  // namespace
