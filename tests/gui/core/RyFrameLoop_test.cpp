// The frame steps: leaving on the stop flag and when the window thread has
// finished, dispatching and freeing in a pass, the dirty-rectangle flush,
// the bounded wait for a window thread to end, and leaving when a connection
// to the server is cut under the running loop.
#include "gui/core/RyFrameLoop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine_support.h"
#include "gui/core/RyEventConnector.h"
#include "platform/window.h"
#include "platform/time.h"
#include "support/proxied_child.h"

using namespace testsupport;

namespace {

class FrameLoop : public ::testing::Test {
 protected:
  void TearDown() override { freeDeletedObjects(); }
};

TEST_F(FrameLoop, APassDispatchesFlushesAndFreesUntilTheEngineStops) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(0, 0, 40, 30, false, engine);
  int calls = 0;
  auto* connector = new RyEventConnector(top);
  connector->connect(RY_EVENT_CLOSE, [&](RyEventState) {
    ++calls;
    delete new RyUserState;  // freed at the end of this pass
    top->invalidateRect(1, 2, 3, 4);
  });
  postStageCloseEvent(top);
  EXPECT_TRUE(runFrameSteps(engine));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(deferredFreeList.empty());
  EXPECT_TRUE(locked([&] { return top->dirtyRectIsEmpty(); }));
  engine->requestStop();
  EXPECT_FALSE(runFrameSteps(engine)) << "the stop flag ends the loop";
  EXPECT_TRUE(waitForWindowThread(engine, 3000));
  engine->stopRequested = false;
  EXPECT_FALSE(runFrameSteps(engine)) << "so does a finished window thread";
  EXPECT_FALSE(runFrameSteps(nullptr));
  delete connector;
  delete top;
  delete engine;
}

TEST_F(FrameLoop, WaitingForARunningWindowThreadIsBounded) {
  auto* engine = new RyEngine;
  ASSERT_TRUE(waitUntil([&] { return engine->windowThreadId != 0; }));
  EXPECT_FALSE(waitForWindowThread(engine, 20));
  EXPECT_TRUE(waitForWindowThread(nullptr, 20));
  delete engine;
}

// Requests a stop of its engine when it is flushed.
class StoppingStage : public RyStageBase {
 public:
  void flushDirtyRect() override {
    ++flushes;
    if (stops) engine->requestStop();
  }
  bool stops = false;
  int flushes = 0;
};

TEST_F(FrameLoop, EmptyRectanglesAreResetUnflushedAndAStopKeepsTheRest) {
  auto* engine = new RyEngine;
  auto* first = openTop<StoppingStage>(0, 0, 40, 30, false, engine);
  auto* second = openTop<StoppingStage>(0, 0, 40, 30, false, engine);
  for (RyStageBase* s : {first, second})
    ASSERT_TRUE(waitUntil([&] { return locked([&] { return !s->dirtyRectIsEmpty(); }); }))
        << "a new window is dirty whole";
  engine->flushDirtyRects();
  ASSERT_EQ(first->flushes, 1);
  locked([&] {
    first->addDirtyRect(5, 5, 5, 9);  // empty, but not in the reset form
    second->addDirtyRect(1, 1, 2, 2);
    return 0;
  });
  engine->flushDirtyRects();
  EXPECT_EQ(first->flushes, 1);
  EXPECT_EQ(first->dirtyLeft, 40);
  EXPECT_EQ(first->dirtyRight, 0);
  EXPECT_EQ(second->flushes, 2);
  first->stops = true;
  locked([&] {
    first->addDirtyRect(0, 0, 1, 1);
    second->addDirtyRect(1, 1, 2, 2);
    return 0;
  });
  engine->flushDirtyRects();
  EXPECT_EQ(second->flushes, 2);
  EXPECT_EQ(second->dirtyRight, 2) << "the stage after the stop keeps its rectangle";
  EXPECT_TRUE(waitUntil([&] { return engine->finished.load(); }));
  delete second;
  delete first;
  delete engine;
}

TEST_F(FrameLoop, APassWithNoEventToDispatchStillFlushesTheDirtyRectangles) {
  auto* engine = new RyEngine;
  auto* stage = openTop<StoppingStage>(0, 0, 40, 30, false, engine);
  ASSERT_TRUE(waitUntil([&] { return locked([&] { return !stage->dirtyRectIsEmpty(); }); }))
      << "a new window is dirty whole";
  takeEvents(engine);
  EXPECT_TRUE(runFrameSteps(engine));
  EXPECT_EQ(stage->flushes, 1);
  EXPECT_TRUE(locked([&] { return stage->dirtyRectIsEmpty(); }));
  delete stage;
  delete engine;
}

const char kLoopEnded[] = "the frame loop ended\n";

// The child: the frame loop over a shown stage, as a program runs it, asking
// where the pointer is on every pass (the answers the proxy counts keep
// coming on this thread's connection until it is cut).
TEST(FrameLoopChild, RunsUntilTheLoopEnds) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  auto* engine = new RyEngine;
  openTop(0, 0, 40, 30, true, engine);
  while (runFrameSteps(engine)) {
    plat::cursorPos();
    plat::sleepMs(1);
  }
  (void)!write(STDOUT_FILENO, kLoopEnded, sizeof kLoopEnded - 1);
  waitForWindowThread(engine, 3000);
}

class FrameLoopOnACutConnection : public ::testing::TestWithParam<size_t> {};

TEST_P(FrameLoopOnACutConnection, TheLoopEndsWithOneLine) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ChildRun run = runBehindProxy("FrameLoopChild.RunsUntilTheLoopEnds", {GetParam()});
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_NE(run.out.find(kLoopEnded), std::string::npos);
  EXPECT_EQ(run.err, "quintel: the connection to the X server was lost\n");
}

// Cut in the middle of the running loop's stream, at two points.
INSTANTIATE_TEST_SUITE_P(AnswersPassed, FrameLoopOnACutConnection,
                         ::testing::Values(size_t(30000), size_t(100000)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "At" + std::to_string(info.param);
                         });

}  // namespace
