// Windows: classes, creation, destruction, geometry, showing, painting
// requests, enabling, focus and cursors.
#include "platform/window.h"

#include <X11/cursorfont.h>

#include <atomic>

#include "platform/testing.h"
#include "platform/x11/glvisual.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// Also serves as the far edge of the rectangle that stands for a whole client area, since no
// window is created or resized beyond it.
constexpr int kMaxSize = 32767;
// Motion only while a button is held: the path of a drag (see noteMotion).
// The pointer's crossings tell when a held button's release may go elsewhere.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                            EnterWindowMask | LeaveWindowMask | FocusChangeMask;

bool sizeInRange(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxSize && h <= kMaxSize; }

// Multiplying by 257 spreads 8 bits over the 16 of X: 255 becomes 65535, 128 becomes 32896. Pixel
// 0 stands in when the server allocates no colour.
unsigned long pixelOf(Display* dpy, const Background& bg) {
  XColor c{};
  c.red = uint16_t(bg.r * 257);
  c.green = uint16_t(bg.g * 257);
  c.blue = uint16_t(bg.b * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c)) return 0;
  return c.pixel;
}

Window createXWindow(Display* dpy, const WindowSpec& request, Window parentXid,
                     const Background& bg) {
  XSetWindowAttributes attrs{};
  unsigned long mask = CWEventMask | CWBitGravity;
  attrs.event_mask = kEventMask;
  attrs.bit_gravity = ForgetGravity;  // a resized window is exposed whole
  // Only a child window is created inside its parent. A top-level window with an owner still goes
  // under the root; the owner is passed to setTopLevelProperties instead.
  Window x11Parent = request.child ? parentXid : DefaultRootWindow(dpy);
  XVisualInfo gl;
  if (classUsesGLVisual(request.className) && glVisualOn(dpy, gl)) {
    // GL draws all of it: no background, and the visual's own colormap
    // (freed by the server with the connection).
    attrs.background_pixmap = None;
    // A window whose visual differs from its parent's cannot inherit the border or colormap:
    // without both of these set, the server would refuse it with BadMatch.
    attrs.border_pixel = 0;
    attrs.colormap = XCreateColormap(dpy, DefaultRootWindow(dpy), gl.visual, AllocNone);
    mask |= CWBackPixmap | CWBorderPixel | CWColormap;
    return XCreateWindow(dpy, x11Parent, request.x, request.y, unsigned(request.width),
                         unsigned(request.height), 0, gl.depth, InputOutput, gl.visual, mask, &attrs);
  }
  if (bg.none) {
    attrs.background_pixmap = None;
    mask |= CWBackPixmap;
  } else {
    attrs.background_pixel = pixelOf(dpy, bg);
    mask |= CWBackPixel;
  }
  return XCreateWindow(dpy, x11Parent, request.x, request.y, unsigned(request.width),
                       unsigned(request.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                       mask, &attrs);
}

// Everything under and including id, parents before their children.
std::vector<WindowRec> subtree(Registry& reg, WindowId id) {
  // The list grows while the loop walks it, which reaches each generation after the one before. It
  // is indexed because push_back may move the elements. Top-level windows that merely name an
  // owner are not children and stay out. An unknown id gives an empty list.
  std::vector<WindowRec> out;
  if (WindowRec* rec = findWindow(reg, id)) out.push_back(*rec);
  for (size_t i = 0; i < out.size(); ++i)
    for (auto& [cid, rec] : reg.windows)
      if (rec.child && rec.parent == out[i].id) out.push_back(rec);
  return out;
}

// What the owner runs for a window; false when the window is gone (also
// when it goes before the owner gets to it). work is copied: the owner may
// run it after the caller stopped waiting (and does when it is kept).
bool onOwner(WindowId window, const std::function<void(ThreadState&, WindowRec)>& work,
             bool kept = false) {
  // The record is copied under the lock and work runs without it, so work may call window
  // procedures and lock the registry again. The copy therefore shows the state before work changes
  // anything. The result is 1 once work has run, even if work found the window gone and returned
  // early.
  return runOnOwner(window, [window, work] {
    ThreadState* ts = thisThread();
    if (ts->displayLost) return intptr_t(0);
    WindowRec copy;
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> lock(reg.mutex);
      WindowRec* rec = findWindow(reg, window);
      if (!rec) return intptr_t(0);
      copy = *rec;
    }
    work(*ts, copy);
    return intptr_t(1);
  }, nullptr, kept);
}

// Compares with the snapshot taken before the change: going from 200 x 100 to 300 x 100 at the
// same place sends MSG_SIZE alone.
void sendGeometryMessages(WindowId id, const WindowRec& before, int x, int y, int w, int h) {
  Message msg;
  msg.window = id;
  if (x != before.x || y != before.y) {
    msg.code = MSG_MOVE;
    msg.wparam = x;
    msg.lparam = y;
    callProc(msg);
  }
  if (w != before.w || h != before.h) {
    msg.code = MSG_SIZE;
    msg.wparam = w;
    msg.lparam = h;
    callProc(msg);
  }
}

Cursor cursorFor(ThreadState& ts, CursorKind shape) {
  static const unsigned shapes[] = {XC_left_ptr, XC_sb_v_double_arrow, XC_sb_h_double_arrow,
                                    XC_bottom_right_corner, XC_bottom_left_corner};
  // The table follows the order of CursorKind, and a value outside it falls back to the arrow.
  // Each shape is created at first use and kept in the thread's state, as it belongs to that
  // thread's connection.
  int i = int(shape);
  if (i < 0 || i > 4) i = 0;
  if (!ts.cursors[i]) ts.cursors[i] = XCreateFontCursor(ts.dpy, shapes[i]);
  return ts.cursors[i];
}

// Atomic because the setter may run on a different thread from the owner that reads it.
std::atomic<void (*)(WindowId)> moveResizeSentHook{nullptr};

}  // namespace

// Runs on the owner's thread in a fixed order: mark the records, destroy input contexts, destroy
// on the server, send MSG_DESTROY, erase the records. The records stay registered until the
// procedures have run. alreadyGone skips the server request and is passed on to the procedures in
// wparam.
bool destroyOwnedWindow(ThreadState& ts, WindowId id, bool alreadyGone) {
  XUse use;
  Registry& reg = registry();
  std::vector<WindowRec> gone;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    gone = subtree(reg, id);
    for (const WindowRec& rec : gone) findWindow(reg, rec.id)->destroying = true;
  }
  if (gone.empty()) return false;
  if (!ts.displayLost) {
    for (const WindowRec& rec : gone)
      if (rec.ic) destroyInputContext(ts, rec.ic);
    if (!alreadyGone) {
      // Destroying the topmost window is enough: the server destroys its subwindows with it.
      XDestroyWindow(ts.dpy, gone.front().xid);
      XSync(ts.dpy, False);  // gone on the server when the caller goes on
    }
  }
  windowLayoutChanged();
  for (const WindowRec& rec : gone) {
    if (rec.owner != ts.queue) continue;
    Message msg;
    msg.window = rec.id;
    msg.code = MSG_DESTROY;
    msg.wparam = alreadyGone ? kDestroyedByOthers : 0;
    // Called without the registry lock, which is not recursive: a procedure that asks about a
    // window would otherwise deadlock.
    callProc(msg);
    if (ts.activeTop == rec.id) ts.activeTop = 0;
  }
  std::lock_guard<std::mutex> lock(reg.mutex);
  for (const WindowRec& rec : gone) {
    reg.byXid.erase(rec.xid);
    reg.windows.erase(rec.id);
  }
  return true;
}

}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

bool registerWindowClass(const std::string& name, WindowProc proc, Background background) {
  if (name.empty() || !proc) return false;
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // emplace leaves an existing entry untouched and reports false, which is how the first
  // registration of a name stays.
  return reg.classes.emplace(name, ClassRec{proc, background}).second;
}

WindowId createWindow(const WindowSpec& request, void* user) {
  XUse use;
  ThreadState* ts = thisThread();
  if (!ts || !sizeInRange(request.width, request.height)) return 0;
  if (request.child && !request.parent) return 0;
  Registry& reg = registry();
  ClassRec cls;
  Window parentXid = 0;
  {
    // Takes copies of the class and the parent's X id, so that the requests to the server below
    // run without holding the lock.
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto c = reg.classes.find(request.className);
    if (c == reg.classes.end()) return 0;
    cls = c->second;
    if (request.parent) {
      WindowRec* parent = findWindow(reg, request.parent);
      if (!parent) return 0;
      parentXid = parent->xid;
    }
  }
  Window xid = createXWindow(ts->dpy, request, parentXid, cls.background);
  if (!request.child)
    setTopLevelProperties(ts->dpy, xid, request, parentXid);
  WindowRec rec;
  rec.xid = xid;
  rec.owner = ts->queue;
  rec.parent = request.parent;
  rec.child = request.child;
  rec.proc = cls.proc;
  rec.x = request.x;
  rec.y = request.y;
  rec.w = request.width;
  rec.h = request.height;
  rec.ic = createInputContext(*ts, xid, kEventMask);
  XSync(ts->dpy, False);  // the window exists on the server when the caller goes on
  {
    // The id is given out only after the server has the window, and both maps are filled under one
    // lock, so no other thread finds one entry without the other. MSG_CREATE follows, so the
    // procedure can already use the id with the other calls.
    std::lock_guard<std::mutex> lock(reg.mutex);
    rec.id = reg.nextWindow++;
    reg.windows[rec.id] = rec;
    reg.byXid[xid] = rec.id;
  }
  windowLayoutChanged();
  Message created;
  created.window = rec.id;
  created.code = MSG_CREATE;
  created.lparam = reinterpret_cast<intptr_t>(user);
  callProc(created);
  return rec.id;
}

bool destroyWindow(WindowId window) {
  return runOnOwner(window, [window] {
    return intptr_t(destroyOwnedWindow(*thisThread(), window));
  });
}

bool destroyWindowLater(WindowId window) {
  return runOnOwnerLater(window, [window] {
    return intptr_t(destroyOwnedWindow(*thisThread(), window));
  });
}

bool windowExists(WindowId window) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return findWindow(reg, window) != nullptr;
}

bool moveResize(WindowId window, int x, int y, int width, int height) {
  // Checked on the calling thread, so a bad size fails without waiting for the owner.
  if (!sizeInRange(width, height)) return false;
  return onOwner(window, [=](ThreadState& ts, WindowRec before) {
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> lock(reg.mutex);
      WindowRec* rec = findWindow(reg, window);
      if (!rec) return;  // destroyed by a procedure called on the way
      // The record changes before the request is sent, so windowGeometry gives the new values to a
      // procedure called below.
      rec->x = x;
      rec->y = y;
      rec->w = width;
      rec->h = height;
      // This is the serial that XMoveResizeWindow will carry, so no other request may be made on
      // this connection between here and that call.
      rec->echoSerial = NextRequest(ts.dpy);
      rec->echoX = x;
      rec->echoY = y;
      rec->echoW = width;
      rec->echoH = height;
    }
    XMoveResizeWindow(ts.dpy, before.xid, x, y, unsigned(width), unsigned(height));
    if (void (*hook)(WindowId) = moveResizeSentHook.load()) {
      // Without the flush the request could still sit in Xlib's buffer when the hook runs.
      XFlush(ts.dpy);
      hook(window);
    }
    XSync(ts.dpy, False);  // later ConfigureNotify serials then tell outside changes apart
    windowLayoutChanged();
    // before still holds the old geometry, as the update above went to the registry's record and
    // not to this copy.
    sendGeometryMessages(window, before, x, y, width, height);
  });
}

bool setSizeLimits(WindowId window, const SizeLimits& limits) {
  return onOwner(window, [limits](ThreadState& ts, WindowRec rec) {
    if (rec.child) return;
    setWindowManagerLimits(ts.dpy, rec.xid, limits);
    XFlush(ts.dpy);
  });
}

// A show or hide the caller stopped waiting for (a blocked owner) is still
// done when the owner gets to it: the caller has taken the window as shown
// or hidden, and would not ask again.
bool showWindow(WindowId window, bool show) {
  return onOwner(window, [=](ThreadState& ts, WindowRec rec) {
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> lock(reg.mutex);
      WindowRec* now = findWindow(reg, window);
      if (!now) return;  // destroyed by a procedure called on the way
      now->mapped = show;
      // As in moveResize, the serial is that of the map or unmap request below, which must be the
      // next one on this connection.
      now->shownSerial = NextRequest(ts.dpy);
    }
    if (show)
      XMapWindow(ts.dpy, rec.xid);
    else
      XUnmapWindow(ts.dpy, rec.xid);
    XSync(ts.dpy, False);  // shown or hidden on the server when the caller goes on
    windowLayoutChanged();
  }, true);
}

bool updateWindow(WindowId window) {
  return onOwner(window, [window](ThreadState& ts, WindowRec) {
    // The round trip brings in the events the server has already sent, and pumpEvents then handles
    // them, so that their exposures are part of the area painted below.
    XSync(ts.dpy, False);
    pumpEvents(ts);  // the exposures of a window just shown
    Message msg;
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> lock(reg.mutex);
      WindowRec* rec = findWindow(reg, window);
      if (!rec || rec->invalid.empty() || !viewable(reg, *rec)) return;
      msg.rect = rec->invalid;
      // Cleared before the procedure runs: what it invalidates while painting starts a new area
      // instead of being wiped afterwards.
      rec->invalid = Rect{};
    }
    msg.window = window;
    msg.code = MSG_PAINT;
    callProc(msg);
  });
}

bool invalidate(WindowId window, const Rect& rect) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, window);
  if (!rec) return false;
  // In a 200 x 100 window, (-5, 10, 300, 50) is cut to (0, 10, 200, 50).
  Rect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, rec->w),
               std::min(rect.bottom, rec->h)};
  uniteRect(rec->invalid, clipped);
  // Only wakes the owner; painting happens later on its thread, so this may be called from any
  // thread without waiting.
  if (QueueRec* owner = ownerQueue(reg, window)) wake(*owner);
  return true;
}

bool invalidate(WindowId window) {
  return invalidate(window, Rect{0, 0, kMaxSize, kMaxSize});
}

bool enableWindow(WindowId window, bool enable) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, window);
  if (!rec) return false;
  rec->enabled = enable;
  // Called with the registry lock held, so it must not take that lock itself.
  windowLayoutChanged();
  return true;
}

bool windowEnabled(WindowId window) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, window);
  // Tells the window's own flag only: a window inside a disabled one still reports true. A window
  // that is gone reports false.
  return rec && rec->enabled;
}

bool setFocus(WindowId window) {
  XUse use;
  // No window means no owner to run this on, so the request goes out on the display that
  // callerDisplay gives the calling thread.
  if (window == 0) {
    Display* dpy = callerDisplay();
    if (!dpy) return false;
    XSetInputFocus(dpy, None, RevertToNone, CurrentTime);
    XSync(dpy, False);
    return true;
  }
  return onOwner(window, [](ThreadState& ts, WindowRec rec) {
    XSetInputFocus(ts.dpy, rec.xid, RevertToParent, CurrentTime);  // not viewable: error absorbed
    XSync(ts.dpy, False);
  });
}

bool setCursor(WindowId window, CursorKind shape) {
  return onOwner(window, [shape](ThreadState& ts, WindowRec rec) {
    XDefineCursor(ts.dpy, rec.xid, cursorFor(ts, shape));
    XFlush(ts.dpy);
  });
}

bool windowGeometry(WindowId window, int& x, int& y, int& width, int& height) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, window);
  // The outputs keep their values when the window is gone. Otherwise they come from the record,
  // without asking the server.
  if (!rec) return false;
  x = rec->x;
  y = rec->y;
  width = rec->w;
  height = rec->h;
  return true;
}

}  // namespace plat

namespace plat::testing {

// Takes effect for moves that reach the hook's test after this store; null switches it off, and
// with it the extra flush.
void setMoveResizeSentHook(void (*hook)(WindowId window)) { x11::moveResizeSentHook = hook; }

}  // namespace plat::testing
