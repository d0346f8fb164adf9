// Keys, wheel, input-method text and close keys injected through XTEST reach
// the engine through its window thread.
#include "engine_support.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/keyboard.h"

using namespace testsupport;

namespace {

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    top = openTop(400, 400, 120, 120, true);
    child = new RyStageBase;
    child->x = 10;
    child->y = 10;
    child->w = 50;
    child->h = 50;
    top->addChild(child, true);
    top->setFocus();
    waitUntil([&] { return locked([] { return !globalEngine->focusRequests.empty(); }); });
    XTestFakeMotionEvent(server.dpy(), -1, 500, 500, CurrentTime);  // over the top, beside the child
    server.sync();
    takeEvents(globalEngine);
  }
  void TearDown() override {
    for (KeySym s : {XK_Alt_L, XK_a}) key(s, false);
    delete child;
    delete top;
    freeDeletedObjects();
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), sym), down, CurrentTime);
    server.sync();
  }
  uint8_t keyState(int vk) {
    return locked([vk] { return globalEngine->systemState.keyState[vk]; });
  }
  RyUserState pending() {
    return locked([] { return globalEngine->pending; });
  }

  Server server;
  RyStageBase* top = nullptr;
  RyStageBase* child = nullptr;
};

TEST_F(WindowInput, AKeyPressedAndReleasedBeforeThePollLeavesBothFlags) {
  key(XK_a, true);
  ASSERT_TRUE(waitUntil([&] { return keyState(0x41) & 0x80; })) << "the idle copy of the key table";
  key(XK_a, false);
  ASSERT_TRUE(waitUntil([&] { return pending().keyUp; }));
  RyUserState p = pending();
  EXPECT_TRUE(p.keyDown);
  EXPECT_EQ(p.virtualKey, 0x41);
  EXPECT_TRUE(waitUntil([&] { return !(keyState(0x41) & 0x80); }));
}

TEST_F(WindowInput, TheLastWheelNotchReplacesTheOneBefore) {
  XTestFakeMotionEvent(server.dpy(), -1, 420, 420, CurrentTime);  // over the child
  for (unsigned b : {4u, 5u}) {
    XTestFakeButtonEvent(server.dpy(), b, True, CurrentTime);
    XTestFakeButtonEvent(server.dpy(), b, False, CurrentTime);
  }
  server.sync();
  EXPECT_TRUE(waitUntil([&] { return pending().wheel == -120; }));
}

TEST_F(WindowInput, MouseButtonsReachTheKeyStateBuffer) {
  XTestFakeButtonEvent(server.dpy(), 1, True, CurrentTime);
  server.sync();
  EXPECT_TRUE(waitUntil([&] { return keyState(plat::VK_LBUTTON) & 0x80; }));
  XTestFakeButtonEvent(server.dpy(), 1, False, CurrentTime);
  server.sync();
  EXPECT_TRUE(waitUntil([&] { return !(keyState(plat::VK_LBUTTON) & 0x80); }));
}

TEST_F(WindowInput, AltF4OnAChildClosesNothingButRaisesCloseOnItsTopStage) {
  child->setFocus();
  ASSERT_TRUE(waitUntil([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(server.dpy(), &focus, &revert);
    return focus == Server::xid(child);
  }));
  key(XK_Alt_L, true);
  key(XK_F4, true);
  key(XK_F4, false);
  key(XK_Alt_L, false);
  ASSERT_TRUE(waitUntil([&] { return locked([] { return !globalEngine->eventQueue.empty(); }); }));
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
  RyString result = locked([] { return globalEngine->imeResultText; });
  EXPECT_TRUE(result == RyString(text));
}

}  // namespace
