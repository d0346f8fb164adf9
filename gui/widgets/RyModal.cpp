#include "gui/widgets/RyModal.h"

#include <memory>
#include <mutex>

#include "gui/core/RyAnimation.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyStageBase.h"
#include "gui/scene2d/Ry2DScene.h"
#include "platform/time.h"
#include "platform/window.h"

RyModal::~RyModal() {
  if (runningEngine) runningEngine->requestStop();
}

void RyModal::runModal(RyStageBase* owner) {
  if (engine) return;
  RyEngine* outer = owner && owner->engine ? owner->engine : globalEngine;
  // The press that opened the modal must not keep the pointer with the
  // outer engine's windows.
  if (outer) plat::releaseCapture(outer->windowThreadId);
  if (owner) owner->setEnabled(false);
  freeMark = deferredFreeList.size();
  runningEngine = std::make_unique<RyEngine>();
  engine = runningEngine.get();
  run();
  engine = nullptr;
  runningEngine.reset();
  if (owner) owner->setEnabled(true);
  if (outer && !outer->stopRequested && !outer->finished) refreshInputAfterPause(outer);
}

void RyModal::run() {
  onStart();
  while (pass()) {
  }
}

// The main loop's steps on the modal engine, read afresh every pass, then a
// millisecond's rest and the hook.
bool RyModal::pass() {
  RyEngine* e = engine;
  if (!e || e->stopRequested || e->finished) return false;
  if (!e->pollInput() || !e->makeEvents() || !e->dispatchEvents()) return false;
  RyAnimation::stepAll();
  Ry2DScene::renderAll();
  if (engine) engine->flushDirtyRects();
  freeObjectsDeletedDuringRun();
  plat::sleepMs(1);
  onFrame();
  return true;
}

void RyModal::freeObjectsDeletedDuringRun() {
  if (deferredFreeList.size() < freeMark) freeMark = deferredFreeList.size();
  for (size_t i = freeMark; i < deferredFreeList.size(); ++i) std::free(deferredFreeList[i]);
  deferredFreeList.resize(freeMark);
}

// What was logged while the engine stood still is old: the owner was
// disabled, and the rest happened before the run or behind its windows.
void refreshInputAfterPause(RyEngine* engine) {
  engine->dropWaitingInput();
  engine->pollInput();
  RyLockGuard hold(globalLock);
  engine->restartSnapshotsAfterPause();
}
