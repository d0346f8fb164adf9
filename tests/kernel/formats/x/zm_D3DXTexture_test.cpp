// The .x reader into a textured face set (coordinates, skin and pose) and
// into a solid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/formats/x/zm_D3DXParser.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"
#include "tests/kernel/formats/x/zm_D3DXTestFiles.h"

namespace {

using x_test::TextFile;

// 100 x 50 pixels in a 128 x 64 buffer: both sides scale by 0.78125.
constexpr double scale = 0.78125;

// One coordinate per raw vertex of quadAndTriangle; the file's second value
// v is stored as 1 - v. Raw vertex 4 is used by no face.
const char* const fiveCoords =
    "MeshTextureCoords {\n5;\n0.0;0.0;,\n1.0;0.0;,\n1.0;1.0;,\n0.0;0.75;,\n0.5;0.5;;\n}\n";

std::string texturedMesh(const std::string& extra) {
  return x_test::header +
         x_test::inFrame("Body", x_test::mesh("", std::string(x_test::quadAndTriangle) + extra));
}

zm_UVCoord scaled(double s, double t) { return zm_UVCoord(s * scale, t * scale); }

struct Textured {
  zm_Image image{100, 50};
  zm_IFSTexture texture{&image};
  const zm_IndexFaceSet& set() const { return *texture.getIFS(); }
};

TEST(D3DXTexture, ATexturedSetGetsOneScaledCoordinatePerKeptVertex) {
  TextFile file(texturedMesh(fiveCoords));
  Textured t;
  ASSERT_TRUE(t.texture.loadD3DX(file.path(), "", -1));
  ASSERT_EQ(t.set().getVertexSize(), 4);
  ASSERT_EQ(t.set().getFaceSize(), 3);
  const std::vector<zm_UVCoord> expected = {scaled(0, 1), scaled(1, 1), scaled(1, 0),
                                            scaled(0, 0.25)};
  EXPECT_EQ(t.texture.getTextureCoords(), expected);
  // Face 2 is the quad's second half (0, 2, 3).
  EXPECT_EQ(t.texture.getTextureCoord(2, 2), scaled(0, 0.25));
}

// Without coordinates in the file (the common case) or with too few, the
// vertices left over get (0, 0); the read does not fail for them.
TEST(D3DXTexture, VerticesWithoutCoordinatesGetZero) {
  struct Case {
    const char* name;
    std::string extra;
    std::vector<zm_UVCoord> expected;
  };
  const Case cases[] = {
      {"none", "", std::vector<zm_UVCoord>(4, zm_UVCoord(0, 0))},
      {"short", "MeshTextureCoords {\n2;\n0.0;0.0;,\n1.0;0.5;;\n}\n",
       {scaled(0, 1), scaled(1, 0.5), zm_UVCoord(0, 0), zm_UVCoord(0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file(texturedMesh(c.extra));
    Textured t;
    ASSERT_TRUE(t.texture.loadD3DX(file.path(), "", -1));
    EXPECT_EQ(t.texture.getTextureCoords(), c.expected);
  }
}

TEST(D3DXTexture, TheMaterialFilterKeepsTheCoordinatesOfTheKeptFaces) {
  TextFile file(texturedMesh(std::string(fiveCoords) + "MeshMaterialList {\n2;\n2;\n1,0;;\n}\n"));
  Textured t;
  ASSERT_TRUE(t.texture.loadD3DX(file.path(), "", 0));  // the quad alone
  EXPECT_EQ(t.set().getFaceSize(), 2);
  EXPECT_EQ(t.texture.getTextureCoords().size(), 4u);
  ASSERT_TRUE(t.texture.loadD3DX(file.path(), "", 1));  // the triangle alone
  EXPECT_EQ(t.set().getFaceSize(), 1);
  const std::vector<zm_UVCoord> expected = {scaled(0, 1), scaled(1, 1), scaled(1, 0)};
  EXPECT_EQ(t.texture.getTextureCoords(), expected);
}

// A failed read leaves mesh, coordinates, groups and skin; a successful one
// replaces all of them (no coordinate of the old mesh is left over, and the
// split groups of the old mesh are gone).
TEST(D3DXTexture, AFailedReadKeepsTheTexturedSetAndASecondReplacesIt) {
  TextFile good(texturedMesh(fiveCoords));
  TextFile badIndex(x_test::header +
                    x_test::inFrame("Body", x_test::mesh("", "3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n"
                                                             "1;\n3;0,1,3;;\n")));
  TextFile badHeader(std::string("xof 0302bin 0032\n") + texturedMesh(fiveCoords));
  TextFile noMesh(x_test::header + x_test::inFrame("Body", ""));
  Textured t;
  ASSERT_TRUE(t.texture.loadD3DX(good.path(), "", -1));
  *t.texture.getCoincidentVertices() = {{}, {}, {}, {}};
  const std::vector<zm_UVCoord> coords = t.texture.getTextureCoords();
  const zm_D3DXSkinData* skin = t.set().getSkinData();
  for (const std::string* path : {&badIndex.path(), &badHeader.path(), &noMesh.path()}) {
    SCOPED_TRACE(*path);
    EXPECT_FALSE(t.texture.loadD3DX(*path, "", -1));
    EXPECT_FALSE(t.texture.loadD3DX(good.path(), "NoSuchObject", -1));
    EXPECT_EQ(t.set().getVertexSize(), 4);
    EXPECT_EQ(t.set().getFaceSize(), 3);
    EXPECT_EQ(t.texture.getTextureCoords(), coords);
    EXPECT_EQ(t.texture.getCoincidentVertices()->size(), 4u);
    EXPECT_EQ(t.set().getSkinData(), skin);
  }
  TextFile small(x_test::header + x_test::inFrame("Other", x_test::mesh("", x_test::triangle)));
  ASSERT_TRUE(t.texture.loadD3DX(small.path(), "", -1));
  EXPECT_EQ(t.set().getVertexSize(), 3);
  EXPECT_EQ(t.texture.getTextureCoords(), std::vector<zm_UVCoord>(3, zm_UVCoord(0, 0)));
  EXPECT_TRUE(t.texture.getCoincidentVertices()->empty());
  EXPECT_NE(t.set().getSkinData(), skin);
  EXPECT_EQ(t.set().getSkinData()->getWeightSet(0)->getName(), "Other");
}

TEST(D3DXTexture, WithoutADrawableImageTheMeshIsReadWithoutCoordinates) {
  TextFile file(texturedMesh(fiveCoords));
  zm_IFSTexture texture;
  ASSERT_TRUE(texture.loadD3DX(file.path(), "", -1));
  EXPECT_EQ(texture.getIFS()->getFaceSize(), 3);
  EXPECT_TRUE(texture.getTextureCoords().empty());
  EXPECT_EQ(texture.getTextureCoord(0, 0), zm_UVCoord(0, 0));
}

std::string translation(double x, double y, double z) {
  return "FrameTransformMatrix {\n1,0,0,0,\n0,1,0,0,\n0,0,1,0,\n" + std::to_string(x) + "," +
         std::to_string(y) + "," + std::to_string(z) + ",1;;\n}\n";
}

// The textured set is shown in its rest pose (frame transforms applied) and
// posed through the frames' keys, its coordinates staying with the vertices.
TEST(D3DXTexture, ATexturedSetIsSkinnedAndPosed) {
  const std::string text =
      x_test::header +
      x_test::inFrame("Bone", translation(0, 0, 5) +
                                  x_test::mesh("", std::string(x_test::triangle) +
                                                       "MeshTextureCoords {\n3;\n0;0;,\n1;0;,\n0;1;;\n}\n")) +
      "AnimationSet Run {\nAnimation {\n{ Bone }\nAnimationKey {\n2;\n2;\n"
      "0;3;0.0,0.0,0.0;;,\n10;3;10.0,0.0,0.0;;;\n}\n}\n}\n";
  TextFile file(text);
  Textured t;
  ASSERT_TRUE(t.texture.loadD3DX(file.path(), "", -1));
  EXPECT_EQ(t.set().getPosition(1), zm_Vector(1, 0, 5));
  t.texture.applyAnimationAt(5.0);
  EXPECT_EQ(t.set().getPosition(1), zm_Vector(6, 0, 0));
  t.texture.applyAnimationAt(-1.0);
  EXPECT_EQ(t.set().getPosition(1), zm_Vector(1, 0, 5));
  EXPECT_EQ(t.texture.getTextureCoord(0, 2), scaled(0, 0));
}

// The reader alone: the textured set's face set is the target and its skin
// data the skin target; coordinates reach only the set that was built.
TEST(D3DXTexture, TheTextureTargetSetsTheOtherTargets) {
  TextFile file(texturedMesh(fiveCoords));
  Textured t;
  {
    zm_D3DXParser parser;
    parser.setTextureTarget(&t.texture);
    EXPECT_EQ(parser.getTarget(), t.texture.getIFS());
    ASSERT_TRUE(parser.readFile(file.path(), "", -1, true));
    EXPECT_EQ(t.texture.getTextureCoords().size(), 4u);
    EXPECT_EQ(t.set().getSkinData()->getWeightSetCount(), 1);
  }
  Textured other;
  zm_IndexFaceSet elsewhere;
  zm_D3DXParser parser;
  parser.setTextureTarget(&other.texture);
  parser.setTarget(&elsewhere);
  ASSERT_TRUE(parser.readFile(file.path(), "", -1, true));
  EXPECT_EQ(elsewhere.getFaceSize(), 3);
  EXPECT_TRUE(other.texture.getTextureCoords().empty());
  parser.setTextureTarget(nullptr);
  EXPECT_EQ(parser.getTarget(), &elsewhere);
}

// Through a solid --------------------------------------------------------------

TEST(D3DXTexture, ASolidReadsTheMeshAsTriangleLoops) {
  zm_Solid solid;
  ASSERT_TRUE(solid.loadD3DX(QUINTEL_TEST_DATA "/translated_cube.x", "", true));
  EXPECT_EQ(solid.vertexCount(), 8);
  EXPECT_EQ(solid.loopCount(), 12);
  EXPECT_EQ(solid.edgeCount(), 18);
  EXPECT_TRUE(solid.checkData());
  TextFile bad(std::string("xof 0302txt 0016\n") + x_test::inFrame("A", x_test::mesh("", x_test::triangle)));
  EXPECT_FALSE(solid.loadD3DX(bad.path(), "", true));
  EXPECT_FALSE(solid.loadD3DX(QUINTEL_TEST_DATA "/translated_cube.x", "NoSuchObject", -1, true));
  EXPECT_EQ(solid.vertexCount(), 8);  // untouched by the refused reads
  EXPECT_EQ(solid.loopCount(), 12);
  ASSERT_TRUE(solid.loadD3DX(QUINTEL_TEST_DATA "/translated_cube.x", "Box", 1, true));
  EXPECT_EQ(solid.loopCount(), 6);  // the three faces of material 1
}

}  // namespace
