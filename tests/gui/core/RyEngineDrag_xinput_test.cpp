// A drag's path is the motions the window thread logged: every step is
// taken once, in order, however the polls fall between the pointer's moves
// and the logging of them.
#include "pointer_support.h"

#include <X11/extensions/XTest.h>

#include "platform/keyboard.h"

using namespace testsupport;

namespace {

// Where no test of the other executables puts a window.
constexpr int kTopX = 800, kTopY = 400;

class DragPath : public PointerTest {
 protected:
  void TearDown() override {
    releaseLeftButton();
    keyChangeSeen(plat::VK_LBUTTON, false);
    frame();
    globalEngine->dropWaitingInput();
    // The next test's first click starts a sequence of its own.
    locked([] { globalEngine->restartSnapshotsAfterPause(); });
    freeDeletedObjects();
  }
  // Steps 2 and 3 of the frame loop: the client x of each move event queued.
  std::vector<int> frame() {
    globalEngine->pollInput();
    globalEngine->makeEvents();
    std::vector<int> moves;
    for (const RyEventState& e : takeEvents(globalEngine))
      if (e.kind == RY_EVENT_MOUSE_MOVE) moves.push_back(int(e.clientX));
    return moves;
  }
  static size_t motionsLogged() {
    return locked([] {
      size_t n = 0;
      for (const RyInputChange& in : RyEngineTestAccess::inputLog(globalEngine))
        n += in.change.motion;
      return n;
    });
  }
};

// The window thread logs nothing while the application thread holds
// globalLock: the polls made meanwhile find the pointer ahead of the log, as
// fast passes do while the window thread has yet to read the last moves.
TEST_F(DragPath, EveryLoggedStepIsTakenOnceInOrderWhenThePointerRunsAheadOfTheLog) {
  RyStageBase* top = openTop(kTopX, kTopY, 300, 100, true);
  pointerTo(kTopX + 10, kTopY + 50);
  frame();
  leftButton(true);
  frame();
  ASSERT_EQ(locked([] { return globalEngine->currentInput().heldButton; }), 1);
  std::vector<int> moves;
  {
    RyLockGuard hold(globalLock);
    for (int step = 1; step <= 3; ++step) {
      // Not pointerTo: it would wait for the window thread to log the move.
      XTestFakeMotionEvent(server.dpy(), -1, kTopX + 10 + 60 * step, kTopY + 50, CurrentTime);
      server.sync();
      for (int x : frame()) moves.push_back(x);
    }
  }
  ASSERT_TRUE(waitUntil([] { return motionsLogged() == 3; })) << "the window thread logs the moves";
  while (motionsLogged() > 0)
    for (int x : frame()) moves.push_back(x);
  for (int x : frame()) moves.push_back(x);
  EXPECT_EQ(moves, (std::vector<int>{70, 130, 190}));
  leftButton(false);
  frame();
  delete top;
}

}  // namespace
