// Blits on servers of other depths (16-bit and 30-bit true colour), each
// started by the test: pixels are made from the visual's masks on the
// client, so a blit costs no server round trip per pixel.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/surface.h"
#include "support/test_child.h"
#include "support/virtual_display.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

const char* kChildFlag = "QUINTEL_DEPTH_CHILD";

// Runs this program's test `name` with DISPLAY set; its exit status.
int runChild(const std::string& display, const std::string& depth, const char* name) {
  pid_t pid = startTestChild(name, {"DISPLAY=" + display, std::string(kChildFlag) + "=" + depth});
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Depths, BlitsOn16And30BitServersTakeTheVisualsMasks) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "the child runs the other test";
  for (int depth : {16, 30}) {
    VirtualDisplay server("1024x768x" + std::to_string(depth));
    if (server.name().empty() && depth == 30) continue;  // a server without deep colour
    ASSERT_FALSE(server.name().empty()) << "Xvfb of depth " << depth;
    EXPECT_EQ(runChild(server.name(), std::to_string(depth), "Depths.ChildBlit"), 0)
        << "depth " << depth;
  }
}

// Whether a channel of a pixel holds an 8-bit value, as near as its width
// allows (half a step of the channel, plus rounding).
bool channelHolds(unsigned long pixel, unsigned long mask, unsigned original) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  if (!mask) return false;
  int decoded = int(((pixel >> shift) & mask) * 255 / mask);
  int tolerance = int(255 / (2 * mask)) + 1;
  return std::abs(decoded - int(original)) <= tolerance;
}

// How many times this thread has waited (for the server's answers among
// others): a thread that makes a round trip per pixel waits for each answer,
// one whose pixels are made on the client a few times in all. Counted, not
// timed: a busy machine stretches a blit's time, not the number of its waits.
long waitsOfThisThread() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line)) {
    const std::string key = "voluntary_ctxt_switches:";
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

TEST(Depths, ChildBlit) {
  const char* depth = std::getenv(kChildFlag);
  if (!depth) GTEST_SKIP() << "run by the test above on a server of its own";
  registerTestClasses();
  WindowThread thread;
  const int w = 400, h = 300;
  plat::WindowId window = thread.create(windowSpec(10, 10, w, h));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(plat::showWindow(window, true));
  // From the memory of a large image, as the library's are (shared with a
  // server that offers it; converted all the same).
  std::unique_ptr<uint8_t, void (*)(uint8_t*)> shared(plat::allocateImagePixels(size_t(w) * h * 4),
                                                     plat::freeImagePixels);
  ASSERT_NE(shared, nullptr);
  uint8_t* pixels = shared.get();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
      p[0] = uint8_t((x + y) & 255);  // blue
      p[1] = uint8_t(y * 255 / (h - 1));
      p[2] = uint8_t(x * 255 / (w - 1));
      p[3] = 255;
    }
  plat::ImageView view{pixels, w, h, w * 4};
  const long waitsBefore = waitsOfThisThread();
  ASSERT_GE(waitsBefore, 0) << "the thread's waits are not counted here";
  plat::SurfaceHandle surface = plat::acquireSurface(window);
  plat::blit(surface.get(), 0, 0, view, 0, 0, w, h);
  surface.reset();
  plat::cursorPos();  // a round trip on the blitting connection: the image is there
  const long waits = waitsOfThisThread() - waitsBefore;
  EXPECT_LT(waits, 1000) << "a round trip per pixel waits " << w * h << " times";

  Server server;
  server.sync();
  EXPECT_EQ(DefaultDepth(server.dpy(), DefaultScreen(server.dpy())), std::atoi(depth));
  Visual* visual = DefaultVisual(server.dpy(), DefaultScreen(server.dpy()));
  XImage* img = XGetImage(server.dpy(), plat::testing::xWindowOf(window), 0, 0, w, h, AllPlanes,
                          ZPixmap);
  ASSERT_NE(img, nullptr);
  int wrong = 0;
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 5) {
      unsigned long pixel = XGetPixel(img, x, y);
      const uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
      if (!channelHolds(pixel, visual->red_mask, p[2]) ||
          !channelHolds(pixel, visual->green_mask, p[1]) ||
          !channelHolds(pixel, visual->blue_mask, p[0]))
        ++wrong;
    }
  XDestroyImage(img);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
