#pragma once
// Another client's window: where the clicks are not ours.
#include <X11/Xlib.h>

#include "support/wait.h"

namespace testsupport {

class ForeignWindow {
 public:
  ForeignWindow(Display* dpy, int x, int y) : dpy_(dpy) {
    xid_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, 60, 60, 0, 0, 0);
    XSelectInput(dpy, xid_, ButtonPressMask | ButtonReleaseMask);
    XMapWindow(dpy, xid_);
    XSync(dpy, False);
  }
  ~ForeignWindow() {
    XDestroyWindow(dpy_, xid_);
    XSync(dpy_, False);
  }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  Window xid() const { return xid_; }

  // Whether a button press reached this window (within a second).
  bool pressed() {
    return waitUntil([&] {
      XEvent ev;
      return XCheckTypedWindowEvent(dpy_, xid_, ButtonPress, &ev) == True;
    }, 1000);
  }

 private:
  Display* dpy_;
  Window xid_;
};

}  // namespace testsupport
