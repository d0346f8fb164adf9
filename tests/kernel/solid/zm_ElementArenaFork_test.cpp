// fork() while another thread builds solids: the child gets a copy of the
// element range's and the side tables' locks as the forking moment left
// them, and must still be able to build.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_Solid.h"
#include "support/hang_guard.h"

namespace {

constexpr int kHangProcessorS = 10;
constexpr unsigned kBlockedS = 120;

bool buildTriangle(zm_Solid& solid) {
  const zm_Vector corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const int corner[3] = {0, 1, 2};
  return solid.buildFromArrays(1, 3, corner, 3, corners, 0);
}

// Takes each lock as a build does: a block of the range, values in the side
// tables, and a link to a stray element (outside the range). Once the values
// exist it allocates nothing, so the only locks a fork can catch held are
// these (the sanitizers' heap is not safe across fork).
bool touchEveryLock(zm_Solid& solid, zm_Half& stray, int round) {
  void* block = zm_ElementArena::allocate(64);
  zm_ElementArena::release(block, 64);
  zm_Vertex* vertex = solid.nextVertex(nullptr);
  zm_Loop* loop = solid.nextLoop(nullptr);
  zm_Half* half = solid.nextHalf(nullptr);
  vertex->setDrawSize(2.0 + round % 2);
  loop->setTag(5 + round % 2);
  zm_Half* next = half->setNH(&stray);
  const bool linked = half->getNH() == &stray;
  half->setNH(next);
  return linked && vertex->getDrawSize() == 2.0 + round % 2 && loop->getTag() == 5 + round % 2;
}

TEST(ElementRangeFork, ChildrenForkedDuringBuildsCanBuild) {
  std::atomic<bool> stop{false};
  std::atomic<bool> started{false};
  std::thread builder([&stop, &started] {
    zm_Half stray(1);
    zm_Solid solid;
    bool sound = buildTriangle(solid) && touchEveryLock(solid, stray, 0);
    started.store(true);
    for (int round = 1; sound && !stop.load(); ++round) {
      sound = touchEveryLock(solid, stray, round);
    }
  });
  while (!started.load()) {
    std::this_thread::yield();
  }
  constexpr int kForks = 100;
  int forks = 0;
  int hung = 0;
  int failed = 0;
  for (; forks < kForks && hung == 0; ++forks) {
    const pid_t child = fork();
    if (child == 0) {
      // A child that spins ends by its processor time. One blocked on a
      // lock spends none, so only the wall clock ends it: two minutes for
      // work of a few milliseconds of processor time, a bound no busy
      // machine stretches it to but a real hang reaches.
      testsupport::limitProcessorSeconds(kHangProcessorS);
      alarm(kBlockedS);
      zm_Half stray(2);
      zm_Solid solid;
      _exit(buildTriangle(solid) && touchEveryLock(solid, stray, 1) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGXCPU)) {
      ++hung;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failed;
    }
  }
  stop.store(true);
  builder.join();
  EXPECT_EQ(hung, 0) << "after " << forks << " forks";
  EXPECT_EQ(failed, 0);
}

}  // namespace
