// Connectors and dispatch: callbacks in connection order with a flush after
// each connector, passing events to parents, disabled ancestors, connectors
// and targets deleted while events are dispatched.
#include "gui/core/RyEventConnector.h"

#include "engine_support.h"

#include <string>

using namespace testsupport;

namespace {

// Logs its flushes into the log the test reads.
class LoggingStage : public RyStageBase {
 public:
  // Logs before the base class flushes, so an entry marks when the flush was asked for. While log
  // is null the flush still happens but leaves no entry.
  void flushDirtyRect() override {
    if (log) log->push_back("flush " + name);
    RyStageBase::flushDirtyRect();
  }
  // Points to the fixture's log and isn't owned. open() sets it last, after the first flush.
  std::vector<std::string>* log = nullptr;
  std::string name;
};

// Owns the stages that open() makes. Callbacks and flushes write into one shared log, so a test
// can compare their order in a single list.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    top = open("top", nullptr);
    takeEvents(globalEngine);
  }
  // Newest first: a parent has to be open before its child, so children are deleted before their
  // parents.
  void TearDown() override {
    for (auto it = stages.rbegin(); it != stages.rend(); ++it) delete *it;
    freeDeletedObjects();
  }
  // Without a parent the stage gets a top-level window, otherwise it becomes a child. The fixture
  // deletes the result; a test that deletes it itself must first take it out of stages.
  LoggingStage* open(const char* name, RyStageBase* parent) {
    LoggingStage* s;
    if (!parent) {
      s = openTop<LoggingStage>(0, 0, 60, 40, false);
    } else {
      s = newStage<LoggingStage>(0, 0, 20, 10);
      parent->addChild(s, false);
    }
    // A new window is dirty whole (marked by the window thread just after
    // the window exists); that first flush is not the test's.
    waitUntil([&] { return locked([&] { return !s->dirtyRectIsEmpty(); }); });
    globalEngine->flushDirtyRects();
    s->log = &log;
    s->name = name;
    stages.push_back(s);
    return s;
  }
  // Queues an event with just its kind and target set, with no input from the server. The stage
  // may be null.
  void push(RyStageBase* stage, int kind) {
    RyEventState e;
    e.kind = kind;
    e.stage = stage;
    globalEngine->pushEvent(e);
  }
  // A callback that logs its name and dirties its stage.
  RyEventCallback logs(std::string name, RyStageBase* stage = nullptr) {
    // Name and stage are captured by value because the callback runs long after logs() has
    // returned.
    return [this, name, stage](RyEventState) {
      log.push_back(name);
      // One dirty pixel is enough to make the dispatch flush this stage. Callbacks made without a
      // stage leave no flush entry in the log.
      if (stage) stage->invalidateRect(0, 0, 1, 1);
    };
  }

  std::vector<std::string> log;
  std::vector<RyStageBase*> stages;
  LoggingStage* top = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(Dispatch, CallbacksRunInConnectionOrderWithAFlushAfterEachConnector) {
  auto* first = new RyEventConnector(top);
  auto* second = new RyEventConnector(top);
  // Three callbacks on one connector share one flush: it comes after a3, not after a1 or a2.
  for (const char* name : {"a1", "a2", "a3"}) first->connect(RY_EVENT_LEFT_DOWN, logs(name, top));
  second->connect(RY_EVENT_LEFT_DOWN, logs("b1", top));
  second->connect(RY_EVENT_LEFT_UP, logs("up"));
  push(top, RY_EVENT_LEFT_DOWN);
  EXPECT_EQ(globalEngine->dispatchEvents(), 1);
  EXPECT_EQ(log, (Log{"a1", "a2", "a3", "flush top", "b1", "flush top"}));
  delete first;
  delete second;
}

TEST_F(Dispatch, EventsGoOnToParentsWhilePassToParentIsSet) {
  LoggingStage* child = open("child", top);
  LoggingStage* grandchild = open("grandchild", child);
  std::vector<RyEventConnector*> connectors;
  for (LoggingStage* s : {top, child, grandchild}) {
    connectors.push_back(new RyEventConnector(s));
    connectors.back()->connect(RY_EVENT_LEFT_DOWN, logs(s->name));
  }
  // In the last case the child would pass the event on, but it never gets it because the
  // grandchild already stopped it.
  const struct {
    bool grandchildPasses, childPasses;
    Log called;
  } cases[] = {
      {false, false, {"grandchild"}},
      {true, false, {"grandchild", "child"}},
      {true, true, {"grandchild", "child", "top"}},
      {false, true, {"grandchild"}},
  };
  for (const auto& c : cases) {
    grandchild->passToParent = c.grandchildPasses;
    child->passToParent = c.childPasses;
    log.clear();
    push(grandchild, RY_EVENT_LEFT_DOWN);
    globalEngine->dispatchEvents();
    // The two flags name the failing case: 10 means that only the grandchild passes events on.
    EXPECT_EQ(log, c.called) << c.grandchildPasses << c.childPasses;
  }
  for (RyEventConnector* c : connectors) delete c;
}

TEST_F(Dispatch, AStageUnderADisabledParentGetsNoEventsNotEvenClose) {
  LoggingStage* child = open("child", top);
  auto* connector = new RyEventConnector(child);
  for (int kind : {RY_EVENT_LEFT_DOWN, RY_EVENT_CLOSE}) connector->connect(kind, logs("child"));
  // The child itself stays enabled; its disabled parent alone holds back both events.
  top->setEnabled(false);
  push(child, RY_EVENT_LEFT_DOWN);
  postStageCloseEvent(child);
  globalEngine->dispatchEvents();
  EXPECT_TRUE(log.empty());
  top->setEnabled(true);
  postStageCloseEvent(child);
  globalEngine->dispatchEvents();
  // A single entry also shows that the two events refused earlier were dropped, not kept until the
  // parent was enabled again.
  EXPECT_EQ(log, Log{"child"});
  delete connector;
}

TEST_F(Dispatch, ACallbackMayDeleteItsOwnConnectorOrALaterOne) {
  LoggingStage* other = open("other", nullptr);
  auto* self = new RyEventConnector(top);
  auto* later = new RyEventConnector(top);
  auto* last = new RyEventConnector(top);
  auto* ofOther = new RyEventConnector(other);
  self->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) {
    delete later;
    delete self;
    delete ofOther;
    // Runs after its own connector was deleted and still reads its captures, so the callback's
    // memory must last until the call returns.
    log.push_back("self ends its call");
  });
  self->connect(RY_EVENT_LEFT_DOWN, logs("after self in its signal"));
  later->connect(RY_EVENT_LEFT_DOWN, logs("later"));
  last->connect(RY_EVENT_LEFT_DOWN, logs("last"));
  ofOther->connect(RY_EVENT_LEFT_DOWN, logs("other"));
  push(top, RY_EVENT_LEFT_DOWN);
  push(other, RY_EVENT_LEFT_DOWN);
  push(top, RY_EVENT_LEFT_DOWN);
  globalEngine->dispatchEvents();
  // The first event runs self's first callback, skips its second and the deleted later, then
  // reaches last. The event for other finds no connector, and the third event reaches only last.
  EXPECT_EQ(log, (Log{"self ends its call", "last", "last"}));
  delete last;
  freeDeletedObjects();  // the end of the frame: the blocks go now
}

TEST_F(Dispatch, EventsQueuedByCallbacksAreDispatchedInTheSameCall) {
  auto* connector = new RyEventConnector(top);
  // The close event joins the queue behind the events already pushed, which is why "kind 22" is
  // logged before "close".
  connector->connect(RY_EVENT_LEFT_DOWN, [&](RyEventState) { postStageCloseEvent(top); });
  connector->connect(RY_EVENT_CLOSE, logs("close"));
  connector->connect(22, logs("kind 22"));
  // Neither out-of-range connection may ever run, even though an event of kind RY_EVENT_KIND_COUNT
  // is pushed below.
  connector->connect(RY_EVENT_KIND_COUNT, logs("out of range"));
  connector->connect(-1, logs("out of range"));
  push(top, RY_EVENT_LEFT_DOWN);
  push(top, 22);
  push(top, RY_EVENT_KIND_COUNT);
  push(nullptr, RY_EVENT_CLOSE);  // no target: dropped
  globalEngine->dispatchEvents();
  EXPECT_EQ(log, (Log{"kind 22", "close"}));
  delete connector;
}

TEST_F(Dispatch, ADeletedStageLeavesNoQueuedEventSnapshotOrFocusRequest) {
  RyStageBase* doomed = open("doomed", top);
  auto* connector = new RyEventConnector(doomed);  // outlives its stage
  connector->connect(RY_EVENT_CLOSE, logs("doomed"));
  postStageCloseEvent(doomed);
  postStageCloseEvent(top);
  requestStageFocus(doomed);
  // The snapshots are filled by hand, so that the deletion has pointers to clear in both the
  // current and the previous one.
  RyEngineTestAccess::current(globalEngine).stage = doomed;
  RyEngineTestAccess::current(globalEngine).hitKind = RY_TARGET_STAGE;
  RyEngineTestAccess::current(globalEngine).focusStage = doomed;
  RyEngineTestAccess::previous(globalEngine).focusStage = doomed;
  // The stage was opened last, so it is the last entry; left there, TearDown would delete it a
  // second time.
  stages.pop_back();
  delete doomed;
  // The one event left is the close of top.
  EXPECT_EQ(locked([] { return RyEngineTestAccess::eventQueue(globalEngine).size(); }), 1u);
  EXPECT_TRUE(locked([] { return globalEngine->focusRequests().empty(); }));
  for (RyUserState* s :
       {&RyEngineTestAccess::current(globalEngine), &RyEngineTestAccess::previous(globalEngine)}) {
    EXPECT_EQ(s->stage, nullptr);
    EXPECT_EQ(s->focusStage, nullptr);
  }
  EXPECT_EQ(globalEngine->currentInput().hitKind, RY_TARGET_NONE);
  globalEngine->dispatchEvents();
  EXPECT_TRUE(log.empty());
  delete connector;
}

TEST_F(Dispatch, CloseEventsArePostedWithoutTargetType) {
  postStageCloseEvent(top);
  // A null stage queues nothing, hence the single event below.
  postStageCloseEvent(nullptr);
  auto events = takeEvents(globalEngine);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, RY_EVENT_CLOSE);
  EXPECT_EQ(events[0].stage, top);
  EXPECT_EQ(events[0].targetType, 0);
  EXPECT_EQ(events[0].widget, nullptr);
}

TEST(EventState, MadeFromASnapshotWithItsTargetType) {
  RyUserState s;
  // An invented address, as are the two item pointers below: it works only while makeEventState
  // copies or tests pointers without reading through them.
  s.stage = reinterpret_cast<RyStageBase*>(0x10);
  s.screenX = 5;
  s.localY = 7;
  s.wheel = -120;
  s.virtualKey = 0x41;
  s.doubleClick = true;
  RyEventState e;
  // Set beforehand to show that makeEventState resets a value left from earlier use to 0.
  e.value = 9;
  makeEventState(e, s, RY_EVENT_WHEEL);
  EXPECT_EQ(e.kind, RY_EVENT_WHEEL);
  EXPECT_EQ(e.targetType, RY_TARGET_STAGE);
  EXPECT_EQ(e.stage, s.stage);
  EXPECT_EQ(e.screenX, 5);
  EXPECT_EQ(e.localY, 7);
  EXPECT_EQ(e.wheel, -120);
  EXPECT_EQ(e.virtualKey, 0x41);
  EXPECT_TRUE(e.doubleClick);
  EXPECT_EQ(e.value, 0);
  s.item3D = reinterpret_cast<Ry3DItemBase*>(0x20);
  makeEventState(e, s, 0);
  EXPECT_EQ(e.targetType, RY_TARGET_3DITEM);
  // The stage and the 3D item are still set, so this checks precedence: a 2D item wins over a 3D
  // item, and that over the stage.
  s.item2D = reinterpret_cast<Ry2DItemBase*>(0x30);
  makeEventState(e, s, 0);
  EXPECT_EQ(e.targetType, RY_TARGET_2DITEM);
}

}  // namespace
