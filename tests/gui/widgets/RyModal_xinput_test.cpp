// A modal run opened from an outer event callback: its own engine and
// window thread, the owner disabled during the run and enabled after, runs
// in a row, the outer frame's objects kept alive, and no stale press left
// to the outer engine when the run ends with a button held.
#include "gui/core/pointer_support.h"  // before Xlib

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyWidget.h"
#include "gui/widgets/RyModal.h"
#include "platform/keyboard.h"

using namespace testsupport;

namespace {

constexpr int kTopX = 60, kTopY = 60;

// Opens one stage on its engine and ends when told to by its hook.
class TestModal : public RyModal {
 public:
  void onStart() override {
    ++starts;
    giveUpAt = deadlineIn(kStateComesWithinMs);
    // Over the owner, as a dialog over its window.
    stage = openTop(kTopX + 50, kTopY + 40, 120, 80, true, engine);
    ownEngine = engine;
    runningEngine = engine;
    shownXid = stage->created ? Server::xid(stage) : 0;
  }
  void onEnd() override {
    delete stage;
    stage = nullptr;
  }
  void onFrame() override {
    ++passes;
    // A test that fails must not hang.
    bool tooLong = std::chrono::steady_clock::now() > giveUpAt;
    if (tooLong || (whilePassing && whilePassing())) {
      timedOut = timedOut || tooLong;
      onEnd();
      engine->requestStop();
    }
  }

  std::function<bool()> whilePassing;  // true: close now
  RyStageBase* stage = nullptr;
  RyEngine* ownEngine = nullptr;
  // For a thread that acts as the user while the run goes on.
  std::atomic<RyEngine*> runningEngine{nullptr};
  std::atomic<unsigned long> shownXid{0};
  int starts = 0, passes = 0;
  bool timedOut = false;
  std::chrono::steady_clock::time_point giveUpAt;
};

class Modal : public PointerTest {
 protected:
  void SetUp() override {
    pointerTo(kTopX + 700, kTopY + 300);
    owner = openTop(kTopX, kTopY, 200, 150, true);
    connector = new RyEventConnector(owner);
    frames(3);
  }
  void TearDown() override {
    XTestFakeButtonEvent(server.dpy(), 1, False, CurrentTime);
    XTestFakeButtonEvent(server.dpy(), 3, False, CurrentTime);
    server.sync();
    frames(2);
    delete connector;
    delete owner;
    freeDeletedObjects();
  }
  bool buttonShown(int vk, bool down, RyEngine* engine) {
    return keyChangeSeen(vk, down, false, engine);
  }
  // An event on the owner as the outer dispatch hands it out.
  void dispatchOnOwner(int kind) {
    RyEventState e;
    e.kind = kind;
    e.stage = owner;
    globalEngine->pushEvent(e);
    frames(1);
  }

  RyStageBase* owner = nullptr;
  RyEventConnector* connector = nullptr;
  TestModal modal;
};

TEST_F(Modal, ARunFromACallbackDisablesTheOwnerUntilItEnds) {
  bool disabledDuringRun = false, ownWindowShown = false, secondCallReturned = false;
  modal.whilePassing = [&] {
    if (modal.passes < 5) return false;
    disabledDuringRun = !owner->enabled && !owner->effectiveEnabled();
    ownWindowShown = server.mapped(modal.stage);
    RyEngine* before = modal.engine;
    modal.runModal(owner);  // already running: returns at once
    secondCallReturned = modal.engine == before && modal.starts == 1;
    return true;
  };
  connector->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { modal.runModal(owner); });
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    modal.passes = 0;
    int startsBefore = modal.starts;
    dispatchOnOwner(RY_EVENT_LEFT_DOWN);
    EXPECT_EQ(modal.starts, startsBefore + 1);
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(ownWindowShown);
    EXPECT_TRUE(run > 1 || secondCallReturned);
    EXPECT_NE(modal.ownEngine, globalEngine);
    EXPECT_EQ(modal.engine, nullptr) << "deleted after the run";
    EXPECT_TRUE(owner->enabled);
    EXPECT_EQ(modal.stage, nullptr);
  }
}

TEST_F(Modal, ANullOwnerRunsWithoutTouchingAnyWindow) {
  modal.whilePassing = [&] { return modal.passes >= 2; };
  modal.runModal(nullptr);
  EXPECT_EQ(modal.starts, 1);
  EXPECT_TRUE(owner->enabled);
}

TEST_F(Modal, ObjectsTheOuterFrameDeletedBeforeTheRunOutliveIt) {
  RyWidget* dropped = nullptr;
  int laterCalls = 0;
  RyEventConnector* later = new RyEventConnector(owner);
  later->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { ++laterCalls; });
  bool stillListed = false;
  modal.whilePassing = [&] { return modal.passes >= 3; };
  connector->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) {
    dropped = new RyWidget(0, 0, 10, 10);
    delete dropped;  // handed to the deferred list
    modal.runModal(owner);
    stillListed = std::find(deferredFreeList.begin(), deferredFreeList.end(),
                            static_cast<void*>(dropped)) != deferredFreeList.end();
  });
  dispatchOnOwner(RY_EVENT_LEFT_DOWN);
  EXPECT_TRUE(stillListed) << "freed by the modal's passes";
  EXPECT_EQ(laterCalls, 1) << "the outer dispatch went on to the next connector";
  delete later;
}

// As the caption's right double click opens the dialog and a left press
// closes it: the left button is still held when the run returns, over the
// owner, and must not reach it as a press; nor does the outer engine report
// the right button's release, long past, from its snapshot of before.
TEST_F(Modal, AButtonHeldWhenTheRunEndsMakesNoPressOnTheOwner) {
  int leftDowns = 0, leftUps = 0, rightDowns = 0, rightUps = 0;
  connector->connect(RY_EVENT_RIGHT_UP, [&](RyEventState) { ++rightUps; });
  connector->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { ++leftDowns; });
  connector->connect(RY_EVENT_LEFT_UP, [&](RyEventState) { ++leftUps; });
  connector->connect(RY_EVENT_RIGHT_DOWN, [&](RyEventState) {
    ++rightDowns;
    modal.runModal(owner);
  });
  modal.whilePassing = [&] {
    return (modal.engine->systemState().keyState(plat::VK_LBUTTON) & 0x80) != 0;
  };
  pointerTo(kTopX + 100, kTopY + 70);
  frames(3);
  XTestFakeButtonEvent(server.dpy(), 3, True, CurrentTime);
  server.sync();
  ASSERT_TRUE(buttonShown(plat::VK_RBUTTON, true, globalEngine));
  // The right press opens the run; inside it the right goes up and the left
  // goes down, which ends it. The user acts once the run's window shows, and
  // presses once the run has seen the right button go up.
  bool runShown = false, releaseSeen = false;
  std::thread user([&] {
    Server other;
    runShown = waitUntil([&] { return other.mapped(modal.shownXid.load()); });
    XTestFakeButtonEvent(other.dpy(), 3, False, CurrentTime);
    other.sync();
    releaseSeen = runShown && keyChangeSeen(plat::VK_RBUTTON, false, false, modal.runningEngine);
    XTestFakeButtonEvent(other.dpy(), 1, True, CurrentTime);
    other.sync();
  });
  frames(2);
  user.join();
  ASSERT_TRUE(runShown) << "the run's window did not show";
  ASSERT_TRUE(releaseSeen) << "the run did not see the right button go up";
  EXPECT_EQ(rightDowns, 1);
  EXPECT_FALSE(modal.timedOut) << "the modal saw the left press on its window";
  EXPECT_EQ(modal.engine, nullptr);
  frames(3);
  releaseLeftButton();
  ASSERT_TRUE(buttonShown(plat::VK_LBUTTON, false, globalEngine));
  frames(3);
  EXPECT_EQ(leftDowns, 0);
  EXPECT_EQ(leftUps, 0);
  EXPECT_EQ(rightUps, 0) << "the release during the run is not reported afterwards";
}

// Clicks on the disabled owner during the run are dropped, and those on
// another window of the outer engine are old when the run ends: neither
// reaches anybody afterwards.
TEST_F(Modal, InputMadeDuringTheRunIsNotReplayedWhenItEnds) {
  RyStageBase* other = openTop(kTopX + 300, kTopY, 100, 80, true);
  auto* onOther = new RyEventConnector(other);
  int ownerPresses = 0, otherPresses = 0;
  connector->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { ++ownerPresses; });
  onOther->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { ++otherPresses; });
  connector->connect(RY_EVENT_RIGHT_DOWN, [&](RyEventState) { modal.runModal(owner); });
  std::atomic<bool> running{false}, userDone{false};
  std::atomic<int> passes{0};
  modal.whilePassing = [&] {
    running = true;
    ++passes;
    return userDone.load();
  };
  std::thread user([&] {
    if (!waitUntil([&] { return running.load(); })) return;
    Server other;
    auto clicksAt = [&](int x, int y) {
      XTestFakeMotionEvent(other.dpy(), -1, x, y, CurrentTime);
      for (int i = 0; i < 5; ++i) {
        XTestFakeButtonEvent(other.dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(other.dpy(), 1, False, CurrentTime);
      }
    };
    clicksAt(kTopX + 20, kTopY + 20);   // the owner, beside the dialog
    clicksAt(kTopX + 350, kTopY + 40);  // the other window
    other.sync();
    // The outer window thread read them all once it logged the last.
    keyChangeSeen(plat::VK_LBUTTON, false, false, globalEngine);
    // The run's passes take them: two that start after that.
    int seen = passes;
    waitUntil([&] { return passes >= seen + 2; });
    userDone = true;
  });
  dispatchOnOwner(RY_EVENT_RIGHT_DOWN);
  user.join();
  EXPECT_FALSE(modal.timedOut);
  frames(5);
  EXPECT_EQ(ownerPresses, 0);
  EXPECT_EQ(otherPresses, 0);
  delete onOther;
  delete other;
}

}  // namespace
