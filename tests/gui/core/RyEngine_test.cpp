// Engines of their own: starting, stopping, the key-state buffer, the main
// stage, destruction with windows open and a second engine beside the first.
#include "gui/core/RyEngine.h"

#include "engine_support.h"
#include "platform/time.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

class Engines : public ::testing::Test {
 protected:
  void TearDown() override { freeDeletedObjects(); }
  Server server;
};

TEST_F(Engines, AnEngineStartsItsWindowThreadAndStops) {
  auto* engine = new RyEngine;
  ASSERT_TRUE(waitUntil([&] { return engine->windowThreadId != 0; }));
  EXPECT_TRUE(engine->imeFontFace() == "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(engine->imeFontHeight(), 13);
  EXPECT_EQ(engine->currentInput().screenX, -1.0);
  engine->requestStop();
  engine->requestStop();  // the second is ignored
  EXPECT_TRUE(waitUntil([&] { return engine->finished.load(); }));
  delete engine;
}

TEST_F(Engines, AStopRequestedBeforeTheQueueExistsIsNotLost) {
  for (int i = 0; i < 20; ++i) {
    auto* engine = new RyEngine;
    engine->requestStop();  // most likely before the window thread has its queue
    EXPECT_TRUE(waitUntil([&] { return engine->finished.load(); })) << "engine " << i;
    delete engine;
  }
}

TEST_F(Engines, OpeningOnAStoppingEngineDoesNothing) {
  auto* engine = new RyEngine;
  engine->requestStop();
  auto* stage = new RyStageBase;
  EXPECT_EQ(RyEngine::openStage(engine, stage), 0);
  EXPECT_TRUE(locked([&] { return RyEngineTestAccess::createQueue(engine).empty(); }));
  EXPECT_FALSE(stage->created);
  EXPECT_EQ(RyEngine::closeStage(stage, engine), 0);
  delete engine;
  delete stage;
}

TEST_F(Engines, TheIdleWindowThreadKeepsCopyingTheKeyboardState) {
  auto* engine = new RyEngine;
  auto counter = [&] {
    RyLockGuard hold(globalLock);
    return engine->systemState().keyState(256);
  };
  bool wrapped = false;
  uint8_t last = counter();
  waitUntil([&] {
    uint8_t now = counter();
    wrapped = wrapped || now < last;
    last = now;
    return wrapped;
  }, 5000);
  EXPECT_TRUE(wrapped) << "the idle counter wraps from 255 to 0";
  delete engine;
}

TEST_F(Engines, TheFirstWindowIsTheMainStageUntilItCloses) {
  auto* engine = new RyEngine;
  RyStageBase* first = openTop(0, 0, 20, 20, false, engine);
  RyStageBase* second = openTop(0, 0, 20, 20, false, engine);
  EXPECT_EQ(engine->mainStage.load(), first);
  EXPECT_EQ(locked([&] { return RyEngineTestAccess::liveStages(engine).size(); }), 2u);
  EXPECT_EQ(locked([&] { return RyEngineTestAccess::windowMap(engine).at(first->window); }), first);
  delete first;
  EXPECT_EQ(engine->mainStage.load(), nullptr);
  EXPECT_EQ(locked([&] { return RyEngineTestAccess::liveStages(engine).size(); }), 1u);
  RyStageBase* third = openTop(0, 0, 20, 20, false, engine);
  EXPECT_EQ(engine->mainStage.load(), third);
  delete third;
  delete second;
  delete engine;
}

TEST_F(Engines, DeletingAnEngineClosesItsWindowsChildrenFirst) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(0, 0, 100, 100, true, engine);
  auto* child = new RyStageBase;
  auto* grandchild = new RyStageBase;
  top->addChild(child, true);
  child->addChild(grandchild, true);
  std::vector<unsigned long> xids{Server::xid(top), Server::xid(child), Server::xid(grandchild)};
  delete engine;  // must not wait forever on a window that went with its parent
  for (unsigned long xid : xids) EXPECT_FALSE(server.exists(xid));
  EXPECT_FALSE(top->created);
  EXPECT_FALSE(grandchild->created);
  // The stages outlive their engine: deleting them touches no window.
  delete grandchild;
  delete child;
  delete top;
}

// A stage closed before its engine is deleted keeps no way to the engine:
// deleting it afterwards must not read the engine's memory.
TEST_F(Engines, StagesClosedBeforeTheEngineWentOutliveIt) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(0, 0, 60, 60, false, engine);
  auto* closed = new RyStageBase;
  ASSERT_EQ(top->addChild(closed, false), 1);
  ASSERT_EQ(top->removeChild(closed), 1);
  auto* refused = new RyStageBase;
  refused->w = 0;  // never gets a window
  ASSERT_EQ(top->addChild(refused, false), 1);
  EXPECT_FALSE(refused->created);
  delete engine;
  EXPECT_EQ(closed->engine, nullptr);
  EXPECT_EQ(refused->engine, nullptr);
  delete refused;
  delete closed;
  delete top;
}

TEST_F(Engines, StoppingWithWindowsOpenEndsTheThreadAndItsWindows) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(0, 0, 100, 100, true, engine);
  unsigned long xid = Server::xid(top);
  engine->requestStop();
  ASSERT_TRUE(waitUntil([&] { return engine->finished.load(); }));
  EXPECT_FALSE(server.exists(xid)) << "the windows end with their thread";
  EXPECT_EQ(top->setGeometry(5, 5, 10, 10), 1) << "returns instead of waiting";
  top->setEnabled(false);  // returns instead of waiting
  EXPECT_TRUE(top->enabled);
  EXPECT_EQ(RyEngine::closeStage(top, engine), 0);
  delete top;  // no window operation once the thread has finished
  delete engine;
}

// Its window could not be closed while the engine stopped; the engine then
// went: the stage still answers, touching neither.
TEST_F(Engines, AStageLeftOpenOutlivesItsDeletedEngine) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(0, 0, 40, 40, true, engine);
  engine->requestStop();
  delete engine;
  ASSERT_EQ(top->engine, nullptr);
  top->setCursor(plat::CursorKind::SizeNS);
  EXPECT_EQ(top->cursor.load(), plat::CursorKind::SizeNS);
  top->setEnabled(false);
  top->setFocus();
  EXPECT_EQ(top->setGeometry(1, 1, 20, 20), 1);
  EXPECT_EQ(top->hide(), 1);
  auto* child = new RyStageBase;
  EXPECT_EQ(top->addChild(child, false), 0);
  delete child;
  delete top;
}

TEST_F(Engines, ASecondEngineRunsBesideTheFirst) {
  RyStageBase* owner = openTop(0, 0, 200, 200, true);  // on the application engine
  auto* modal = new RyEngine;
  RyStageBase* dialog = openTop(50, 50, 80, 60, true, modal);
  dialog->parent = owner;
  ASSERT_TRUE(dialog->created);
  EXPECT_NE(modal->windowThreadId.load(), globalEngine->windowThreadId.load());
  owner->setEnabled(false);
  EXPECT_EQ(dialog->moveTo(60, 60), 1);
  takeEvents(globalEngine);
  EXPECT_EQ(kindsOf(takeEvents(modal)), (std::vector<int>{RY_EVENT_MOVED}));
  server.sync();
  EXPECT_TRUE(server.mapped(dialog));
  delete dialog;
  delete modal;
  owner->setEnabled(true);
  EXPECT_TRUE(plat::windowEnabled(owner->window));
  EXPECT_TRUE(owner->created) << "the application engine goes on";
  delete owner;
}

TEST_F(Engines, AQuitDropsTheQueuedEvents) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(0, 0, 50, 50, false, engine);
  top->moveTo(3, 3);
  EXPECT_FALSE(locked([&] { return RyEngineTestAccess::eventQueue(engine).empty(); }));
  engine->requestStop();
  ASSERT_TRUE(waitUntil([&] { return engine->finished.load(); }));
  EXPECT_TRUE(locked([&] { return RyEngineTestAccess::eventQueue(engine).empty(); }));
  delete top;
  delete engine;
}

}  // namespace

namespace {

TEST(GlobalLock, HeldByCallerOnlyForItsOwner) {
  EXPECT_FALSE(globalLockHeldByCaller());
  lockGlobal();
  lockGlobal();
  EXPECT_TRUE(globalLockHeldByCaller());
  bool elsewhere = true;
  std::thread other([&] { elsewhere = globalLockHeldByCaller(); });
  other.join();
  EXPECT_FALSE(elsewhere);
  unlockGlobal();
  EXPECT_TRUE(globalLockHeldByCaller()) << "still held once";
  unlockGlobal();
  EXPECT_FALSE(globalLockHeldByCaller());
}

// A wait for the window thread lets go of every hold and takes them back: in
// between another thread has the lock, and after it the caller holds it as
// often as before.
TEST(GlobalLock, ReleasedWhollyTheOthersGetItAndTheHoldsComeBack) {
  EXPECT_EQ(releaseGlobalLockWholly(), 0) << "not held";
  for (int i = 0; i < 3; ++i) lockGlobal();
  std::atomic<bool> otherHeld{false};
  std::thread other([&] {
    lockGlobal();
    otherHeld = true;
    EXPECT_TRUE(globalLockHeldByCaller());
    unlockGlobal();
  });
  plat::sleepMs(20);
  EXPECT_FALSE(otherHeld) << "the other thread took a held lock";
  int held = releaseGlobalLockWholly();
  EXPECT_EQ(held, 3);
  EXPECT_FALSE(globalLockHeldByCaller());
  other.join();
  EXPECT_TRUE(otherHeld);
  retakeGlobalLock(held);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(globalLockHeldByCaller()) << "hold " << i;
    unlockGlobal();
  }
  EXPECT_FALSE(globalLockHeldByCaller());
}

}  // namespace

namespace {

// Without a display the window thread ends at once: opening a stage must end
// too instead of waiting for a window that will never come.
TEST(EngineWithoutDisplay, OpeningEndsWhenTheWindowThreadEnds) {
  // The application engine is made while the display is there: the tests
  // after this one in the same process need it running.
  delete new RyStageBase;
  ASSERT_TRUE(waitUntil([] { return globalEngine->windowThreadId != 0; })) << "connected";
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  auto* engine = new RyEngine;
  auto* stage = new RyStageBase;
  EXPECT_EQ(RyEngine::openStage(engine, stage), 0);  // at once, or when the thread ends
  EXPECT_FALSE(stage->created);
  bool ended = waitUntil([&] { return engine->finished.load(); });
  setenv("DISPLAY", display.c_str(), 1);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(globalEngine->finished);
  EXPECT_TRUE(locked([&] { return RyEngineTestAccess::createQueue(engine).empty(); }));
  delete stage;
  delete engine;
  freeDeletedObjects();
}

}  // namespace
