// The work area, the window manager's presence and iconifying through it.
#include "platform/desktop.h"

#include <X11/Xatom.h>

#include <mutex>
#include <vector>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// A connection of its own that hears the root window's property changes, so
// that the work area is read again only after the window manager changed it.
struct Desktop {
  std::mutex mutex;
  Display* dpy = nullptr;
  bool opened = false;
  bool stale = true;
  Rect area;
  Atom workAreaAtom = 0, currentDesktopAtom = 0, checkAtom = 0;
};

Desktop& desktop() {
  static auto* d = new Desktop;  // used until the process ends
  return *d;
}

// With the desktop's mutex held.
Display* desktopDisplay(Desktop& d) {
  if (!d.opened) {
    d.opened = true;
    d.dpy = openDisplay();
    if (!d.dpy) return nullptr;
    XUse use;
    d.workAreaAtom = XInternAtom(d.dpy, "_NET_WORKAREA", False);
    d.currentDesktopAtom = XInternAtom(d.dpy, "_NET_CURRENT_DESKTOP", False);
    d.checkAtom = XInternAtom(d.dpy, "_NET_SUPPORTING_WM_CHECK", False);
    XSelectInput(d.dpy, DefaultRootWindow(d.dpy), PropertyChangeMask);
  }
  if (d.dpy && connectionLost(d.dpy)) return nullptr;
  return d.dpy;
}

// The 32-bit items of a property (as longs); empty when it is missing or of
// another type.
std::vector<long> cardinals(Display* dpy, Window xid, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(dpy, xid, property, 0, 4096, False, type, &actual, &format, &n, &after,
                         &data) == Success &&
      data && actual == type && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);
    out.assign(items, items + n);
  }
  if (data) XFree(data);
  return out;
}

Rect readWorkArea(Desktop& d) {
  Display* dpy = d.dpy;
  Window root = DefaultRootWindow(dpy);
  Rect screen{0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))};
  std::vector<long> current = cardinals(dpy, root, d.currentDesktopAtom, XA_CARDINAL);
  size_t index = current.empty() ? 0 : size_t(current[0]);
  std::vector<long> areas = cardinals(dpy, root, d.workAreaAtom, XA_CARDINAL);
  if (areas.size() < 4 * (index + 1)) index = 0;
  if (areas.size() < 4) return screen;
  const long* a = &areas[4 * index];
  if (a[2] <= 0 || a[3] <= 0) return screen;
  return Rect{int(a[0]), int(a[1]), int(a[0] + a[2]), int(a[1] + a[3])};
}

// Marks the area stale when a property change that concerns it waits.
void readPropertyChanges(Desktop& d) {
  while (XPending(d.dpy) > 0) {
    XEvent ev;
    XNextEvent(d.dpy, &ev);
    if (ev.type == PropertyNotify &&
        (ev.xproperty.atom == d.workAreaAtom || ev.xproperty.atom == d.currentDesktopAtom))
      d.stale = true;
  }
}

}  // namespace
}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

Rect workArea() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> hold(d.mutex);
  if (!desktopDisplay(d)) return Rect{};
  XUse use;
  readPropertyChanges(d);
  if (d.stale) {
    d.area = readWorkArea(d);
    d.stale = false;
  }
  return d.area;
}

bool windowManagerRunning() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> hold(d.mutex);
  Display* dpy = desktopDisplay(d);
  if (!dpy) return false;
  XUse use;
  std::vector<long> check = cardinals(dpy, DefaultRootWindow(dpy), d.checkAtom, XA_WINDOW);
  if (check.empty() || !check[0]) return false;
  // A manager that ended leaves the property behind; its window is gone then.
  std::vector<long> own = cardinals(dpy, Window(check[0]), d.checkAtom, XA_WINDOW);
  return !own.empty() && own[0] == check[0];
}

bool iconifyWindow(WindowId window) {
  if (!windowManagerRunning()) return false;
  intptr_t done = 0;
  bool reached = runOnOwner(
      window,
      [window] {
        XUse use;
        ThreadState* ts = thisThread();
        Window xid = 0;
        {
          Registry& reg = registry();
          std::lock_guard<std::mutex> lock(reg.mutex);
          WindowRec* rec = findWindow(reg, window);
          if (!rec || rec->child) return intptr_t(0);
          xid = rec->xid;
        }
        XIconifyWindow(ts->dpy, xid, DefaultScreen(ts->dpy));
        XFlush(ts->dpy);
        return intptr_t(1);
      },
      &done);
  return reached && done;
}

}  // namespace plat
