// The application's widget row on a stage, driven by the XTEST pointer
// through whole frames and read back from the X server: a push button's
// three faces, a disabled button's dimmed face and a label's caption ink.
#include "gui/core/engine_support.h"  // before Xlib
#include "window_support.h"

#include <X11/extensions/XTest.h>

#include <memory>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/core/RyTheme.h"
#include "gui/widgets/RyLabels.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyStockPainters.h"
#include "platform/cp932.h"
#include "platform/keyboard.h"

using namespace testsupport;

namespace {

// Clear of every window of the other tests; the board runs past the
// screen's bottom, where no pixel is read.
constexpr int kTopX = 560, kTopY = 520;

// The captions are UTF-8 in the source, and the widgets take code page 932.
RyString sjis(const char* utf8) { return RyString(plat::utf8ToCp932(utf8)); }

// 0xRRGGBB of a painter's pixel at a size.
uint32_t facePixel(void (*painter)(RyImage*, int, int, int), int w, int h, int x, int y,
                   bool dimmed = false) {
  // The expected colour comes from running the same painter on an image of the same size, so the
  // tests hold no colours of their own for the button faces.
  RyImage image;
  painter(&image, w, h, 0);
  if (dimmed) dimToBackground(&image, w, h);
  const unsigned char* p = image.pixels + (size_t(y) * image.width + x) * 4;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Builds the row from widgets the fixture owns through the widgets list. The tests move the real
// pointer, run frames for the widgets to take it in, and then compare the server's pixels.
class WidgetRow : public PointerTest {
 protected:
  void SetUp() override {
    // The pointer is parked outside before the top opens, so no button starts out hovered.
    pointerTo(kTopX - 20, kTopY - 20);
    top = openTop(kTopX, kTopY, 500, 532, true);
    label1 = place(new RyLabel(0, 0, 120, sjis("左クリック→グライダー")));
    direction = place(new RyPushButton(125, 0, 16, 16, sjis("右")));
    label3 = place(new RyLabel(146, 0, 170, sjis("通常：白　A：赤　S：緑　D：青")));
    reseed = place(new RyPushButton(316, 0, 50, 16, sjis("初期化")));
    blacken = place(new RyPushButton(371, 0, 50, 16, sjis("真っ黒")));
    board = place(new RyBoard(0, 16, 500, 516));
    frames(3);
  }
  void TearDown() override {
    // The server keeps the button down beyond a test that stopped halfway, and the next test would
    // start with a drag.
    releaseLeftButton();
    // The widgets go in reverse order of creation and before the top they are attached to.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) delete *it;
    delete top;
    freeDeletedObjects();
  }
  template <class W>
  W* place(W* w) {
    // Listed before the checks, so TearDown deletes the widget even if adding it fails.
    widgets.push_back(w);
    EXPECT_EQ(top->addChild(w->asStage(), true), 1);
    w->onAttached();
    return w;
  }
  // Over a widget's pixel (x, y).
  void pointerOver(RyWidget* w, int x, int y) {
    pointerTo(kTopX + w->getX() + x, kTopY + w->getY() + y);
  }
  // What the server shows at a widget's pixel, once it settles on the value.
  bool shows(RyWidget* w, int x, int y, uint32_t rgb) {
    // Drawing reaches the server some time after the frame, so the pixel is polled. A single read
    // could still find the old face.
    return waitUntil([&] { return server.pixel(w->stageRealisation(), x, y) == rgb; }, 2000);
  }
  // One read without waiting, used to show the actual colour when a check fails.
  uint32_t shown(RyWidget* w, int x, int y) { return server.pixel(w->stageRealisation(), x, y); }

  RyStageBase* top = nullptr;
  std::vector<RyWidget*> widgets;
  RyLabel *label1 = nullptr, *label3 = nullptr;
  RyPushButton *direction = nullptr, *reseed = nullptr, *blacken = nullptr;
  RyBoard* board = nullptr;
};

TEST_F(WidgetRow, TheRowStandsAtItsPlaces) {
  struct Place {
    RyWidget* w;
    int x, y, width, height;
  } places[] = {{label1, 0, 0, 120, 16},  {direction, 125, 0, 16, 16}, {label3, 146, 0, 170, 16},
                {reseed, 316, 0, 50, 16}, {blacken, 371, 0, 50, 16},   {board, 0, 16, 500, 516}};
  for (const Place& p : places) {
    int x, y, w, h;
    // The numbers are asked of the server, not of the widgets, so they show where the windows
    // really stand.
    ASSERT_TRUE(server.geometry(p.w->stageRealisation(), x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{p.x, p.y, p.width, p.height}))
        << p.w->getClassName().c_str();
    EXPECT_TRUE(server.mapped(p.w->stageRealisation()));
  }
}

// (2, 8) lies in the faces' body, clear of the centred caption.
TEST_F(WidgetRow, AButtonShowsNormalHoverAndPressedFacesAsThePointerMoves) {
  const uint32_t normal = facePixel(paintButtonNormal, 50, 16, 2, 8);
  const uint32_t hover = facePixel(paintButtonHover, 50, 16, 2, 8);
  const uint32_t pressed = facePixel(paintButtonPressed, 50, 16, 2, 8);
  // If two faces had the same colour at this pixel, the checks below would pass without proving a
  // change.
  ASSERT_NE(normal, hover);
  ASSERT_NE(hover, pressed);
  EXPECT_TRUE(shows(reseed, 2, 8, normal)) << std::hex << shown(reseed, 2, 8);

  pointerOver(reseed, 25, 8);
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, hover)) << std::hex << shown(reseed, 2, 8);

  leftButton(true);
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, pressed)) << std::hex << shown(reseed, 2, 8);
  int cx, cy;
  getCenteredTextOffset(nullptr, 50, 16, sjis("初期化"), cx, cy);
  // The pressed face moves the caption one pixel to the right of its centred place, and the
  // release puts it back.
  EXPECT_EQ(reseed->stageRealisation()->captionX, cx + 1);

  pointerTo(kTopX + 250, kTopY + 300);  // dragged off: still pressed
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, pressed));
  pointerOver(reseed, 25, 8);  // and back on
  frames(2);
  leftButton(false);
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, hover)) << "released over the button";
  EXPECT_EQ(reseed->stageRealisation()->captionX, cx);

  leftButton(true);
  frames(2);
  // The move gets a frame of its own before the release, so the button is let go outside and falls
  // back to normal, not to hover.
  pointerTo(kTopX + 250, kTopY + 300);
  frames(1);
  leftButton(false);
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, normal)) << "released outside";

  pointerOver(reseed, 25, 8);
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, hover));
  pointerTo(kTopX + 250, kTopY + 300);
  frames(2);
  EXPECT_TRUE(shows(reseed, 2, 8, normal)) << "left";
}

TEST_F(WidgetRow, ADisabledButtonShowsItsDimmedFaceAndIgnoresThePointer) {
  blacken->setEnabled(false);
  frames(1);
  // The expected value is the normal face put through the same dimming, not a separate disabled
  // face.
  const uint32_t dimmed = facePixel(paintButtonNormal, 50, 16, 2, 8, true);
  EXPECT_TRUE(shows(blacken, 2, 8, dimmed)) << std::hex << shown(blacken, 2, 8);
  pointerOver(blacken, 25, 8);
  frames(2);
  leftButton(true);
  frames(2);
  EXPECT_TRUE(shows(blacken, 2, 8, dimmed)) << "no hover, no press";
  leftButton(false);
  // The pointer leaves before the button is enabled again; otherwise the hover face could show in
  // place of the normal one.
  pointerTo(kTopX + 250, kTopY + 300);
  frames(2);
  blacken->setEnabled(true);
  frames(1);
  EXPECT_TRUE(shows(blacken, 2, 8, facePixel(paintButtonNormal, 50, 16, 2, 8)))
      << std::hex << shown(blacken, 2, 8);
}

TEST_F(WidgetRow, ALabelShowsItsCaptionInkOverItsBackground) {
  const uint32_t background = getThemeColor("background") & 0xFFFFFF;
  // The last pixel at the lower right lies clear of the caption. Waiting for it makes sure the
  // label has been painted before the whole image is read.
  ASSERT_TRUE(shows(label1, 119, 15, background));
  int ink = 0, plain = 0;
  XImage* img = XGetImage(server.dpy(), Server::xid(label1->stageRealisation()), 0, 0, 120, 16,
                          AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 120; ++x) {
      uint32_t p = uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF;
      if (p == background) ++plain;
      // Ink is a pixel whose three channels average below 100, so lighter edge pixels of the
      // letters count as neither ink nor background.
      if ((p >> 16) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 100) ++ink;
    }
  XDestroyImage(img);
  EXPECT_GT(ink, 20) << "dark caption pixels";
  // A third of the 1920 pixels is 640, which leaves room for fonts of different weight.
  EXPECT_GT(plain, 120 * 16 / 3) << "background around them";
}

TEST_F(WidgetRow, TheBoardShowsEachNewPicture) {
  // The same size as the board, so a pixel of the picture is the same pixel of the window.
  RyImage life(500, 516);
  life.clear();
  life.setPixel(10, 10, 255, 0, 0);
  board->setImage(&life);
  frames(1);
  EXPECT_TRUE(shows(board, 10, 10, 0xFF0000u));
  EXPECT_TRUE(shows(board, 11, 10, 0x000000u));
  // The same image object is changed in place and handed over again. The board must show the new
  // content although the pointer it gets is the old one.
  life.setPixel(11, 10, 0, 255, 0);
  board->setImage(&life);
  frames(1);
  EXPECT_TRUE(shows(board, 11, 10, 0x00FF00u));
}

}  // namespace
