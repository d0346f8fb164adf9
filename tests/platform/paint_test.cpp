#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/time.h"
#include "platform/window.h"
#include "support/own_display.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

// On a display of the test's own: the server reads back what is visible.
class Paint : public OnOwnDisplay, public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    clearRecorded();
  }
  plat::WindowId shown(int x, int y, int w, int h) {
    plat::WindowId id = thread.create(windowSpec(x, y, w, h));
    plat::showWindow(id, true);
    return id;
  }
  WindowThread thread;
  Server server;
};

TEST_F(Paint, ExposedWindowIsPaintedByItsProcedure) {
  plat::WindowId w = thread.create(windowSpec(600, 0, 40, 30));
  setPaintColour(w, 0x123456);
  plat::showWindow(w, true);
  ASSERT_TRUE(waitUntil([&] { server.sync(); return server.pixel(w, 39, 29) == 0x123456; }));
  EXPECT_EQ(server.pixel(w, 0, 0), 0x123456u);
}

TEST_F(Paint, UpdateWindowPaintsBeforeReturning) {
  plat::WindowId w = thread.create(windowSpec(700, 0, 40, 30));
  setPaintColour(w, 0x00FF00);
  plat::showWindow(w, true);
  ASSERT_TRUE(plat::updateWindow(w));
  server.sync();
  EXPECT_EQ(server.pixel(w, 20, 15), 0x00FF00u);
}

TEST_F(Paint, InvalidatedAreaIsRepaintedAlone) {
  plat::WindowId w = thread.create(windowSpec(800, 0, 40, 30));
  setPaintColour(w, 0x0000FF);
  plat::showWindow(w, true);
  plat::updateWindow(w);
  setPaintColour(w, 0xFF0000);
  plat::invalidate(w, plat::Rect{10, 10, 20, 20});
  ASSERT_TRUE(waitUntil([&] { server.sync(); return server.pixel(w, 15, 15) == 0xFF0000; }));
  EXPECT_EQ(server.pixel(w, 25, 15), 0x0000FFu);
  EXPECT_EQ(server.pixel(w, 9, 9), 0x0000FFu);
}

TEST_F(Paint, BlitCopiesBgraPixelsClipped) {
  plat::WindowId w = shown(900, 0, 20, 20);
  plat::updateWindow(w);
  // 4 x 3 image: pixel (x, y) has red x * 60, green y * 80, blue 7.
  std::vector<uint8_t> img(4 * 3 * 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &img[size_t(y * 4 + x) * 4];
      p[0] = 7, p[1] = uint8_t(y * 80), p[2] = uint8_t(x * 60), p[3] = 255;
    }
  plat::ImageView view{img.data(), 4, 3, 16};
  plat::SurfaceHandle s = plat::acquireSurface(w);
  ASSERT_NE(s, nullptr);
  plat::blit(s.get(), 18, 0, view, 0, 0, 4, 3);    // only two columns fit
  plat::blit(s.get(), 0, 10, view, 1, 1, 10, 10);  // source clipped to the image
  plat::blit(s.get(), -1, -1, view, 0, 0, 4, 3);   // destination clipped at the origin
  s.reset();
  server.sync();
  struct Case {
    int x, y;
    uint32_t rgb;
  } cases[] = {
      {18, 0, 0x000007}, {19, 0, 0x3C0007}, {19, 2, 0x3CA007},
      {0, 10, 0x3C5007}, {2, 11, 0xB4A007},
      {0, 0, 0x3C5007},  {2, 1, 0xB4A007},
  };
  for (const Case& c : cases) EXPECT_EQ(server.pixel(w, c.x, c.y), c.rgb) << c.x << "," << c.y;
}

// Large images lie in memory the server reads in place; switched off (as
// for a server on another machine), the same blit sends the pixels. Both
// give the same pixels, from any part of the image.
TEST_F(Paint, SharedAndSentImagesBlitAlike) {
  plat::WindowId w = shown(700, 0, 200, 200);
  plat::updateWindow(w);
  const int iw = 300, ih = 250;  // 300 KB: shared where the server offers it
  uint8_t* pixels = plat::allocateImagePixels(size_t(iw) * ih * 4);
  ASSERT_NE(pixels, nullptr);
  auto paint = [&](int salt) {
    for (int y = 0; y < ih; ++y)
      for (int x = 0; x < iw; ++x) {
        uint8_t* p = pixels + (size_t(y) * iw + x) * 4;
        p[0] = uint8_t(x + salt), p[1] = uint8_t(y * 3), p[2] = uint8_t(x ^ y), p[3] = 255;
      }
  };
  auto expected = [&](int x, int y, int salt) {
    return uint32_t(uint8_t(x ^ y)) << 16 | uint32_t(uint8_t(y * 3)) << 8 | uint8_t(x + salt);
  };
  plat::ImageView view{pixels, iw, ih, iw * 4};
  for (bool shared : {true, false}) {
    plat::testing::allowSharedImages(shared);
    int salt = shared ? 0 : 99;
    paint(salt);
    unsigned long before = plat::testing::sharedBlits();
    plat::SurfaceHandle s = plat::acquireSurface(w);
    ASSERT_NE(s, nullptr);
    plat::blit(s.get(), 10, 20, view, 40, 30, 150, 120);
    // Written again at once: the blit has returned only once the server
    // read the pixels.
    paint(salt + 1);
    s.reset();
    server.sync();
    EXPECT_EQ(plat::testing::sharedBlits() - before,
              shared && plat::testing::serverSharesImages() ? 1u : 0u);
    for (auto [x, y] : {std::pair{10, 20}, {159, 20}, {10, 139}, {159, 139}, {77, 91}})
      EXPECT_EQ(server.pixel(w, x, y), expected(x + 30, y + 10, salt)) << x << "," << y;
    EXPECT_NE(server.pixel(w, 160, 140), expected(160 + 30, 140 + 10, salt));
  }
  plat::testing::allowSharedImages(true);
  plat::freeImagePixels(pixels);
}

TEST_F(Paint, BlitsFarOutsideDrawNothing) {
  plat::WindowId w = shown(1100, 0, 20, 20);
  setPaintColour(w, 0x000000);
  plat::updateWindow(w);
  std::vector<uint8_t> img(4 * 4 * 4, 0xFF);
  plat::ImageView view{img.data(), 4, 4, 16};
  plat::SurfaceHandle s = plat::acquireSurface(w);
  ASSERT_NE(s, nullptr);
  plat::blit(s.get(), INT_MAX, 0, view, INT_MIN, 0, 4, 4);
  plat::blit(s.get(), INT_MIN, INT_MIN, view, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
  plat::blit(s.get(), 0, 0, view, INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX);
  plat::blit(s.get(), INT_MIN + 1, 0, view, 0, 0, INT_MAX, 4);
  s.reset();
  server.sync();
  EXPECT_EQ(server.pixel(w, 0, 0), 0x000000u);
  EXPECT_EQ(server.pixel(w, 3, 3), 0x000000u);
}

TEST_F(Paint, DrawingIntoAWindowJustDestroyedIsHarmless) {
  plat::WindowId w = shown(1000, 0, 20, 20);
  plat::SurfaceHandle s = plat::acquireSurface(w);
  plat::destroyWindow(w);
  std::vector<uint8_t> img(20 * 20 * 4, 0x80);
  unsigned long before = plat::testing::absorbedXErrors();
  plat::blit(s.get(), 0, 0, plat::ImageView{img.data(), 20, 20, 80}, 0, 0, 20, 20);
  s.reset();
  plat::cursorPos();  // a round trip on the same connection brings the error back
  EXPECT_GT(plat::testing::absorbedXErrors(), before);
  EXPECT_EQ(plat::acquireSurface(w), nullptr);
}

}  // namespace
