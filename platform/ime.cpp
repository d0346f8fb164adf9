// The input method of a thread's windows: input contexts that compose over
// the spot the window gives, in a font set of the height it asks for, the
// context's focus, and whether the input method takes the keys. A server
// that goes leaves the windows with plain keys; one that comes is taken up.
#include <cstdio>
#include <mutex>
#include <vector>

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

void onServerCame(Display*, XPointer client, XPointer) {
  reinterpret_cast<ThreadState*>(client)->imCame = true;
}

// The thread takes up the next server that comes (XIM_SERVERS changes on
// the root window; the event goes through XFilterEvent like any other).
void awaitInputMethod(ThreadState& ts) {
  if (ts.imAwaited) return;
  ts.imAwaited = XRegisterIMInstantiateCallback(ts.dpy, nullptr, nullptr, nullptr, onServerCame,
                                                reinterpret_cast<XPointer>(&ts));
}

// Xlib calls this as it closes the input method of a server that went, and
// destroys its contexts: from here on none of them may be used, not even to
// be closed or destroyed. A window that was composing hears that the input
// method stopped taking its keys.
void onServerGone(XIM, XPointer client, XPointer) {
  ThreadState& ts = *reinterpret_cast<ThreadState*>(client);
  ts.im = nullptr;
  ts.imStyle = 0;
  ts.imGone = true;
  std::vector<WindowId> composing;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (auto& [id, rec] : reg.windows) {
      if (rec.owner != ts.queue) continue;
      rec.ic = nullptr;
      rec.spotSet = ImeSpot{};
      if (rec.imeOpen) composing.push_back(id);
      rec.imeOpen = false;
    }
  }
  for (WindowId id : composing) {
    Message msg;
    msg.window = id;
    msg.code = MSG_IME_NOTIFY;
    msg.wparam = IMN_SETOPENSTATUS;
    msg.lparam = 0;
    ts.input.push_back(msg);
  }
}

// Prefers composing at the spot the window gives (over the spot) to a
// composition window of the input method's own.
void chooseStyle(ThreadState& ts) {
  XIMStyles* styles = nullptr;
  if (XGetIMValues(ts.im, XNQueryInputStyle, &styles, nullptr) || !styles) return;
  const XIMStyle preferred[] = {XIMPreeditPosition | XIMStatusNothing,
                                XIMPreeditNothing | XIMStatusNothing,
                                XIMPreeditNone | XIMStatusNone};
  for (XIMStyle want : preferred) {
    for (unsigned short i = 0; i < styles->count_styles && !ts.imStyle; ++i)
      if (styles->supported_styles[i] == want) ts.imStyle = want;
    if (ts.imStyle) break;
  }
  XFree(styles);
}

// Every window of the thread that exists now gets a context of the input
// method that came; the one with the focus has it focused.
void giveWindowsContexts(ThreadState& ts) {
  std::vector<std::pair<WindowId, Window>> windows;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (auto& [id, rec] : reg.windows)
      if (rec.owner == ts.queue && !rec.destroying) windows.emplace_back(id, rec.xid);
  }
  Window focus = None;
  int revert = 0;
  XGetInputFocus(ts.dpy, &focus, &revert);
  for (auto [id, xid] : windows) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(ts.dpy, xid, &attrs)) continue;
    XIC ic = createInputContext(ts, xid, attrs.your_event_mask);
    if (!ic) continue;
    Registry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, id);
    if (!rec || rec->destroying || rec->ic) {
      lock.unlock();
      XDestroyIC(ic);
      continue;
    }
    rec->ic = ic;
    lock.unlock();
    if (xid == focus) XSetICFocus(ic);
  }
}

}  // namespace

// The locale and its modifiers are process-wide: set once (the modifiers
// string is freed and replaced while XOpenIM reads it), and input methods
// are opened one at a time. No server there: the thread waits for one.
void openInputMethod(ThreadState& ts) {
  static std::mutex m;
  std::lock_guard<std::mutex> hold(m);
  initLocaleOnce();
  ts.im = XOpenIM(ts.dpy, nullptr, nullptr, nullptr);
  if (!ts.im) return awaitInputMethod(ts);
  XIMCallback gone{reinterpret_cast<XPointer>(&ts), onServerGone};
  XSetIMValues(ts.im, XNDestroyCallback, &gone, nullptr);
  chooseStyle(ts);
}

void afterInputMethod(ThreadState& ts) {
  if (ts.imGone) {
    ts.imGone = false;
    awaitInputMethod(ts);
  }
  if (!ts.imCame) return;
  ts.imCame = false;
  if (ts.im || ts.displayLost) return;
  XUnregisterIMInstantiateCallback(ts.dpy, nullptr, nullptr, nullptr, onServerCame,
                                   reinterpret_cast<XPointer>(&ts));
  ts.imAwaited = false;
  openInputMethod(ts);
  if (ts.im) giveWindowsContexts(ts);
}

void stopAwaitingInputMethod(ThreadState& ts) {
  if (!ts.imAwaited || ts.displayLost || connectionLost(ts.dpy)) return;
  XUnregisterIMInstantiateCallback(ts.dpy, nullptr, nullptr, nullptr, onServerCame,
                                   reinterpret_cast<XPointer>(&ts));
  ts.imAwaited = false;
}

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
  if (!ic && ts.im)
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

// The window's procedure says where to compose (setImeComposition, which
// only notes it: the procedure may hold a lock of its own, and telling the
// input method is a round trip to another process); the spot goes to the
// input context after the procedure has returned, when it moved.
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
  XIC ic = nullptr;
  ImeSpot spot;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, window);
    if (!rec || !rec->ic || !rec->spotAsked.given || rec->spotAsked == rec->spotSet) return;
    ic = rec->ic;
    spot = rec->spotSet = rec->spotAsked;
  }
  XPoint at{};
  XVaNestedList attrs = spotAttributes(ts, at, spot.x, spot.y, spot.height);
  XSetICValues(ic, XNPreeditAttributes, attrs, nullptr);
  XFree(attrs);
}

}  // namespace plat::x11

namespace plat {

bool setImeComposition(WindowId window, int x, int y, int fontHeight) {
  x11::ThreadState* ts = x11::thisThread();
  if (!ts || !(ts->imStyle & XIMPreeditPosition) || ts->displayLost) return false;
  x11::Registry& reg = x11::registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  x11::WindowRec* rec = x11::findWindow(reg, window);
  if (!rec || rec->owner != ts->queue || !rec->ic) return false;
  rec->spotAsked = x11::ImeSpot{x, y, fontHeight, true};
  return true;
}

}  // namespace plat
