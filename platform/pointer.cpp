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
  XUse use;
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
  XUse use;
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

// No active grab: one made for the application thread would outlive the
// button whenever that thread is busy, and take every click of the display.
// The press that the capture follows has already grabbed the pointer for the
// owner's connection; the capture records the window for as long as that
// grab lasts (see noteButtons).
bool setCapture(WindowId window) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  QueueRec* owner = ownerQueue(reg, window);
  if (!owner) return false;
  if (owner->buttonsHeld) owner->captured = window;
  return true;
}

void releaseCapture(QueueId owner) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto q = reg.queues.find(owner);
  if (q != reg.queues.end()) q->second.captured = 0;
}

WindowId capturedWindow(QueueId owner) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto q = reg.queues.find(owner);
  return q == reg.queues.end() ? 0 : q->second.captured;
}

Point screenToClient(WindowId window, Point screen) {
  XUse use;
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
