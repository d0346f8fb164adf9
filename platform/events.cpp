// X events of a thread's own windows turned into window messages.
#include "platform/keyboard.h"
#include "platform/cp932.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// A copy of what translation needs to know of a window.
struct Target {
  WindowId id = 0;
  bool child = false;
  bool enabled = false;
  bool destroying = false;
  WindowId top = 0;
};

Target targetOf(Window xid) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  Target t;
  WindowRec* rec = findWindow(reg, windowOfXid(reg, xid));
  if (!rec) return t;
  t.id = rec->id;
  t.child = rec->child;
  t.enabled = inputEnabled(reg, *rec);
  t.destroying = rec->destroying;
  t.top = topLevelOf(reg, rec->id);
  return t;
}

void queue(ThreadState& ts, WindowId window, uint32_t code, intptr_t wparam = 0,
           intptr_t lparam = 0) {
  Message msg;
  msg.window = window;
  msg.code = code;
  msg.wparam = wparam;
  msg.lparam = lparam;
  ts.input.push_back(msg);
}

void onExpose(const XExposeEvent& ev, WindowId id) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (WindowRec* rec = findWindow(reg, id))
    uniteRect(rec->invalid, Rect{ev.x, ev.y, ev.x + ev.width, ev.y + ev.height});
}

// Where a top-level window's client area is on the screen.
void screenPosition(ThreadState& ts, const XConfigureEvent& ev, int& x, int& y) {
  x = ev.x;
  y = ev.y;
  if (ev.send_event) return;  // a window manager's synthetic notice is in root coordinates
  Window root = DefaultRootWindow(ts.dpy), child;
  XTranslateCoordinates(ts.dpy, ev.window, root, 0, 0, &x, &y, &child);
}

// The echo of the layer's own last move or resize, reported when it was made.
// A notice made before that request (an earlier serial) was overridden by it.
// One with the request's own serial was made after the server carried the
// request out, before the owner's next request: the echo itself, or another
// client's change that came in just then, told apart by the geometry.
bool isOwnEcho(const XConfigureEvent& ev, const WindowRec& rec, int x, int y) {
  if (ev.serial != rec.echoSerial) return ev.serial < rec.echoSerial;
  return x == rec.echoX && y == rec.echoY && ev.width == rec.echoW && ev.height == rec.echoH;
}

// Only changes made by others are reported here.
void onConfigure(ThreadState& ts, const XConfigureEvent& ev, const Target& t) {
  if (ev.window != ev.event) return;
  int x = ev.x, y = ev.y;
  if (!t.child) screenPosition(ts, ev, x, y);
  WindowRec before;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, t.id);
    if (!rec || isOwnEcho(ev, *rec, x, y)) return;
    before = *rec;
    rec->x = x;
    rec->y = y;
    rec->w = ev.width;
    rec->h = ev.height;
  }
  if (x != before.x || y != before.y) queue(ts, t.id, MSG_MOVE, x, y);
  if (ev.width != before.w || ev.height != before.h) queue(ts, t.id, MSG_SIZE, ev.width, ev.height);
}

// X grabs the pointer for this connection from a press in one of its windows
// until the last button goes up; see noteButtonsHeld.
void noteButtons(ThreadState& ts, const XButtonEvent& ev, bool down) {
  unsigned held = (ev.state >> 8) & 0x1F;  // before this event
  unsigned bit = ev.button >= 1 && ev.button <= 5 ? 1u << (ev.button - 1) : 0;
  noteButtonsHeld(ts, down ? held | bit : held & ~bit);
}

// A release made while the window was unmapped or had not the focus went to
// another window (an unmapped window also loses the pointer's grab): what is
// held is read back, so that no button or key stays down.
void catchUpOnReleases(ThreadState& ts) { ts.releasesToCheck = true; }

// A top-level window unmapped by someone else (a window manager iconifying it).
void onUnmap(ThreadState& ts, const Target& t, unsigned long serial) {
  if (t.child) return;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, t.id);
    if (!rec || serial < rec->shownSerial) return;  // before our last show or hide
    if (!rec->mapped) return;  // our own hide
    rec->mapped = false;
  }
  if (ts.activeTop == t.id) ts.activeTop = 0;  // active again when it comes back
  catchUpOnReleases(ts);
  queue(ts, t.id, MSG_ACTIVATE, intptr_t(1) << 16);  // inactive, minimised
}

// A top-level window mapped by someone else (a window manager restoring it
// from its icon) is active again and no longer minimised. A map or unmap
// that the server made before it took our last show or hide is none of
// these: a program that hides a window just after showing it (or the other
// way round) may meet the map of the show only after its hide, and taking it
// for a restore would mark a hidden window visible, so that the next show
// did nothing.
void onMap(ThreadState& ts, const Target& t, unsigned long serial) {
  bool restored = false;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, t.id);
    if (!rec || serial < rec->shownSerial) return;
    restored = !t.child && !rec->mapped;
    rec->mapped = true;
  }
  if (!restored) return;
  catchUpOnReleases(ts);
  queue(ts, t.id, MSG_ACTIVATE, 1);
}

// Every focus change, whatever its mode, may have let keys go up elsewhere: a
// keyboard grabbed by another client (a window manager switching windows)
// takes the releases made meanwhile. Only the focus proper activates.
void onFocusIn(ThreadState& ts, const XFocusChangeEvent& ev, const Target& t) {
  catchUpOnReleases(ts);
  ts.keyboardAway = false;
  if (ev.mode == NotifyGrab || ev.mode == NotifyUngrab || ev.detail == NotifyPointer) return;
  focusInputContext(t.id, true);
  if (t.top == ts.activeTop) return;
  ts.activeTop = t.top;
  queue(ts, t.top, MSG_ACTIVATE, 1);
}

// Focus that moves into a child of the window stays with the thread; any
// other move is away until a window of the thread gains it.
void onFocusOut(ThreadState& ts, const XFocusChangeEvent& ev, const Target& t) {
  catchUpOnReleases(ts);
  if (ev.detail != NotifyInferior) ts.keyboardAway = true;
  if (ev.mode == NotifyGrab || ev.mode == NotifyUngrab || ev.detail == NotifyPointer) return;
  focusInputContext(t.id, false);
}

// The pointer entering or leaving with a button held: the grab that brings
// the release here may be gone (the window was unmapped meanwhile, another
// client grabbed the pointer), and the release went to another window.
void onCrossing(ThreadState& ts) {
  if (anyHeld(ts, true)) catchUpOnReleases(ts);
}

void onImeCommit(ThreadState& ts, XKeyEvent& ev, const Target& t) {
  XIC ic = nullptr;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    if (WindowRec* rec = findWindow(reg, t.id)) ic = rec->ic;
  }
  if (!ic) return;
  char buf[1024];
  KeySym sym = 0;
  Status status = 0;
  int n = Xutf8LookupString(ic, &ev, buf, sizeof buf - 1, &sym, &status);
  if (n <= 0 || (status != XLookupChars && status != XLookupBoth) || !t.enabled) return;
  Message msg;
  msg.window = t.id;
  msg.code = MSG_IME_COMPOSITION;
  msg.text = utf8ToCp932(std::string(buf, size_t(n)));
  ts.input.push_back(msg);
}

void onKey(ThreadState& ts, XKeyEvent& ev, const Target& t, bool down) {
  if (down && ev.keycode == 0) {  // the input method's committed text
    onImeCommit(ts, ev, t);
    return;
  }
  ts.keyboardAway = false;  // keys come here
  uint8_t vk = virtualKeyOf(ts, ev);
  // A disabled window takes no key, but the release of one it took ends it.
  if (!noteKey(ts, vk, down, ev.x_root, ev.y_root, eventTick(ts, ev.time), t.enabled)) return;
  // A key the input method let through: it is not composing.
  if (down && !genericOf(vk) && vk != VK_CAPITAL) noteImeOpen(ts, t.id, false);
  bool alt = (ts.keys[VK_MENU] & 0x80) || vk == VK_LMENU || vk == VK_RMENU;
  bool system = alt || (down && vk == VK_F10);
  uint32_t code = down ? (system ? MSG_SYSKEYDOWN : MSG_KEYDOWN) : (system ? MSG_SYSKEYUP : MSG_KEYUP);
  // Key messages name a modifier by its generic code; only the table has sides.
  uint8_t generic = genericOf(vk);
  queue(ts, t.id, code, generic ? generic : vk, alt ? kAltHeld : 0);
}

void onButton(ThreadState& ts, const XButtonEvent& ev, const Target& t, bool down) {
  noteButtons(ts, ev, down);
  if (ev.button == Button4 || ev.button == Button5) {
    if (down && t.enabled) queue(ts, t.id, MSG_MOUSEWHEEL, ev.button == Button4 ? 120 : -120);
    return;
  }
  noteKey(ts, virtualKeyOfButton(ev.button), down, ev.x_root, ev.y_root, eventTick(ts, ev.time),
          t.enabled);
}

// Moves reach the thread only while a button is held (and the pointer
// grabbed for it): the path of a drag, kept in order with the buttons.
void onMotion(ThreadState& ts, const XMotionEvent& ev) {
  noteMotion(ts, ev.x_root, ev.y_root, eventTick(ts, ev.time));
}

// A window destroyed by another client (or with its parent of another
// thread): its records go and its procedure hears MSG_DESTROY. The echo of
// the thread's own destruction is ignored.
void onDestroy(ThreadState& ts, const XDestroyWindowEvent& ev, const Target& t) {
  if (ev.window != ev.event || t.destroying) return;
  destroyOwnedWindow(ts, t.id, true);
}

void onClientMessage(ThreadState& ts, const XClientMessageEvent& ev, const Target& t) {
  const Atoms& a = atoms();
  if (ev.message_type == a.wmProtocols && ev.format == 32 &&
      Atom(ev.data.l[0]) == a.wmDeleteWindow)
    queue(ts, t.id, MSG_CLOSE);
}

}  // namespace

// The buttons reach this connection wherever the pointer goes while they are
// held (X grabs the pointer for it from a press in one of its windows). The
// capture lasts as long as that grab: it ends with the last release,
// whatever the thread that set it is doing. held: Button1Mask ..
// Button5Mask, shifted down to bits 0-4.
void noteButtonsHeld(ThreadState& ts, unsigned held) {
  ts.buttonsHeld = held;
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto q = reg.queues.find(ts.queue);
  if (q == reg.queues.end()) return;
  q->second.buttonsHeld = held;
  if (!held) q->second.captured = 0;
}

// What the server reports of a window's place: changes made by others (a
// window manager moving a frame, another client destroying a window) reach
// the pointer's cache only through these.
static bool changesLayout(int type) {
  return type == ConfigureNotify || type == MapNotify || type == UnmapNotify ||
         type == DestroyNotify || type == ReparentNotify || type == GravityNotify ||
         type == CirculateNotify;
}

void translateEvent(ThreadState& ts, XEvent& ev) {
  if (changesLayout(ev.type)) windowLayoutChanged();
  Target t = targetOf(ev.xany.window);
  if (!t.id) return;
  switch (ev.type) {
    case Expose: onExpose(ev.xexpose, t.id); break;
    case ConfigureNotify: onConfigure(ts, ev.xconfigure, t); break;
    case MapNotify: onMap(ts, t, ev.xmap.serial); break;
    case UnmapNotify: onUnmap(ts, t, ev.xunmap.serial); break;
    case FocusIn: onFocusIn(ts, ev.xfocus, t); break;
    case FocusOut: onFocusOut(ts, ev.xfocus, t); break;
    case EnterNotify:
    case LeaveNotify: onCrossing(ts); break;
    case KeyPress: onKey(ts, ev.xkey, t, true); break;
    case KeyRelease: onKey(ts, ev.xkey, t, false); break;
    case ButtonPress: onButton(ts, ev.xbutton, t, true); break;
    case ButtonRelease: onButton(ts, ev.xbutton, t, false); break;
    case MotionNotify: onMotion(ts, ev.xmotion); break;
    case ClientMessage: onClientMessage(ts, ev.xclient, t); break;
    case DestroyNotify: onDestroy(ts, ev.xdestroywindow, t); break;
    default: break;
  }
}

void translateFilteredKey(ThreadState& ts, XEvent& ev) {
  if ((ev.type != KeyPress && ev.type != KeyRelease) || ev.xkey.keycode == 0) return;
  Target t = targetOf(ev.xkey.window);
  if (!t.id) return;
  ts.keyboardAway = false;
  bool down = ev.type == KeyPress;
  uint8_t vk = virtualKeyOf(ts, ev.xkey);
  bool kept = noteKey(ts, vk, down, ev.xkey.x_root, ev.xkey.y_root, eventTick(ts, ev.xkey.time),
                      t.enabled);
  if (!t.enabled && !kept) return;
  if (down) {
    if (!genericOf(vk) && vk != VK_CAPITAL) noteImeOpen(ts, t.id, true);
    queue(ts, t.id, MSG_KEYDOWN, VK_PROCESSKEY);
  } else if (vk) {
    uint8_t generic = genericOf(vk);
    queue(ts, t.id, MSG_KEYUP, generic ? generic : vk);
  }
}

}  // namespace plat::x11
