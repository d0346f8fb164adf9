// The X keycode to virtual-key table and the per-thread key table.
#include "platform/keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <bitset>
#include <cstring>

#include "platform/time.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

struct SymKey {
  KeySym sym;
  uint8_t vk;
};

// Keys known by their unshifted symbol.
const SymKey kBySymbol[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D}, {XK_Shift_L, VK_LSHIFT}, {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL}, {XK_Control_R, VK_RCONTROL}, {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU}, {XK_Meta_L, VK_LMENU}, {XK_Meta_R, VK_RMENU}, {XK_Pause, 0x13},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Escape, 0x1B}, {XK_space, 0x20}, {XK_Prior, 0x21},
    {XK_Next, 0x22}, {XK_End, 0x23}, {XK_Home, 0x24}, {XK_Left, 0x25}, {XK_Up, 0x26},
    {XK_Right, 0x27}, {XK_Down, 0x28}, {XK_Print, 0x2C}, {XK_Insert, 0x2D},
    {XK_Delete, 0x2E}, {XK_Super_L, 0x5B}, {XK_Super_R, 0x5C}, {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F},
    {XK_KP_Home, 0x24}, {XK_KP_Up, 0x26}, {XK_KP_Prior, 0x21}, {XK_KP_Left, 0x25},
    {XK_KP_Begin, 0x0C}, {XK_KP_Right, 0x27}, {XK_KP_End, 0x23}, {XK_KP_Down, 0x28},
    {XK_KP_Next, 0x22}, {XK_KP_Insert, 0x2D}, {XK_KP_Delete, 0x2E}, {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_Zenkaku_Hankaku, 0xF3}, {XK_Henkan, 0x1C},
    {XK_Muhenkan, 0x1D}, {XK_Hiragana_Katakana, 0xF2}, {XK_Eisu_toggle, 0xF0},
};

// Punctuation keys by position (evdev keycodes), with the virtual keys of the
// Japanese layout: its codes follow the key, not the symbol printed on it.
const uint8_t kJapaneseByKeycode[][2] = {
    {20, 0xBD},  // - =
    {21, 0xDE},  // ^ ~
    {34, 0xC0},  // @ `
    {35, 0xDB},  // [ {
    {47, 0xBB},  // ; +
    {48, 0xBA},  // : *
    {51, 0xDD},  // ] }
    {59, 0xBC},  // , <
    {60, 0xBE},  // . >
    {61, 0xBF},  // / ?
    {97, 0xE2},  // backslash _
    {132, 0xDC}, // yen |
};

uint8_t vkOfSymbol(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return uint8_t('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return uint8_t(sym);
  if (sym >= XK_0 && sym <= XK_9) return uint8_t(sym);
  if (sym >= XK_F1 && sym <= XK_F24) return uint8_t(0x70 + (sym - XK_F1));
  for (const SymKey& k : kBySymbol)
    if (k.sym == sym) return k.vk;
  return 0;
}

constexpr size_t kKeptChanges = 16384;

constexpr uint8_t kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, 0x05, 0x06};

LoggedInput inputOf(const KeyChange& change) {
  LoggedInput in;
  if (!change.motion) in.key = change.virtualKey;
  in.down = change.down;
  return in;
}

void keep(ThreadState& ts, const KeyChange& change) {
  // A thread that never looks keeps only the recent past.
  while (!ts.keyChanges.empty() && ts.keyChanges.size() >= kKeptChanges) {
    auto [first, second] = oldestWholeInput(ts.keyChanges, inputOf);
    if (second != kNoEntry) ts.keyChanges.erase(ts.keyChanges.begin() + long(second));
    ts.keyChanges.erase(ts.keyChanges.begin() + long(first));
  }
  ts.keyChanges.push_back(change);
  ts.keptX = change.x;
  ts.keptY = change.y;
}

void press(uint8_t& state) {
  if (!(state & 0x80)) state ^= 0x01;
  state |= 0x80;
}

}  // namespace

uint8_t genericOf(uint8_t vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
  }
}

void buildKeyTable(Display* dpy, KeyTable& table) {
  table = KeyTable{};
  int minCode = 8, maxCode = 255;
  XDisplayKeycodes(dpy, &minCode, &maxCode);
  for (int code = minCode; code <= maxCode && code < 256; ++code) {
    table.vk[code] = vkOfSymbol(XkbKeycodeToKeysym(dpy, KeyCode(code), 0, 0));
    KeySym shifted = XkbKeycodeToKeysym(dpy, KeyCode(code), 0, 1);
    if (shifted >= XK_KP_0 && shifted <= XK_KP_9) table.numpadVk[code] = uint8_t(0x60 + shifted - XK_KP_0);
    if (shifted == XK_KP_Decimal) table.numpadVk[code] = 0x6E;
  }
  for (const auto& k : kJapaneseByKeycode) table.vk[k[0]] = k[1];
}

void readLockToggles(Display* dpy, uint8_t keys[256]) {
  XkbStateRec state{};
  if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success) return;
  if (state.locked_mods & LockMask) keys[VK_CAPITAL] |= 0x01;
  if (state.locked_mods & Mod2Mask) keys[VK_NUMLOCK] |= 0x01;  // Num Lock, as virtualKeyOf reads it
}

uint8_t virtualKeyOf(const ThreadState& ts, const XKeyEvent& ev) {
  if (ev.keycode >= 256) return 0;
  uint8_t numpad = ts.keyTable.numpadVk[ev.keycode];
  if (numpad && (ev.state & Mod2Mask)) return numpad;  // Num Lock on
  return ts.keyTable.vk[ev.keycode];
}

void changeTable(ThreadState& ts, uint8_t vk, uint8_t generic, bool down) {
  if (down) {
    press(ts.keys[vk]);
    if (generic) press(ts.keys[generic]);
    return;
  }
  ts.keys[vk] &= uint8_t(~0x80);
  if (!generic) return;
  bool otherSideDown = false;
  for (int side = 0xA0; side <= 0xA5; ++side)
    if (genericOf(uint8_t(side)) == generic && (ts.keys[side] & 0x80)) otherSideDown = true;
  if (!otherSideDown) ts.keys[generic] &= uint8_t(~0x80);
}

// Events read at once after a stall are late by the stall; the one read
// soonest after it happened is the best measure of the two clocks' offset.
static void noteServerTime(ThreadState& ts, Time serverTime, uint32_t readAt) {
  uint32_t offset = readAt - uint32_t(serverTime);
  if (!ts.serverClockKnown || int32_t(offset - ts.serverClockOffset) < 0) {
    ts.serverClockOffset = offset;
    ts.serverClockKnown = true;
  }
}

// Learnt from events alone, the offset of a thread that starts in a stall
// would be that of the first events it reads, as late as the stall: a zero-
// length append to a property makes the server say its time at once, read
// back in a round trip. The fastest of a few round trips counts; events go on
// refining it. The property is one of the root window's, heard for the probe
// alone on the new connection (nothing else of it listens there yet): a
// window made for it would show among the root's children to other clients
// and be gone before they could read it.
void learnServerClock(ThreadState& ts) {
  constexpr int kRoundTrips = 3;
  Display* dpy = ts.dpy;
  Window root = DefaultRootWindow(dpy);
  Atom probe = XInternAtom(dpy, "_QUINTEL_SERVER_TIME", False);
  XSelectInput(dpy, root, PropertyChangeMask);
  for (int i = 0; i < kRoundTrips; ++i) {
    XChangeProperty(dpy, root, probe, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XSync(dpy, False);  // the server's notice comes before the answer
    uint32_t readAt = tickCount();
    XEvent ev;
    Time stamped = CurrentTime;
    while (!connectionLost(dpy) && XCheckTypedWindowEvent(dpy, root, PropertyNotify, &ev))
      if (ev.xproperty.atom == probe) stamped = ev.xproperty.time;
    if (stamped == CurrentTime) break;
    noteServerTime(ts, stamped, readAt);
  }
  XSelectInput(dpy, root, NoEventMask);
  XDeleteProperty(dpy, root, probe);
}

uint32_t eventTick(ThreadState& ts, Time serverTime) {
  noteServerTime(ts, serverTime, tickCount());
  return uint32_t(serverTime) + ts.serverClockOffset;
}

bool noteKey(ThreadState& ts, uint8_t vk, bool down, int rootX, int rootY, uint32_t tick,
             bool takesInput, bool foundLater) {
  if (!vk) return false;
  uint8_t generic = genericOf(vk);
  changeTable(ts, vk, generic, down);
  if (!takesInput && !(ts.keptDown[vk] && !down)) return false;
  ts.keptDown[vk] = down;
  KeyChange change;
  change.virtualKey = vk;
  change.down = down;
  change.foundLater = foundLater;
  change.state = ts.keys[vk];
  change.generic = generic;
  change.genericState = generic ? ts.keys[generic] : 0;
  change.x = rootX;
  change.y = rootY;
  change.time = tick;
  keep(ts, change);
  return true;
}

void noteMotion(ThreadState& ts, int rootX, int rootY, uint32_t tick) {
  if (rootX == ts.keptX && rootY == ts.keptY) return;
  bool held = false;
  for (uint8_t vk : kButtonKeys) held |= ts.keptDown[vk];
  if (!held) return;
  KeyChange change;
  change.motion = true;
  change.x = rootX;
  change.y = rootY;
  change.time = tick;
  keep(ts, change);
}

// One answer for the buttons, another for the keys: what an answer does not
// cover counts as held. The extra buttons cannot be read back: they stay as
// the table has them.
HeldInput readHeldInput(ThreadState& ts, bool buttons) {
  HeldInput held;
  held.keys.set();
  Window root, child;
  int wx, wy;
  unsigned mask = 0;
  if (buttons) {
    XQueryPointer(ts.dpy, DefaultRootWindow(ts.dpy), &root, &child, &held.x, &held.y, &wx, &wy,
                  &mask);
    held.keys[VK_LBUTTON] = (mask & Button1Mask) != 0;
    held.keys[VK_MBUTTON] = (mask & Button2Mask) != 0;
    held.keys[VK_RBUTTON] = (mask & Button3Mask) != 0;
    held.buttons = (mask >> 8) & 0x1F;
    held.coversButtons = true;
    return held;
  }
  char keymap[32] = {};
  XQueryKeymap(ts.dpy, keymap);
  std::bitset<256> keys;
  for (int code = 0; code < 256; ++code) {
    if (!(keymap[code / 8] & (1 << (code % 8)))) continue;
    keys.set(ts.keyTable.vk[code]);
    keys.set(ts.keyTable.numpadVk[code]);
  }
  for (uint8_t vk : kButtonKeys) keys.set(vk);
  held.keys = keys;
  held.coversKeys = true;
  held.x = ts.keptX;
  held.y = ts.keptY;
  return held;
}

// Generic modifiers follow their sides. A modifier pressed while the keys
// went elsewhere applies to the keys that come here: Shift held as the focus
// arrives makes the first letter a capital.
void noteMissedReleases(ThreadState& ts, const HeldInput& held) {
  uint32_t now = tickCount();
  for (int vk = 1; vk < 256; ++vk) {
    bool generic = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
    if (generic) continue;
    bool down = (ts.keys[vk] & 0x80) != 0;
    if (down && !held.keys[size_t(vk)]) {
      noteKey(ts, uint8_t(vk), false, held.x, held.y, now, false, true);
    } else if (!down && held.coversKeys && held.keys[size_t(vk)] &&
               !held.changedByEvents[size_t(vk)] && genericOf(uint8_t(vk))) {
      noteKey(ts, uint8_t(vk), true, held.x, held.y, now, true, true);
    }
  }
  if (held.coversButtons) noteButtonsHeld(ts, held.buttons);
}

bool anyHeld(const ThreadState& ts, bool buttons) {
  auto isButton = [](int vk) {
    for (uint8_t b : kButtonKeys)
      if (b == vk) return true;
    return false;
  };
  for (int vk = 1; vk < 256; ++vk)
    if ((ts.keys[vk] & 0x80) && isButton(vk) == buttons) return true;
  return false;
}

uint8_t virtualKeyOfButton(unsigned button) {
  switch (button) {
    case Button1: return VK_LBUTTON;
    case Button2: return VK_MBUTTON;
    case Button3: return VK_RBUTTON;
    case 8: return 0x05;  // first extra button
    case 9: return 0x06;
    default: return 0;
  }
}

}  // namespace plat::x11

namespace plat {

void keyboardState(uint8_t out[256]) {
  x11::ThreadState* ts = x11::thisThread();
  if (ts)
    std::memcpy(out, ts->keys, 256);
  else
    std::memset(out, 0, 256);
}

void takeKeyChanges(std::vector<KeyChange>& out) {
  x11::ThreadState* ts = x11::thisThread();
  if (!ts) return;
  out.insert(out.end(), ts->keyChanges.begin(), ts->keyChanges.end());
  ts->keyChanges.clear();
}

}  // namespace plat
