// Input injected through XTEST: pointer, focus, key table, key and wheel
// messages, enabling and the close key.
#include <gtest/gtest.h>  // before Xlib, whose None macro breaks it

#include <X11/extensions/XTest.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/keyboard.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "support/foreign_window.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

// The top window stands where no test of the other executables puts one.
constexpr int kTopX = 1000, kTopY = 700;

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    clearRecorded();
    top = thread.create(windowSpec(kTopX, kTopY, 100, 100));
    child = thread.create(windowSpec(10, 10, 40, 40, top, true));
    plat::showWindow(top, true);
    plat::showWindow(child, true);
    plat::setFocus(top);
    pointerTo(kTopX + 60, kTopY + 60);  // over the top window, beside the child
  }
  void TearDown() override { releaseModifiers(); }

  void pointerTo(int x, int y) {
    XTestFakeMotionEvent(server.dpy(), -1, x, y, CurrentTime);
    server.sync();
  }
  unsigned keycode(KeySym sym) { return XKeysymToKeycode(server.dpy(), sym); }
  void key(unsigned code, bool down) {
    XTestFakeKeyEvent(server.dpy(), code, down, CurrentTime);
    server.sync();
  }
  void tap(unsigned code) {
    key(code, true);
    key(code, false);
  }
  void button(unsigned b, bool down) {
    XTestFakeButtonEvent(server.dpy(), b, down, CurrentTime);
    server.sync();
  }
  void releaseModifiers() {
    for (KeySym s : {XK_Shift_L, XK_Alt_L}) key(keycode(s), false);
  }
  // The window thread's key table.
  std::vector<uint8_t> keys() {
    std::vector<uint8_t> table(256);
    thread.run([&] { plat::keyboardState(table.data()); });
    return table;
  }
  // Waits for a message of a window and returns it (code 0 when none came).
  plat::Message waitFor(plat::WindowId window, uint32_t code, intptr_t wparam = -1) {
    plat::Message found;
    waitUntil([&] {
      for (const Recorded& r : recorded(window))
        if (r.msg.code == code && (wparam == -1 || r.msg.wparam == wparam)) {
          found = r.msg;
          return true;
        }
      return false;
    }, 2000);
    return found;
  }

  WindowThread thread;
  Server server;
  plat::WindowId top = 0, child = 0;
};

TEST_F(Input, CursorPositionFollowsThePointer) {
  pointerTo(123, 234);
  plat::Point p = plat::cursorPos();
  EXPECT_EQ(p.x, 123);
  EXPECT_EQ(p.y, 234);
}

// The window under a still pointer, and client coordinates there, follow
// every change of the windows, ours or another client's, pass after pass.
TEST_F(Input, TheWindowUnderAStillPointerFollowsEveryChange) {
  pointerTo(kTopX + 20, kTopY + 20);  // the child's (10, 10)
  auto under = [] { return plat::windowAt(plat::cursorPos()); };
  auto inChild = [this] { return plat::screenToClient(child, plat::cursorPos()); };
  ASSERT_EQ(under(), child);
  ASSERT_EQ(under(), child) << "asked again";
  struct Step {
    const char* what;
    std::function<void()> change;
    bool overChild;
    plat::Point client;
  } steps[] = {
      {"child moved away", [&] { plat::moveResize(child, 30, 30, 40, 40); }, false, {-10, -10}},
      {"child moved back", [&] { plat::moveResize(child, 0, 0, 40, 40); }, true, {20, 20}},
      {"child disabled", [&] { plat::enableWindow(child, false); }, false, {20, 20}},
      {"child enabled", [&] { plat::enableWindow(child, true); }, true, {20, 20}},
      {"child hidden", [&] { plat::showWindow(child, false); }, false, {20, 20}},
      {"child shown", [&] { plat::showWindow(child, true); }, true, {20, 20}},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(under(), s.overChild ? child : top) << s.what;
    plat::Point p = inChild();
    EXPECT_EQ(p.x, s.client.x) << s.what;
    EXPECT_EQ(p.y, s.client.y) << s.what;
  }
  {
    ForeignWindow over(server.dpy(), kTopX, kTopY);
    EXPECT_EQ(under(), plat::WindowId(0)) << "another client's window raised over ours";
  }
  EXPECT_EQ(under(), child) << "and gone again";
  // As a window manager moves the window: the window thread hears of it.
  clearRecorded();
  XMoveWindow(server.dpy(), plat::testing::xWindowOf(top), kTopX + 10, kTopY);
  server.sync();
  ASSERT_EQ(waitFor(top, plat::MSG_MOVE).code, uint32_t(plat::MSG_MOVE));
  EXPECT_EQ(under(), child) << "moved by others";
  plat::Point p = inChild();
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

TEST_F(Input, FocusGoesWhereAsked) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(server.dpy(), &focus, &revert);
  EXPECT_EQ(focus, plat::testing::xWindowOf(top));
  EXPECT_EQ(waitFor(top, plat::MSG_ACTIVATE).wparam, 1) << "the focused top-level window is active";
  ASSERT_TRUE(plat::setFocus(child));
  server.sync();
  XGetInputFocus(server.dpy(), &focus, &revert);
  EXPECT_EQ(focus, plat::testing::xWindowOf(child));
}

// As a window manager minimises a window and brings it back.
TEST_F(Input, AWindowBroughtBackIsActiveAgain) {
  ASSERT_EQ(waitFor(top, plat::MSG_ACTIVATE).wparam, 1);
  Window xid = plat::testing::xWindowOf(top);
  XUnmapWindow(server.dpy(), xid);
  server.sync();
  EXPECT_EQ(waitFor(top, plat::MSG_ACTIVATE, intptr_t(1) << 16).code, uint32_t(plat::MSG_ACTIVATE))
      << "inactive, minimised";
  clearRecorded();
  XMapWindow(server.dpy(), xid);
  server.sync();
  XSetInputFocus(server.dpy(), xid, RevertToParent, CurrentTime);
  server.sync();
  EXPECT_EQ(waitFor(top, plat::MSG_ACTIVATE, 1).code, uint32_t(plat::MSG_ACTIVATE));
}

TEST_F(Input, KeysSetTheTableAndSendKeyMessages) {
  tap(keycode(XK_a));
  EXPECT_EQ(waitFor(top, plat::MSG_KEYUP).wparam, 0x41);
  std::vector<uint32_t> codes;
  for (uint32_t c : recordedCodes(top))
    if (c == plat::MSG_KEYDOWN || c == plat::MSG_KEYUP) codes.push_back(c);
  EXPECT_EQ(codes, (std::vector<uint32_t>{plat::MSG_KEYDOWN, plat::MSG_KEYUP}));
  EXPECT_EQ(keys()[0x41], 0x01) << "up, toggled once";
  key(keycode(XK_a), true);
  waitUntil([&] { return keys()[0x41] == 0x80; }, 2000);
  EXPECT_EQ(keys()[0x41], 0x80) << "down, toggled back";
  key(keycode(XK_a), false);
}

TEST_F(Input, KeycodesMapToVirtualKeys) {
  struct Case {
    unsigned keycode;
    uint8_t vk;
  } cases[] = {
      {keycode(XK_z), 0x5A},     {keycode(XK_5), 0x35},      {keycode(XK_Return), 0x0D},
      {keycode(XK_Left), 0x25},  {keycode(XK_Delete), 0x2E}, {keycode(XK_F1), 0x70},
      {keycode(XK_BackSpace), 0x08}, {48, 0xBA} /* ':' of the Japanese layout */,
      {47, 0xBB} /* ';' */,      {97, 0xE2} /* backslash and '_' */,
  };
  for (const Case& c : cases) {
    clearRecorded();
    tap(c.keycode);
    EXPECT_EQ(waitFor(top, plat::MSG_KEYDOWN).wparam, c.vk) << "keycode " << c.keycode;
  }
}

TEST_F(Input, ShiftSetsItsSideAndTheGenericCode) {
  key(keycode(XK_Shift_L), true);
  ASSERT_TRUE(waitUntil([&] { return keys()[plat::VK_SHIFT] & 0x80; }, 2000));
  auto table = keys();
  EXPECT_TRUE(table[plat::VK_LSHIFT] & 0x80);
  EXPECT_FALSE(table[plat::VK_RSHIFT] & 0x80);
  key(keycode(XK_Shift_L), false);
  ASSERT_TRUE(waitUntil([&] { return !(keys()[plat::VK_SHIFT] & 0x80); }, 2000));
  EXPECT_FALSE(keys()[plat::VK_LSHIFT] & 0x80);
}

TEST_F(Input, KeyMessagesNameModifiersByTheirGenericCodes) {
  struct Case {
    KeySym sym;
    uint32_t down, up;
    uint8_t vk;
  } cases[] = {
      {XK_Shift_R, plat::MSG_KEYDOWN, plat::MSG_KEYUP, plat::VK_SHIFT},
      {XK_Control_L, plat::MSG_KEYDOWN, plat::MSG_KEYUP, plat::VK_CONTROL},
      {XK_Alt_L, plat::MSG_SYSKEYDOWN, plat::MSG_SYSKEYUP, plat::VK_MENU},
  };
  for (const Case& c : cases) {
    clearRecorded();
    tap(keycode(c.sym));
    EXPECT_EQ(waitFor(top, c.down).wparam, c.vk) << "key " << c.sym;
    EXPECT_EQ(waitFor(top, c.up).wparam, c.vk) << "key " << c.sym;
  }
}

TEST_F(Input, LocksOnBeforeTheQueueIsAttachedShowAsToggled) {
  XkbLockModifiers(server.dpy(), XkbUseCoreKbd, LockMask, LockMask);
  server.sync();
  std::vector<uint8_t> table(256);
  bool ran;
  {
    WindowThread late;
    ran = late.run([&] { plat::keyboardState(table.data()); });
  }
  XkbLockModifiers(server.dpy(), XkbUseCoreKbd, LockMask, 0);
  server.sync();
  ASSERT_TRUE(ran);
  EXPECT_EQ(table[plat::VK_CAPITAL], 0x01) << "Caps Lock on, not held";
  EXPECT_EQ(keys()[plat::VK_CAPITAL], 0x00) << "attached while it was off";
}

TEST_F(Input, MouseButtonsAppearInTheTable) {
  struct Case {
    unsigned button;
    uint8_t vk;
  } cases[] = {{1, plat::VK_LBUTTON}, {2, plat::VK_MBUTTON}, {3, plat::VK_RBUTTON}};
  for (const Case& c : cases) {
    button(c.button, true);
    EXPECT_TRUE(waitUntil([&] { return keys()[c.vk] & 0x80; }, 2000)) << "button " << c.button;
    button(c.button, false);
    EXPECT_TRUE(waitUntil([&] { return !(keys()[c.vk] & 0x80); }, 2000)) << "button " << c.button;
  }
}

TEST_F(Input, WheelNotchesArriveAsDeltas) {
  pointerTo(kTopX + 20, kTopY + 20);  // over the child
  button(4, true);
  button(4, false);
  EXPECT_EQ(waitFor(child, plat::MSG_MOUSEWHEEL).wparam, 120);
  clearRecorded();
  button(5, true);
  button(5, false);
  EXPECT_EQ(waitFor(child, plat::MSG_MOUSEWHEEL).wparam, -120);
}

TEST_F(Input, DisabledWindowsGetNoInputMessages) {
  plat::enableWindow(top, false);
  tap(keycode(XK_b));
  ASSERT_TRUE(waitUntil([&] { return keys()[0x42] == 0x01; }, 2000)) << "the table still follows";
  auto codes = recordedCodes(top);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), plat::MSG_KEYDOWN), 0);
  pointerTo(kTopX + 20, kTopY + 20);
  button(4, true);
  button(4, false);
  thread.run([] {});
  plat::enableWindow(top, true);
  tap(keycode(XK_b));
  waitFor(top, plat::MSG_KEYDOWN);
  codes = recordedCodes(child);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), plat::MSG_MOUSEWHEEL), 0)
      << "a child of a disabled window gets nothing either";
}

TEST_F(Input, AltF4AsksTheTopLevelWindowToClose) {
  plat::setFocus(child);
  key(keycode(XK_Alt_L), true);
  tap(keycode(XK_F4));
  key(keycode(XK_Alt_L), false);
  EXPECT_EQ(waitFor(child, plat::MSG_SYSKEYDOWN, plat::VK_F4).lparam, plat::kAltHeld);
  EXPECT_EQ(waitFor(top, plat::MSG_CLOSE).code, uint32_t(plat::MSG_CLOSE));
  auto codes = recordedCodes(child);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), plat::MSG_KEYDOWN), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), plat::MSG_CLOSE), 0);
  EXPECT_TRUE(plat::windowExists(top));
}

TEST_F(Input, InputMethodResultsArriveAsText) {
  std::string text(1023, 'x');
  text.replace(0, 2, "\x82\xA0");  // a CP932 kana first
  ASSERT_TRUE(plat::testing::commitImeText(child, text));
  EXPECT_EQ(waitFor(child, plat::MSG_IME_COMPOSITION).text, text);
  EXPECT_FALSE(plat::testing::commitImeText(987654, "x"));
}

// The capture follows a press made in one of the thread's windows, and it
// ends with the button: nobody needs to release it for the next click
// elsewhere on the display to go where it is made.
TEST_F(Input, ACaptureLastsWhileTheButtonPressedInTheWindowIsHeld) {
  ForeignWindow other(server.dpy(), 20, 20);
  pointerTo(kTopX + 20, kTopY + 20);  // over the child
  button(1, true);
  ASSERT_TRUE(waitUntil([&] { return keys()[plat::VK_LBUTTON] & 0x80; }, 2000));
  ASSERT_TRUE(plat::setCapture(child));
  EXPECT_EQ(plat::capturedWindow(thread.queue()), child);
  pointerTo(40, 40);  // over the other client's window
  button(1, false);
  EXPECT_TRUE(waitUntil([&] { return !(keys()[plat::VK_LBUTTON] & 0x80); }, 2000))
      << "the release outside reaches the captured window's thread";
  // The thread publishes the button's state before it ends the capture.
  EXPECT_TRUE(waitUntil([&] { return plat::capturedWindow(thread.queue()) == 0u; }, 2000))
      << "ended with the button";
  button(1, true);
  button(1, false);
  EXPECT_TRUE(other.pressed()) << "the next click belongs to the window under the pointer";
  thread.run([] {});
  EXPECT_EQ(keys()[plat::VK_LBUTTON] & 0x80, 0);
  EXPECT_TRUE(plat::setCapture(child));
  EXPECT_EQ(plat::capturedWindow(thread.queue()), 0u) << "no button down: nothing to capture";
  EXPECT_FALSE(plat::setCapture(987654));
}

// A press made just after the thread asked the server what is held arrives
// with the answer, which knows nothing of it: the event tells the button's
// state, and the capture still follows the press.
Display* pressingClient = nullptr;
std::atomic<int> heldInputReads{0};

void pressTheLeftButtonAfterTheFirstRead() {
  if (heldInputReads++ > 0) return;
  XTestFakeButtonEvent(pressingClient, 1, True, CurrentTime);
  XSync(pressingClient, False);
}

TEST_F(Input, APressArrivingWithTheAnswerOfWhatIsHeldKeepsTheCapture) {
  pointerTo(kTopX + 20, kTopY + 20);  // over the child
  thread.run([] {});
  pressingClient = server.dpy();
  heldInputReads = 0;
  plat::testing::setHeldInputReadHook(&pressTheLeftButtonAfterTheFirstRead);
  plat::setFocus(child);  // the thread reads back what is held
  bool pressed = waitUntil([&] { return heldInputReads > 0; }, 20000);
  plat::testing::setHeldInputReadHook(nullptr);
  ASSERT_TRUE(pressed) << "the focus change made the thread read back what is held";
  ASSERT_TRUE(waitUntil([&] { return keys()[plat::VK_LBUTTON] & 0x80; }, 20000));
  EXPECT_TRUE(plat::setCapture(child));
  EXPECT_EQ(plat::capturedWindow(thread.queue()), child) << "the held button was forgotten";
  button(1, false);
  EXPECT_TRUE(waitUntil([&] { return plat::capturedWindow(thread.queue()) == 0u; }, 20000));
}

// A key released during another client's keyboard grab is found up once
// the grab ends; a press that arrives with the first answer of that check
// (the buttons') is taken before the keys are read back, and must still see
// the key up: it was released before the press was made.
std::atomic<bool> pressOnNextRead{false};

void pressTheLeftButtonOnceArmed() {
  if (!pressOnNextRead.exchange(false)) return;
  XTestFakeButtonEvent(pressingClient, 1, True, CurrentTime);
  XSync(pressingClient, False);
}

TEST_F(Input, AKeyReleasedDuringAGrabIsUpForAPressArrivingWithTheCheck) {
  key(keycode(XK_a), true);
  ASSERT_TRUE(waitUntil([&] { return keys()['A'] & 0x80; }, 2000));
  std::vector<plat::KeyChange> changes;
  thread.run([&] { plat::takeKeyChanges(changes); });
  // The window thread waits while the grab comes and goes, so that it meets
  // both focus changes in one go and checks what is held only after them.
  std::promise<void> waiting, open;
  std::shared_future<void> gate = open.get_future().share();
  std::thread holder([&] {
    thread.run([&] {
      waiting.set_value();
      gate.wait();
    });
  });
  waiting.get_future().wait();
  int grabbed = XGrabKeyboard(server.dpy(), server.root(), False, GrabModeAsync, GrabModeAsync,
                              CurrentTime);
  key(keycode(XK_a), false);
  XUngrabKeyboard(server.dpy(), CurrentTime);
  server.sync();
  pressingClient = server.dpy();
  pressOnNextRead = grabbed == GrabSuccess;
  plat::testing::setHeldInputReadHook(&pressTheLeftButtonOnceArmed);
  open.set_value();  // on every path: the window thread must not be left waiting
  holder.join();
  ASSERT_EQ(grabbed, GrabSuccess);
  bool pressed = waitUntil([&] { return keys()[plat::VK_LBUTTON] & 0x80; }, 20000);
  plat::testing::setHeldInputReadHook(nullptr);
  button(1, false);
  ASSERT_TRUE(pressed);
  ASSERT_TRUE(waitUntil([&] { return !(keys()['A'] & 0x80); }, 20000));
  changes.clear();
  thread.run([&] { plat::takeKeyChanges(changes); });
  auto at = [&](uint8_t vk, bool down) {
    return std::find_if(changes.begin(), changes.end(), [&](const plat::KeyChange& c) {
             return !c.motion && c.virtualKey == vk && c.down == down;
           }) - changes.begin();
  };
  ASSERT_LT(at('A', false), long(changes.size())) << "A's release is among the changes";
  ASSERT_LT(at(plat::VK_LBUTTON, true), long(changes.size()));
  EXPECT_LT(at('A', false), at(plat::VK_LBUTTON, true)) << "the press was taken with A held";
}

// A window minimised and restored (as a window manager does) with a button
// held loses the pointer's grab: the release goes to whatever window the
// pointer is over, or to another client's grab, and the button is up all
// the same once the pointer shows it up here.
enum class ReleasedAfterRestore { OutsideTheWindow, DuringAnotherClientsPointerGrab };

class AButtonHeldAcrossARestore : public Input,
                                  public ::testing::WithParamInterface<ReleasedAfterRestore> {
 protected:
  void TearDown() override {
    XUngrabPointer(server.dpy(), CurrentTime);
    button(1, false);
    Input::TearDown();
  }
};

TEST_P(AButtonHeldAcrossARestore, IsUpOnceReleasedWhereverTheReleaseWent) {
  pointerTo(kTopX + 60, kTopY + 60);
  button(1, true);
  ASSERT_TRUE(waitUntil([&] { return keys()[plat::VK_LBUTTON] & 0x80; }));
  Window xid = plat::testing::xWindowOf(top);
  XUnmapWindow(server.dpy(), xid);
  XMapWindow(server.dpy(), xid);
  server.sync();
  thread.run([] {});  // the thread has read back what is held since the map
  ASSERT_TRUE(keys()[plat::VK_LBUTTON] & 0x80) << "held through the restore";
  if (GetParam() == ReleasedAfterRestore::OutsideTheWindow) {
    pointerTo(kTopX - 50, kTopY - 50);
    button(1, false);
    pointerTo(kTopX + 60, kTopY + 60);
  } else {
    ASSERT_EQ(XGrabPointer(server.dpy(), server.root(), False, ButtonPressMask | ButtonReleaseMask,
                           GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    button(1, false);
    XUngrabPointer(server.dpy(), CurrentTime);
    server.sync();
  }
  EXPECT_TRUE(waitUntil([&] { return !(keys()[plat::VK_LBUTTON] & 0x80); })) << "still held";
}

INSTANTIATE_TEST_SUITE_P(Where, AButtonHeldAcrossARestore,
                         ::testing::Values(ReleasedAfterRestore::OutsideTheWindow,
                                           ReleasedAfterRestore::DuringAnotherClientsPointerGrab),
                         [](const ::testing::TestParamInfo<ReleasedAfterRestore>& info) {
                           return info.param == ReleasedAfterRestore::OutsideTheWindow
                                      ? std::string("OutsideTheWindow")
                                      : std::string("DuringAnotherClientsPointerGrab");
                         });

TEST_F(Input, ReleasingTheCaptureEndsItBeforeTheButton) {
  pointerTo(kTopX + 20, kTopY + 20);
  button(3, true);
  ASSERT_TRUE(waitUntil([&] { return keys()[plat::VK_RBUTTON] & 0x80; }, 2000));
  ASSERT_TRUE(plat::setCapture(child));
  plat::releaseCapture(thread.queue());
  EXPECT_EQ(plat::capturedWindow(thread.queue()), 0u);
  button(3, false);
  EXPECT_TRUE(waitUntil([&] { return !(keys()[plat::VK_RBUTTON] & 0x80); }, 2000));
}

}  // namespace
