/*
 * Draws textured rectangles and triangles through the renderer into a small window and checks the
 * window's pixels, the texture names held by the images and the bytes GL stored. A picture, a
 * texture that refers to it and a model around that texture go into the render list; drawing a
 * frame uploads the picture and gives the image its texture name. A later frame keeps that name
 * and sends just the rectangle marked as changed, unless the buffer has grown or the textures were
 * reset. Several tests end the life of the image, the GL texture or the renderer's record
 * separately.
 */
#include "kernel/gl/zm_GLTextureRenderer.h"

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/core/zm_RenderList.h"
#include "kernel/core/zm_TriTexture.h"

namespace {

using Pixel = std::array<int, 4>;

// One unit per pixel, the origin at the centre of the window.
class Textures : public PixelBoxFixture {
 protected:
  // A rectangle texture of the image's size showing it unchanged.
  std::unique_ptr<zm_RectTexture> rectFor(zm_Image* image) {
    auto texture = std::make_unique<zm_RectTexture>(image);
    texture->setTextureSize(image->getWidth(), image->getHeight());
    texture->setTextureMode(ZM_TEXTURE_REPLACE);
    texture->setFilterMode(ZM_FILTER_NEAREST);
    return texture;
  }

  // Reads level 0 back from GL as RGBA. The caller must pass the size of the image's buffer and
  // not of the picture: glGetTexImage is given no length and would write past a vector that is too
  // small. The texture stays bound afterwards.
  std::vector<unsigned char> textureBytes(int name, int w, int h) {
    std::vector<unsigned char> bytes(std::size_t(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
  }

};

TEST_F(Textures, RectangleShowsItsPictureExactlyInside) {
  zm_Image image(20, 10);
  image.fillColor(200, 10, 30, 255);
  image.setRGBA(0, 0, 0, 255, 0, 255);  // top-left pixel green
  auto texture = rectFor(&image);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  // The rectangle covers window pixels [22, 42) x [19, 29).
  EXPECT_EQ(pixel(22, 19), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixel(23, 19), (Pixel{200, 10, 30, 255}));
  EXPECT_EQ(pixel(41, 28), (Pixel{200, 10, 30, 255}));
  EXPECT_EQ(pixel(21, 25), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(pixel(42, 25), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(pixel(30, 29), (Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(zm_GLTextureRenderer::hasGLTexture(texture.get()));
}

TEST_F(Textures, UploadsTheWholeBufferThenOnlyTheUpdateRectangle) {
  zm_Image image(100, 50);  // buffer 128 x 64
  image.fillColor(1, 2, 3, 4);
  auto texture = rectFor(&image);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  int name = image.getTexID();
  ASSERT_NE(name, 0);
  std::vector<unsigned char> uploaded = textureBytes(name, 128, 64);
  EXPECT_EQ(uploaded, std::vector<unsigned char>(image.getBufPointer(), image.getBufPointer() + 128 * 64 * 4));

  for (int y = 6; y < 10; ++y)
    for (int x = 5; x < 13; ++x) image.setRGBA(x, y, 90, 91, 92, 93);
  // Only (5, 6, 8, 4) is marked: a pixel outside it changes in the image but
  // must not reach the texture.
  image.setRGBA(50, 40, 7, 7, 7, 7);
  image.setUpdateRect(5, 6, 8, 4);
  frame();
  EXPECT_EQ(image.getTexID(), name);
  uploaded = textureBytes(name, 128, 64);
  // The buffer holds the bottom picture row first and its rows are 128 pixels wide, so (5, 6) is
  // in row 50 - 1 - 6 = 43, at byte (43 * 128 + 5) * 4 = 22036.
  auto at = [&](int x, int y) { return &uploaded[(std::size_t(50 - 1 - y) * 128 + x) * 4]; };
  EXPECT_EQ(at(5, 6)[0], 90);
  EXPECT_EQ(at(12, 9)[3], 93);
  EXPECT_EQ(at(4, 6)[0], 1);
  EXPECT_EQ(at(50, 40)[0], 1);
  EXPECT_FALSE(image.getUpdateFlag());
}

TEST_F(Textures, UpdateRectangleReachingOutsideIsClipped) {
  zm_Image image(10, 10);
  auto texture = rectFor(&image);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  image.setRGBA(9, 9, 50, 60, 70, 80);
  // Only x 8 to 9 and y 8 to 9 of this rectangle lie in the 10 x 10 picture. Picture row 9 is the
  // bottom one, hence buffer row 0 in the check below.
  image.setUpdateRect(8, 8, 40, 40);
  frame();
  std::vector<unsigned char> uploaded = textureBytes(image.getTexID(), 64, 64);
  EXPECT_EQ(uploaded[(0 * 64 + 9) * 4], 50);
}

TEST_F(Textures, AGrownBufferMakesANewTextureAndDeletesTheOld) {
  zm_Image image(30, 30);
  auto texture = rectFor(&image);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  int old = image.getTexID();
  ASSERT_TRUE(image.newImage(100, 30));
  image.fillColor(9, 9, 9, 255);
  frame();
  // GL may hand a deleted name out again, so the old number still being a texture counts as a
  // failure only when the image has moved on to another name.
  EXPECT_FALSE(glIsTexture(GLuint(old)) && image.getTexID() != old);
  GLint w = 0;
  glBindTexture(GL_TEXTURE_2D, GLuint(image.getTexID()));
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  EXPECT_EQ(w, 128);
}

TEST_F(Textures, MaterialModeThreeDrawsNothing) {
  zm_Image image(20, 10);
  image.fillColor(255, 255, 255, 255);
  auto texture = rectFor(&image);
  texture->setMaterialMode(3);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  EXPECT_EQ(pixel(30, 24), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(image.getTexID(), 0);
}

// A model drawn between two uses of one texture turns texturing off; the
// second use is a bind the cache skips and must turn it on again.
TEST_F(Textures, ASkippedBindStillTurnsTexturingOn) {
  zm_Image image(8, 8);
  image.fillColor(0, 0, 255, 255);
  auto texture = rectFor(&image);
  zm_Model first(texture.get()), second(texture.get());
  second.glMoveTo(-20, 0, 0);
  zm_Shape plainShape(ZM_SHAPE);
  zm_Model plain(&plainShape);
  plain.setDrawMode(ZM_DRAW_FACES);
  list.addModel(&first);
  list.addModel(&plain);
  list.addModel(&second);
  frame();
  EXPECT_EQ(pixel(32, 24), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixel(12, 24), (Pixel{0, 0, 255, 255}));
}

TEST_F(Textures, ANameGivenAgainIsNeverTakenForTheOldImage) {
  zm_Image red(8, 8), green(8, 8);
  red.fillColor(255, 0, 0, 255);
  green.fillColor(0, 255, 0, 255);
  auto redTexture = rectFor(&red);
  zm_Model model(redTexture.get());
  list.addModel(&model);
  frame();
  renderer->resetTextures();  // the red image keeps its deleted name
  // The green picture asks for its first name while the red one still holds a number that GL is
  // free to hand out again, so that number alone cannot tell the two images apart.
  auto greenTexture = rectFor(&green);
  zm_Model other(greenTexture.get());
  other.glMoveTo(-20, 0, 0);
  list.addModel(&other);
  frame();
  EXPECT_EQ(pixel(32, 24), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixel(12, 24), (Pixel{0, 255, 0, 255}));
  EXPECT_NE(red.getTexID(), green.getTexID());
}

TEST_F(Textures, ADestroyedImageGivesItsNameBackAtTheNextFrame) {
  auto image = std::make_unique<zm_Image>(8, 8);
  auto texture = rectFor(image.get());
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  GLuint name = GLuint(image->getTexID());
  std::size_t recorded = zm_GLTextureRenderer::recordedTextureCount();
  list.removeModel(&model);
  // Taken out of the list and out of the texture first, so that the next frame does not reach the
  // destroyed image.
  texture->setImage(nullptr);
  image.reset();
  EXPECT_EQ(zm_GLTextureRenderer::recordedTextureCount(), recorded - 1);
  EXPECT_TRUE(glIsTexture(name));
  frame();
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(Textures, ABufferAboveTheLargestTextureIsRefused) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  zm_Image image;
  ASSERT_TRUE(image.newImage(largest + 1, 1));
  auto texture = rectFor(&image);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  EXPECT_EQ(image.getTexID(), 0);
}

TEST_F(Textures, UnknownFilterStillSamples) {
  zm_Image image(20, 10);
  image.fillColor(10, 200, 10, 255);
  auto texture = rectFor(&image);
  // A GL texture starts with a minifying filter that needs mipmaps, and one lacking them is drawn
  // as if texturing were off. A filter value that set nothing could therefore lose the picture's
  // colour.
  texture->setFilterMode(7);
  zm_Model model(texture.get());
  list.addModel(&model);
  frame();
  EXPECT_EQ(pixel(30, 24), (Pixel{10, 200, 10, 255}));
}

TEST_F(Textures, TriangleDrawsAndADegenerateOneDoesNot) {
  zm_Image image(16, 16);
  image.fillColor(255, 255, 0, 255);
  zm_TriTexture triangle(&image);
  triangle.setTextureMode(ZM_TEXTURE_REPLACE);
  triangle.setVertexPos(0, -10, -10, 0);
  triangle.setVertexPos(1, 10, -10, 0);
  triangle.setVertexPos(2, 0, 10, 0);
  zm_Model model(&triangle);
  list.addModel(&model);
  frame();
  // Pixel (32, 28) has its centre at (0.5, -4.5), where the triangle reaches 7.25 units to either
  // side of x = 0.
  EXPECT_EQ(pixel(32, 28), (Pixel{255, 255, 0, 255}));
  triangle.setVertexPos(2, 5, -10, 0);  // collinear
  frame();
  EXPECT_EQ(pixel(32, 28), (Pixel{0, 0, 0, 255}));
}

}  // namespace
