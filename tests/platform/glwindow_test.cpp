// GL windows: a class marked for GL gets the GL visual; a context made on
// another thread than the window's renders into it, and the swapped frame is
// what the server shows.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/glcontext.h"
#include "platform/window.h"
#include "support/own_display.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

// On a display of the test's own: the pixels of a covered window are
// undefined.
class GLWindows : public OnOwnDisplay, public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    plat::useGLVisualForClass("TEST_GL");
    thread.run([] { plat::registerWindowClass("TEST_GL", recordingProc, plat::Background()); });
    ASSERT_NE(server.dpy(), nullptr);
  }
  plat::WindowId glWindow(int w, int h) {
    plat::WindowSpec request = windowSpec(1150, 900, w, h);
    request.className = "TEST_GL";
    plat::WindowId window = thread.create(request);
    thread.run([window] { plat::showWindow(window, true); });
    return window;
  }
  WindowThread thread;
  Server server;
};

// Renders one frame of a colour on a thread of its own, as the
// application thread does, and swaps. The window context's share group is
// not the headless contexts'.
bool renderOnOtherThread(plat::WindowId window, float r, float g, float b, int w, int h) {
  bool ok = false;
  std::thread renderer([&] {
    plat::GLWindowContextHandle context = plat::createWindowGLContext(window);
    if (!context || !plat::makeWindowGLContextCurrent(context.get())) return;
    const void* windowGroup = plat::currentGLShareGroup();
    plat::GLContextHandle headless = plat::createHeadlessGLContext(4, 4);
    const void* headlessGroup = nullptr;
    std::thread other([&] {
      if (plat::makeGLContextCurrent(headless.get())) headlessGroup = plat::currentGLShareGroup();
      plat::releaseCurrentGLContext();
    });
    other.join();
    headless.reset();
    if (!windowGroup || !headlessGroup || windowGroup == headlessGroup) return;
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    plat::swapWindowGLBuffers(context.get());
    glFinish();
    ok = glGetError() == GL_NO_ERROR;
    context.reset();
  });
  renderer.join();
  return ok;
}

TEST_F(GLWindows, AGLWindowShowsTheSwappedFrame) {
  plat::WindowId window = glWindow(80, 60);
  ASSERT_NE(window, 0u);
  Visual* defaultVisual = DefaultVisual(server.dpy(), DefaultScreen(server.dpy()));
  XWindowAttributes attributes{};
  XGetWindowAttributes(server.dpy(), plat::testing::xWindowOf(window), &attributes);
  EXPECT_EQ(attributes.depth, 24);
  EXPECT_NE(attributes.colormap, DefaultColormap(server.dpy(), DefaultScreen(server.dpy())));
  (void)defaultVisual;
  // A frame swapped before the server maps the window is lost.
  ASSERT_TRUE(waitUntil([&] { return server.viewable(plat::testing::xWindowOf(window)); }));
  ASSERT_TRUE(renderOnOtherThread(window, 1, 0, 0, 80, 60));
  EXPECT_TRUE(waitUntil([&] { return server.pixel(window, 40, 30) == 0xFF0000; }));
  ASSERT_TRUE(renderOnOtherThread(window, 0, 0, 1, 80, 60));
  EXPECT_TRUE(waitUntil([&] { return server.pixel(window, 79, 59) == 0x0000FF; }));
}

TEST_F(GLWindows, NoContextForAWindowThatIsGone) {
  EXPECT_EQ(plat::createWindowGLContext(0), nullptr);
  EXPECT_FALSE(plat::makeWindowGLContextCurrent(nullptr));
  plat::swapWindowGLBuffers(nullptr);
  plat::GLWindowContextHandle().reset();  // an empty handle destroys nothing
}

}  // namespace
