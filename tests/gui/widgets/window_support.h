#pragma once
// A framed window opened for a test, and what the server (and a window
// manager, when one runs) says of the frame.
#include "gui/core/pointer_support.h"  // gtest before Xlib

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/widgets/RyExWindow.h"
#include "platform/desktop.h"
#include "platform/keyboard.h"

namespace testsupport {

// Where the pointer tests put their window: clear of every window that the
// tests running beside them open.
constexpr int kX = 560, kY = 160;

class FramedWindow : public PointerTest {
 protected:
  void TearDown() override {
    releaseLeftButton();
    if (globalEngine) frames(2);
    delete clientConnector;
    delete frameConnector;
    delete window;
    freeDeletedObjects();
  }

  // Opens a shown window with a client clientWidth x clientHeight (300 wide
  // at the pointer tests' place), counting the close events of the client
  // and the frame and the commands.
  void open(int x, int y, int clientHeight, int clientWidth = -1) {
    if (clientWidth < 0) clientWidth = x == kX ? 300 : 500;
    window = new RyExWindow(x, y, clientHeight, RyString("Quintel"));
    window->openTopLevel(true, nullptr, nullptr);
    if (clientWidth != 500) window->resize(clientWidth, clientHeight);
    clientConnector = new RyEventConnector(window);
    clientConnector->connect(RY_EVENT_CLOSE, [this](RyEventState) { ++closes; });
    clientConnector->connect(RY_EVENT_COMMAND,
                             [this](RyEventState e) { commands.push_back(e.value); });
    frameConnector = new RyEventConnector(window->frame);
    frameConnector->connect(RY_EVENT_CLOSE, [this](RyEventState) { ++frameCloses; });
    ASSERT_TRUE(waitUntil([&] { return server.mapped(window->frame) && viewable(); }))
        << "the frame was not shown";
    // A window manager may still place a new window after mapping it, in its
    // own time; the tests point at places on the screen, so they start once
    // the frame stands where it was opened (kept inside the work area).
    int sx = 0, sy = 0, sw = 0, sh = 0;
    ASSERT_TRUE(waitUntil(
        [&] { return frameOnScreen(sx, sy, sw, sh) && placedAt(x, y, sx, sy, sw, sh); }))
        << "the frame stands at " << sx << ", " << sy << ", not where it was opened (" << x << ", "
        << y << ")";
    frames(3);
    noDoubleClick();
  }
  // Whether a frame of sw x sh at (sx, sy) stands where one opened at (x, y)
  // goes: inside the work area as far as it fits.
  static bool placedAt(int x, int y, int sx, int sy, int sw, int sh) {
    plat::Rect area = plat::workArea();
    if (area.right <= area.left || area.bottom <= area.top) return sx == x && sy == y;
    return sx == std::max(int(area.left), std::min(x, int(area.right) - sw)) &&
           sy == std::max(int(area.top), std::min(y, int(area.bottom) - sh));
  }
  // Past the double-click time of the last release.
  void noDoubleClick() { plat::sleepMs(350); }
  // A left double click at a screen point; whileHeld runs after the second
  // press. A busy machine may take the two clicks further apart than the
  // double-click time: the pair is then tried again (two single clicks on a
  // caption only move it by nothing). False when no try made a double click.
  bool doubleClickAt(
      int x, int y, const std::function<void()>& whileHeld = [] {}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      pointerTo(x, y);
      frames(2);
      leftButton(true);
      frames(1);
      leftButton(false);
      frames(1);
      leftButton(true);
      frames(1);
      bool seen = globalEngine->currentInput().doubleClick;
      if (seen) whileHeld();
      leftButton(false);
      frames(2);
      noDoubleClick();
      if (seen) return true;
    }
    return false;
  }
  bool viewable() {
    XWindowAttributes a{};
    return XGetWindowAttributes(server.dpy(), Server::xid(window->frame), &a) &&
           a.map_state == IsViewable;
  }
  // The frame window's place on the screen (inside a manager's own frame,
  // when one reparents it) and its size.
  bool frameOnScreen(int& x, int& y, int& w, int& h) {
    Window xid = Server::xid(window->frame), child;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(server.dpy(), xid, &a)) return false;
    w = a.width;
    h = a.height;
    return XTranslateCoordinates(server.dpy(), xid, server.root(), 0, 0, &x, &y, &child);
  }
  bool shows(RyStageBase* stage, int x, int y, uint32_t rgb) {
    return waitUntil(
        [&] {
          frames(1);
          return server.pixel(stage, x, y) == rgb;
        },
        2000);
  }
  // WM_STATE says Iconic.
  bool frameIconic() {
    std::string type;
    std::string state = server.property(Server::xid(window->frame), "WM_STATE", &type);
    return state.size() >= sizeof(long) && reinterpret_cast<const long*>(state.data())[0] == 3;
  }
  void sendToRoot(const char* message, unsigned long xid, long l0, long l1) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(server.dpy(), message, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    XSendEvent(server.dpy(), server.root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    server.sync();
  }
  // As a task bar restores a window: through the manager.
  void activateFrame() {
    sendToRoot("_NET_ACTIVE_WINDOW", Server::xid(window->frame), 2, CurrentTime);
  }
  // As a manager's close: WM_DELETE_WINDOW, through the manager when one runs.
  void requestClose() { requestClose(window->frame); }
  void requestClose(RyStageBase* frame) {
    unsigned long xid = Server::xid(frame);
    if (plat::windowManagerRunning()) {
      sendToRoot("_NET_CLOSE_WINDOW", xid, CurrentTime, 2);
      return;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(server.dpy(), "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(server.dpy(), "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(server.dpy(), xid, False, NoEventMask, &ev);
    server.sync();
  }

  // The input focus is on the frame window or one inside it.
  bool focusedInFrame() { return focusedIn(window->frame); }
  bool focusedIn(RyStageBase* frame) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(server.dpy(), &focus, &revert);
    for (unsigned long w = focus; w && w != server.root(); w = server.parentOf(w))
      if (w == Server::xid(frame)) return true;
    return false;
  }
  void pressAltF4() {
    Display* dpy = server.dpy();
    for (KeySym sym : {XK_Alt_L, XK_F4})
      XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), True, CurrentTime);
    for (KeySym sym : {XK_F4, XK_Alt_L})
      XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), False, CurrentTime);
    server.sync();
  }

  RyExWindow* window = nullptr;
  RyEventConnector* clientConnector = nullptr;
  RyEventConnector* frameConnector = nullptr;
  int closes = 0, frameCloses = 0;
  std::vector<int> commands;
};

}  // namespace testsupport
