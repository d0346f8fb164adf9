// The input poll: once per frame the application thread snapshots the
// pointer, the buttons and the input the window thread left, and finds the
// stage or item under the pointer.
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/render/Ry3DItemBase.h"
#include "kernel/render/zm_ItemScene.h"
#include "kernel/render/zm_Window.h"
#include "platform/keyboard.h"
#include "platform/time.h"

namespace {

constexpr uint32_t kDoubleClickMs = 300;

struct Button {
  uint8_t held;  // as in RyUserState::heldButton
  uint8_t virtualKey;
};
// The order in which buttons are looked at.
constexpr Button kButtons[] = {
    {1, plat::VK_LBUTTON}, {2, plat::VK_MBUTTON}, {4, plat::VK_RBUTTON}};

bool isDown(const RySystemState& system, uint8_t virtualKey) {
  return (system.keyState[virtualKey] & 0x80) != 0;
}

}  // namespace

int RyEngine::pollInput() {
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  RyUserState::copyTo(current, previous);
  plat::Point cursor = plat::cursorPos();
  current.screenX = cursor.x;
  current.screenY = cursor.y;
  current.virtualKey = pending.virtualKey;
  current.keyDown = pending.keyDown;
  current.keyUp = pending.keyUp;
  current.imeText = pending.imeText;
  current.wheel = pending.wheel;
  pending.wheel = 0;
  pending.keyDown = pending.keyUp = pending.imeText = false;
  current.hitKind = RY_TARGET_NONE;
  current.stage = nullptr;
  current.item2D = nullptr;
  current.item3D = nullptr;
  current.widget = nullptr;
  current.doubleClick = false;

  RyStageBase* found = stageAt(cursor);
  uint32_t now = plat::tickCount();
  if (found && previous.heldButton == 0)
    pressButtons(found, now);
  else
    releaseButtons(now);
  // While a button stays held the pressed stage keeps the pointer; a press
  // goes to the stage it was made over.
  bool dragging = previous.heldButton != 0 && current.heldButton != 0;
  current.stage = dragging ? previous.stage : found;
  if (!current.stage) return 1;
  plat::Point client = plat::screenToClient(current.stage->window, cursor);
  current.clientX = current.localX = client.x;
  current.clientY = current.localY = client.y;
  hitTestStage(dragging);
  return 1;
}

// None when the window under the point is not one of this engine's.
RyStageBase* RyEngine::stageAt(plat::Point screen) {
  auto it = windowMap.find(plat::windowAt(screen));
  return it == windowMap.end() ? nullptr : it->second;
}

// Unsigned differences: the millisecond clock wraps.
void RyEngine::pressButtons(RyStageBase* found, uint32_t now) {
  RySystemState& sys = systemState;
  for (const Button& b : kButtons) {
    if (isDown(sys, b.virtualKey) && sys.lastReleasedButton == b.held &&
        now - sys.lastReleaseTime <= kDoubleClickMs &&
        sys.lastReleaseTime - sys.lastPressTime <= kDoubleClickMs) {
      current.doubleClick = true;
      sys.lastReleasedButton = 0;
      break;
    }
  }
  for (const Button& b : kButtons) {
    if (!isDown(sys, b.virtualKey)) continue;
    current.heldButton = b.held;
    plat::setCapture(found->window);
    // A double click ends the sequence: a third quick press starts anew.
    sys.lastPressTime = sys.lastReleaseTime = current.doubleClick ? 0 : now;
    return;
  }
}

// Only the held button's release counts; other buttons are ignored meanwhile.
void RyEngine::releaseButtons(uint32_t now) {
  for (const Button& b : kButtons) {
    if (previous.heldButton != b.held) continue;
    if (isDown(systemState, b.virtualKey)) return;
    current.heldButton = 0;
    plat::releaseCapture(windowThreadId);
    systemState.lastReleasedButton = previous.heldButton;
    systemState.lastReleaseTime = now;
    return;
  }
}

// What of the current stage is under the pointer. A 2D stage's items are
// looked up by the 2D stage itself; until it is given one, it answers the
// pointer with no item.
void RyEngine::hitTestStage(bool dragging) {
  switch (current.stage->kind) {
    case RY_STAGE_2D: current.hitKind = RY_TARGET_2DITEM; break;
    case RY_STAGE_3D: hitTest3DStage(dragging); break;
    default:
      current.hitKind = RY_TARGET_STAGE;
      current.widget = current.stage->widget;
      break;
  }
}

void RyEngine::hitTest3DStage(bool dragging) {
  auto* stage = static_cast<zm_Window*>(current.stage);
  int x = int(current.clientX), y = int(current.clientY);
  Ry3DItemBase* item = nullptr;
  if (!dragging) {
    std::vector<Ry3DItemBase*> hits;
    pick3DItems(stage->itemScene, hits, x, y);
    if (!hits.empty()) item = hits.front();
  } else if (stage->itemScene && previous.hitKind == RY_TARGET_3DITEM) {
    item = previous.item3D;
  }
  if (item) {
    current.hitKind = RY_TARGET_3DITEM;
    current.item3D = item;
    current.widget = item->widget;
    current.localX = x - item->absoluteX();
    current.localY = y - item->absoluteY();
    return;
  }
  if (dragging && previous.item3D) {
    // Held on something other than a GUI item of the scene: the pointer's
    // own place while the stage shows a scene, else the origin.
    current.hitKind = RY_TARGET_3DMODEL;
    current.item3D = previous.item3D;
    current.localX = stage->itemScene ? x : 0;
    current.localY = stage->itemScene ? y : 0;
    return;
  }
  zm_PickResult picks;
  if (!dragging) pick3DModels(stage, x, y, &picks);
  if (picks.getSize() > 0) {
    // A kernel model is not a GUI item: it is not carried as one, and the
    // events go to the stage.
    current.hitKind = RY_TARGET_3DMODEL;
    current.localX = current.localY = 0;
    return;
  }
  current.hitKind = RY_TARGET_3DSTAGE;
  current.widget = stage->widget;
}

void request3DItemFocus(Ry3DItemBase* item) {
  RyEngine* engine = item ? item->getEngine() : nullptr;
  if (!engine) return;
  std::lock_guard<std::recursive_mutex> hold(globalLock);
  RyFocusRequest request;
  request.stage = item->itemScene->stage;
  request.widget = item->widget;
  request.item3D = item;
  engine->focusRequests.push_back(request);
}
