// Dispatch: queued events reach the connectors of their targets, and what
// the callbacks drew reaches the windows.
#include <mutex>

#include "gui/core/Ry2DLink.h"
#include "gui/core/Ry3DLink.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyStageBase.h"

// Each step's events are dispatched before the next step is polled: its
// callbacks read the key-state buffer as it was at that step. A pass that
// opens a modal run finds the log emptied when the run ends.
int RyEngine::dispatchEvents() {
  dispatchQueued();
  for (;;) {
    {
      RyLockGuard hold(globalLock);
      if (stopRequested || !inputWaitsForThisPass()) return 1;
      pollStep();
    }
    makeEvents();
    dispatchQueued();
  }
}

void RyEngine::dispatchQueued() {
  RyEventState event;
  std::vector<RyEventConnector*> connectors;
  while (popEvent(event)) {
    connectors.clear();
    if (!connectorsFor(event, connectors)) continue;
    for (RyEventConnector* connector : connectors) {
      // A callback may have deleted a connector further on in the list.
      if (!RyEventConnector::isRegistered(connector)) continue;
      // Held here: a callback may delete the connector that is calling it.
      std::shared_ptr<RyEventSignal> signal = connector->signalFor(event.kind);
      if (!signal) continue;
      (*signal)(event);
      flushDirtyRects();
    }
  }
}

// False when the event is dropped: it has no target, or its target is
// disabled itself or through an ancestor.
bool RyEngine::connectorsFor(const RyEventState& event, std::vector<RyEventConnector*>& out) {
  // Only the 2D side makes 2D items: an event that names one has a link.
  if (event.item2D) {
    if (!link2D().itemEnabled(event.item2D)) return false;
    out = collect2DItemConnectors(event.item2D);
    return true;
  }
  // Only the 3D side makes 3D items: an event that names one has a link.
  if (event.item3D) {
    const Ry3DLink* link = the3DLink();
    if (link->isGUIItem(event.item3D) && !link->effectiveEnabled(event.item3D)) return false;
    out = collect3DItemConnectors(event.item3D);
    return true;
  }
  if (event.stage) {
    if (!event.stage->effectiveEnabled()) return false;
    out = collectStageConnectors(event.stage);
    return true;
  }
  return false;
}

void RyEngine::flushDirtyRects() {
  RyLockGuard hold(globalLock);
  for (RyStageBase* stage : liveStages) {
    if (stopRequested) return;
    if (!stage->dirtyRectIsEmpty()) stage->flushDirtyRect();
    stage->resetDirtyRect();
  }
}

void postStageCloseEvent(RyStageBase* stage) {
  if (!stage || !stage->engine) return;
  RyEventState event;
  event.kind = RY_EVENT_CLOSE;
  event.stage = stage;
  stage->engine->pushEvent(event);
}
