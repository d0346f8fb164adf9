// The input method of a thread's windows: input contexts that compose over
// the spot the window gives, in a font set of the height it asks for, the
// context's focus, and whether the input method takes the keys.
#include <cstdio>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

constexpr int kDefaultFontHeight = 13;

// Any core font of the height, for every character set of the locale;
// charsets without one are left out. Cached per thread and height.
XFontSet fontSetOf(ThreadState& ts, int height) {
  if (height <= 0) height = kDefaultFontHeight;
  auto it = ts.imFontSets.find(height);
  if (it != ts.imFontSets.end()) return it->second;
  char pattern[160];
  std::snprintf(pattern, sizeof pattern,
                "-*-*-medium-r-normal--%d-*-*-*-*-*-*-*,-*-*-*-*-*--%d-*-*-*-*-*-*-*,*", height, height);
  char** missing = nullptr;
  int missingCount = 0;
  char* fallback = nullptr;
  XFontSet set = XCreateFontSet(ts.dpy, pattern, &missing, &missingCount, &fallback);
  if (missing) XFreeStringList(missing);
  if (set) ts.imFontSets[height] = set;
  return set;
}

XIC contextOf(ThreadState& ts, WindowId window) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, window);
  return rec && rec->owner == ts.queue ? rec->ic : nullptr;
}

// The spot is the baseline of the first character composed.
XVaNestedList spotAttributes(ThreadState& ts, XPoint& spot, int x, int y, int height) {
  XFontSet set = fontSetOf(ts, height);
  int ascent = height > 0 ? height : kDefaultFontHeight;
  if (set) ascent = -XExtentsOfFontSet(set)->max_logical_extent.y;
  spot.x = short(x);
  spot.y = short(y + ascent);
  if (!set) return XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  return XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, set, nullptr);
}

}  // namespace

XIC createInputContext(ThreadState& ts, Window xid, long eventMask) {
  if (!ts.im || !ts.imStyle) return nullptr;
  XIC ic = nullptr;
  if (ts.imStyle & XIMPreeditPosition) {
    XPoint spot{};
    XVaNestedList attrs = spotAttributes(ts, spot, 0, 0, kDefaultFontHeight);
    ic = XCreateIC(ts.im, XNInputStyle, ts.imStyle, XNClientWindow, xid, XNFocusWindow, xid,
                   XNPreeditAttributes, attrs, nullptr);
    XFree(attrs);
  }
  if (!ic)
    ic = XCreateIC(ts.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xid,
                   XNFocusWindow, xid, nullptr);
  if (!ic) return nullptr;
  long filter = 0;
  XGetICValues(ic, XNFilterEvents, &filter, nullptr);
  XSelectInput(ts.dpy, xid, eventMask | filter);
  return ic;
}

void focusInputContext(WindowId window, bool focused) {
  ThreadState* ts = thisThread();
  if (!ts) return;
  XIC ic = contextOf(*ts, window);
  if (!ic) return;
  if (focused)
    XSetICFocus(ic);
  else
    XUnsetICFocus(ic);
}

void noteImeOpen(ThreadState& ts, WindowId window, bool open) {
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, window);
    if (!rec || !rec->ic || rec->imeOpen == open) return;
    rec->imeOpen = open;
  }
  Message msg;
  msg.window = window;
  msg.code = MSG_IME_NOTIFY;
  msg.wparam = IMN_SETOPENSTATUS;
  msg.lparam = open ? 1 : 0;
  ts.input.push_back(msg);
}

void beforeInputMethod(ThreadState& ts, XEvent& ev) {
  if (ev.type != KeyPress || ev.xkey.keycode == 0 || !(ts.imStyle & XIMPreeditPosition)) return;
  WindowId window;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, windowOfXid(reg, ev.xkey.window));
    if (!rec || !rec->ic) return;
    window = rec->id;
  }
  Message msg;
  msg.window = window;
  msg.code = MSG_IME_STARTCOMPOSITION;
  callProc(msg);
}

}  // namespace plat::x11

namespace plat {

bool setImeComposition(WindowId window, int x, int y, int fontHeight) {
  x11::ThreadState* ts = x11::thisThread();
  if (!ts || !(ts->imStyle & XIMPreeditPosition) || ts->displayLost) return false;
  XIC ic = x11::contextOf(*ts, window);
  if (!ic) return false;
  x11::XUse use;
  XPoint spot{};
  XVaNestedList attrs = x11::spotAttributes(*ts, spot, x, y, fontHeight);
  char* failed = XSetICValues(ic, XNPreeditAttributes, attrs, nullptr);
  XFree(attrs);
  return failed == nullptr;
}

}  // namespace plat
