// Mesh textures and textured face sets: a checker picture drawn with and
// without vertex arrays, their pick names, and a coordinate list shorter
// than the vertex list.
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

}  // namespace
