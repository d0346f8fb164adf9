// Keys typed into the focused box by another client while the frame passes
// run: at full speed (every XTEST request in one flush) or paced, with the
// passes held slow or not, each key-down is handled with the Shift, Ctrl and
// letter keys as they stood at that key, not as later keys left them.
#include "textbox_support.h"  // gtest before Xlib

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "gui/core/RyEventConnector.h"
#include "platform/time.h"

using namespace testsupport;

namespace {

struct KeyEvent {
  KeySym sym;
  bool down;
};

class Keys {
 public:
  // Letters, digits and spaces; a capital letter is typed with Shift held
  // around it, as a typing tool does.
  Keys& text(const std::string& chars) {
    for (char c : chars) {
      bool capital = c >= 'A' && c <= 'Z';
      KeySym sym = capital ? KeySym(c - 'A' + XK_a) : c == ' ' ? XK_space : KeySym(c);
      if (capital) add(XK_Shift_L, true);
      tap(sym);
      if (capital) add(XK_Shift_L, false);
    }
    return *this;
  }
  // The keys pressed while the modifier is held.
  Keys& with(KeySym modifier, std::initializer_list<KeySym> keys) {
    add(modifier, true);
    for (KeySym k : keys) tap(k);
    add(modifier, false);
    return *this;
  }
  Keys& tap(KeySym sym) { return add(sym, true).add(sym, false); }
  Keys& release(KeySym sym) { return add(sym, false); }
  const std::vector<KeyEvent>& events() const { return list; }
  size_t presses() const {
    return size_t(std::count_if(list.begin(), list.end(), [](const KeyEvent& k) { return k.down; }));
  }

 private:
  Keys& add(KeySym sym, bool down) {
    list.push_back({sym, down});
    return *this;
  }
  std::vector<KeyEvent> list;
};

// Sends the keys through a connection of its own, gapMs apart; with no gap
// they go out together, in as few requests as the connection's buffer holds.
void sendKeys(const std::vector<KeyEvent>& keys, int gapMs) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return;
  for (const KeyEvent& k : keys) {
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k.sym), k.down, CurrentTime);
    if (gapMs == 0) continue;
    XFlush(dpy);
    plat::sleepMs(unsigned(gapMs));
  }
  XSync(dpy, False);
  XCloseDisplay(dpy);
}

class TextBoxTyping : public TextBoxKeys {
 protected:
  // Types the keys while whole passes run, then runs passes until the box
  // has had a key-down for every press and the engine has taken every key;
  // the last key is a release of lastVk. Each key-down is held holdMs, and
  // noted in seen with the Shift and Ctrl it saw.
  void typeWhilePassesRun(const Keys& keys, int gapMs, int holdMs, uint8_t lastVk) {
    std::unique_ptr<RyEventConnector> slow(new RyEventConnector(box));
    size_t downs = 0;
    slow->connect(RY_EVENT_KEY_DOWN, [&](RyEventState e) {
      ++downs;
      char note[32];
      snprintf(note, sizeof note, "%02X%s%s ", e.virtualKey, held(plat::VK_SHIFT) ? "+shift" : "",
               held(plat::VK_CONTROL) ? "+ctrl" : "");
      seen += note;
      plat::sleepMs(unsigned(holdMs));
    });
    std::atomic<bool> sent{false};
    std::thread typist([&] {
      sendKeys(keys.events(), gapMs);
      sent = true;
    });
    while (!sent) frames(1);
    typist.join();
    ASSERT_TRUE(waitUntil([&] {
      frames(1);
      return downs == keys.presses() && locked([&] {
        return RyEngineTestAccess::inputLog(globalEngine).empty() && !held(lastVk);
      });
    })) << downs << " key-downs of " << keys.presses();
  }
  static bool held(uint8_t vk) { return globalEngine->systemState().keyState(vk) & 0x80; }
  std::string seen;
};

// Typed, cut, pasted, selected with Shift and the arrows, undone and redone:
// a Shift or Ctrl read after its key was let go types the wrong case, or a
// Ctrl letter as a letter.
TEST_F(TextBoxTyping, KeysTypedAtAnySpeedKeepTheirShiftAndCtrl) {
  Keys keys;
  keys.text("AbC dEf")
      .with(XK_Control_L, {XK_a, XK_x})  // select all, cut: "" with "AbC dEf" on the clipboard
      .text("Gh")
      .tap(XK_Left)
      .with(XK_Control_L, {XK_v})          // "GAbC dEfh", the caret before h
      .with(XK_Shift_L, {XK_Left, XK_Left})  // "Ef" selected
      .text("9")                           // "GAbC d9h"
      .with(XK_Control_L, {XK_z, XK_y});   // undone and done again
  const std::string want = "GAbC d9h";
  const struct {
    int gapMs;   // between two XTEST requests; 0: all at once
    int holdMs;  // how long each key-down holds its pass
  } cases[] = {{0, 0}, {0, 15}, {1, 0}, {1, 15}, {5, 0}, {5, 15}, {30, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("gap " + std::to_string(c.gapMs) + " ms, key-downs held " +
                 std::to_string(c.holdMs) + " ms");
    box->setText("");
    select(0, 0);
    seen.clear();
    typeWhilePassesRun(keys, c.gapMs, c.holdMs, plat::VK_CONTROL);
    EXPECT_EQ(text(), want) << "key-downs seen: " << seen;
    EXPECT_FALSE(held(plat::VK_SHIFT));
  }
}

// A modifier pressed while another client's window had the focus is held as
// the focus comes to the box: the first key typed there is a capital, or a
// Ctrl letter, as the server reports the modifier down.
TEST_F(TextBoxTyping, AModifierHeldAsTheFocusArrivesAppliesToTheFirstKey) {
  const struct {
    KeySym modifier;
    uint8_t vk;
    const char* want;
    bool allSelected;
  } cases[] = {{XK_Shift_L, plat::VK_SHIFT, "xyzA", false},
               {XK_Control_L, plat::VK_CONTROL, "xyz", true}};
  Display* dpy = server.dpy();
  Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 600, 40, 50, 50, 0, 0, 0);
  XMapWindow(dpy, other);
  ASSERT_TRUE(waitUntil([&] { return server.viewable(other); }));
  unsigned long boxXid = Server::xid(box->stageRealisation());
  for (const auto& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.modifier));
    box->setText("xyz");
    select(3, 3);
    XSetInputFocus(dpy, other, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, c.modifier), True, CurrentTime);
    XSetInputFocus(dpy, boxXid, RevertToParent, CurrentTime);
    server.sync();
    seen.clear();
    typeWhilePassesRun(Keys().tap(XK_a).release(c.modifier), 0, 0, c.vk);
    EXPECT_EQ(text(), c.want) << "key-downs seen: " << seen;
    EXPECT_EQ(box->hasSelection(), c.allSelected) << "key-downs seen: " << seen;
    EXPECT_FALSE(held(c.vk));
  }
  XDestroyWindow(dpy, other);
  server.sync();
}

}  // namespace
