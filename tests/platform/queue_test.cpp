#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/queue.h"
#include "platform/time.h"
#include "platform/window.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

// A queue of this test's own thread, detached at the end.
struct OwnQueue {
  OwnQueue() : id(plat::attachQueue()) {}
  ~OwnQueue() { plat::detachQueue(); }
  plat::QueueId id;
};

TEST(Queue, AttachingTwiceGivesTheSameQueueAndIdsAreNotReused) {
  plat::QueueId first;
  {
    OwnQueue q;
    ASSERT_NE(q.id, 0u);
    EXPECT_EQ(plat::attachQueue(), q.id);
    EXPECT_EQ(plat::currentQueue(), q.id);
    first = q.id;
  }
  EXPECT_EQ(plat::currentQueue(), 0u);
  OwnQueue again;
  EXPECT_NE(again.id, first);
  EXPECT_FALSE(plat::post(first, plat::MSG_USER)) << "a detached queue takes no posts";
}

TEST(Queue, PostsToUnknownQueuesFail) {
  EXPECT_FALSE(plat::post(0, plat::MSG_USER));
  EXPECT_FALSE(plat::post(987654321, plat::MSG_USER));
}

TEST(Queue, ThreadMessagesComeInOrderAndPeekLeavesThem) {
  OwnQueue q;
  EXPECT_FALSE(plat::peek(nullptr));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(plat::post(q.id, plat::MSG_USER + i, i, -i));
  plat::Message m;
  ASSERT_TRUE(plat::peek(&m));
  EXPECT_EQ(m.code, uint32_t(plat::MSG_USER));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(plat::get(m));
    EXPECT_EQ(m.window, 0u);
    EXPECT_EQ(m.code, uint32_t(plat::MSG_USER + i));
    EXPECT_EQ(m.wparam, i);
    EXPECT_EQ(m.lparam, -i);
  }
  EXPECT_FALSE(plat::peek(nullptr));
}

TEST(Queue, GetWithoutAQueueFails) {
  plat::Message m;
  EXPECT_FALSE(plat::get(m));
  EXPECT_FALSE(plat::peek(&m));
}

TEST(Queue, PaintComesAfterEveryOtherMessage) {
  registerTestClasses();
  OwnQueue q;
  plat::WindowId w = plat::createWindow(windowSpec(0, 0, 40, 40), nullptr);
  plat::showWindow(w, true);
  plat::Message m;
  // Drain what the mapping brought (the exposure, and whatever else the
  // server sends) so that the test starts clean.
  ASSERT_TRUE(waitUntil([&] { return plat::peek(&m) && plat::get(m) && m.code == plat::MSG_PAINT; }));
  while (plat::peek(nullptr)) plat::get(m);
  plat::invalidate(w, plat::Rect{1, 2, 5, 6});
  plat::post(q.id, plat::MSG_USER);
  ASSERT_TRUE(plat::get(m));
  EXPECT_EQ(m.code, uint32_t(plat::MSG_USER));
  ASSERT_TRUE(plat::get(m));
  EXPECT_EQ(m.code, uint32_t(plat::MSG_PAINT));
  EXPECT_EQ((std::vector<int>{m.rect.left, m.rect.top, m.rect.right, m.rect.bottom}),
            (std::vector<int>{1, 2, 5, 6}));
  EXPECT_FALSE(plat::peek(nullptr)) << "taking the paint message validated the area";
  plat::invalidate(w, plat::Rect{-10, -10, 100, 100});
  ASSERT_TRUE(plat::get(m));
  EXPECT_EQ((std::vector<int>{m.rect.left, m.rect.top, m.rect.right, m.rect.bottom}),
            (std::vector<int>{0, 0, 40, 40}))
      << "clipped to the window";
}

TEST(Queue, HiddenWindowsAreNotPainted) {
  registerTestClasses();
  OwnQueue q;
  plat::WindowId w = plat::createWindow(windowSpec(0, 0, 40, 40), nullptr);
  plat::invalidate(w);
  EXPECT_FALSE(plat::peek(nullptr));
}

TEST(Queue, SendRunsTheProcedureOnTheOwningThread) {
  registerTestClasses();
  clearRecorded();
  WindowThread thread;
  plat::WindowId w = thread.create(windowSpec(0, 0, 10, 10));
  bool ok = false;
  plat::send(w, plat::MSG_USER + 7, 1, 2, &ok);
  EXPECT_TRUE(ok);
  auto log = recorded(w);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].msg.code, uint32_t(plat::MSG_USER + 7));
  EXPECT_NE(log[1].thread, std::this_thread::get_id());
}

TEST(Queue, SendFailsWhenTheOwnerDetachesWhileTheCallerWaits) {
  registerTestClasses();
  std::atomic<bool> attached{false}, release{false};
  plat::WindowId w = 0;
  std::thread owner([&] {
    plat::attachQueue();
    w = plat::createWindow(windowSpec(0, 0, 10, 10), nullptr);
    attached = true;
    while (!release) plat::sleepMs(1);  // never reads its queue
    plat::sleepMs(20);
    plat::detachQueue();
  });
  ASSERT_TRUE(waitUntil([&] { return attached.load(); }));
  release = true;
  bool ok = true;
  EXPECT_EQ(plat::send(w, plat::MSG_USER, 0, 0, &ok), 0);
  EXPECT_FALSE(ok);
  owner.join();
  EXPECT_FALSE(plat::windowExists(w)) << "a detached thread's windows are gone";
  plat::send(w, plat::MSG_USER, 0, 0, &ok);
  EXPECT_FALSE(ok);
}

// A window whose procedure, asked with kRelay, asks its partner window in
// turn and answers with the partner's answer plus one.
constexpr uint32_t kRelay = plat::MSG_USER + 9;
constexpr uint32_t kAnswer = plat::MSG_USER + 10;
std::atomic<plat::WindowId> relayPartner{0};

intptr_t relayProc(const plat::Message& msg) {
  if (msg.code == kRelay) {
    bool ok = false;
    intptr_t answer = plat::send(relayPartner, kAnswer, 0, 0, &ok);
    return ok ? answer + 1 : -1;
  }
  if (msg.code == kAnswer) return 41;
  return plat::defaultWindowProc(msg);
}

// A waits for B while B waits for A: A answers B's request while it waits.
TEST(Queue, AThreadThatWaitsAnswersTheThreadItWaitsFor) {
  plat::registerWindowClass("TEST_RELAY", relayProc, plat::Background{});
  WindowThread a, b;
  plat::WindowSpec s = windowSpec(0, 0, 10, 10);
  s.className = "TEST_RELAY";
  plat::WindowId wa = a.create(s);
  plat::WindowId wb = b.create(s);
  relayPartner = wa;  // B's procedure asks A's window
  intptr_t answer = 0;
  ASSERT_TRUE(a.run([&] { answer = plat::send(wb, kRelay); }));
  EXPECT_EQ(answer, 42);
}

TEST(Queue, TwoWindowThreadsSendingToEachOtherDoNotDeadlock) {
  registerTestClasses();
  WindowThread a, b;
  plat::WindowId wa = a.create(windowSpec(0, 0, 10, 10));
  plat::WindowId wb = b.create(windowSpec(0, 0, 10, 10));
  std::atomic<int> done{0};
  for (int i = 0; i < 20; ++i) {
    a.run([&] { plat::moveResize(wb, i, 0, 10, 10); ++done; });
    b.run([&] { plat::moveResize(wa, i, 0, 10, 10); ++done; });
  }
  EXPECT_EQ(done.load(), 40);
}

}  // namespace
