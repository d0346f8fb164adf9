// The engine on the application thread: construction, stopping, opening and
// closing stages, the event queue and focus requests.
#include "gui/core/RyEngine.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "gui/core/RyStageBase.h"
#include "platform/time.h"

RyEngine* globalEngine = nullptr;
bool globalEngineMade = false;

namespace {
// Every engine constructed and not yet destroyed; guarded by globalLock.
// Never destroyed, so that objects deleted at exit can still look.
std::set<RyEngine*>& existingEngines() {
  static auto* engines = new std::set<RyEngine*>;
  return *engines;
}
}  // namespace

RyEngine::RyEngine() : imeFontFace("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E") {
  // "ＭＳ ゴシック" in CP932
#ifndef NDEBUG
  plat::setBlockingCallCheck(globalLockHeldByCaller);
#endif
  {
    std::lock_guard<std::recursive_mutex> hold(globalLock);
    existingEngines().insert(this);
  }
  start();
}

RyEngine::~RyEngine() {
  std::vector<RyStageBase*> live;
  {
    std::lock_guard<std::recursive_mutex> hold(globalLock);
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
  while (!finished) plat::sleepMs(1);
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  focusRequests.clear();
  liveStages.clear();
  eventQueue.clear();
  createQueue.clear();
  destroyQueue.clear();
  windowMap.clear();
}

void RyEngine::requestStop() {
  if (running) stopRequested = true;
  plat::post(windowThreadId, RY_MSG_QUIT);
}

int RyEngine::openStage(RyEngine* engine, RyStageBase* stage) {
  if (engine->stopRequested) return 0;
  {
    std::lock_guard<std::recursive_mutex> hold(globalLock);
    stage->refused = false;
    engine->createQueue.push_back(stage);
  }
  while (!stage->created) {
    if (stage->refused) return 0;
    if (engine->stopRequested || engine->finished) {
      // The window thread will not take it any more: nothing may keep the stage.
      std::lock_guard<std::recursive_mutex> hold(globalLock);
      auto& q = engine->createQueue;
      q.erase(std::remove(q.begin(), q.end(), stage), q.end());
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
  {
    std::lock_guard<std::recursive_mutex> hold(globalLock);
    engine->destroyQueue.push_back(stage);
  }
  while (stage->created) {
    if (engine->stopRequested || engine->finished) return 0;
    plat::post(engine->windowThreadId, RY_MSG_DESTROY_STAGES);
    plat::sleepMs(1);
  }
  return 1;
}

void RyEngine::forgetStage(RyStageBase* stage) {
  std::lock_guard<std::recursive_mutex> hold(globalLock);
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
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  eventQueue.erase(std::remove_if(eventQueue.begin(), eventQueue.end(),
                                  [&](const RyEventState& e) { return gone.event(e); }),
                   eventQueue.end());
  focusRequests.erase(std::remove_if(focusRequests.begin(), focusRequests.end(),
                                     [&](const RyFocusRequest& r) { return gone.request(r); }),
                      focusRequests.end());
  gone.clear(current);
  gone.clear(previous);
  gone.clear(pending);
}

void RyEngine::forgetTargetEverywhere(const RyStageBase* stage, const Ry2DItemBase* item2D,
                                      const Ry3DItemBase* item3D, const RyWidget* widget) {
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  for (RyEngine* engine : existingEngines()) engine->forgetTarget(stage, item2D, item3D, widget);
}

void RyEngine::pushEvent(RyEventState event) {
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  eventQueue.push_back(event);
}

bool RyEngine::popEvent(RyEventState& event) {
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  if (eventQueue.empty()) return false;
  event = eventQueue.front();
  eventQueue.pop_front();
  return true;
}

// The C library keeps the owning thread's id in the mutex itself.
bool globalLockHeldByCaller() {
  return globalLock.native_handle()->__data.__owner == gettid();
}

void requestStageFocus(RyStageBase* stage) {
  if (!stage || !stage->engine) return;
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  RyFocusRequest request;
  request.stage = stage;
  request.widget = stage->widget;
  stage->engine->focusRequests.push_back(request);
}
