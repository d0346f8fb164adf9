// Keys, wheel, input-method text and close keys injected through XTEST reach
// the engine through its window thread.
#include "engine_support.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/keyboard.h"

using namespace testsupport;

namespace {

// The top stage stands where no test of the other executables puts a window.
constexpr int kTopX = 1100, kTopY = 850;

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    top = openTop(kTopX, kTopY, 120, 120, true);
    child = new RyStageBase;
    child->x = 10;
    child->y = 10;
    child->w = 50;
    child->h = 50;
    top->addChild(child, true);
    top->setFocus();
    waitUntil([&] { return focusWindow() == Server::xid(top); });
    // Over the top stage, beside the child.
    XTestFakeMotionEvent(server.dpy(), -1, kTopX + 100, kTopY + 100, CurrentTime);
    server.sync();
    takeEvents(globalEngine);
    // What earlier tests of the process left pending (no poll took it) is
    // not this test's.
    locked([] {
      RyUserState& p = RyEngineTestAccess::pending(globalEngine);
      p.keyDown = p.keyUp = p.imeText = false;
      p.wheel = 0;
      RyEngineTestAccess::inputLog(globalEngine).clear();
      return 0;
    });
  }
  void TearDown() override {
    for (KeySym s : {XK_Alt_L, XK_a}) key(s, false);
    delete child;
    delete top;
    freeDeletedObjects();
  }
  unsigned long focusWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(server.dpy(), &focus, &revert);
    return focus;
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), sym), down, CurrentTime);
    server.sync();
  }
  uint8_t keyState(int vk) {
    return locked([vk] { return globalEngine->systemState().keyState(vk); });
  }
  RyUserState pending() {
    return locked([] { return globalEngine->pendingInput(); });
  }

  Server server;
  RyStageBase* top = nullptr;
  RyStageBase* child = nullptr;
};

// Each change of the key table goes to the log before the message it
// caused; the polls then take them, a press in one and its release in the
// next, however soon the key came up.
TEST_F(WindowInput, AKeyPressedAndReleasedBeforeThePollIsLoggedAndSeenInTwoPolls) {
  key(XK_a, true);
  key(XK_a, false);
  ASSERT_TRUE(keyChangeSeen(0x41, false, true));
  std::vector<std::pair<bool, bool>> logged;  // message, down
  locked([&] {
    for (const RyInputChange& in : RyEngineTestAccess::inputLog(globalEngine))
      if (in.change.virtualKey == 0x41) logged.emplace_back(in.keyMessage, in.change.down);
  });
  using Logged = std::vector<std::pair<bool, bool>>;
  EXPECT_EQ(logged, (Logged{{false, true}, {true, true}, {false, false}, {true, false}}));
  globalEngine->pollInput();
  EXPECT_TRUE(keyState(0x41) & 0x80);
  EXPECT_TRUE(globalEngine->currentInput().keyDown);
  EXPECT_EQ(globalEngine->currentInput().virtualKey, 0x41);
  globalEngine->pollInput();
  EXPECT_FALSE(keyState(0x41) & 0x80);
  EXPECT_TRUE(globalEngine->currentInput().keyUp);
  EXPECT_FALSE(globalEngine->currentInput().keyDown);
}

TEST_F(WindowInput, TheWheelNotchesBeforeThePollAddUp) {
  XTestFakeMotionEvent(server.dpy(), -1, kTopX + 20, kTopY + 20, CurrentTime);  // over the child
  for (unsigned b : {5u, 4u, 4u, 4u}) {
    XTestFakeButtonEvent(server.dpy(), b, True, CurrentTime);
    XTestFakeButtonEvent(server.dpy(), b, False, CurrentTime);
  }
  server.sync();
  EXPECT_TRUE(waitUntil([&] { return pending().wheel == 240; })) << pending().wheel;
}

TEST_F(WindowInput, MouseButtonsReachTheKeyStateBufferThroughThePoll) {
  XTestFakeButtonEvent(server.dpy(), 1, True, CurrentTime);
  server.sync();
  ASSERT_TRUE(keyChangeSeen(plat::VK_LBUTTON, true));
  // A press away from where the last poll saw the pointer arrives there
  // first and presses in the poll after.
  globalEngine->pollInput();
  if (!(keyState(plat::VK_LBUTTON) & 0x80)) globalEngine->pollInput();
  EXPECT_TRUE(keyState(plat::VK_LBUTTON) & 0x80);
  XTestFakeButtonEvent(server.dpy(), 1, False, CurrentTime);
  server.sync();
  ASSERT_TRUE(keyChangeSeen(plat::VK_LBUTTON, false));
  globalEngine->pollInput();
  EXPECT_FALSE(keyState(plat::VK_LBUTTON) & 0x80);
}

TEST_F(WindowInput, AltF4OnAChildClosesNothingButRaisesCloseOnItsTopStage) {
  child->setFocus();
  ASSERT_TRUE(waitUntil([&] { return focusWindow() == Server::xid(child); }));
  key(XK_Alt_L, true);
  key(XK_F4, true);
  key(XK_F4, false);
  key(XK_Alt_L, false);
  ASSERT_TRUE(waitUntil([&] {
    return locked([] { return !RyEngineTestAccess::eventQueue(globalEngine).empty(); });
  }));
  auto events = takeEvents(globalEngine);
  ASSERT_EQ(kindsOf(events), (std::vector<int>{RY_EVENT_CLOSE}));
  EXPECT_EQ(events[0].stage, top);
  EXPECT_TRUE(top->created);
  EXPECT_FALSE(pending().keyDown) << "keys with Alt held are system keys";
}

TEST_F(WindowInput, InputMethodResultsArriveWholeUpTo1023Bytes) {
  std::string text(1023, 'x');
  text.replace(0, 2, "\x82\xA0");  // a kana first
  ASSERT_TRUE(plat::testing::commitImeText(child->window, text + "overflow"));
  ASSERT_TRUE(waitUntil([&] { return pending().imeText; }));
  RyString result = locked([] { return globalEngine->imeResultText(); });
  EXPECT_TRUE(result == RyString(text));
}

// Two conversions committed before one poll both reach it, in order; past
// the buffer's size the newest is kept whole.
TEST_F(WindowInput, InputMethodResultsBeforeOnePollFollowEachOther) {
  auto result = [] { return locked([] { return globalEngine->imeResultText().toStdString(); }); };
  ASSERT_TRUE(plat::testing::commitImeText(child->window, "\x82\xA0"));
  ASSERT_TRUE(plat::testing::commitImeText(child->window, "\x8A\xBF"));
  EXPECT_TRUE(waitUntil([&] { return result() == "\x82\xA0\x8A\xBF"; })) << "got " << result();
  std::string big(1022, 'y');
  ASSERT_TRUE(plat::testing::commitImeText(child->window, big));
  EXPECT_TRUE(waitUntil([&] { return result() == big; })) << "got " << result().size() << " bytes";
  globalEngine->pollInput();
  ASSERT_TRUE(plat::testing::commitImeText(child->window, "z"));
  EXPECT_TRUE(waitUntil([&] { return result() == "z"; })) << "a polled result is not kept";
}

TEST_F(WindowInput, SetFocusMovesTheKeyboardFocusAndQueuesARequest) {
  EXPECT_EQ(focusWindow(), Server::xid(top));  // set up by the fixture
  {
    RyLockGuard hold(globalLock);
    ASSERT_EQ(globalEngine->focusRequests().size(), 1u);
    EXPECT_EQ(globalEngine->focusRequests()[0].stage, top);
  }
  RyEngineTestAccess::current(globalEngine).focusStage = top;
  top->setFocus();
  EXPECT_EQ(locked([] { return globalEngine->focusRequests().size(); }), 1u) << "already the focus";
  RyEngineTestAccess::current(globalEngine).focusStage = nullptr;
  auto* loose = new RyStageBase;
  loose->setFocus();  // no engine: nothing
  EXPECT_EQ(locked([] { return globalEngine->focusRequests().size(); }), 1u);
  delete loose;
  child->setFocus();
  EXPECT_TRUE(waitUntil([&] { return focusWindow() == Server::xid(child); }));
  child->setCursor(plat::CursorKind::SizeWE);
  EXPECT_EQ(child->cursor.load(), plat::CursorKind::SizeWE);
}

}  // namespace
