#include "gui/core/RyThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/time.h"

namespace {

bool waitFor(const std::atomic<bool>& flag, unsigned ms = 5000) {
  for (unsigned i = 0; i < ms && !flag; ++i) plat::sleepMs(1);
  return flag;
}

// Records the hooks in order and the thread they ran on.
class Recorder : public RyThread {
 public:
  ~Recorder() override {
    if (!running) return;
    requestStop();
    waitFor(finished);
  }
  void onThreadStart() override { log(1); }
  void step() override { ++steps; }
  void onThreadEnd() override {
    log(3);
    finishedAtEnd = finished.load();
  }
  void log(int hook) {
    std::lock_guard<std::mutex> g(m);
    order.push_back(hook);
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex m;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::atomic<int> steps{0};
  std::atomic<bool> finishedAtEnd{true};
};

// A thread whose run ends at once, to race start() against the thread's end.
class Instant : public RyThread {
 public:
  ~Instant() override {
    if (running) waitFor(finished);
  }
  void run() override { ++runs; }
  std::atomic<int> runs{0};
};

}  // namespace

TEST(RyThread, NewObjectHasAllFlagsClear) {
  Recorder t;
  EXPECT_FALSE(t.running);
  EXPECT_FALSE(t.finished);
  EXPECT_FALSE(t.stopRequested);
}

TEST(RyThread, StartStepsUntilStopThenEnds) {
  Recorder t;
  t.requestStop();  // before start: ignored
  EXPECT_FALSE(t.stopRequested);
  t.start();
  EXPECT_TRUE(t.running);
  t.start();  // already running: no second thread
  for (int i = 0; i < 5000 && t.steps < 3; ++i) plat::sleepMs(1);
  EXPECT_GE(t.steps, 3);
  EXPECT_FALSE(t.finished);
  t.requestStop();
  ASSERT_TRUE(waitFor(t.finished));
  EXPECT_TRUE(t.stopRequested);
  std::lock_guard<std::mutex> g(t.m);
  EXPECT_EQ(t.order, (std::vector<int>{1, 3}));
  ASSERT_EQ(t.threads.size(), 2u);
  EXPECT_EQ(t.threads[0], t.threads[1]);
  EXPECT_NE(t.threads[0], std::this_thread::get_id());
  EXPECT_FALSE(t.finishedAtEnd);  // finished is set only after onThreadEnd
}

TEST(RyThread, RestartsAfterEnding) {
  Recorder t;
  t.start();
  t.requestStop();
  ASSERT_TRUE(waitFor(t.finished));
  for (int i = 0; i < 1000 && t.running; ++i) plat::sleepMs(1);
  EXPECT_FALSE(t.running);
  t.start();
  EXPECT_FALSE(t.finished);
  EXPECT_FALSE(t.stopRequested);
  t.requestStop();
  ASSERT_TRUE(waitFor(t.finished));
  std::lock_guard<std::mutex> g(t.m);
  EXPECT_EQ(t.order, (std::vector<int>{1, 3, 1, 3}));
}

TEST(RyThread, RunThatEndsAtOnceLeavesAConsistentState) {
  for (int round = 0; round < 200; ++round) {
    Instant t;
    t.start();
    ASSERT_TRUE(waitFor(t.finished));
    // running is cleared with the thread's last write; start() published it first.
    for (int i = 0; i < 1000 && t.running; ++i) plat::sleepMs(1);
    ASSERT_FALSE(t.running) << round;
    t.start();  // a new thread, not a stale thread object
    ASSERT_TRUE(waitFor(t.finished));
    for (int i = 0; i < 1000 && t.running; ++i) plat::sleepMs(1);
    ASSERT_EQ(t.runs, 2) << round;
  }
}

TEST(RyThread, DestructorJoinsAThreadStillRunning) {
  // A subclass must stop its thread in its own destructor (the thread calls its
  // overrides); the base class alone may rely on the base destructor.
  auto p = std::make_unique<RyThread>();
  p->start();
  plat::sleepMs(5);
  EXPECT_TRUE(p->running);
  p.reset();  // the base destructor stops and joins: no leaked thread, no use after free
}

TEST(GlobalLock, IsRecursiveAndFreeOnlyAfterTheLastRelease) {
  lockGlobal();
  lockGlobal();
  lockGlobal();
  std::atomic<bool> taken{false};
  std::thread other([&] {
    lockGlobal();
    taken = true;
    unlockGlobal();
  });
  unlockGlobal();
  unlockGlobal();
  plat::sleepMs(20);
  EXPECT_FALSE(taken);
  unlockGlobal();
  other.join();
  EXPECT_TRUE(taken);
  RyLockGuard direct(globalLock);  // the same lock, taken directly
}
