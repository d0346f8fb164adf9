#include "gui/widgets/RyModal.h"

#include <memory>
#include <mutex>

#include "gui/core/RyAnimation.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyStageBase.h"
#include "gui/scene2d/Ry2DScene.h"
#include "platform/queue.h"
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
  runOwner = owner;
  outerEngine = outer;
  runningEngine = std::make_unique<RyEngine>();
  engine = runningEngine.get();
  run();
  takeDownWhatRemains();
  // A connection of the process was lost: the program ends as when its own
  // window's connection goes.
  if (outer && plat::displayLost()) outer->requestStop();
  engine = nullptr;
  runOwner = nullptr;
  outerEngine = nullptr;
  runningEngine.reset();
  if (owner) owner->setEnabled(true);
  if (outer && !outer->stopRequested && !outer->finished) refreshInputAfterPause(outer);
}

void RyModal::run() {
  onStart();
  while (pass()) {
  }
}

// A run that ended without the derived class closing it (its window thread
// ended with its connection, or the owner went) takes its parts down now,
// while its engine still exists: left for the static destructors, they
// would be freed after the lists they are in, on an engine long deleted.
// After the derived class's own close there is nothing left to take down.
void RyModal::takeDownWhatRemains() {
  RyEngine* e = engine;
  if (!e) return;
  onEnd();
  e->requestStop();
}

// What the run is a dialog of has gone: the owner's window (destroyed by
// another client), the outer engine, or a connection of the process.
bool RyModal::ownerGone() const {
  if (runOwner && !runOwner->created) return true;
  if (outerEngine && (outerEngine->stopRequested || outerEngine->finished)) return true;
  return plat::displayLost();
}

// The main loop's steps on the modal engine, read afresh every pass, then a
// millisecond's rest and the hook.
bool RyModal::pass() {
  RyEngine* e = engine;
  if (!e || e->stopRequested || e->finished || ownerGone()) return false;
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
