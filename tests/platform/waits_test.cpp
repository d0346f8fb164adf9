// Calls that wait for another thread: bounded, handed over instead of
// waited for when the caller may not wait, and answered when the owning
// thread ended without detaching. Windows destroyed by another client, and
// a loop that takes messages without waiting never misses input.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/queue.h"
#include "platform/time.h"
#include "platform/window.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

class Waits : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    clearRecorded();
  }
  void TearDown() override {
    plat::setBlockingCallCheck(nullptr);
    plat::testing::setRequestWaitMs(5000);
  }
};

bool mustNotBlock() { return true; }

// Calls made with what the owner needs held (a lock of the caller's) return
// at once; the owner carries them out when it gets to them.
TEST_F(Waits, ACallerThatMayNotWaitHandsTheWorkOver) {
  WindowThread thread;
  plat::WindowId w = thread.create(windowSpec(30, 30, 20, 20));
  plat::setBlockingCallCheck(mustNotBlock);
  plat::testing::setRequestWaitMs(60000);  // a call that waits hangs
  bool ok = true;
  mustFinishWithin(kCallReturnsWithinMs, "calls that may not wait", [&] {
    EXPECT_EQ(plat::send(w, plat::MSG_USER + 3, 0, 0, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(plat::showWindow(w, true));
    EXPECT_FALSE(plat::moveResize(w, 40, 50, 25, 15));
  });
  plat::setBlockingCallCheck(nullptr);
  Server server;
  EXPECT_TRUE(waitUntil([&] { return server.mapped(w); }));
  int x = 0, y = 0, width = 0, height = 0;
  EXPECT_TRUE(waitUntil([&] {
    return server.geometry(w, x, y, width, height) && x == 40 && y == 50 && width == 25 &&
           height == 15;
  }));
  auto codes = recordedCodes(w);
  EXPECT_NE(std::find(codes.begin(), codes.end(), plat::MSG_USER + 3), codes.end());
}

// An owner that does not answer (here busy in a task) fails the call in a
// bounded time; the request is dropped, not run later.
TEST_F(Waits, AnOwnerThatDoesNotAnswerFailsTheCallInTime) {
  WindowThread thread;
  plat::WindowId w = thread.create(windowSpec(30, 30, 20, 20));
  std::atomic<bool> busy{false}, release{false};
  std::thread blocker([&] {
    thread.run([&] {
      busy = true;
      while (!release) plat::sleepMs(1);
    });
  });
  ASSERT_TRUE(waitUntil([&] { return busy.load(); }));
  plat::testing::setRequestWaitMs(200);
  bool ok = true;
  mustFinishWithin(kCallReturnsWithinMs, "send to a busy owner", [&] {
    plat::send(w, plat::MSG_USER + 4, 0, 0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(plat::moveResize(w, 1, 2, 30, 30));
  });
  release = true;
  blocker.join();
  ASSERT_TRUE(thread.run([] {}));
  auto codes = recordedCodes(w);
  EXPECT_EQ(std::find(codes.begin(), codes.end(), plat::MSG_USER + 4), codes.end());
  int x, y, width, height;
  ASSERT_TRUE(plat::windowGeometry(w, x, y, width, height));
  EXPECT_EQ(width, 20) << "the abandoned move was not made";
}

TEST_F(Waits, AThreadThatEndsWithoutDetachingIsUnregistered) {
  plat::QueueId queue = 0;
  plat::WindowId w = 0;
  std::thread owner([&] {
    queue = plat::attachQueue();
    w = plat::createWindow(windowSpec(0, 0, 10, 10), nullptr);
  });
  owner.join();
  ASSERT_NE(w, 0u);
  EXPECT_FALSE(plat::windowExists(w));
  EXPECT_FALSE(plat::post(queue, plat::MSG_USER));
  plat::testing::setRequestWaitMs(60000);  // a call that waits hangs
  bool ok = true;
  mustFinishWithin(kCallReturnsWithinMs, "send to an ended thread",
                   [&] { plat::send(w, plat::MSG_USER, 0, 0, &ok); });
  EXPECT_FALSE(ok);
}

TEST_F(Waits, AWindowDestroyedByAnotherClientIsGone) {
  WindowThread thread;
  plat::WindowId top = thread.create(windowSpec(30, 30, 40, 40));
  plat::WindowId child = thread.create(windowSpec(5, 5, 10, 10, top, true));
  Server server;
  XDestroyWindow(server.dpy(), plat::testing::xWindowOf(top));
  server.sync();
  ASSERT_TRUE(waitUntil([&] { return !plat::windowExists(top) && !plat::windowExists(child); }));
  for (plat::WindowId w : {top, child}) {
    auto log = recorded(w);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().msg.code, uint32_t(plat::MSG_DESTROY));
    EXPECT_EQ(log.back().msg.wparam, plat::kDestroyedByOthers);
  }
  EXPECT_FALSE(plat::showWindow(top, true));
  EXPECT_FALSE(plat::moveResize(child, 0, 0, 5, 5));
}

// A loop that takes without waiting and sleeps in waitForMessage is woken by
// a post at once, and by input on its connection.
TEST_F(Waits, WaitingForAMessageEndsWhenOneIsPosted) {
  std::atomic<plat::QueueId> queue{0};
  std::atomic<bool> got{false}, stop{false};
  std::thread loop([&] {
    queue = plat::attachQueue();
    plat::Message msg;
    while (!stop) {
      if (plat::take(msg)) {
        got = got || msg.code == plat::MSG_USER + 5;
        continue;
      }
      plat::waitForMessage(60000);  // only a wake-up ends this wait in time
    }
    plat::detachQueue();
  });
  ASSERT_TRUE(waitUntil([&] { return queue != 0; }));
  plat::sleepMs(20);  // the loop is asleep
  ASSERT_TRUE(plat::post(queue, plat::MSG_USER + 5));
  EXPECT_TRUE(waitUntil([&] { return got.load(); }, 2000));
  stop = true;
  plat::post(queue, plat::MSG_USER);
  loop.join();
}

}  // namespace
