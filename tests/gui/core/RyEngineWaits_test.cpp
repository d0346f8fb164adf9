// What the application thread does when the window thread cannot answer:
// calls made while holding globalLock, a window thread whose connection is
// killed, a window destroyed by another client; and a window thread that
// keeps its idle step going through shows and hides. (A blocked window
// thread: RyEngineCapture_xinput_test.cpp.)
#include "gui/core/RyEngine.h"

#include "engine_support.h"
#include "platform/queue.h"
#include "platform/time.h"

using namespace testsupport;

namespace {

class EngineWaits : public ::testing::Test {
 protected:
  void TearDown() override {
    RyEngine::windowThreadWaitMs = kTestWindowThreadWaitMs;
    freeDeletedObjects();
  }
  Server server;
};

// The window thread takes globalLock to answer, so a caller that holds it
// gets no answer: every call returns at once, doing what it can, and the
// window thread carries out the rest once the lock is free.
TEST_F(EngineWaits, CallsMadeUnderTheLockReturnAndAreCarriedOutAfter) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(40, 40, 60, 50, false, engine);
  auto* child = newStage(5, 5, 20, 20);
  ASSERT_EQ(top->addChild(child, true), 1);
  auto* late = newStage(0, 0, 30, 30);
  unsigned long childXid = Server::xid(child);
  mustFinishWithin(kCallReturnsWithinMs, "calls under globalLock", [&] {
    RyLockGuard hold(globalLock);
    EXPECT_EQ(top->show(), 1);
    EXPECT_EQ(top->resize(80, 70), 1);
    top->setEnabled(false);
    EXPECT_FALSE(top->enabled) << "applied by the caller";
    late->openTopLevel(true, nullptr, engine);
    EXPECT_FALSE(late->created) << "no window can be made while the lock is held";
    delete child;
    EXPECT_TRUE(locked([&] { return RyEngineTestAccess::liveStages(engine).size() == 1; }));
  });
  EXPECT_TRUE(waitUntil([&] { return server.mapped(top); }));
  int x, y, w, h;
  EXPECT_TRUE(waitUntil([&] { return server.geometry(top, x, y, w, h) && w == 80 && h == 70; }));
  EXPECT_FALSE(plat::windowEnabled(top->window));
  EXPECT_TRUE(waitUntil([&] { return !server.exists(childXid); })) << "destroyed after all";
  late->openTopLevel(false, nullptr, engine);
  EXPECT_TRUE(late->created) << "once the lock is free";
  delete late;
  delete top;
  delete engine;
}

TEST_F(EngineWaits, AnEngineDeletedUnderTheLockStillEndsItsThread) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(40, 40, 60, 50, true, engine);
  unsigned long xid = Server::xid(top);
  mustFinishWithin(kCallReturnsWithinMs, "deleting an engine under globalLock", [&] {
    RyLockGuard hold(globalLock);
    delete engine;
    EXPECT_TRUE(globalLockHeldByCaller()) << "the lock is held again after";
  });
  EXPECT_TRUE(waitUntil([&] { return !server.exists(xid); }));
  delete top;
}

// Shows and hides are requests carried out inside the window thread's loop;
// one that uses up what the loop saw waiting must not leave the loop asleep
// until the next message: the idle step (the key-state copy) goes on.
TEST_F(EngineWaits, TheIdleStepGoesOnThroughShowsAndHides) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop<PaintedStage>(60, 60, 40, 30, false, engine);
  auto counter = [&] { return engine->systemState().keyState(256); };
  for (int i = 0; i < 100; ++i) {
    top->show();
    top->hide();
    uint8_t start = counter();
    // A loop left asleep stays so until the next message: the bound is only
    // a last resort, and the first stall ends the test.
    bool goesOn = waitUntil([&] { return uint8_t(counter() - start) >= 2; });
    EXPECT_TRUE(goesOn) << "stalled in round " << i;
    if (!goesOn) break;
  }
  delete top;
  delete engine;
}

TEST_F(EngineWaits, AStageWhoseWindowAnotherClientDestroysLearnsItIsGone) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(40, 40, 60, 50, true, engine);
  auto* child = newStage(5, 5, 20, 20);
  ASSERT_EQ(top->addChild(child, true), 1);
  XDestroyWindow(server.dpy(), Server::xid(top));
  server.sync();
  ASSERT_TRUE(waitUntil([&] { return !top->created && !child->created; }));
  EXPECT_EQ(top->window, 0u);
  EXPECT_EQ(child->window, 0u);
  EXPECT_TRUE(locked([&] {
    return RyEngineTestAccess::liveStages(engine).empty() &&
           RyEngineTestAccess::windowMap(engine).empty();
  }));
  EXPECT_EQ(engine->mainStage, nullptr);
  mustFinishWithin(kCallReturnsWithinMs, "calls on a stage whose window is gone", [&] {
    EXPECT_EQ(top->show(), 0);
    top->resize(10, 10);
    top->setEnabled(false);
    delete child;
    delete top;
  });
  RyStageBase* again = openTop(40, 40, 20, 20, false, engine);
  EXPECT_TRUE(again->created) << "the engine goes on";
  delete again;
  delete engine;
}

// As xkill does: the server ends the connection of the window thread. Its
// engine finishes as when its thread ends; the process goes on.
TEST_F(EngineWaits, AKilledConnectionEndsItsEngineAndNotTheProcess) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(40, 40, 60, 50, true, engine);
  XKillClient(server.dpy(), Server::xid(top));
  server.sync();
  EXPECT_TRUE(waitUntil([&] { return engine->finished.load(); }, 5000));
  EXPECT_TRUE(plat::displayLost());
  delete top;
  delete engine;
  auto* other = new RyEngine;
  RyStageBase* fresh = openTop(40, 40, 20, 20, false, other);
  EXPECT_TRUE(fresh->created) << "other connections are not affected";
  delete fresh;
  delete other;
}

}  // namespace
