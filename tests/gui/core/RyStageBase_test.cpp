// Stages on the application engine, checked with the X server.
#include "gui/core/RyStageBase.h"

#include "engine_support.h"
#include "gui/core/RyTheme.h"
#include "platform/time.h"
#include "support/own_display.h"

#include <thread>

using namespace testsupport;

namespace {

// Compares what a stage records about itself with what the X server reports about its window. The
// tests share globalEngine and its event queue, so those that check events drain the queue first.
// TearDown releases the deferred blocks after each test.
class Stages : public ::testing::Test {
 protected:
  void TearDown() override { freeDeletedObjects(); }
  Server server;
};

// Those that read pixels back, on a display of the test's own: the server
// reads back what is visible.
class StagePixels : public OnOwnDisplay, public Stages {};

TEST_F(Stages, ATopLevelStageOpensHiddenWithItsGeometry) {
  RyStageBase* top = openTop(30, 40, 200, 100, false);
  ASSERT_TRUE(top->created);
  EXPECT_EQ(top->engine, globalEngine);
  int x, y, w, h;
  ASSERT_TRUE(server.geometry(top, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{30, 40, 200, 100}));
  EXPECT_EQ(server.parentOf(top), server.root());
  EXPECT_FALSE(server.mapped(top));
  EXPECT_EQ(top->style & 0xFF000000u, 0xC6000000u) << "child bit kept, popup bits added";
  EXPECT_EQ(top->dirtyRight, 200) << "invalidated whole once created";
  EXPECT_TRUE(top->show());
  // Requests to an X server are buffered, so the server is synchronised before its view of the
  // window is read.
  server.sync();
  EXPECT_TRUE(server.mapped(top));
  EXPECT_TRUE(top->visible);
  EXPECT_TRUE(top->hide());
  EXPECT_TRUE(top->hide()) << "hiding a hidden stage";
  server.sync();
  EXPECT_FALSE(server.mapped(top));
  // Taken before the delete, because the stage can't be asked for its window afterwards.
  unsigned long xid = Server::xid(top);
  delete top;
  EXPECT_FALSE(server.exists(xid)) << "deleting closes the window";
}

// The engine's six window classes; shown plain stages paint nothing, so the
// server shows the class's background.
TEST_F(StagePixels, EveryWindowClassOfTheEngineOpens) {
  // The alpha byte is masked off to match a 24-bit pixel. It also keeps a real colour from
  // equalling 0xFFFFFFFF, which marks the classes without a background to check.
  uint32_t theme = getThemeColor("background") & 0xFFFFFF;
  struct Case {
    const char* name;
    uint32_t background;  // 0xFFFFFFFF: none
  } cases[] = {
      {"RY_OWNER", 0xFFFFFFFF}, {"RY_TOUMEI", 0xFFFFFFFF}, {"RY_BLACK", 0x000000},
      {"RY_WHITE", 0xFFFFFF},   {"RY_WINDOW", theme},      {"RY_GLWINDOW", theme},
  };
  int x = 900;
  for (const Case& c : cases) {
    auto* stage = new RyStageBase;
    RyStageBase::configureWindow(stage, RY_WS_CHILD, 0, RyString(""), RyString(c.name));
    stage->x = x;
    stage->y = 500;
    stage->w = stage->h = 12;
    // Windows are 12 wide and 15 apart, so each one opens on a fresh spot and its pixel can't be
    // left over from the one before.
    x += 15;
    stage->openTopLevel(true, nullptr, nullptr);
    EXPECT_TRUE(stage->created) << c.name;
    if (c.background != 0xFFFFFFFF) {
      server.sync();
      EXPECT_EQ(server.pixel(stage, 6, 6), c.background) << c.name;
    }
    delete stage;
  }
  auto* unknown = new RyStageBase;
  RyStageBase::configureWindow(unknown, RY_WS_CHILD, 0, RyString(""), RyString("RY_NONE"));
  // The call returns although no window was made, so created is what tells a caller whether
  // opening worked.
  unknown->openTopLevel(false, nullptr, nullptr);
  EXPECT_FALSE(unknown->created) << "refused, not awaited";
  delete unknown;
}

TEST_F(Stages, ChildStagesAreChildWindowsAndCloseDeepestFirst) {
  RyStageBase* top = openTop(0, 0, 200, 200, true);
  auto* child = new RyStageBase;
  child->x = 10;
  child->y = 20;
  child->w = 50;
  child->h = 60;
  auto* grandchild = new RyStageBase;
  // Adding a child makes its window at once inside the parent's, so the parent has to be open
  // first and the grandchild comes second. The flag decides whether the new window is shown.
  ASSERT_EQ(top->addChild(child, true), 1);
  ASSERT_EQ(child->addChild(grandchild, false), 1);
  // The style bits of a top-level stage without the popup bit: 0xC6 less 0x80 is 0x46.
  EXPECT_EQ(child->style & 0xFF000000u, 0x46000000u);
  EXPECT_EQ(server.parentOf(child), Server::xid(top));
  EXPECT_EQ(server.parentOf(grandchild), Server::xid(child));
  int x, y, w, h;
  ASSERT_TRUE(server.geometry(child, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 50, 60}));
  server.sync();
  EXPECT_TRUE(server.mapped(child));
  EXPECT_FALSE(server.mapped(grandchild));
  unsigned long childXid = Server::xid(child), grandXid = Server::xid(grandchild);
  // Removing a child closes the windows of its whole subtree and unlinks the stages from each
  // other, but deletes none of them.
  ASSERT_EQ(top->removeChild(child), 1);
  EXPECT_FALSE(child->created);
  EXPECT_FALSE(grandchild->created);
  EXPECT_TRUE(child->children.empty());
  EXPECT_EQ(child->parent, nullptr);
  EXPECT_FALSE(server.exists(childXid));
  EXPECT_FALSE(server.exists(grandXid));
  EXPECT_EQ(top->removeChild(child), 0) << "no longer a child";
  // The stages still belong to the test after the removal, so they are deleted one by one.
  delete grandchild;
  delete child;
  delete top;
}

TEST_F(Stages, HidingAChildInvalidatesWhereItWasOnTheParent) {
  RyStageBase* top = openTop(0, 0, 100, 100, false);  // hidden: nothing paints it
  auto* child = new RyStageBase;
  child->x = 10;
  child->y = 20;
  child->w = 30;
  child->h = 40;
  ASSERT_EQ(top->addChild(child, true), 1);
  // A new window is dirty whole, which would swallow the child's rectangle. The lock is needed
  // because the window thread uses these fields too.
  locked([&] { top->resetDirtyRect(); return 0; });
  EXPECT_EQ(child->hide(), 1);
  EXPECT_EQ(locked([&] {
              return std::vector<int>{top->dirtyLeft, top->dirtyTop, top->dirtyRight,
                                      top->dirtyBottom};
            }),
            (std::vector<int>{10, 20, 40, 60}));
  delete child;
  delete top;
}

TEST_F(Stages, AddChildIsRefusedWithoutParentWindowOrForAnOpenChild) {
  auto* closedParent = new RyStageBase;
  auto* child = new RyStageBase;
  EXPECT_EQ(closedParent->addChild(child, false), 0) << "parent has no engine";
  // Gives the parent an engine but still no window, to get past the first reason for refusal and
  // reach the second.
  closedParent->engine = globalEngine;
  EXPECT_EQ(closedParent->addChild(child, false), 0) << "parent has no window";
  RyStageBase* top = openTop(0, 0, 50, 50, false);
  RyStageBase* other = openTop(0, 0, 50, 50, false);
  EXPECT_EQ(top->addChild(other, false), 0) << "child already has a window";
  EXPECT_FALSE(child->created);
  delete other;
  delete top;
  delete child;
  delete closedParent;
}

TEST_F(Stages, AWindowThatCannotBeCreatedIsRefusedInsteadOfAwaited) {
  // X does not allow a window of zero width or height.
  RyStageBase* bad = openTop(0, 0, 0, 0, false);  // a window of no size
  EXPECT_FALSE(bad->created);
  auto* huge = new RyStageBase;
  // X carries window sizes in 16 bits, so 100000 is more than a request can hold.
  huge->w = 100000;
  huge->openTopLevel(false, nullptr, nullptr);
  EXPECT_FALSE(huge->created);
  // A refused stage must not stay queued for creation, since it is deleted just below.
  EXPECT_TRUE(locked([] { return RyEngineTestAccess::createQueue(globalEngine).empty(); }));
  delete huge;
  delete bad;
}

// The parent's window went with its own parent's, which the engine closed
// directly: the child cannot be made and opening it ends at once.
TEST_F(Stages, AChildOfAWindowThatIsGoneIsRefused) {
  RyStageBase* top = openTop(0, 0, 80, 80, false);
  auto* middle = new RyStageBase;
  ASSERT_EQ(top->addChild(middle, false), 1);
  // Closing through the engine bypasses removeChild(), so middle keeps the handle of a window that
  // X destroyed along with its parent.
  ASSERT_EQ(RyEngine::closeStage(top, globalEngine), 1);
  EXPECT_FALSE(plat::windowExists(middle->window));
  auto* child = new RyStageBase;
  // 1 means the child was appended, not that it has a window. A caller has to look at created as
  // well.
  EXPECT_EQ(middle->addChild(child, false), 1) << "appended all the same";
  EXPECT_FALSE(child->created);
  EXPECT_TRUE(locked([] { return RyEngineTestAccess::createQueue(globalEngine).empty(); }));
  delete child;
  delete middle;
  delete top;
}

TEST_F(Stages, SetGeometryMovesTheWindowAndReportsEvents) {
  RyStageBase* top = openTop(0, 0, 100, 100, true);
  // Drops the events that opening the stage caused, so that the lists below hold only what the
  // calls under test add.
  takeEvents(globalEngine);
  EXPECT_EQ(top->setGeometry(0, 0, 100, 100), 0) << "unchanged";
  EXPECT_TRUE(takeEvents(globalEngine).empty());
  EXPECT_EQ(top->moveTo(15, 25), 1);
  EXPECT_EQ(top->resize(70, 80), 1);
  auto events = takeEvents(globalEngine);
  // moveTo() reports just a move and resize() just a resize, queued in the order of the calls.
  EXPECT_EQ(kindsOf(events), (std::vector<int>{RY_EVENT_MOVED, RY_EVENT_RESIZED}));
  for (const RyEventState& e : events) {
    EXPECT_EQ(e.stage, top);
    EXPECT_EQ(e.value, 0);
    EXPECT_EQ(e.targetType, 0);
  }
  server.sync();
  int x, y, w, h;
  ASSERT_TRUE(server.geometry(top, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{15, 25, 70, 80}));
  // Relative to the position just set: 15 + 5 and 25 - 5 both give 20.
  EXPECT_EQ(top->moveBy(5, -5), 1);
  ASSERT_TRUE(server.geometry(top, x, y, w, h));
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  delete top;
}

TEST_F(Stages, MovesByOthersReachTheStage) {
  RyStageBase* top = openTop(0, 0, 100, 100, true);
  takeEvents(globalEngine);
  // A request from outside the stage. It changes position and size together, and the engine turns
  // it into two events.
  XMoveResizeWindow(server.dpy(), Server::xid(top), 60, 70, 90, 95);
  server.sync();
  ASSERT_TRUE(waitUntil([&] {
    return locked([] { return RyEngineTestAccess::eventQueue(globalEngine).size() >= 2; });
  }));
  EXPECT_EQ(kindsOf(takeEvents(globalEngine)), (std::vector<int>{RY_EVENT_MOVED, RY_EVENT_RESIZED}));
  // The window thread writes the geometry, so the fields are read under the lock.
  RyLockGuard hold(globalLock);
  EXPECT_EQ((std::vector<int>{top->x, top->y, top->w, top->h}), (std::vector<int>{60, 70, 90, 95}));
}

// The window thread writes the geometry that others give the window; the
// operations built on the current geometry read it under the lock
// (ThreadSanitizer reports an unlocked read).
TEST_F(Stages, OperationsOnTheCurrentGeometrySeeMovesByOthers) {
  auto* parent = openTop(300, 600, 200, 200, true);
  auto* child = new RyStageBase;
  child->w = child->h = 20;
  ASSERT_EQ(parent->addChild(child, true), 1);
  XMoveResizeWindow(server.dpy(), Server::xid(child), 31, 41, 51, 61);
  server.sync();
  // A sleep, not a poll: polling anything the window thread locks would
  // order its write before the reads below whether they lock or not, and
  // ThreadSanitizer could no longer see an unlocked read. The window thread
  // takes the move within a millisecond or two.
  plat::sleepMs(200);
  // Built on the outside move: 31 + 1 = 32 and 41 + 2 = 43. Had the stage kept its old position,
  // moveTo(32, 43) below would count as a change and return 1.
  EXPECT_EQ(child->moveBy(1, 2), 1);
  EXPECT_EQ(child->resize(52, 63), 1);
  EXPECT_EQ(child->moveTo(32, 43), 0) << "where moveBy put it";
  EXPECT_EQ(child->invalidate(true), 1);
  EXPECT_EQ(child->hide(), 1);
  EXPECT_EQ(locked([&] { return std::vector<int>{child->x, child->y, child->w, child->h}; }),
            (std::vector<int>{32, 43, 52, 63}));
  int x, y, w, h;
  ASSERT_TRUE(server.geometry(child, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{32, 43, 52, 63}));
  delete child;
  delete parent;
}

TEST_F(Stages, ACloseRequestRaisesTheCloseEventAndKeepsTheWindow) {
  RyStageBase* top = openTop(0, 0, 100, 100, true);
  takeEvents(globalEngine);
  // Builds the message a window manager sends when the user closes a window. The event only
  // reports the wish: the window stays open until the program deletes the stage.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = Server::xid(top);
  ev.xclient.message_type = XInternAtom(server.dpy(), "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(server.dpy(), "WM_DELETE_WINDOW", False));
  XSendEvent(server.dpy(), ev.xclient.window, False, NoEventMask, &ev);
  server.sync();
  ASSERT_TRUE(waitUntil([&] {
    return locked([] { return !RyEngineTestAccess::eventQueue(globalEngine).empty(); });
  }));
  auto events = takeEvents(globalEngine);
  ASSERT_EQ(kindsOf(events), (std::vector<int>{RY_EVENT_CLOSE}));
  EXPECT_EQ(events[0].stage, top);
  EXPECT_TRUE(top->created);
  delete top;
}

TEST_F(StagePixels, TheDirtyAreaIsPaintedIntoTheWindow) {
  auto* top = openTop<PaintedStage>(600, 200, 60, 40, false);
  top->colour = 0x2040A0;
  // Pixel (59, 39) is the last one of the 60 by 40 window, so finding the colour there shows that
  // the first paint reached the far corner.
  top->show();  // shows and paints at once
  server.sync();
  EXPECT_EQ(server.pixel(top, 59, 39), 0x2040A0u);
  top->colour = 0x00FF00;
  // The numbers are left, top, right and bottom, so x = 12 lies inside and x = 25 lies beyond the
  // right edge at 20. The colour changed for the whole stage, which makes a paint outside the
  // rectangle visible.
  top->invalidateRect(10, 10, 20, 15);
  flushStage(top);
  ASSERT_TRUE(waitUntil([&] { server.sync(); return server.pixel(top, 12, 12) == 0x00FF00; }));
  EXPECT_EQ(server.pixel(top, 25, 12), 0x2040A0u) << "only the dirty area";
  EXPECT_EQ(top->painted().back(), (std::vector<int>{10, 10, 20, 15}));
  RyLockGuard hold(globalLock);
  EXPECT_TRUE(top->dirtyRectIsEmpty()) << "reset by the paint";
}

// Holds one paint for a while and tells when it is in it.
class SlowPaintStage : public RyStageBase {
 public:
  // Has to happen in this destructor: once it ends, the atomics and this paint() are gone, and the
  // window thread could still call into the stage.
  ~SlowPaintStage() override { unlinkStageFromWindowProc(this); }
  void paint(plat::Surface*) override {
    // The exchange takes the request and clears it in one step, so one paint is held and later
    // ones return at once.
    if (!holdNext.exchange(false)) return;
    // Set before the sleep, which leaves the test 30 ms to act while the paint is still running.
    inPaint = true;
    plat::sleepMs(30);
  }
  std::atomic<bool> holdNext{false}, inPaint{false};
};

TEST_F(Stages, ARectangleAddedWhileThePaintRunsIsKeptForTheNextFlush) {
  auto* top = openTop<SlowPaintStage>(700, 300, 40, 40, true);
  ASSERT_TRUE(plat::updateWindow(top->window));  // nothing left to paint
  top->holdNext = true;
  // Goes to the window directly instead of through the stage, so it starts a paint without adding
  // to the stage's dirty rectangle.
  plat::invalidate(top->window, plat::Rect{0, 0, 5, 5});
  ASSERT_TRUE(waitUntil([&] { return top->inPaint.load(); }));
  top->invalidateRect(20, 20, 30, 30);  // while the window thread paints
  // Exactly the new rectangle is expected: neither lost to the running paint nor joined with an
  // older area.
  EXPECT_EQ(locked([&] {
              return std::vector<int>{top->dirtyLeft, top->dirtyTop, top->dirtyRight,
                                      top->dirtyBottom};
            }),
            (std::vector<int>{20, 20, 30, 30}))
      << "not reset by the paint that was running";
  delete top;
}

// What a subclass's destructor relies on: once the call returns, a paint
// that was running has ended and no other starts.
TEST_F(Stages, OnceUnlinkedTheWindowThreadCallsNothingOnTheStage) {
  auto* top = openTop<PaintedStage>(800, 300, 20, 20, true);
  std::atomic<bool> stop{false};
  // Asks for a repaint about once a millisecond, so that the unlinking below is likely to meet a
  // paint in progress.
  std::thread exposer([&] {
    while (!stop) {
      plat::invalidate(top->window);
      plat::sleepMs(1);
    }
  });
  // Shows that paints do arrive before the unlinking; otherwise an unchanged count afterwards
  // would prove nothing.
  EXPECT_TRUE(waitUntil([&] { return top->painted().size() > 3; }));
  unlinkStageFromWindowProc(top);
  // Can be taken straight after the call, because a paint that was running has ended by then and
  // added its entry.
  size_t painted = top->painted().size();
  // Paints made after the call, each carried out before updateWindow returns
  // (by it, or by the loop that took the area first).
  for (int i = 0; i < 3; ++i) {
    plat::invalidate(top->window);
    EXPECT_TRUE(plat::updateWindow(top->window));
  }
  stop = true;
  // The thread uses top->window, so it must have ended before the stage is deleted.
  exposer.join();
  EXPECT_EQ(top->painted().size(), painted);
  EXPECT_TRUE(top->created) << "the window stays until the stage closes it";
  delete top;
}

TEST_F(Stages, InvalidateOnlyWithAWindow) {
  auto* stage = new RyStageBase;
  // Without a window the call leaves the rectangle empty. Opening the stage marks it whole anyway.
  stage->invalidate(true);
  EXPECT_TRUE(stage->dirtyRectIsEmpty());
  RyStageBase* top = openTop(0, 0, 30, 20, false);
  {
    RyLockGuard hold(globalLock);  // the window thread paints meanwhile
    top->resetDirtyRect();
    top->invalidate(true);
    EXPECT_EQ((std::vector<int>{top->dirtyLeft, top->dirtyTop, top->dirtyRight, top->dirtyBottom}),
              (std::vector<int>{0, 0, 30, 20}));
    top->resetDirtyRect();
    EXPECT_TRUE(top->dirtyRectIsEmpty());
  }
  delete top;
  delete stage;
}

TEST_F(Stages, EnablingGoesThroughTheWindowThread) {
  auto* early = new RyStageBase;
  // With no window yet, this just records the flag, which openTopLevel() carries over to the new
  // window.
  early->setEnabled(false);
  EXPECT_FALSE(early->enabled);
  early->openTopLevel(true, nullptr, nullptr);
  ASSERT_TRUE(early->created);
  EXPECT_FALSE(plat::windowEnabled(early->window)) << "applied when the window is made";
  early->setEnabled(true);
  EXPECT_TRUE(early->enabled);
  EXPECT_TRUE(plat::windowEnabled(early->window));
  auto* child = new RyStageBase;
  early->addChild(child, true);
  early->setEnabled(false);
  // The effective state also depends on the parent: the child's own flag stays true, but a
  // disabled parent makes the result false.
  EXPECT_FALSE(child->effectiveEnabled());
  EXPECT_TRUE(child->enabled);
  delete child;
  delete early;
}

TEST_F(Stages, PaintingWaitsWhileMoreThanFiveWindowSurfacesAreHeld) {
  auto* top = openTop<PaintedStage>(700, 200, 30, 30, true);
  size_t before = top->painted().size();
  int waitsBefore = windowDCWaits;
  // The counter is shared by all painters. At 6 it is above the limit of 5, so the next paint has
  // to wait.
  windowDCCount = 6;  // as if six were held elsewhere
  top->invalidateRect(0, 0, 5, 5);
  flushStage(top);
  // The rising wait count proves that the painter has reached the limit. Without it, an unchanged
  // number of paints could just mean that the window thread was late.
  ASSERT_TRUE(waitUntil([&] { return windowDCWaits > waitsBefore; })) << "the painter never waited";
  EXPECT_EQ(top->painted().size(), before) << "waiting for a surface";
  --windowDCCount;  // at 5 the wait ends
  EXPECT_TRUE(waitUntil([&] { return top->painted().size() > before; }));
  // The painter takes a surface of its own, raising the count from 5 to 6, and returns it when
  // done.
  EXPECT_TRUE(waitUntil([&] { return windowDCCount == 5; })) << "the painter gave its surface back";
  // Takes back the five pretended surfaces by subtraction, so a surface held by a painter at this
  // moment would stay counted.
  windowDCCount -= 5;
  delete top;
}

}  // namespace
