/*
 * Exercises GL contexts that need no window: creation, refusal of bad arguments, texture sharing,
 * resizing and use on a second thread. GL calls act on the calling thread's current context, so
 * each drawing test makes one current first. Results are judged by reading back a pixel of a
 * cleared surface.
 */
#include "platform/glcontext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

// GL_VIEWPORT yields x, y, width, height, so the width is element 2.
GLint viewportWidth() {
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, v);
  return v[2];
}

TEST(HeadlessGLContext, RendersAndReadsBack) {
  plat::GLContextHandle context = plat::createHeadlessGLContext(32, 16);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(plat::makeGLContextCurrent(context.get()));
  // GL sets the viewport to the surface's size when a context is first made current, so this shows
  // the requested width arrived.
  EXPECT_EQ(viewportWidth(), 32);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char p[4] = {0, 0, 0, 0};
  // (31, 15) is the last pixel of a 32x16 surface.
  glReadPixels(31, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  context.reset();
}

TEST(HeadlessGLContext, RefusesEmptySizesAndNull) {
  EXPECT_EQ(plat::createHeadlessGLContext(0, 10), nullptr);
  EXPECT_EQ(plat::createHeadlessGLContext(10, -1), nullptr);
  EXPECT_FALSE(plat::makeGLContextCurrent(nullptr));
  EXPECT_FALSE(plat::resizeHeadlessGLContext(nullptr, 5, 5));
  plat::GLContextHandle().reset();  // an empty handle destroys nothing
}

TEST(HeadlessGLContext, ContextsShareTextures) {
  plat::GLContextHandle first = plat::createHeadlessGLContext(8, 8);
  plat::GLContextHandle second = plat::createHeadlessGLContext(8, 8);
  ASSERT_TRUE(plat::makeGLContextCurrent(first.get()));
  GLuint name = 0;
  glGenTextures(1, &name);
  // A generated name counts as a texture only once bound; without this, glIsTexture would be false
  // even in a sharing context.
  glBindTexture(GL_TEXTURE_2D, name);
  ASSERT_TRUE(plat::makeGLContextCurrent(second.get()));
  EXPECT_TRUE(glIsTexture(name));
  glDeleteTextures(1, &name);
  const void* group = plat::currentGLShareGroup();
  EXPECT_NE(group, nullptr);
  ASSERT_TRUE(plat::makeGLContextCurrent(first.get()));
  EXPECT_EQ(plat::currentGLShareGroup(), group);
  plat::releaseCurrentGLContext();
  EXPECT_EQ(plat::currentGLShareGroup(), nullptr);
  first.reset();
  second.reset();
}

TEST(HeadlessGLContext, ResizeKeepsItCurrentAndContextsWorkOnOtherThreads) {
  plat::GLContextHandle context = plat::createHeadlessGLContext(8, 8);
  ASSERT_TRUE(plat::makeGLContextCurrent(context.get()));
  ASSERT_TRUE(plat::resizeHeadlessGLContext(context.get(), 20, 10));
  glViewport(0, 0, 20, 10);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char p[4] = {0, 0, 0, 0};
  // (19, 9) lies outside the former 8x8 area, so red here needs the enlarged surface, and the
  // context still current without another call.
  glReadPixels(19, 9, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[0], 255);
  context.reset();

  bool drew = false;
  std::thread renderer([&] {
    plat::GLContextHandle own = plat::createHeadlessGLContext(4, 4);
    // An early return leaves drew false, so a failure here still fails the test after the join.
    if (!plat::makeGLContextCurrent(own.get())) return;
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char q[4] = {0, 0, 0, 0};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, q);
    drew = q[2] == 255;
    own.reset();
  });
  renderer.join();
  EXPECT_TRUE(drew);
}

}  // namespace
