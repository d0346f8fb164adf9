#pragma once
// A test's own connection to the X server, to check what the server shows of
// a window: whether it is mapped, its geometry, parent, pixels and properties.
// Include it after gtest (Xlib's None macro breaks gtest's headers).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/wait.h"

namespace testsupport {

class ServerBase {
 public:
  // A busy server turns connections away for a moment: try until it takes
  // one, within the bound of a state that is to come (a count of tries is a
  // wall-clock bound that a busy machine reaches).
  ServerBase() {
    keepGoingOnErrors();
    waitUntil([&] { return (dpy_ = XOpenDisplay(nullptr)) != nullptr; });
  }
  ~ServerBase() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  ServerBase(const ServerBase&) = delete;
  ServerBase& operator=(const ServerBase&) = delete;

  Display* dpy() const { return dpy_; }
  void sync() { XSync(dpy_, False); }

  bool exists(unsigned long xid) {
    XWindowAttributes a{};
    return xid && XGetWindowAttributes(dpy_, xid, &a);
  }
  bool mapped(unsigned long xid) {
    XWindowAttributes a{};
    return xid && XGetWindowAttributes(dpy_, xid, &a) && a.map_state != IsUnmapped;
  }
  // Mapped with every ancestor: what is drawn into it now reaches the screen.
  bool viewable(unsigned long xid) {
    XWindowAttributes a{};
    return xid && XGetWindowAttributes(dpy_, xid, &a) && a.map_state == IsViewable;
  }
  // Relative to the parent window.
  bool geometry(unsigned long xid, int& x, int& y, int& w, int& h) {
    XWindowAttributes a{};
    if (!xid || !XGetWindowAttributes(dpy_, xid, &a)) return false;
    x = a.x;
    y = a.y;
    w = a.width;
    h = a.height;
    return true;
  }
  unsigned long parentOf(unsigned long xid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!xid || !XQueryTree(dpy_, xid, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return parent;
  }
  unsigned long root() { return DefaultRootWindow(dpy_); }
  // What pixel() answers for a pixel it cannot read, and for one that
  // another window covers (the server's image there is that window's).
  static constexpr uint32_t kUnreadable = 0xDEADBEEF, kCovered = 0xC0C0C0C0;
  // 0xRRGGBB, or one of the two above.
  uint32_t pixel(unsigned long xid, int x, int y) {
    int left = 0, top = 0, w = 0, h = 0;
    if (!geometry(xid, left, top, w, h) || x < 0 || y < 0 || x >= w || y >= h) return kUnreadable;
    if (!uncovered(xid, x, y)) return kCovered;
    XImage* img = XGetImage(dpy_, xid, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return kUnreadable;
    uint32_t p = uint32_t(XGetPixel(img, 0, 0)) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }
  // Whether the point x,y of the window shows the window (or a window of
  // its own inside): walking down from the root to the topmost mapped
  // window at that point passes through it.
  bool uncovered(unsigned long xid, int x, int y) {
    Window top = root(), at = 0;
    int rootX = 0, rootY = 0, localX = 0, localY = 0;
    if (!xid || !XTranslateCoordinates(dpy_, xid, top, x, y, &rootX, &rootY, &at)) return false;
    for (Window w = top; w != xid; w = at) {
      if (!XTranslateCoordinates(dpy_, top, w, rootX, rootY, &localX, &localY, &at) || !at)
        return false;
    }
    return true;
  }
  // The raw bytes of a property (32-bit items as longs) and its type's name.
  std::string property(unsigned long xid, const char* name, std::string* type = nullptr) {
    Atom actualType = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Atom atom = XInternAtom(dpy_, name, False);
    if (XGetWindowProperty(dpy_, xid, atom, 0, 1024, False, AnyPropertyType, &actualType,
                           &format, &n, &after, &data) != Success)
      return "";
    std::string out;
    if (data) {
      size_t bytes = format == 32 ? n * sizeof(long) : n * size_t(format / 8);
      out.assign(reinterpret_cast<char*>(data), bytes);
      XFree(data);
    }
    if (type) {
      char* typeName = actualType ? XGetAtomName(dpy_, actualType) : nullptr;
      *type = typeName ? typeName : "";
      if (typeName) XFree(typeName);
    }
    return out;
  }

 private:
  // The windows a test asks about belong to other clients and may be gone
  // (a program just killed): the query's status says so. Xlib's own handler
  // would end the test process on that error instead, so a process that has
  // no handler of its own (the library installs one) gets one that lets the
  // status speak.
  static int ignoreError(Display*, XErrorEvent*) { return 0; }
  static void keepGoingOnErrors() {
    XErrorHandler current = XSetErrorHandler(nullptr);
    XErrorHandler xlibDefault = XSetErrorHandler(current);
    if (current == xlibDefault) XSetErrorHandler(ignoreError);
  }

  Display* dpy_ = nullptr;
};

}  // namespace testsupport
