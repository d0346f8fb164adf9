// The pointer: its position, the window under it and client coordinates.
#include "platform/window.h"
#include "platform/x11/state.h"

#include <map>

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

// What this thread's last pointer query and window walk found (see cursorPos).
struct PointerCache {
  Display* display = nullptr;
  bool queried = false;
  Point query;           // the pointer at the last query
  Window queryTop = 0;   // the root's child under it then
  uint64_t count = 0;    // windowLayoutCount the walk and the origins belong to
  bool walked = false;
  Point walkAt;
  Window walkTop = 0;
  WindowId found = 0;
  std::map<Window, Point> origins;  // screen position of windows met on the way
};

PointerCache& pointerCache() {
  thread_local PointerCache cache;
  return cache;
}

bool sameAt(Point a, Point b) { return a.x == b.x && a.y == b.y; }

void noteQuery(Display* dpy, Point at, Window top) {
  PointerCache& cache = pointerCache();
  if (cache.display != dpy) {
    cache = PointerCache{};
    cache.display = dpy;
  }
  cache.queried = true;
  cache.query = at;
  cache.queryTop = top;
}

// Drops what belongs to an older layout or another connection.
void useCount(PointerCache& cache, Display* dpy, uint64_t count) {
  if (cache.display != dpy) {
    cache = PointerCache{};
    cache.display = dpy;
  } else if (cache.count == count) {
    return;
  }
  cache.count = count;
  cache.walked = false;
  cache.origins.clear();
}

void noteOrigin(PointerCache& cache, Window xid, Point screen, int x, int y) {
  cache.origins[xid] = Point{screen.x - x, screen.y - y};
}

}  // namespace
}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

// One query gives the pointer and the top-level window under it; windowAt
// and screenToClient of the same point then reuse what it and the last walk
// found for as long as no window of the process changed (windowLayoutCount).
// A different top-level window under the point (another client's window
// raised over ours) shows in the query itself. Per thread: each caller asks
// on its own connection and needs no lock for it.
Point cursorPos() {
  XUse use;
  Display* dpy = callerDisplay();
  Point p;
  if (!dpy) return p;
  Window root, child;
  int wx, wy;
  unsigned mask;
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &p.x, &p.y, &wx, &wy, &mask);
  noteQuery(dpy, p, child);
  return p;
}

// Walks down the mapped windows under the point; the server skips hidden ones.
// Foreign windows on the way (a window manager's frames) are passed through.
WindowId windowAt(Point screen) {
  XUse use;
  Display* dpy = callerDisplay();
  if (!dpy) return 0;
  PointerCache& cache = pointerCache();
  uint64_t count = windowLayoutCount().load(std::memory_order_acquire);
  bool queried = cache.display == dpy && cache.queried && sameAt(cache.query, screen);
  if (queried && cache.walked && cache.count == count && cache.walkTop == cache.queryTop &&
      sameAt(cache.walkAt, screen))
    return cache.found;
  useCount(cache, dpy, count);
  Window root = DefaultRootWindow(dpy), current = root, child = 0;
  WindowId found = 0;
  int x = screen.x, y = screen.y;
  bool more = queried ? (child = cache.queryTop) != 0
                      : XTranslateCoordinates(dpy, root, current, screen.x, screen.y, &x, &y,
                                              &child) && child;
  Window top = child;
  while (more) {
    if (current != root) noteOrigin(cache, current, screen, x, y);
    current = child;
    bool enabled = false;
    WindowId id = ownWindow(current, enabled);
    if (id && !enabled) break;  // a disabled window gives the window around it
    if (id) found = id;
    more = XTranslateCoordinates(dpy, root, current, screen.x, screen.y, &x, &y, &child) && child;
  }
  if (current != root && !more) noteOrigin(cache, current, screen, x, y);
  cache.walked = true;
  cache.walkAt = screen;
  cache.walkTop = top;
  cache.found = found;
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
  PointerCache& cache = pointerCache();
  uint64_t count = windowLayoutCount().load(std::memory_order_acquire);
  useCount(cache, dpy, count);
  auto known = cache.origins.find(xid);
  if (known != cache.origins.end())
    return Point{screen.x - known->second.x, screen.y - known->second.y};
  Point p;
  Window child;
  if (!XTranslateCoordinates(dpy, DefaultRootWindow(dpy), xid, screen.x, screen.y, &p.x, &p.y,
                             &child))
    return screen;
  noteOrigin(cache, xid, screen, p.x, p.y);
  return p;
}

}  // namespace plat

namespace plat::testing {

unsigned long xWindowOf(WindowId window) { return x11::xidOf(window); }

bool hasInputContext(WindowId window) {
  x11::Registry& reg = x11::registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  const x11::WindowRec* rec = x11::findWindow(reg, window);
  return rec && rec->ic;
}

bool commitImeText(WindowId window, const std::string& cp932) {
  Message msg;
  msg.window = window;
  msg.code = MSG_IME_COMPOSITION;
  msg.text = cp932;
  return x11::postWindowMessage(msg);
}

}  // namespace plat::testing
