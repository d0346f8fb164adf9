// Event making: the difference between this frame's snapshot and the last
// one, and the focus requests, become queued events.
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"

void makeEventState(RyEventState& event, const RyUserState& snapshot, int kind) {
  event = RyEventState();
  event.kind = kind;
  event.targetType = snapshot.item2D   ? RY_TARGET_2DITEM
                     : snapshot.item3D ? RY_TARGET_3DITEM
                                       : RY_TARGET_STAGE;
  event.widget = snapshot.widget;
  event.stage = snapshot.stage;
  event.item2D = snapshot.item2D;
  event.item3D = snapshot.item3D;
  event.screenX = snapshot.screenX;
  event.screenY = snapshot.screenY;
  event.clientX = snapshot.clientX;
  event.clientY = snapshot.clientY;
  event.localX = snapshot.localX;
  event.localY = snapshot.localY;
  event.wheel = snapshot.wheel;
  event.virtualKey = snapshot.virtualKey;
  event.doubleClick = snapshot.doubleClick;
}

void RyEngine::pushFrom(const RyUserState& snapshot, int kind) {
  RyEventState event;
  makeEventState(event, snapshot, kind);
  pushEvent(event);
}

// An event made from one snapshot whose target is the focus of another.
void RyEngine::pushToFocus(const RyUserState& snapshot, int kind, const RyUserState& focus) {
  RyEventState event;
  makeEventState(event, snapshot, kind);
  event.stage = focus.focusStage;
  event.item2D = focus.focus2DItem;
  event.item3D = focus.focus3DItem;
  event.widget = focus.focusWidget;
  pushEvent(event);
}

// The snapshots are read by the widgets under globalLock, so they are written
// under it; making the events waits for nothing, so the hold is short.
int RyEngine::makeEvents() {
  RyLockGuard hold(globalLock);
  // At most one key event per frame, to the focus.
  if (current.keyDown || (!current.keyUp && current.imeText))
    pushToFocus(current, RY_EVENT_KEY_DOWN, current);
  else if (current.keyUp)
    pushToFocus(current, RY_EVENT_KEY_UP, current);
  bool moved = current.screenX != previous.screenX || current.screenY != previous.screenY;
  if (previous.heldButton && current.heldButton) {  // dragging
    if (moved) pushFrom(current, RY_EVENT_MOUSE_MOVE);
    makeFocusEvents();
    return 1;
  }
  if (current.stage != previous.stage || current.item2D != previous.item2D ||
      current.item3D != previous.item3D) {
    pushFrom(current, RY_EVENT_ENTER);
    pushFrom(previous, RY_EVENT_LEAVE);
    if (current.stage && current.stage->window)
      plat::post(windowThreadId, RY_MSG_SET_CURSOR, 0, reinterpret_cast<intptr_t>(current.stage));
  }
  if (previous.heldButton) {  // just released: to the pressed target
    int kind = previous.heldButton == 1   ? RY_EVENT_LEFT_UP
               : previous.heldButton == 2 ? RY_EVENT_MIDDLE_UP
                                          : RY_EVENT_RIGHT_UP;
    pushFrom(previous, kind);
    return 1;
  }
  if (!current.stage) return 1;
  if (moved) pushFrom(current, RY_EVENT_MOUSE_MOVE);
  makeButtonEvents();
  if (current.wheel != 0) pushFrom(current, RY_EVENT_WHEEL);
  makeFocusEvents();
  return 1;
}

// A press moves the focus to what was pressed; only the left button also
// moves the window system's keyboard focus.
void RyEngine::makeButtonEvents() {
  int down, twice;
  switch (current.heldButton) {
    case 1: down = RY_EVENT_LEFT_DOWN, twice = RY_EVENT_LEFT_DOUBLE; break;
    case 2: down = RY_EVENT_MIDDLE_DOWN, twice = RY_EVENT_MIDDLE_DOUBLE; break;
    case 4: down = RY_EVENT_RIGHT_DOWN, twice = RY_EVENT_RIGHT_DOUBLE; break;
    default: return;
  }
  current.focusStage = current.stage;
  current.focus2DItem = current.item2D;
  current.focus3DItem = current.item3D;
  current.focusWidget = current.widget;
  if (current.heldButton == 1 && current.focusStage &&
      current.focusStage != previous.focusStage)
    plat::post(windowThreadId, RY_MSG_SET_FOCUS, 0,
               reinterpret_cast<intptr_t>(current.focusStage));
  pushFrom(current, down);
  if (current.doubleClick) pushFrom(current, twice);
}

// The focus moved by a press, then each waiting focus request in turn.
void RyEngine::makeFocusEvents() {
  if (current.focusStage != previous.focusStage || current.focus2DItem != previous.focus2DItem ||
      current.focus3DItem != previous.focus3DItem) {
    pushToFocus(previous, RY_EVENT_FOCUS_OUT, previous);
    pushToFocus(current, RY_EVENT_FOCUS_IN, current);
  }
  std::vector<RyFocusRequest> requests;
  requests.swap(waitingFocusRequests);
  for (const RyFocusRequest& r : requests)
    moveFocusTo(r.stage, r.item2D, r.item3D, r.widget);
}

void RyEngine::moveFocusTo(RyStageBase* stage, Ry2DItemBase* item2D, Ry3DItemBase* item3D,
                           RyWidget* widget) {
  if (stage == current.focusStage && item2D == current.focus2DItem &&
      item3D == current.focus3DItem)
    return;
  pushToFocus(current, RY_EVENT_FOCUS_OUT, current);
  current.focusStage = stage;
  current.focus2DItem = item2D;
  current.focus3DItem = item3D;
  current.focusWidget = widget;
  pushToFocus(current, RY_EVENT_FOCUS_IN, current);
}
