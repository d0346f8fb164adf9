#pragma once
// The XTEST pointer and whole frames, for the tests that drive an engine
// through the shared pointer: one copy for every such fixture.
#include "gui/core/engine_support.h"  // gtest before Xlib

#include <X11/extensions/XTest.h>

#include "gui/core/RyFrameLoop.h"
#include "platform/keyboard.h"

namespace testsupport {

// Presses or releases the left button through XTEST and waits until the
// engine's window thread has read it.
inline bool pressLeftButton(Server& server, bool down) {
  XTestFakeButtonEvent(server.dpy(), 1, down, CurrentTime);
  server.sync();
  return keyChangeSeen(plat::VK_LBUTTON, down);
}

// Moves the pointer to a screen point; the server has it on return. During a
// drag (a button held whose press the global engine's window thread logged)
// the engine's polls follow the moves that thread logged: then it returns
// once the thread has logged this one.
inline void movePointer(Server& server, int x, int y) {
  Window root, child;
  int at[2], wx, wy;
  unsigned mask = 0;
  XQueryPointer(server.dpy(), server.root(), &root, &child, &at[0], &at[1], &wx, &wy, &mask);
  int fromX = 0, fromY = 0;
  bool drag = (mask & (Button1Mask | Button2Mask | Button3Mask)) && dragBeingLogged(&fromX, &fromY);
  XTestFakeMotionEvent(server.dpy(), -1, x, y, CurrentTime);
  server.sync();
  if (!drag) return;
  // Where it went: the server keeps it on the screen.
  XQueryPointer(server.dpy(), server.root(), &root, &child, &x, &y, &wx, &wy, &mask);
  if (x == fromX && y == fromY) return;
  EXPECT_TRUE(motionSeen(x, y)) << "a drag to " << x << ", " << y;
}

// A test with a connection to the server that moves the pointer and runs
// the global engine's frames.
class PointerTest : public ::testing::Test {
 protected:
  // A test holds a key across frames, which on a loaded machine may take
  // longer than the server's key repeat delay: the test display repeats no
  // key meanwhile (a repeat would be a second press the test never made).
  PointerTest() { setKeyRepeat(false); }
  ~PointerTest() override { setKeyRepeat(true); }
  void setKeyRepeat(bool on) {
    if (!server.dpy()) return;
    if (on)
      XAutoRepeatOn(server.dpy());
    else
      XAutoRepeatOff(server.dpy());
    server.sync();
  }

  // n whole frames of the global engine; a failed one fails the test.
  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(runFrameSteps(globalEngine));
  }
  // Moves the pointer to a screen point (see movePointer).
  void pointerTo(int x, int y) { movePointer(server, x, y); }
  void leftButton(bool down) { ASSERT_TRUE(pressLeftButton(server, down)); }
  // Lets go of the left button without waiting: a test that ends while
  // holding it leaves it up for the next.
  void releaseLeftButton() {
    XTestFakeButtonEvent(server.dpy(), 1, False, CurrentTime);
    server.sync();
  }

  Server server;
};

}  // namespace testsupport
