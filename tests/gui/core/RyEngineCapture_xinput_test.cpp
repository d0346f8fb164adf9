// The capture that the input poll sets on a press ends with the button, not
// at the application thread's next poll: a busy application thread keeps
// no click of the display.
#include "pointer_support.h"

#include <X11/extensions/XTest.h>

#include <functional>

#include "platform/keyboard.h"
#include "support/foreign_window.h"

using namespace testsupport;

namespace {

// Where no test of the other executables puts a window.
constexpr int kTopX = 800, kTopY = 400;

class EngineCapture : public PointerTest {
 protected:
  void TearDown() override {
    releaseLeftButton();
    freeDeletedObjects();
  }
  void button(bool down) {
    XTestFakeButtonEvent(server.dpy(), 1, down, CurrentTime);
    server.sync();
  }
  bool leftShows(RyEngine* engine, bool down) {
    return keyChangeSeen(plat::VK_LBUTTON, down, false, engine);
  }
  // Makes calls while this client holds the server, with the waits for a
  // window thread cut to 200 ms: together they must return, not hang on the
  // held server. The server is let go and the waits set back after.
  void whileTheServerIsGrabbed(const char* what, const std::function<void()>& calls) {
    RyEngine::windowThreadWaitMs = 200;
    int before = plat::testing::setRequestWaitMs(200);
    XGrabServer(server.dpy());
    server.sync();
    mustFinishWithin(kCallReturnsWithinMs, what, calls);
    XUngrabServer(server.dpy());
    server.sync();
    RyEngine::windowThreadWaitMs = kTestWindowThreadWaitMs;
    plat::testing::setRequestWaitMs(before);
  }
};

TEST_F(EngineCapture, AClickAfterTheReleaseGoesWhereItIsMadeWhileTheApplicationIsBusy) {
  RyStageBase* top = openTop(kTopX, kTopY, 100, 80, true);
  ForeignWindow other(server.dpy(), 20, 20);
  pointerTo(kTopX + 30, kTopY + 30);
  button(true);
  ASSERT_TRUE(leftShows(globalEngine, true));
  globalEngine->pollInput();  // the pointer arrives
  globalEngine->pollInput();  // and presses there
  ASSERT_EQ(globalEngine->currentInput().heldButton, 1);
  EXPECT_EQ(plat::capturedWindow(globalEngine->windowThreadId), top->window.load());
  pointerTo(40, 40);
  button(false);
  ASSERT_TRUE(leftShows(globalEngine, false)) << "the release outside still reaches the engine";
  EXPECT_EQ(plat::capturedWindow(globalEngine->windowThreadId), 0u);
  // The application thread has not polled since: it is busy.
  button(true);
  button(false);
  EXPECT_TRUE(other.pressed()) << "the click belongs to the window it was made on";
  globalEngine->pollInput();
  EXPECT_EQ(globalEngine->currentInput().screenX, 40)
      << "first dragged to where the button came up";
  globalEngine->pollInput();
  EXPECT_EQ(globalEngine->currentInput().heldButton, 0);
  takeEvents(globalEngine);
  delete top;
}

// The window thread blocked by a server that answers nobody else (another
// client grabbed it): every call that waits for it fails in time, and the
// engine works again once the server does.
TEST_F(EngineCapture, CallsFailInTimeWhileTheWindowThreadIsBlocked) {
  auto* engine = new RyEngine;
  RyStageBase* top = openTop(kTopX, kTopY, 60, 50, false, engine);
  auto* child = newStage(5, 5, 20, 20);
  ASSERT_EQ(top->addChild(child, false), 1);
  auto* late = newStage(0, 0, 30, 30);
  whileTheServerIsGrabbed("calls to a blocked window thread", [&] {
    top->show();  // the window thread blocks on the server here
    top->resize(70, 60);
    child->setEnabled(false);
    late->openTopLevel(false, nullptr, engine);
    EXPECT_FALSE(late->created);
    EXPECT_TRUE(locked([&] { return RyEngineTestAccess::createQueue(engine).empty(); }))
        << "nothing keeps it";
    delete child;
  });
  ASSERT_TRUE(waitUntil([&] { return server.mapped(top); })) << "the window thread goes on";
  EXPECT_FALSE(late->created) << "the stage given up on gets no window later";
  late->openTopLevel(false, nullptr, engine);
  EXPECT_TRUE(late->created) << "the engine works again";
  delete late;
  delete top;
  delete engine;
}

// A window thread waits for the server for a focus change and for the first
// cursor its connection makes; with the server grabbed by another client it
// waits there without globalLock, or every call that takes the lock would
// wait for the grab to end.
TEST_F(EngineCapture, AWindowThreadWaitingOnTheServerHoldsNoLock) {
  auto* engine = new RyEngine;  // its connection has made no cursor yet
  RyStageBase* top = openTop(kTopX, kTopY, 60, 50, false, engine);
  RyStageBase* focused = openTop(kTopX, kTopY + 60, 60, 50, false);
  auto* late = newStage(0, 0, 30, 30);
  whileTheServerIsGrabbed("calls while window threads wait for a cursor and a focus change", [&] {
    top->setCursor(plat::CursorKind::SizeNESW);
    focused->setFocus();
    late->openTopLevel(false, nullptr, engine);
    EXPECT_FALSE(late->created);
    top->show();  // given up on: the window thread waits for its cursor
    top->resize(70, 60);
    focused->resize(70, 60);
    EXPECT_TRUE(locked([&] { return RyEngineTestAccess::createQueue(engine).empty(); }));
  });
  EXPECT_TRUE(waitUntil([&] { return server.mapped(top); }))
      << "a show given up on is still done: the stage counts as shown";
  late->openTopLevel(false, nullptr, engine);
  EXPECT_TRUE(late->created) << "the engine works again";
  delete late;
  delete focused;
  delete top;
  delete engine;
}

}  // namespace
