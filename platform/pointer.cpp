// The pointer: its position, the window under it and client coordinates.
#include "platform/window.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

Window xidOf(WindowId window) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, window);
  return rec ? rec->xid : 0;
}

// Our window for an X window, and whether it takes input; 0 for foreign ones.
WindowId ownWindow(Window xid, bool& enabled) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, windowOfXid(reg, xid));
  if (!rec) return 0;
  enabled = rec->enabled;
  return rec->id;
}

}  // namespace
}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

Point cursorPos() {
  Display* dpy = callerDisplay();
  Point p;
  if (!dpy) return p;
  Window root, child;
  int wx, wy;
  unsigned mask;
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &p.x, &p.y, &wx, &wy, &mask);
  return p;
}

// Walks down the mapped windows under the point; the server skips hidden ones.
// Foreign windows on the way (a window manager's frames) are passed through.
WindowId windowAt(Point screen) {
  Display* dpy = callerDisplay();
  if (!dpy) return 0;
  Window root = DefaultRootWindow(dpy), current = root, child = 0;
  WindowId found = 0;
  int x, y;
  while (XTranslateCoordinates(dpy, root, current, screen.x, screen.y, &x, &y, &child) && child) {
    current = child;
    bool enabled = false;
    WindowId id = ownWindow(current, enabled);
    if (!id) continue;
    if (!enabled) break;  // a disabled window gives the window around it
    found = id;
  }
  return found;
}

bool setCapture(WindowId window) {
  Window xid = xidOf(window);
  if (!xid) return false;
  bool queued = runOnOwnerLater(window, [xid] {
    Display* dpy = thisThread()->dpy;
    unsigned mask = ButtonPressMask | ButtonReleaseMask;
    XGrabPointer(dpy, xid, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(dpy);
    return intptr_t(1);
  });
  if (!queued) return false;
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.captured = window;
  return true;
}

// The grab belongs to the owner's connection, so the owner ends it; a grab
// whose window is gone has ended with it.
void releaseCapture() {
  WindowId window;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    window = reg.captured;
    reg.captured = 0;
  }
  if (!window) return;
  runOnOwnerLater(window, [] {
    Display* dpy = thisThread()->dpy;
    XUngrabPointer(dpy, CurrentTime);
    XFlush(dpy);
    return intptr_t(1);
  });
}

Point screenToClient(WindowId window, Point screen) {
  Display* dpy = callerDisplay();
  Window xid = xidOf(window);
  if (!dpy || !xid) return screen;
  Point p;
  Window child;
  if (!XTranslateCoordinates(dpy, DefaultRootWindow(dpy), xid, screen.x, screen.y, &p.x, &p.y,
                             &child))
    return screen;
  return p;
}

}  // namespace plat

namespace plat::testing {

unsigned long xWindowOf(WindowId window) { return x11::xidOf(window); }

bool commitImeText(WindowId window, const std::string& cp932) {
  Message msg;
  msg.window = window;
  msg.code = MSG_IME_COMPOSITION;
  msg.text = cp932;
  return x11::postWindowMessage(msg);
}

}  // namespace plat::testing
