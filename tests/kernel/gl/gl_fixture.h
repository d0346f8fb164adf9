#pragma once
// A headless GL context current for each test, in the renderer's fixed
// state, with pixel read-back in window coordinates (y from the top); and
// the same with a render list in a one-unit-per-pixel box.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "kernel/core/zm_RenderList.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "platform/glcontext.h"

class GLFixture : public ::testing::Test {
 public:
  static constexpr int width = 64;
  static constexpr int height = 48;

 protected:
  void SetUp() override {
    context = plat::createHeadlessGLContext(width, height);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(plat::makeGLContextCurrent(context.get()));
    zm_GLRenderer::initGLState();
    renderer = std::make_unique<zm_GLRenderer>();
    renderer->init(width, height);
  }

  void TearDown() override {
    renderer.reset();  // deletes its textures while the context is current
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    context.reset();
  }

  // One frame, and no GL error from it.
  void frame() {
    renderer->drawFrame(false);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  std::array<int, 4> pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  plat::GLContextHandle context;
  std::unique_ptr<zm_GLRenderer> renderer;
};

// The renderer drawing a render list in a one-unit-per-pixel box: x right,
// y up, the origin at the window's centre.
class PixelBoxFixture : public GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    zm_OrthoBox box(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, -10, 10);
    list.setProjection(&box);
    renderer->setRenderList(&list);
  }

  zm_RenderList list;
};
