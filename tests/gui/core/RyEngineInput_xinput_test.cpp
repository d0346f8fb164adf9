// Input injected through XTEST, polled and turned into events frame by
// frame: a table of actions and the events each frame must queue, with
// their targets and client coordinates; and a 3D stage's items under the
// pointer.
#include "pointer_support.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "gui/core/RyEventConnector.h"
#include "kernel/render/Ry3DItemBase.h"
#include "kernel/render/zm_ItemScene.h"
#include "kernel/render/zm_Window.h"
#include "platform/keyboard.h"
#include "platform/time.h"

using namespace testsupport;

namespace {

// The top stage stands where no test of the other executables puts a window;
// (kOutX, kOutY) is over no window at all.
constexpr int kTopX = 800, kTopY = 400;
constexpr int kOutX = 790, kOutY = 390;
constexpr int kAny = -99999;

class InputFrames : public PointerTest {
 protected:
  void SetUp() override {
    pointerTo(kOutX, kOutY);
    top = openTop(kTopX, kTopY, 300, 200, true);
  }
  void TearDown() override {
    for (unsigned b : {1u, 2u, 3u}) XTestFakeButtonEvent(server.dpy(), b, False, CurrentTime);
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), XK_a), False, CurrentTime);
    server.sync();
    // The next test starts with nothing held and nothing waiting.
    keyChangeSeen(plat::VK_LBUTTON, false);
    frame();
    globalEngine->dropWaitingInput();
    for (auto it = children.rbegin(); it != children.rend(); ++it) delete *it;
    delete top;
    freeDeletedObjects();
  }
  template <class Stage = RyStageBase>
  Stage* addChild(RyStageBase* parent, int x, int y, int w, int h) {
    Stage* s = newStage<Stage>(x, y, w, h);
    parent->addChild(s, true);
    children.push_back(s);
    return s;
  }
  void button(unsigned xButton, bool down) {
    XTestFakeButtonEvent(server.dpy(), xButton, down, CurrentTime);
    server.sync();
    int vk = xButton == 1 ? plat::VK_LBUTTON : xButton == 2 ? plat::VK_MBUTTON : plat::VK_RBUTTON;
    ASSERT_TRUE(keyChangeSeen(vk, down));
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), sym), down, CurrentTime);
    server.sync();
    ASSERT_TRUE(keyChangeSeen(int(sym - XK_a) + 'A', down, true));
  }
  void wheel(unsigned xButton) {
    XTestFakeButtonEvent(server.dpy(), xButton, True, CurrentTime);
    XTestFakeButtonEvent(server.dpy(), xButton, False, CurrentTime);
    server.sync();
    ASSERT_TRUE(
        waitUntil([&] { return locked([] { return globalEngine->pendingInput().wheel != 0; }); }));
  }
  void imeText(RyStageBase* stage) {
    ASSERT_TRUE(plat::testing::commitImeText(stage->window, "x"));
    ASSERT_TRUE(
        waitUntil([] { return locked([] { return globalEngine->pendingInput().imeText; }); }));
  }
  bool xFocusOn(RyStageBase* stage) {
    return waitUntil([&] {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(server.dpy(), &focus, &revert);
      return focus == Server::xid(stage);
    });
  }
  // Steps 2 and 3 of the frame loop; the events are taken off the queue.
  std::vector<RyEventState> frame() {
    globalEngine->pollInput();
    globalEngine->makeEvents();
    return takeEvents(globalEngine);
  }

  RyStageBase* top = nullptr;
  std::vector<RyStageBase*> children;
};

struct Expect {
  int kind;
  int target;  // index into the fixture's named stages; 0 none
  int clientX = kAny, clientY = kAny;
  int extra = kAny;  // wheel for kind 10, virtual key for 11 and 12
};

struct Step {
  const char* what;
  std::function<void()> act;
  std::vector<Expect> events;
};

TEST_F(InputFrames, ATableOfInputSequencesGivesItsEvents) {
  // top 300 x 200; A at (10, 10) 120 x 100 in it, G at (20, 20) 50 x 40 in A,
  // B at (160, 10) 120 x 100 in top.
  RyStageBase* a = addChild(top, 10, 10, 120, 100);
  RyStageBase* g = addChild(a, 20, 20, 50, 40);
  RyStageBase* b = addChild(top, 160, 10, 120, 100);
  RyStageBase* named[] = {nullptr, top, a, g, b};
  enum { NONE, TOP, A, G, B };
  auto to = [&](int x, int y) { return [=] { pointerTo(x, y); }; };
  auto press = [&](unsigned x) { return [=] { button(x, true); }; };
  auto release = [&](unsigned x) { return [=] { button(x, false); }; };
  auto pause = [](unsigned ms) { return [=] { plat::sleepMs(ms); }; };
  const std::vector<Step> steps = {
      {"enter the top from outside", to(950, 550),
       {{13, TOP, 150, 150}, {14, NONE}, {0, TOP, 150, 150}}},
      {"into child A", to(910, 490), {{13, A, 100, 80}, {14, TOP, 150, 150}, {0, A, 100, 80}}},
      {"into grandchild G", to(840, 435), {{13, G, 10, 5}, {14, A, 100, 80}, {0, G, 10, 5}}},
      {"left press on G takes the focus", press(1), {{1, G, 10, 5}, {16, NONE}, {15, G, 10, 5}}},
      {"drag out of every window", to(kOutX, kOutY), {{0, G, -40, -40}}},
      {"release outside: to the pressed stage", release(1),
       {{13, NONE}, {14, G, -40, -40}, {2, G, -40, -40}}},
      {"a pause ends the click sequence", pause(350), {}},
      {"into B", to(1010, 460), {{13, B, 50, 50}, {14, NONE}, {0, B, 50, 50}}},
      {"press on B moves the focus", press(1), {{1, B, 50, 50}, {16, G}, {15, B}}},
      {"release on B", release(1), {{2, B, 50, 50}}},
      {"second press within 300 ms", press(1), {{1, B}, {7, B, 50, 50}}},
      {"release", release(1), {{2, B}}},
      {"third quick press is no double click", press(1), {{1, B}}},
      {"release", release(1), {{2, B}}},
      {"wait beyond 300 ms", pause(350), {}},
      {"press after the pause", press(1), {{1, B}}},
      {"release", release(1), {{2, B}}},
      {"quick press again", press(1), {{1, B}, {7, B}}},
      {"release", release(1), {{2, B}}},
      {"press", press(1), {{1, B}}},
      {"held beyond 300 ms", pause(350), {}},
      {"release after the long hold", release(1), {{2, B}}},
      {"a quick press after a long hold is no double click", press(1), {{1, B}}},
      {"release", release(1), {{2, B}}},
      {"wheel up", [&] { wheel(4); }, {{10, B, 50, 50, 120}}},
      {"key down to the focus", [&] { ASSERT_TRUE(xFocusOn(b)); key(XK_a, true); },
       {{11, B, kAny, kAny, 0x41}}},
      {"key up", [&] { key(XK_a, false); }, {{12, B, kAny, kAny, 0x41}}},
      {"right press", press(3), {{5, B}}},
      {"right release", release(3), {{6, B}}},
      {"quick right press: a right double click", press(3), {{5, B}, {9, B, 50, 50}}},
      {"right release", release(3), {{6, B}}},
      {"middle press", press(2), {{3, B}}},
      {"middle release", release(2), {{4, B}}},
      {"quick middle press: a middle double click", press(2), {{3, B}, {8, B, 50, 50}}},
      {"middle release", release(2), {{4, B}}},
      {"focus request for A", [&] { requestStageFocus(a); }, {{16, B}, {15, A}}},
      {"move within B", to(1020, 465), {{0, B, 60, 55}}},
      {"left press takes the focus back", press(1), {{1, B, 60, 55}, {16, A}, {15, B}}},
      {"right press while left is held", press(3), {}},
      {"wheel while held", [&] { wheel(5); }, {}},
      {"left release", release(1), {{2, B}}},
      {"the right button still down is a new press", [] {}, {{5, B}}},
      {"right release", release(3), {{6, B}}},
      {"a move and a press between two polls: the pointer arrives first",
       [&] { pointerTo(910, 490); button(1, true); },
       {{13, A, 100, 80}, {14, B, 60, 55}, {0, A, 100, 80}}},
      {"then the press where it arrived", [] {}, {{1, A, 100, 80}, {16, B}, {15, A}}},
      {"release on A", release(1), {{2, A, 100, 80}}},
      {"input-method text goes to the focus as a key event", [&] { imeText(b); },
       {{11, A, 100, 80}}},
      {"a request for the focus itself is skipped", [&] { requestStageFocus(a); }, {}},
      {"a request made with the pointer over no window waits",
       [&] { requestStageFocus(b); pointerTo(kOutX, kOutY); }, {{13, NONE}, {14, A, 100, 80}}},
      {"and is served once the pointer is back over a window", to(910, 490),
       {{13, A, 100, 80}, {14, NONE}, {0, A, 100, 80}, {16, A}, {15, B}}},
      {"a pause", pause(350), {}},
      {"a click between two polls is pressed in the first",
       [&] { button(1, true); button(1, false); }, {{1, A, 100, 80}, {16, B}, {15, A}}},
      {"and released in the next", [] {}, {{2, A, 100, 80}}},
      {"a second quick click between two polls is a double click",
       [&] { button(1, true); button(1, false); }, {{1, A}, {7, A, 100, 80}}},
      {"released in the next", [] {}, {{2, A, 100, 80}}},
      {"another pause", pause(350), {}},
      {"a press, a move and a release between two polls: pressed where pressed",
       [&] { button(1, true); pointerTo(1010, 460); button(1, false); }, {{1, A, 100, 80}}},
      {"then dragged to where it was released", [] {}, {{0, A, 200, 50}}},
      {"then released there", [] {}, {{13, B, 50, 50}, {14, A, 200, 50}, {2, A, 200, 50}}},
      {"a key pressed and released between two polls goes down in the first",
       [&] { ASSERT_TRUE(xFocusOn(a)); key(XK_a, true); key(XK_a, false); },
       {{11, A, kAny, kAny, 0x41}}},
      {"and up in the next", [] {}, {{12, A, kAny, kAny, 0x41}}},
  };
  // Where a stage's client area starts on the screen (the window thread
  // writes the geometry under the lock).
  auto originOf = [](const RyStageBase* s) {
    return locked([s] {
      int x = 0, y = 0;
      for (const RyStageBase* p = s; p; p = p->parent) x += p->x, y += p->y;
      return std::make_pair(x, y);
    });
  };
  frame();
  frame();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    if (HasFatalFailure()) return;
    auto events = frame();
    ASSERT_EQ(events.size(), step.events.size()) << "kinds " << ::testing::PrintToString(kindsOf(events));
    bool doubleClick = false;
    for (const Expect& want : step.events)
      doubleClick |= want.kind >= RY_EVENT_LEFT_DOUBLE && want.kind <= RY_EVENT_RIGHT_DOUBLE;
    for (size_t i = 0; i < events.size(); ++i) {
      const Expect& want = step.events[i];
      const RyEventState& got = events[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.stage, named[want.target]);
      EXPECT_EQ(got.targetType, 1);
      EXPECT_EQ(got.widget, nullptr);
      EXPECT_EQ(got.value, 0);
      bool press = got.kind == RY_EVENT_LEFT_DOWN || got.kind == RY_EVENT_MIDDLE_DOWN ||
                   got.kind == RY_EVENT_RIGHT_DOWN;
      if (press || (got.kind >= RY_EVENT_LEFT_DOUBLE && got.kind <= RY_EVENT_RIGHT_DOUBLE)) {
        EXPECT_EQ(got.doubleClick, doubleClick);
      }
      if (want.clientX != kAny) {
        EXPECT_EQ(got.clientX, want.clientX);
        EXPECT_EQ(got.clientY, want.clientY);
        EXPECT_EQ(got.localX, want.clientX);
        EXPECT_EQ(got.localY, want.clientY);
        EXPECT_EQ(got.screenX, originOf(named[want.target]).first + want.clientX);
        EXPECT_EQ(got.screenY, originOf(named[want.target]).second + want.clientY);
      }
      if (want.extra != kAny) {
        EXPECT_EQ(want.kind == 10 ? got.wheel : int(got.virtualKey), want.extra);
      }
    }
  }
}

// What a connector on the top stage was handed, with the left button as the
// key-state buffer showed it at that moment.
struct Seen {
  int kind;
  int x, y;  // client
  bool leftDown;
  int wheel;
};

// Whole passes of the frame loop's input steps, over the top stage alone,
// which has the focus.
class PassInput : public InputFrames {
 protected:
  void SetUp() override {
    InputFrames::SetUp();
    connector = new RyEventConnector(top);
    for (int kind = RY_EVENT_MOUSE_MOVE; kind <= RY_EVENT_FOCUS_OUT; ++kind)
      connector->connect(kind, [this](RyEventState e) {
        bool left = globalEngine->systemState().keyState(plat::VK_LBUTTON) & 0x80;
        seen.push_back({e.kind, int(e.clientX), int(e.clientY), left, e.wheel});
      });
    pointerTo(kTopX + 150, kTopY + 100);
    XSetInputFocus(server.dpy(), Server::xid(top), RevertToParent, CurrentTime);
    server.sync();
    ASSERT_TRUE(xFocusOn(top));
    requestStageFocus(top);
    pass();
    pass();
    seen.clear();
  }
  void TearDown() override {
    delete connector;
    InputFrames::TearDown();
  }
  void pass() {
    globalEngine->pollInput();
    globalEngine->makeEvents();
    globalEngine->dispatchEvents();
  }
  // The kinds seen among those given, in order.
  std::vector<int> seenOf(std::initializer_list<int> kinds) const {
    std::vector<int> out;
    for (const Seen& e : seen)
      if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) out.push_back(e.kind);
    return out;
  }
  // Waits until the window thread has logged n changes of vk (down or up)
  // for the polls.
  static bool logged(int n, int vk, bool down) {
    return waitUntil([=] {
      return locked([=] {
        int count = 0;
        for (const RyInputChange& in : RyEngineTestAccess::inputLog(globalEngine))
          count += !in.keyMessage && in.change.virtualKey == vk && in.change.down == down;
        return count >= n;
      });
    });
  }
  // Waits until the window thread has logged the key message of every key
  // change it logged (it logs the changes of the events it read before the
  // first of their messages).
  static bool keyMessagesCaughtUp() {
    return waitUntil([] {
      return locked([] {
        return RyEngineTestAccess::awaitedKeyMessages(globalEngine).empty() &&
               std::none_of(RyEngineTestAccess::inputLog(globalEngine).begin(), RyEngineTestAccess::inputLog(globalEngine).end(),
                            awaitsKeyMessage);
      });
    });
  }
  // What the window thread does for a key event: its change first, ...
  static void logChange(uint8_t vk, bool down, bool foundLater = false) {
    RyLockGuard hold(globalLock);
    RyInputChange in;
    in.change.virtualKey = vk;
    in.change.down = down;
    in.change.foundLater = foundLater;
    in.change.state = down ? 0x80 : 0;
    in.number = ++RyEngineTestAccess::inputLogged(globalEngine);
    RyEngineTestAccess::inputLog(globalEngine).push_back(in);
  }
  // ... then its message, through the window procedure.
  void keyMessage(uint8_t vk, bool down) {
    plat::Message msg;
    msg.window = top->window;
    msg.code = down ? plat::MSG_KEYDOWN : plat::MSG_KEYUP;
    msg.wparam = vk;
    stageWindowProc(msg);
  }
  static std::vector<int> alternating(int first, int second, int pairs) {
    std::vector<int> out;
    for (int i = 0; i < pairs; ++i) out.insert(out.end(), {first, second});
    return out;
  }
  void click(unsigned xButton) {
    XTestFakeButtonEvent(server.dpy(), xButton, True, CurrentTime);
    XTestFakeButtonEvent(server.dpy(), xButton, False, CurrentTime);
  }
  void tap(KeySym sym) {
    unsigned code = XKeysymToKeycode(server.dpy(), sym);
    XTestFakeKeyEvent(server.dpy(), code, True, CurrentTime);
    XTestFakeKeyEvent(server.dpy(), code, False, CurrentTime);
  }

  RyEventConnector* connector = nullptr;
  std::vector<Seen> seen;
};

TEST_F(PassInput, OnePassTakesEveryClickAndKeyWaitingEachInItsTurn) {
  constexpr int kClicks = 40, kTaps = 30;
  for (int i = 0; i < kClicks; ++i) click(1);
  for (int i = 0; i < kTaps; ++i) tap(XK_a);
  server.sync();
  ASSERT_TRUE(logged(kTaps, 'A', false));
  // Every tap's messages: the last message of A being an up says nothing
  // while later taps still wait for theirs.
  ASSERT_TRUE(keyMessagesCaughtUp());
  pass();
  std::vector<int> want = alternating(RY_EVENT_LEFT_DOWN, RY_EVENT_LEFT_UP, kClicks);
  std::vector<int> keys = alternating(RY_EVENT_KEY_DOWN, RY_EVENT_KEY_UP, kTaps);
  want.insert(want.end(), keys.begin(), keys.end());
  EXPECT_EQ(seenOf({RY_EVENT_LEFT_DOWN, RY_EVENT_LEFT_UP, RY_EVENT_KEY_DOWN, RY_EVENT_KEY_UP}),
            want);
  seen.clear();
  pass();
  EXPECT_TRUE(seenOf({RY_EVENT_LEFT_DOWN, RY_EVENT_LEFT_UP}).empty()) << "nothing left over";
}

// Key taps log a change and a message each way: an odd capacity cuts a tap
// in two unless whole ones go.
TEST_F(PassInput, AFullLogDropsWholePressesAndReleasesAndKeepsTheNewest) {
  size_t capacity = RyEngine::inputLogCapacity.exchange(21);
  for (int i = 0; i < 30; ++i) tap(XK_a);
  for (int i = 0; i < 3; ++i) click(1);
  server.sync();
  bool kept = logged(3, plat::VK_LBUTTON, false) && keyChangeSeen('A', false, true) &&
              keyMessagesCaughtUp();
  RyEngine::inputLogCapacity = capacity;
  ASSERT_TRUE(kept);
  pass();
  std::vector<int> keys = seenOf({RY_EVENT_KEY_DOWN, RY_EVENT_KEY_UP});
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys, alternating(RY_EVENT_KEY_DOWN, RY_EVENT_KEY_UP, int(keys.size() / 2)));
  EXPECT_EQ(seenOf({RY_EVENT_LEFT_DOWN, RY_EVENT_LEFT_UP}),
            alternating(RY_EVENT_LEFT_DOWN, RY_EVENT_LEFT_UP, 3))
      << "the newest input is kept";
  EXPECT_FALSE(globalEngine->systemState().keyState('A') & 0x80);
}

// A key's message goes with its own change, in the change's place, however
// the window thread's logging and the passes meet: a pass may take a press
// before its message is logged, and a release found out later by reading back
// what is held comes with no message at all.
TEST_F(PassInput, KeyMessagesKeepTheOrderOfTheirKeysChanges) {
  const struct {
    const char* what;
    bool releaseFoundLater;  // logged before the tap
    bool messagesAfterThePoll;
  } cases[] = {{"a poll took the press before its message came", false, true},
               {"a release with no message waits in the log", true, false}};
  auto messages = [this] {
    keyMessage('A', true);
    keyMessage('A', false);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    if (c.releaseFoundLater) logChange('A', false, true);
    logChange('A', true);
    logChange('A', false);
    if (!c.messagesAfterThePoll) messages();
    globalEngine->pollInput();  // the first step of a pass: up to the release
    if (c.messagesAfterThePoll) messages();
    globalEngine->makeEvents();
    globalEngine->dispatchEvents();
    pass();
    EXPECT_EQ(seenOf({RY_EVENT_KEY_DOWN, RY_EVENT_KEY_UP}),
              alternating(RY_EVENT_KEY_DOWN, RY_EVENT_KEY_UP, 1));
    EXPECT_TRUE(locked([] { return RyEngineTestAccess::inputLog(globalEngine).empty(); }));
  }
}

// The window thread stands still (it waits for the lock) while the clicks
// come, and reads them all at once afterwards.
TEST_F(PassInput, DoubleClicksAreTimedByWhenTheClicksWereMadeNotWhenTheyWereRead) {
  const struct {
    unsigned gapMs, stallMs;
    bool doubleClick;
  } cases[] = {{400, 0, false}, {0, 400, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gapMs);
    plat::sleepMs(350);  // no click sequence from before
    seen.clear();
    {
      RyLockGuard hold(globalLock);
      plat::sleepMs(20);
      click(3);
      server.sync();
      plat::sleepMs(c.gapMs);
      click(3);
      server.sync();
      plat::sleepMs(c.stallMs);
    }
    ASSERT_TRUE(logged(2, plat::VK_RBUTTON, false));
    pass();
    std::vector<int> want = {RY_EVENT_RIGHT_DOWN, RY_EVENT_RIGHT_UP, RY_EVENT_RIGHT_DOWN};
    if (c.doubleClick) want.push_back(RY_EVENT_RIGHT_DOUBLE);
    want.push_back(RY_EVENT_RIGHT_UP);
    EXPECT_EQ(seenOf({RY_EVENT_RIGHT_DOWN, RY_EVENT_RIGHT_UP, RY_EVENT_RIGHT_DOUBLE}), want);
  }
}

TEST_F(PassInput, WheelNotchesSentAtOnceAddUp) {
  for (int i = 0; i < 10; ++i) click(5);
  server.sync();
  EXPECT_TRUE(waitUntil([] {
    return locked([] { return globalEngine->pendingInput().wheel == -1200; });
  })) << locked([] { return globalEngine->pendingInput().wheel; });
  pass();
  ASSERT_EQ(seenOf({RY_EVENT_WHEEL}).size(), 1u);
  for (const Seen& e : seen) {
    if (e.kind == RY_EVENT_WHEEL) {
      EXPECT_EQ(e.wheel, -1200);
    }
  }
}

// The pointer arrives, presses and drags through ten places at once: a pass
// sees it arrive with the button still up, press there, and then every place
// in order with the button down.
TEST_F(PassInput, ADragSentAtOnceIsSeenAtEveryPlaceAndItsPressAfterTheArrival) {
  XTestFakeMotionEvent(server.dpy(), -1, kTopX + 40, kTopY + 100, CurrentTime);
  XTestFakeButtonEvent(server.dpy(), 1, True, CurrentTime);
  for (int i = 1; i <= 10; ++i)
    XTestFakeMotionEvent(server.dpy(), -1, kTopX + 40 + 10 * i, kTopY + 100, CurrentTime);
  XTestFakeButtonEvent(server.dpy(), 1, False, CurrentTime);
  server.sync();
  ASSERT_TRUE(logged(1, plat::VK_LBUTTON, false));
  pass();
  std::vector<std::tuple<int, int, bool>> want = {{RY_EVENT_MOUSE_MOVE, 40, false},
                                                  {RY_EVENT_LEFT_DOWN, 40, true}};
  for (int i = 1; i <= 10; ++i) want.emplace_back(RY_EVENT_MOUSE_MOVE, 40 + 10 * i, true);
  want.emplace_back(RY_EVENT_LEFT_UP, 140, false);
  std::vector<std::tuple<int, int, bool>> got;
  for (const Seen& e : seen)
    if (e.kind <= RY_EVENT_LEFT_UP) got.emplace_back(e.kind, e.x, e.leftDown);
  EXPECT_EQ(got, want);
}

// A window that is unmapped (as a window manager minimises it) loses the
// pointer's grab, and one without the focus gets no key: the release went
// elsewhere and is found when the window is back.
TEST_F(PassInput, AButtonOrKeyReleasedWhileTheWindowWasAwayIsReleased) {
  Display* dpy = server.dpy();
  button(1, true);
  pass();
  ASSERT_EQ(seenOf({RY_EVENT_LEFT_DOWN}).size(), 1u);
  XUnmapWindow(dpy, Server::xid(top));
  server.sync();
  ASSERT_TRUE(waitUntil([&] { return !server.mapped(top); }));
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XMapWindow(dpy, Server::xid(top));
  server.sync();
  EXPECT_TRUE(keyChangeSeen(plat::VK_LBUTTON, false));
  pass();
  EXPECT_EQ(seenOf({RY_EVENT_LEFT_UP}).size(), 1u);
  EXPECT_EQ(globalEngine->currentInput().heldButton, 0);

  XSetInputFocus(dpy, Server::xid(top), RevertToParent, CurrentTime);
  ASSERT_TRUE(xFocusOn(top));
  key(XK_a, true);
  XSetInputFocus(dpy, None, RevertToParent, CurrentTime);
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_a), False, CurrentTime);
  XSetInputFocus(dpy, Server::xid(top), RevertToParent, CurrentTime);
  server.sync();
  EXPECT_TRUE(keyChangeSeen('A', false));
  pass();
  EXPECT_FALSE(globalEngine->systemState().keyState('A') & 0x80);
}

// A 3D stage at (10, 10) in the top; item P at (20, 20) 100 x 80 in it, C at
// (10, 10) 30 x 20 in P, passing its events to P.
class Input3D : public InputFrames {
 protected:
  void SetUp() override {
    InputFrames::SetUp();
    stage = addChild<zm_Window>(top, 10, 10, 200, 150);
    scene.stage = stage;
    stage->itemScene = &scene;
    p = new Ry3DItemBase(20, 20, 100, 80);
    c = new Ry3DItemBase(10, 10, 30, 20);
    Ry3DItemBase::attachToStage(&scene, p, true);
    Ry3DItemBase::addChild(c, p, true);
    c->passToParent = true;
  }
  void TearDown() override {
    delete c;
    delete p;
    InputFrames::TearDown();
  }
  RyUserState polled() {
    globalEngine->pollInput();
    return globalEngine->currentInput();
  }

  zm_ItemScene scene;
  zm_Window* stage = nullptr;
  Ry3DItemBase* p = nullptr;
  Ry3DItemBase* c = nullptr;
};

TEST_F(Input3D, TheDeepestItemUnderThePointerIsHitWithItemCoordinates) {
  const struct {
    int x, y;  // screen
    int kind;
    Ry3DItemBase* item;
    int localX, localY, clientX, clientY;
  } cases[] = {
      {845, 445, RY_TARGET_3DITEM, c, 5, 5, 35, 35},
      {890, 480, RY_TARGET_3DITEM, p, 60, 50, 80, 70},
      {830, 420, RY_TARGET_3DSTAGE, nullptr, 20, 10, 20, 10},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.x);
    pointerTo(k.x, k.y);
    RyUserState s = polled();
    EXPECT_EQ(s.stage, stage);
    EXPECT_EQ(s.hitKind, k.kind);
    EXPECT_EQ(s.item3D, k.item);
    EXPECT_EQ(s.localX, k.localX);
    EXPECT_EQ(s.localY, k.localY);
    EXPECT_EQ(s.clientX, k.clientX);
    EXPECT_EQ(s.clientY, k.clientY);
  }
  c->visible = false;
  pointerTo(845, 445);
  EXPECT_EQ(polled().item3D, p) << "a hidden item is not hit";
}

TEST_F(Input3D, APressedItemKeepsThePointerAndPassesItsEventsToItsParent) {
  std::vector<std::pair<int, Ry3DItemBase*>> seen;
  auto* onParent = new RyEventConnector(p);
  for (int kind : {RY_EVENT_LEFT_DOWN, RY_EVENT_MOUSE_MOVE, RY_EVENT_LEFT_UP})
    onParent->connect(kind, [&](RyEventState e) { seen.emplace_back(e.kind, e.item3D); });
  pointerTo(845, 445);
  frame();
  button(1, true);
  auto events = frame();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].targetType, RY_TARGET_3DITEM);
  for (const RyEventState& e : events) globalEngine->pushEvent(e);
  globalEngine->dispatchEvents();
  pointerTo(kOutX, kOutY);  // dragged out of every window
  RyUserState s = polled();
  EXPECT_EQ(s.item3D, c);
  EXPECT_EQ(s.localX, kOutX - 840);
  globalEngine->makeEvents();
  globalEngine->dispatchEvents();
  button(1, false);
  globalEngine->pollInput();
  globalEngine->makeEvents();
  globalEngine->dispatchEvents();
  using Seen = std::vector<std::pair<int, Ry3DItemBase*>>;
  EXPECT_EQ(seen, (Seen{{1, c}, {0, c}, {2, c}}));
  p->enabled = false;
  pointerTo(845, 445);
  frame();
  button(1, true);
  globalEngine->pollInput();
  globalEngine->makeEvents();
  globalEngine->dispatchEvents();
  EXPECT_EQ(seen.size(), 3u) << "a disabled parent item takes its children's events";
  delete onParent;
}

TEST_F(Input3D, ADeletedItemLeavesNoSnapshotFocusRequestOrQueuedEvent) {
  pointerTo(845, 445);
  frame();
  RyEngineTestAccess::current(globalEngine).focus3DItem = c;
  c->setFocus();
  {
    RyLockGuard hold(globalLock);
    ASSERT_EQ(globalEngine->focusRequests().size(), 1u);
    EXPECT_EQ(globalEngine->focusRequests()[0].stage, stage);
    EXPECT_EQ(globalEngine->focusRequests()[0].item3D, c);
  }
  RyEventState e;
  makeEventState(e, globalEngine->currentInput(), RY_EVENT_LEFT_DOWN);
  globalEngine->pushEvent(e);
  ASSERT_EQ(globalEngine->currentInput().item3D, c);
  delete c;
  c = nullptr;
  EXPECT_EQ(globalEngine->currentInput().item3D, nullptr);
  EXPECT_EQ(globalEngine->currentInput().focus3DItem, nullptr);
  EXPECT_TRUE(locked([] { return globalEngine->focusRequests().empty(); }));
  EXPECT_TRUE(takeEvents(globalEngine).empty());
}

TEST_F(Input3D, AHeldModelKeepsThePointerWithClientOrOriginCoordinates) {
  pointerTo(890, 480);
  frame();
  button(1, true);
  for (zm_ItemScene* shown : {&scene, static_cast<zm_ItemScene*>(nullptr)}) {
    SCOPED_TRACE(shown ? "with a scene" : "without a scene");
    stage->itemScene = shown;
    // Pressed on a model: the press keeps it while the button is held.
    RyEngineTestAccess::current(globalEngine).heldButton = 1;
    RyEngineTestAccess::current(globalEngine).stage = stage;
    RyEngineTestAccess::current(globalEngine).hitKind = RY_TARGET_3DMODEL;
    RyEngineTestAccess::current(globalEngine).item3D = p;
    RyEngineTestAccess::current(globalEngine).widget = nullptr;
    RyUserState s = polled();
    EXPECT_EQ(s.hitKind, RY_TARGET_3DMODEL);
    EXPECT_EQ(s.item3D, p);
    EXPECT_EQ(s.widget, nullptr);
    EXPECT_EQ(s.clientX, 80);
    EXPECT_EQ(s.clientY, 70);
    EXPECT_EQ(s.localX, shown ? 80 : 0);
    EXPECT_EQ(s.localY, shown ? 70 : 0);
  }
  stage->itemScene = &scene;
}

TEST_F(Input3D, AnItemTakenOffItsStageAndThenDeletedLeavesNoSnapshotOrQueuedEvent) {
  pointerTo(845, 445);
  // The stage's windows settle in their own time on a busy machine.
  ASSERT_TRUE(waitUntil([&] { return frame(), globalEngine->currentInput().item3D == c; }))
      << "the item under the pointer was never hit";
  RyEngineTestAccess::current(globalEngine).focus3DItem = c;
  RyEventState e;
  makeEventState(e, globalEngine->currentInput(), RY_EVENT_LEFT_DOWN);
  globalEngine->pushEvent(e);
  Ry3DItemBase::removeChild(c, p);  // no longer shown by any stage
  ASSERT_EQ(c->getEngine(), nullptr);
  delete c;
  c = nullptr;
  EXPECT_EQ(globalEngine->currentInput().item3D, nullptr);
  EXPECT_EQ(globalEngine->currentInput().focus3DItem, nullptr);
  EXPECT_TRUE(takeEvents(globalEngine).empty());
}

}  // namespace
