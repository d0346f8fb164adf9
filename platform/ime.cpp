// The input method of a thread's windows: input contexts that compose over
// the spot the window gives, in a font set of the height it asks for, the
// context's focus, and whether the input method takes the keys. A server
// that goes or stops answering leaves the windows with plain keys; one that
// answers, again or anew, is taken up.
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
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
  XFontSet set = XCreateFontSet(ts.imDpy, pattern, &missing, &missingCount, &fallback);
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

// The input method's own connection, with the window and atoms of its
// alarm (see ImAlarm) and of the probe of servers (see ImProbe).
void connectInputMethod(ThreadState& ts) {
  if (ts.imDpy) return;
  ts.imDpy = openDisplay();
  if (!ts.imDpy) return;
  XSetWindowAttributes attrs{};
  ts.imAlarm.window = XCreateWindow(ts.imDpy, DefaultRootWindow(ts.imDpy), -1, -1, 1, 1, 0, 0,
                                    InputOnly, CopyFromParent, 0, &attrs);
  ts.imAlarm.protocol = XInternAtom(ts.imDpy, "_XIM_PROTOCOL", False);
  ts.imAlarm.nothing = XInternAtom(ts.imDpy, "_QUINTEL_IM_NO_ANSWER", False);
  ts.imAlarm.connect = XInternAtom(ts.imDpy, "_XIM_XCONNECT", False);
  const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(ts.imDpy));
  ts.imAlarm.idBase = setup->resource_id_base;
  ts.imAlarm.idMask = setup->resource_id_mask;
  ts.imProbe.servers = XInternAtom(ts.imDpy, "XIM_SERVERS", False);
  ts.imProbe.locales = XInternAtom(ts.imDpy, "LOCALES", False);
  watchServerWindow(ts.imDpy);
}

// The selection of the server the modifiers name (@im=NAME in XMODIFIERS,
// as the locale's modifiers are set), or of every listed one when they name
// none.
bool serverWanted(Display* dpy, Atom selection) {
  const char* modifiers = std::getenv("XMODIFIERS");
  const char* named = modifiers ? std::strstr(modifiers, "@im=") : nullptr;
  if (!named || !named[4] || named[4] == '@') return true;
  std::string name(named + 4, std::strcspn(named + 4, "@"));
  char* atomName = XGetAtomName(dpy, selection);
  bool wanted = atomName && "@server=" + name == atomName;
  if (atomName) XFree(atomName);
  return wanted;
}

// The wanted servers that are listed, with the windows that own their
// selections.
std::vector<std::pair<Atom, Window>> listedServers(ThreadState& ts) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::pair<Atom, Window>> listed;
  Window root = DefaultRootWindow(ts.imDpy);
  if (XGetWindowProperty(ts.imDpy, root, ts.imProbe.servers, 0, 1024, False, XA_ATOM, &type,
                         &format, &count, &after, &data) != Success)
    return listed;
  const Atom* servers = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; format == 32 && i < count; ++i) {
    if (!serverWanted(ts.imDpy, servers[i])) continue;
    Window owner = XGetSelectionOwner(ts.imDpy, servers[i]);
    if (owner) listed.emplace_back(servers[i], owner);
  }
  if (data) XFree(data);
  return listed;
}

// Asks each wanted server that is listed for its locales, without waiting:
// an answer says that it answers (again: a stopped server that continued, a
// new one), and the thread opens its input method then. How many were
// asked.
int probeServers(ThreadState& ts) {
  auto listed = listedServers(ts);
  for (const auto& server : listed)
    XConvertSelection(ts.imDpy, server.first, ts.imProbe.locales, ts.imProbe.locales,
                      ts.imAlarm.window, CurrentTime);
  XFlush(ts.imDpy);
  return int(listed.size());
}

// The thread waits for a server that answers: the listed servers are asked
// again each time the list changes (a server that starts lists itself),
// and now when probeNow (one that did not answer may answer later). A
// server that answered but whose input method did not open is not asked
// again until the list changes.
void awaitInputMethod(ThreadState& ts, bool probeNow) {
  if (ts.imAwaited || ts.displayLost) return;
  connectInputMethod(ts);
  if (!ts.imDpy) return;
  XSelectInput(ts.imDpy, DefaultRootWindow(ts.imDpy), PropertyChangeMask);
  ts.imAwaited = true;
  ts.imCame = false;
  if (probeNow) probeServers(ts);
}

void stopAwaiting(ThreadState& ts) {
  XSelectInput(ts.imDpy, DefaultRootWindow(ts.imDpy), NoEventMask);
  ts.imAwaited = false;
}

// The thread's windows take plain keys from here on (none of the input
// method's contexts may be used again, not even to be destroyed); a window
// that was composing hears that the input method stopped taking its keys.
void forgetContexts(ThreadState& ts) {
  ts.im = nullptr;
  ts.imStyle = 0;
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

// Xlib calls this as it closes the input method of a server that went, and
// destroys its contexts.
void onServerGone(XIM, XPointer client, XPointer) {
  ThreadState& ts = *reinterpret_cast<ThreadState*>(client);
  forgetContexts(ts);
  ts.imGone = true;
}

// The server did not answer in time, or went while a call waited for it:
// the input method's connection is cut (the server frees what it held), and
// with it go the input method, its contexts, its font sets and the wait for
// a server; none of them may be used again, and the connection is left as
// it is. The thread waits for a server on a new connection, and asks the
// listed one at once: a stopped server may continue.
void abandonInputMethod(ThreadState& ts) {
  if (!connectionLost(ts.imDpy)) shutdown(ConnectionNumber(ts.imDpy), SHUT_RDWR);
  forgetServerWindow(ts.imDpy);
  forgetContexts(ts);
  ts.imDpy = nullptr;
  ts.imAlarm = ImAlarm{};
  ts.imFontSets.clear();
  ts.imAwaited = false;
  ts.imGone = false;
  ts.imCame = false;
  awaitInputMethod(ts, true);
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
    if (!ts.im || !XGetWindowAttributes(ts.dpy, xid, &attrs)) continue;
    XIC ic = createInputContext(ts, xid, attrs.your_event_mask);
    if (!ic) continue;
    Registry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, id);
    if (!rec || rec->destroying || rec->ic) {
      lock.unlock();
      destroyInputContext(ts, ic);
      continue;
    }
    rec->ic = ic;
    lock.unlock();
    if (xid == focus) askInputMethod(ts, [ic] { XSetICFocus(ic); });
  }
}

}  // namespace

// The thread's own requests go out before it may wait for another process:
// a window being made appears, and is drawn, while the server answers.
bool askInputMethod(ThreadState& ts, const std::function<void()>& call) {
  if (!ts.imDpy) return false;
  if (!ts.displayLost) XFlush(ts.dpy);
  bool late = false;
  {
    ImServerWait wait(ts.imDpy, ts.imAlarm);
    call();
    late = wait.late();
  }
  if (!late) return inputMethodConnected(ts);
  abandonInputMethod(ts);
  return false;
}

bool inputMethodConnected(ThreadState& ts) {
  if (!ts.imDpy) return false;
  if (!connectionLost(ts.imDpy)) return true;
  abandonInputMethod(ts);
  return false;
}

namespace {

// The locale and its modifiers are process-wide: set once (the modifiers
// string is freed and replaced while XOpenIM reads it), and input methods
// are opened one at a time. No server there: the thread waits for one.
void openInputMethod(ThreadState& ts) {
  static std::mutex m;
  std::lock_guard<std::mutex> hold(m);
  initLocaleOnce();
  connectInputMethod(ts);
  forgetServerWindow(ts.imDpy);
  // Xlib watches the server's window only once it has connected: a server
  // that ends while its input method opens ends the wait at once too.
  for (const auto& server : listedServers(ts))
    XSelectInput(ts.imDpy, server.second, StructureNotifyMask);
  bool answered = askInputMethod(ts, [&ts] {
    ts.im = XOpenIM(ts.imDpy, nullptr, nullptr, nullptr);
    if (!ts.im) return;
    XIMCallback gone{reinterpret_cast<XPointer>(&ts), onServerGone};
    XSetIMValues(ts.im, XNDestroyCallback, &gone, nullptr);
    chooseStyle(ts);
  });
  if (!ts.im && answered) awaitInputMethod(ts, false);
}

// An event of the input method's connection while the thread waits for a
// server: the list of servers changed, or a server answered the probe (a
// refusal, or the answer the X server gives for a selection without owner,
// names no property).
void noteServerAnswer(ThreadState& ts, const XEvent& ev) {
  if (!ts.imAwaited || ev.xany.display != ts.imDpy) return;
  if (ev.type == PropertyNotify && ev.xproperty.atom == ts.imProbe.servers) probeServers(ts);
  if (ev.type != SelectionNotify || ev.xselection.requestor != ts.imAlarm.window ||
      ev.xselection.target != ts.imProbe.locales || ev.xselection.property == None)
    return;
  XDeleteProperty(ts.imDpy, ts.imAlarm.window, ev.xselection.property);
  ts.imCame = true;
}

}  // namespace

void afterInputMethod(ThreadState& ts, const XEvent& ev) {
  noteServerAnswer(ts, ev);
  if (ts.imGone) {
    ts.imGone = false;
    awaitInputMethod(ts, true);
  }
  if (!ts.imCame) return;
  ts.imCame = false;
  if (ts.im || ts.displayLost || !ts.imDpy) return;
  stopAwaiting(ts);
  openInputMethod(ts);
  if (ts.im) giveWindowsContexts(ts);
}

// A listed server is taken up once it answers, so that one that does not
// answer holds up neither the thread's start nor the windows it is to make.
// Without one the input method opens at once: Xlib's own (composing by the
// locale's rules), or none when the modifiers name a server.
void startInputMethod(ThreadState& ts) {
  initLocaleOnce();
  connectInputMethod(ts);
  if (!ts.imDpy) return;
  awaitInputMethod(ts, false);
  if (probeServers(ts) > 0) return;
  stopAwaiting(ts);
  openInputMethod(ts);
}

// A server that went, or does not answer, is not told: the wait for its
// answer ends at once, or at the bound.
void closeInputMethod(ThreadState& ts) {
  if (!ts.imDpy || connectionLost(ts.imDpy)) return;
  ImServerWait wait(ts.imDpy, ts.imAlarm);
  closeDisplay(ts.imDpy, ts.im, ts.imFontSets);
  forgetServerWindow(ts.imDpy);
}

void destroyInputContext(ThreadState& ts, XIC ic) {
  askInputMethod(ts, [ic] { XDestroyIC(ic); });
}

XIC createInputContext(ThreadState& ts, Window xid, long eventMask) {
  if (!ts.im || !ts.imStyle) return nullptr;
  XIC ic = nullptr;
  long filter = 0;
  bool answered = askInputMethod(ts, [&] {
    if (ts.imStyle & XIMPreeditPosition) {
      XPoint spot{};
      XVaNestedList attrs = spotAttributes(ts, spot, 0, 0, kDefaultFontHeight);
      ic = XCreateIC(ts.im, XNInputStyle, ts.imStyle, XNClientWindow, xid, XNFocusWindow, xid,
                     XNPreeditAttributes, attrs, nullptr);
      XFree(attrs);
    }
    if (!ic)
      ic = XCreateIC(ts.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                     xid, XNFocusWindow, xid, nullptr);
    if (ic) XGetICValues(ic, XNFilterEvents, &filter, nullptr);
  });
  if (!answered || !ic) return nullptr;
  XSelectInput(ts.dpy, xid, eventMask | filter);
  return ic;
}

void focusInputContext(WindowId window, bool focused) {
  ThreadState* ts = thisThread();
  if (!ts) return;
  XIC ic = contextOf(*ts, window);
  if (!ic) return;
  askInputMethod(*ts, [ic, focused] {
    if (focused)
      XSetICFocus(ic);
    else
      XUnsetICFocus(ic);
  });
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
  askInputMethod(ts, [&] {
    XPoint at{};
    XVaNestedList attrs = spotAttributes(ts, at, spot.x, spot.y, spot.height);
    XSetICValues(ic, XNPreeditAttributes, attrs, nullptr);
    XFree(attrs);
  });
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
