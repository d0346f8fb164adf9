// The framed window and a window manager: the size hints and Motif functions
// it is told, and a size imposed from outside, which a fixed frame refuses and
// a resizable one follows. Under a manager (QUINTEL_TEST_WM, see
// scripts/with_wm.sh) also the manager's own resizing and maximising.
#include "gui/widgets/RyExWindow.h"

#include "gui/core/engine_support.h"  // gtest before Xlib

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

#include "gui/scene2d/Ry2DStage.h"
#include "platform/desktop.h"
#include "window_support.h"

using namespace testsupport;

namespace {

constexpr long kMotifResize = 2, kMotifMaximize = 16;

class FramedWindowManager : public FramedWindow {
 protected:
  // The program's own window: client 500 x 516, frame 512 x 554.
  void openFixed() {
    open(300, 300, 516, 500);
    window->disableResize();
    window->disableMaximize();
    frames(2);
  }
  unsigned long frameXid() { return Server::xid(window->frame); }
  bool sizeHints(XSizeHints& hints) {
    long supplied = 0;
    return XGetWMNormalHints(server.dpy(), frameXid(), &hints, &supplied);
  }
  long motifFunctions() {
    std::string motif = server.property(frameXid(), "_MOTIF_WM_HINTS");
    if (motif.size() < 2 * sizeof(long)) return -1;
    return reinterpret_cast<const long*>(motif.data())[1];
  }
  std::vector<std::string> allowedActions() {
    std::string raw = server.property(frameXid(), "_NET_WM_ALLOWED_ACTIONS");
    std::vector<std::string> names;
    for (size_t i = 0; i + sizeof(long) <= raw.size(); i += sizeof(long)) {
      char* name = XGetAtomName(server.dpy(), Atom(reinterpret_cast<const long*>(raw.data() + i)[0]));
      if (name) names.push_back(name);
      if (name) XFree(name);
    }
    return names;
  }
  // Frames run until the frame has been w x h for a while (a manager answers
  // in its own time).
  bool frameStays(int w, int h) {
    int x, y, fw = 0, fh = 0;
    for (int settled = 0, i = 0; i < 200; ++i) {
      frames(1);
      plat::sleepMs(5);
      if (!frameOnScreen(x, y, fw, fh)) return false;
      settled = fw == w && fh == h ? settled + 1 : 0;
      if (settled >= 40) return true;
    }
    ADD_FAILURE() << "the frame is " << fw << " x " << fh;
    return false;
  }
  void requestState(const char* state, const char* second) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = frameXid();
    ev.xclient.message_type = XInternAtom(server.dpy(), "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // add
    ev.xclient.data.l[1] = long(XInternAtom(server.dpy(), state, False));
    ev.xclient.data.l[2] = second ? long(XInternAtom(server.dpy(), second, False)) : 0;
    ev.xclient.data.l[3] = 2;
    XSendEvent(server.dpy(), server.root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    server.sync();
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), sym), down, CurrentTime);
    server.sync();
  }
};

TEST_F(FramedWindowManager, AFixedFrameAsksForItsOwnSizeAndNoResizeOrMaximise) {
  openFixed();
  XSizeHints hints{};
  ASSERT_TRUE(sizeHints(hints));
  ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ((std::vector<int>{hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
            (std::vector<int>{512, 554, 512, 554}));
  long functions = motifFunctions();
  ASSERT_GE(functions, 0);
  EXPECT_EQ(functions & (kMotifResize | kMotifMaximize), 0);
  if (!plat::windowManagerRunning()) return;
  // Full screen stays the manager's own to offer (openbox offers it to every
  // normal window); the frame refuses that size as any other imposed one.
  const char* forbiddenActions[] = {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT"};
  // The manager lists the actions when it takes the frame on and again once
  // it has read the hints, in its own time: the list is read when it shows
  // the hints applied, or as it is when that never comes.
  std::vector<std::string> actions;
  waitUntil([&] {
    actions = allowedActions();
    for (const char* forbidden : forbiddenActions)
      if (std::count(actions.begin(), actions.end(), forbidden)) return false;
    return !actions.empty();
  });
  ASSERT_FALSE(actions.empty()) << "the manager listed no actions";
  for (const char* forbidden : forbiddenActions)
    EXPECT_EQ(std::count(actions.begin(), actions.end(), forbidden), 0)
        << forbidden << " in " << ::testing::PrintToString(actions);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MOVE"), 1);
}

TEST_F(FramedWindowManager, AResizableFrameAsksForItsRealMinimumAndFollowsAnImposedSize) {
  open(300, 300, 300, 400);
  XSizeHints hints{};
  ASSERT_TRUE(sizeHints(hints));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_FALSE(hints.flags & PMaxSize);
  EXPECT_EQ((std::vector<int>{hints.min_width, hints.min_height}), (std::vector<int>{162, 118}));
  EXPECT_EQ(motifFunctions() & (kMotifResize | kMotifMaximize), kMotifResize | kMotifMaximize);
  XResizeWindow(server.dpy(), frameXid(), 520, 420);
  server.sync();
  ASSERT_TRUE(frameStays(520, 420));
  int x, y, w, h;
  ASSERT_TRUE(server.geometry(window, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{6, 28, 508, 382}))
      << "the client fills the frame";
  ASSERT_TRUE(server.geometry(window->edgeStages[RyExWindow::BOTTOM_EDGE].get(), x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 410, 520, 10}));
}

// Whatever the outside does, the fixed frame keeps 512 x 554: a plain resize
// of its window and, under a manager, Alt + right drag, a maximise request
// and a full-screen request.
TEST_F(FramedWindowManager, AFixedFrameKeepsItsSizeWhateverIsImposed) {
  openFixed();
  XResizeWindow(server.dpy(), frameXid(), 700, 700);
  server.sync();
  EXPECT_TRUE(frameStays(512, 554)) << "a plain resize";
  if (!plat::windowManagerRunning()) return;
  int x, y, w, h;
  ASSERT_TRUE(frameOnScreen(x, y, w, h));
  pointerTo(x + 400, y + 400);
  key(XK_Alt_L, true);
  XTestFakeButtonEvent(server.dpy(), 3, True, CurrentTime);
  server.sync();
  for (int step = 1; step <= 8; ++step) {
    pointerTo(x + 400 + 15 * step, y + 400 + 10 * step);
    plat::sleepMs(20);
  }
  XTestFakeButtonEvent(server.dpy(), 3, False, CurrentTime);
  key(XK_Alt_L, false);
  EXPECT_TRUE(frameStays(512, 554)) << "Alt + right drag";
  requestState("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  EXPECT_TRUE(frameStays(512, 554)) << "a maximise request";
  requestState("_NET_WM_STATE_FULLSCREEN", nullptr);
  EXPECT_TRUE(frameStays(512, 554)) << "a full-screen request";
}

}  // namespace
