// The engine on the application thread: construction, stopping, opening and
// closing stages, the event queue and focus requests.
#include "gui/core/RyEngine.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "gui/core/RyStageBase.h"
#include "platform/time.h"

RyEngine* globalEngine = nullptr;
std::atomic<uint32_t> RyEngine::windowThreadWaitMs{5000};
bool globalEngineMade = false;

namespace {
// Every engine constructed and not yet destroyed; guarded by globalLock.
// Never destroyed, so that objects deleted at exit can still look.
std::set<RyEngine*>& existingEngines() REQUIRES(globalLock) {
  static auto* engines = new std::set<RyEngine*>;
  return *engines;
}
}  // namespace

RyEngine::RyEngine() {
  // Window threads take globalLock to answer: a caller holding it must not
  // wait for one, in any build.
  plat::setBlockingCallCheck(globalLockHeldByCaller);
  {
    RyLockGuard hold(globalLock);
    existingEngines().insert(this);
  }
  start();
}

RyEngine::~RyEngine() {
  std::vector<RyStageBase*> live;
  {
    RyLockGuard hold(globalLock);
    existingEngines().erase(this);
    live.assign(liveStages.begin(), liveStages.end());
  }
  // A child's window is always created after its parent's: closing the newest
  // first closes children before their parents.
  for (auto it = live.rbegin(); it != live.rend(); ++it) closeStage(*it, this);
  // The stages outlive their engine, closed ones included: they must not
  // reach it any more.
  detachStagesFromEngine(this);
  if (running) stopRequested = true;
  plat::post(windowThreadId, RY_MSG_QUIT);
  awaitWindowThreadEnd();
  RyLockGuard hold(globalLock);
  waitingFocusRequests.clear();
  liveStages.clear();
  eventQueue.clear();
  createQueue.clear();
  destroyQueue.clear();
  windowMap.clear();
}

// The window thread uses this object until it has finished, so this wait
// cannot give up. The thread needs globalLock to end (its windows' last
// messages, the dropped events): a caller that holds the lock lets go of it
// for the wait and takes it back after. A thread still not ended after the
// bound is reported.
void RyEngine::awaitWindowThreadEnd() {
  int held = releaseGlobalLockWholly();
  uint32_t start = plat::tickCount();
  bool reported = false;
  while (!finished) {
    if (!reported && plat::tickCount() - start > windowThreadWaitMs) {
      std::fputs("quintel: an engine's window thread does not end; still waiting\n", stderr);
      reported = true;
    }
    plat::sleepMs(1);
  }
  retakeGlobalLock(held);
}

void RyEngine::requestStop() {
  if (running) stopRequested = true;
  plat::post(windowThreadId, RY_MSG_QUIT);
}

// Whether a wait for the window thread must end: it is stopping or gone, or
// the bound has passed.
bool RyEngine::mustStopWaiting(uint32_t start) const {
  return stopRequested || finished || plat::tickCount() - start > windowThreadWaitMs;
}

int RyEngine::openStage(RyEngine* engine, RyStageBase* stage) {
  if (engine->stopRequested || engine->finished) return 0;
  // The window thread takes globalLock to create the window: with it held the
  // wait would never end, and a window made later would come unannounced.
  if (globalLockHeldByCaller()) return 0;
  {
    RyLockGuard hold(globalLock);
    stage->refused = false;
    engine->createQueue.push_back(stage);
  }
  uint32_t start = plat::tickCount();
  while (!stage->created) {
    if (stage->refused) return 0;
    if (engine->mustStopWaiting(start)) {
      // Nothing may keep the stage: take it off the queue, and have the window
      // thread drop it if it is being created now (see createStageWindow).
      RyLockGuard hold(globalLock);
      auto& q = engine->createQueue;
      q.erase(std::remove(q.begin(), q.end(), stage), q.end());
      if (engine->stageInCreation == stage) engine->stageInCreation = nullptr;
      if (!stage->created) return 0;
      break;
    }
    plat::post(engine->windowThreadId, RY_MSG_CREATE_STAGES);
    plat::sleepMs(1);
  }
  stage->onCreated();
  stage->applyAlphaAndRegion();
  return 1;
}

int RyEngine::closeStage(RyStageBase* stage, RyEngine* engine) {
  if (engine->stopRequested) return 0;
  stage->onClosing();
  // A stage without a window is not queued: it could be deleted before the
  // window thread looks at it.
  if (!stage->created) return 1;
  // With globalLock held the window thread cannot answer: the stage lets go
  // of its window here, and the window thread destroys it when it can.
  if (globalLockHeldByCaller()) {
    engine->releaseStageWindow(stage);
    return 1;
  }
  {
    RyLockGuard hold(globalLock);
    engine->destroyQueue.push_back(stage);
  }
  uint32_t start = plat::tickCount();
  while (stage->created) {
    if (engine->finished) return 0;
    if (engine->mustStopWaiting(start)) {
      engine->releaseStageWindow(stage);  // a blocked window thread
      return stage->created ? 0 : 1;
    }
    plat::post(engine->windowThreadId, RY_MSG_DESTROY_STAGES);
    plat::sleepMs(1);
  }
  return 1;
}

// The bookkeeping of a window's end, done at once by the caller (under the
// lock), while the window itself is destroyed by its thread when it gets to
// it: the stage is no longer listed, has no window and may be deleted.
void RyEngine::releaseStageWindow(RyStageBase* stage) {
  RyLockGuard hold(globalLock);
  destroyQueue.erase(std::remove(destroyQueue.begin(), destroyQueue.end(), stage),
                     destroyQueue.end());
  if (stageInDestruction == stage) stageInDestruction = nullptr;  // the thread leaves it alone
  if (!stage->created) return;
  plat::WindowId handle = stage->window;
  unlinkWindowFromWindowProc(handle);
  plat::destroyWindowLater(handle);
  windowMap.erase(handle);
  liveStages.remove(stage);
  RyStageBase* self = stage;
  mainStage.compare_exchange_strong(self, nullptr);
  stage->window = 0;
  stage->created = false;
}

void RyEngine::forgetStage(RyStageBase* stage) {
  RyLockGuard hold(globalLock);
  liveStages.remove(stage);
  createQueue.erase(std::remove(createQueue.begin(), createQueue.end(), stage), createQueue.end());
  destroyQueue.erase(std::remove(destroyQueue.begin(), destroyQueue.end(), stage),
                     destroyQueue.end());
  for (auto it = windowMap.begin(); it != windowMap.end();)
    it = it->second == stage ? windowMap.erase(it) : std::next(it);
  RyStageBase* self = stage;
  mainStage.compare_exchange_strong(self, nullptr);
  forgetTarget(stage, nullptr, nullptr, nullptr);
}

namespace {

// Whether any of the four target pointers names a forgotten object.
struct Forgotten {
  const RyStageBase* stage;
  const Ry2DItemBase* item2D;
  const Ry3DItemBase* item3D;
  const RyWidget* widget;

  template <class T>
  static bool same(const T* field, const T* gone) {
    return gone && field == gone;
  }
  bool names(const RyStageBase* s, const Ry2DItemBase* i2, const Ry3DItemBase* i3,
             const RyWidget* w) const {
    return same(s, stage) || same(i2, item2D) || same(i3, item3D) || same(w, widget);
  }
  bool event(const RyEventState& e) const { return names(e.stage, e.item2D, e.item3D, e.widget); }
  bool request(const RyFocusRequest& r) const {
    return names(r.stage, r.item2D, r.item3D, r.widget);
  }
  // A snapshot's hit and focus are each cleared whole.
  void clear(RyUserState& state) const {
    if (names(state.stage, state.item2D, state.item3D, state.widget)) {
      state.hitKind = RY_TARGET_NONE;
      state.stage = nullptr;
      state.item2D = nullptr;
      state.item3D = nullptr;
      state.widget = nullptr;
    }
    if (names(state.focusStage, state.focus2DItem, state.focus3DItem, state.focusWidget)) {
      state.focusStage = nullptr;
      state.focus2DItem = nullptr;
      state.focus3DItem = nullptr;
      state.focusWidget = nullptr;
    }
  }
};

}  // namespace

void RyEngine::forgetTarget(const RyStageBase* stage, const Ry2DItemBase* item2D,
                            const Ry3DItemBase* item3D, const RyWidget* widget) {
  Forgotten gone{stage, item2D, item3D, widget};
  RyLockGuard hold(globalLock);
  eventQueue.erase(std::remove_if(eventQueue.begin(), eventQueue.end(),
                                  [&](const RyEventState& e) { return gone.event(e); }),
                   eventQueue.end());
  waitingFocusRequests.erase(
      std::remove_if(waitingFocusRequests.begin(), waitingFocusRequests.end(),
                     [&](const RyFocusRequest& r) { return gone.request(r); }),
      waitingFocusRequests.end());
  gone.clear(current);
  gone.clear(previous);
  gone.clear(pending);
}

void RyEngine::forgetTargetEverywhere(const RyStageBase* stage, const Ry2DItemBase* item2D,
                                      const Ry3DItemBase* item3D, const RyWidget* widget) {
  RyLockGuard hold(globalLock);
  for (RyEngine* engine : existingEngines()) engine->forgetTarget(stage, item2D, item3D, widget);
}

void RyEngine::pushEvent(RyEventState event) {
  RyLockGuard hold(globalLock);
  eventQueue.push_back(event);
}

void RyEngine::requestFocus(const RyFocusRequest& request) {
  RyLockGuard hold(globalLock);
  waitingFocusRequests.push_back(request);
}

void RyEngine::setImePoint(int x, int y) {
  ime.x = x;
  ime.y = y;
}

void RyEngine::setImeFont(RyString face, int height) {
  ime.fontFace = face;
  ime.fontHeight = height;
}

RyString RyEngine::takeImeResultText() {
  RyString result = ime.resultText;
  ime.resultText = "";
  return result;
}

bool RyEngine::popEvent(RyEventState& event) {
  RyLockGuard hold(globalLock);
  if (eventQueue.empty()) return false;
  event = eventQueue.front();
  eventQueue.pop_front();
  return true;
}

// The analysis sees no count: the releases and retakes below balance for the
// caller, which holds the lock before and after as it did.
bool globalLockHeldByCaller() { return globalLock.heldByCaller(); }

int releaseGlobalLockWholly() NO_THREAD_SAFETY_ANALYSIS {
  int held = globalLock.holdsOfCaller();
  for (int i = 0; i < held; ++i) globalLock.unlock();
  return held;
}

void retakeGlobalLock(int held) NO_THREAD_SAFETY_ANALYSIS {
  for (int i = 0; i < held; ++i) globalLock.lock();
}

void requestStageFocus(RyStageBase* stage) {
  if (!stage || !stage->engine) return;
  RyLockGuard hold(globalLock);
  RyFocusRequest request;
  request.stage = stage;
  request.widget = stage->widget;
  stage->engine->requestFocus(request);
}
