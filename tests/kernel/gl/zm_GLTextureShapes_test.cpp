// Mesh textures and textured face sets: a checker picture drawn with and
// without vertex arrays, their pick names, a coordinate list shorter than
// the vertex list, and the normals of vertices split at texture seams.
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_ErrorLog.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"
#include "shape_fixture.h"

namespace {

// A 64 x 64 picture of 4 x 4 cells of 16 pixels: red where the cell's
// column plus its row counted from the bottom is even, else blue.
void paintChecker(zm_Image& image) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool even = (x / 16 + (63 - y) / 16) % 2 == 0;
      image.setRGBA(x, y, even ? 255 : 0, 0, even ? 0 : 255, 255);
    }
}

// The square (-16, -16) to (16, 16) with the whole picture on it: cell
// (i, j) covers world x from -16 + 8i and y from -16 + 8j, 8 units wide.
const zm_Vector corners[4] = {{-16, -16, 0}, {16, -16, 0}, {16, 16, 0}, {-16, 16, 0}};
const zm_UVCoord fractions[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const int faces[6] = {0, 1, 2, 0, 2, 3};

class TextureShapes : public ShapeDrawing {
 protected:
  void SetUp() override {
    ShapeDrawing::SetUp();
    paintChecker(image);
  }

  template <class Texture>
  void showPictureUnchanged(Texture& texture) {
    texture.setTextureMode(ZM_TEXTURE_REPLACE);
    texture.setFilterMode(ZM_FILTER_NEAREST);
  }

  // Every cell's centre in its colour, with arrays off and on alike.
  void expectChecker() {
    std::vector<unsigned char> frames[2];
    for (bool arrays : {false, true}) {
      renderer->setUseArrays(arrays);
      frame();
      frames[arrays] = grab();
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          EXPECT_EQ(at(-12 + 8 * i, -12 + 8 * j), (i + j) % 2 == 0 ? red : blue) << i << j << arrays;
      EXPECT_EQ(at(-17, 0), black);
      EXPECT_EQ(at(16, 0), black);
    }
    EXPECT_EQ(frames[0], frames[1]);
  }

  zm_Image image{64, 64};
};

std::unique_ptr<zm_IFSTexture> texturedSquare(zm_Image* image) {
  auto texture = std::make_unique<zm_IFSTexture>(image);
  EXPECT_TRUE(texture->getIFS()->buildFromArrays(2, 3, faces, 4, corners, 0));
  for (int face = 0; face < 2; ++face)
    for (int k = 0; k < 3; ++k) texture->setTextureCoord(face, k, fractions[faces[3 * face + k]]);
  return texture;
}

std::unique_ptr<zm_MeshTexture> meshSquare(zm_Image* image) {
  auto mesh = std::make_unique<zm_MeshTexture>(image);
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k) {
      int v = faces[3 * t + k];
      EXPECT_TRUE(mesh->setVertexPos(t, k, corners[v]));
      EXPECT_TRUE(mesh->setTextureCoord(t, k, fractions[v]));
    }
  return mesh;
}

TEST_F(TextureShapes, CheckerOnATexturedFaceSet) {
  auto texture = texturedSquare(&image);
  showPictureUnchanged(*texture);
  add(texture.get());
  expectChecker();
  // Quads draw the same picture.
  int quad[4] = {0, 1, 2, 3};
  ASSERT_TRUE(texture->getIFS()->buildFromArrays(1, 4, quad, 4, corners, 0));
  for (int k = 0; k < 4; ++k) texture->setTextureCoord(0, k, fractions[k]);
  expectChecker();
}

TEST_F(TextureShapes, CheckerOnAMeshTexture) {
  auto mesh = meshSquare(&image);
  showPictureUnchanged(*mesh);
  add(mesh.get());
  expectChecker();
}

TEST_F(TextureShapes, DegenerateMeshTriangleIsReportedAndTheRestDrawn) {
  auto mesh = meshSquare(&image);
  showPictureUnchanged(*mesh);
  for (int k = 0; k < 3; ++k) mesh->setVertexPos(2, k, zm_Vector(k, k, 0));  // collinear
  add(mesh.get());
  zm_ErrorLog::instance().setMode(10);  // queued, printed nowhere
  for (bool arrays : {false, true}) {
    renderer->setUseArrays(arrays);
    std::size_t before = zm_ErrorLog::instance().queuedCount();
    frame();
    EXPECT_EQ(zm_ErrorLog::instance().queuedCount(), before + 1);
    EXPECT_EQ(at(-12, -12), red);
  }
  zm_ErrorLog::instance().setMode(0);
}

TEST_F(TextureShapes, ShortCoordinateListIsNeverReadPastItsEnd) {
  auto texture = std::make_unique<zm_IFSTexture>(&image);
  ASSERT_TRUE(texture->getIFS()->buildFromArrays(2, 3, faces, 4, corners, 0));
  texture->setTextureCoord(0, 1, zm_UVCoord(1, 0));  // vertex 1 only: two entries
  ASSERT_EQ(texture->getTextureCoords().size(), 2u);
  showPictureUnchanged(*texture);
  add(texture.get());
  std::vector<unsigned char> frames[2];
  for (bool arrays : {false, true}) {
    renderer->setUseArrays(arrays);
    frame();
    frames[arrays] = grab();
    EXPECT_NE(at(0, 0), black);
  }
  EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(TextureShapes, PickNamesOfMeshTrianglesAndTexturedFaces) {
  auto texture = texturedSquare(&image);
  auto mesh = meshSquare(&image);
  for (zm_Texture* shape : {static_cast<zm_Texture*>(texture.get()), static_cast<zm_Texture*>(mesh.get())}) {
    list.clearModels();
    add(shape).setPickMode(true);
    frame();
    zm_PickResult below = pickAt(8, -8), above = pickAt(-8, 8);
    ASSERT_EQ(below.getSize(), 1);
    ASSERT_EQ(above.getSize(), 1);
    EXPECT_EQ(below.getID(0), 0);
    EXPECT_EQ(below.getType(0), ZM_LOOP);
    EXPECT_EQ(above.getID(0), 1);
    EXPECT_EQ(above.getType(0), ZM_LOOP);
  }
}

// A unit cube of quads whose six faces take six different strips of the
// picture, so that every corner splits into three copies; corner 6 is
// written as given.
std::string seamCube(const std::string& corner6) {
  std::string text = "Object \"box\" {\nvertex 8 {\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                     "0 0 1\n1 0 1\n" + corner6 + "\n0 1 1\n}\nface 6 {\n";
  const char* quads[6] = {"0 1 2 3", "4 7 6 5", "0 4 5 1", "3 2 6 7", "0 3 7 4", "1 5 6 2"};
  for (int f = 0; f < 6; ++f) {
    const std::string u0 = std::to_string(f / 8.0), u1 = std::to_string((f + 1) / 8.0);
    text += std::string("4 V(") + quads[f] + ") UV(" + u0 + " 0 " + u1 + " 0 " + u1 + " 1 " +
            u0 + " 1)\n";
  }
  return text + "}\n}\n";
}

// Moving a corner and drawing refreshes the normals around it; every group
// of copies then holds what a load of the moved cube gives it: one shared
// normal with smooth split normals on, each copy its own with them off.
TEST_F(TextureShapes, SplitCopiesOfAMovedCornerKeepTheNormalsALoadGives) {
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    zm_IFSTexture moved(&image), loaded(&image);
    moved.setSmoothSplitNormals(smooth);
    loaded.setSmoothSplitNormals(smooth);
    ASSERT_TRUE(moved.loadMQOData(seamCube("1 1 1"), "box", -1, true));
    ASSERT_TRUE(loaded.loadMQOData(seamCube("1.5 1.25 1"), "box", -1, true));
    const zm_IndexFaceSet& set = *moved.getIFS();
    ASSERT_EQ(set.getVertexSize(), 24);
    const std::vector<int> copies = (*moved.getCoincidentVertices())[6];
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_TRUE(moved.setPosition(6, 1.5, 1.25, 1.0));
    add(&moved);
    frame();
    for (int v = 0; v < 24; ++v) {
      const zm_Vector got = set.getVertexNormal(v), want = loaded.getIFS()->getVertexNormal(v);
      EXPECT_NEAR(got.x, want.x, 1e-6) << v;
      EXPECT_NEAR(got.y, want.y, 1e-6) << v;
      EXPECT_NEAR(got.z, want.z, 1e-6) << v;
    }
    for (int copy : copies) EXPECT_EQ(set.getVertexNormal(copy) == set.getVertexNormal(6), smooth);
    list.clearModels();
  }
}

}  // namespace
