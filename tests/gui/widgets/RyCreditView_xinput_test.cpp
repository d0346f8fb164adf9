// The credit dialog over the program's framed window: opened by a right
// double click on the caption, centred in the work area, its backdrop as
// the server shows it, closed by a real press on OK (which reaches nothing
// below) and by its close button, and built anew on every run.
#include "window_support.h"  // before Xlib

#include <functional>

#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyCreditView.h"
#include "gui/widgets/RyLabels.h"
#include "gui/widgets/RyListView.h"
#include "gui/widgets/RyPushButton.h"

using namespace testsupport;

namespace {

// The dialog with a probe run on every pass of its loop.
class ProbedCreditView : public RyCreditView {
 public:
  void onFrame() override {
    ++passes;
    if (passes > 5000) {  // a failing test must not hang
      timedOut = true;
      onOK(RyEventState());
      return;
    }
    if (probe) probe();
  }
  std::function<void()> probe;
  int passes = 0;
  bool timedOut = false;
};

ProbedCreditView* running = nullptr;

uint32_t rgbOf(const RyImage& image, int x, int y) {
  const unsigned char* p = image.pixels + (size_t(y) * image.width + x) * 4;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

class CreditDialog : public FramedWindow {
 protected:
  void SetUp() override {
    saved = RyExWindow::captionRightDoubleClickAction;
    RyExWindow::captionRightDoubleClickAction = [](RyExWindow* w) {
      running->runModal(w->frame);
    };
    running = &dialog;
    // The program's window lies under the dialog's OK button.
    open(700, 600, 200, 300);
    clientConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState) { ++pressesBelow; });
  }
  void TearDown() override {
    RyExWindow::captionRightDoubleClickAction = saved;
    FramedWindow::TearDown();
  }
  // Right double click on the program's caption bar; the probe runs inside.
  void openByCaption() {
    pointerTo(700 + 100, 600 + 15);
    frames(2);
    for (int attempt = 0; attempt < 3 && dialog.passes == 0; ++attempt) {
      for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(server.dpy(), 3, True, CurrentTime);
        server.sync();
        ASSERT_TRUE(keyChangeSeen(plat::VK_RBUTTON, true));
        frames(1);
        if (dialog.passes) break;
        XTestFakeButtonEvent(server.dpy(), 3, False, CurrentTime);
        server.sync();
        ASSERT_TRUE(keyChangeSeen(plat::VK_RBUTTON, false));
        frames(1);
      }
      noDoubleClick();
    }
    XTestFakeButtonEvent(server.dpy(), 3, False, CurrentTime);
    server.sync();
  }
  bool onScreen(RyStageBase* s, int& x, int& y) {
    Window child;
    return XTranslateCoordinates(server.dpy(), Server::xid(s), server.root(), 0, 0, &x, &y,
                                 &child);
  }

  ProbedCreditView dialog;
  void (*saved)(RyExWindow*) = nullptr;
  int pressesBelow = 0;
};

// The library lines themselves are checked in RyLibraryCredits_test.cpp.
TEST_F(CreditDialog, TheDefaultCaptionActionOpensTheDialog) {
  EXPECT_EQ(saved, &openCreditDialog);
}

TEST_F(CreditDialog, ARightDoubleClickOpensItCentredAndAPressOnOKClosesIt) {
  RyImage reference(500, 400);
  paintCreditBackdrop(&reference);
  bool checked = false, pressed = false;
  int frameX = -1, frameY = -1;
  uint32_t topLeft = 0, bottomRight = 0;
  bool ownerDisabled = false;
  size_t appLines = 99, libLines = 0;
  dialog.probe = [&] {
    if (!checked && dialog.passes > 5 && server.mapped(dialog.stage.get())) {
      if (server.pixel(dialog.stage.get(), 499, 399) != rgbOf(reference, 499, 399)) return;
      checked = true;
      onScreen(dialog.window->frame, frameX, frameY);
      topLeft = server.pixel(dialog.stage.get(), 0, 0);
      bottomRight = server.pixel(dialog.stage.get(), 499, 399);
      ownerDisabled = !window->frame->enabled;
      appLines = dialog.applicationCreditList->items.size();
      libLines = dialog.libraryCreditList->items.size();
      // The right button that opened it goes up first, as a user's does.
      XTestFakeButtonEvent(server.dpy(), 3, False, CurrentTime);
      server.sync();
      int x, y;
      onScreen(dialog.window.get(), x, y);
      pointerTo(x + 390 + 50, y + 370 + 10);
      XTestFakeButtonEvent(server.dpy(), 1, True, CurrentTime);
      server.sync();
      pressed = true;
    }
  };
  openByCaption();
  EXPECT_FALSE(dialog.timedOut);
  ASSERT_TRUE(checked);
  EXPECT_EQ(frameX, 390);
  EXPECT_EQ(frameY, 312);
  EXPECT_EQ(topLeft, rgbOf(reference, 0, 0));
  EXPECT_EQ(topLeft, 0xFFFFFFu) << "white at the top-left corner";
  EXPECT_EQ(bottomRight, rgbOf(reference, 499, 399));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(appLines, 0u);
  EXPECT_EQ(libLines, libraryCreditLines().size());
  EXPECT_TRUE(pressed);
  EXPECT_EQ(dialog.window, nullptr) << "closed on the press";
  EXPECT_EQ(dialog.engine, nullptr);
  EXPECT_TRUE(window->frame->enabled);
  frames(3);
  releaseLeftButton();
  frames(3);
  EXPECT_EQ(pressesBelow, 0) << "the press that closed the dialog reached the window below";
}

TEST_F(CreditDialog, TheCloseButtonEndsItAndEveryRunBuildsItAnew) {
  std::vector<RyExWindow*> windows;
  dialog.probe = [&] {
    if (dialog.passes < 5 || !dialog.window) return;
    windows.push_back(dialog.window.get());
    EXPECT_TRUE(dialog.okButton && dialog.libraryCreditList && dialog.backdropPicture);
    EXPECT_FALSE(dialog.window->maximizeOnDoubleClick);
    EXPECT_FALSE(dialog.window->resizable);
    RyEventState close;
    close.kind = RY_EVENT_CLOSE;
    close.stage = dialog.window.get();
    dialog.engine->pushEvent(close);
  };
  for (int run = 0; run < 2; ++run) {
    dialog.passes = 0;
    dialog.runModal(window->frame);
    EXPECT_FALSE(dialog.timedOut);
    EXPECT_EQ(dialog.window, nullptr);
    EXPECT_EQ(dialog.stage, nullptr);
    EXPECT_EQ(dialog.okButton, nullptr);
    EXPECT_TRUE(window->frame->enabled);
    frames(2);
  }
  EXPECT_EQ(windows.size(), 2u);
}

// The manager's close, Alt+F4 and another client destroying the dialog's
// frame end the run as its close button does.
TEST_F(CreditDialog, ACloseFromOutsideEndsItAsTheCloseButtonDoes) {
  const char* ways[] = {"the close request", "Alt+F4", "the frame destroyed"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    bool asked = false, focusAsked = false;
    dialog.probe = [&] {
      if (asked || dialog.passes < 5 || !dialog.window) return;
      RyStageBase* frame = dialog.window->frame;
      if (!server.mapped(frame)) return;
      if (way == ways[0]) {
        requestClose(frame);
      } else if (way == ways[1]) {
        if (!focusAsked) dialog.window->setFocus();
        focusAsked = true;
        if (!focusedIn(frame)) return;
        pressAltF4();
      } else {
        XDestroyWindow(server.dpy(), Server::xid(frame));
        server.sync();
      }
      asked = true;
    };
    dialog.passes = 0;
    dialog.timedOut = false;
    dialog.runModal(window->frame);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dialog.timedOut) << "the dialog stayed open";
    EXPECT_EQ(dialog.window, nullptr);
    EXPECT_TRUE(window->frame->enabled);
    frames(2);
  }
}

}  // namespace
