// The input poll: once per frame the application thread snapshots the
// pointer, the buttons and the input the window thread left, and finds the
// stage or item under the pointer.
#include <bitset>
#include <cstring>
#include <mutex>

#include "gui/core/Ry2DLink.h"
#include "gui/core/Ry3DLink.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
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

bool isDown(const uint8_t keys[256], uint8_t virtualKey) {
  return (keys[virtualKey] & 0x80) != 0;
}

// An engine whose passes never run keeps only the recent past of its input.
constexpr size_t kLoggedInputMax = 1024;

uint8_t virtualKeyOfHeld(uint8_t held) {
  for (const Button& b : kButtons)
    if (b.held == held) return b.virtualKey;
  return 0;
}

}  // namespace

// With globalLock held.
void RyEngine::logInput(const RyInputChange& in) {
  if (inputLog.size() >= kLoggedInputMax) {
    if (!inputLog.front().keyMessage) applyToPolledKeys(inputLog.front().change);
    inputLog.pop_front();
  }
  inputLog.push_back(in);
}

void RyEngine::applyToPolledKeys(const plat::KeyChange& change) {
  polledKeys[change.virtualKey] = change.state;
  if (change.generic) polledKeys[change.generic] = change.genericState;
}

// With globalLock held. Nothing waiting: the window thread's table, which
// the polls have then reached (and which alone knows the lock keys' state
// at the start).
void RyEngine::writeKeyState() {
  if (inputLog.empty()) std::memcpy(polledKeys, liveKeys, sizeof polledKeys);
  for (int i = 0; i < 256; ++i) systemState.keyState[i].store(polledKeys[i], std::memory_order_relaxed);
}

// The held button went up away from where the last pass saw the pointer.
bool RyEngine::isReleaseAfterMove(const plat::KeyChange& change) const {
  return !change.down && previous.heldButton &&
         change.virtualKey == virtualKeyOfHeld(previous.heldButton) &&
         (change.x != previous.screenX || change.y != previous.screenY);
}

// Takes this pass's share of the logged input into the key-state buffer and
// the key flags, in order, up to (not including) a second button change, the
// release of a key pressed in this pass, or a second key message. So a key or
// button that went down since the last pass reads as down in this one however
// soon it came up, and its release is seen in the next. The pass sees the
// pointer where a button change taken was made (cursor, at changeTime; true
// then). A held button released away from where the last pass saw the
// pointer first has the pointer moved there, still held: a drag made between
// two passes stays a drag.
bool RyEngine::takeLoggedInput(plat::Point& cursor, uint32_t& changeTime) {
  bool buttonTaken = false, messageTaken = false;
  std::bitset<256> pressed;
  for (; !inputLog.empty(); inputLog.pop_front()) {
    const RyInputChange& in = inputLog.front();
    const plat::KeyChange& change = in.change;
    if (in.keyMessage) {
      if (messageTaken) break;
      messageTaken = true;
      current.keyDown = change.down;
      current.keyUp = !change.down;
      if (change.down) pending.virtualKey = change.virtualKey;
      continue;
    }
    bool button = isButtonKey(change.virtualKey);
    if ((!change.down && pressed[change.virtualKey]) || (button && buttonTaken)) break;
    if (button && isReleaseAfterMove(change)) {
      cursor = {change.x, change.y};
      break;
    }
    applyToPolledKeys(change);
    if (change.down) pressed.set(change.virtualKey);
    if (!button) continue;
    buttonTaken = true;
    cursor = {change.x, change.y};
    changeTime = change.time;
  }
  return buttonTaken;
}

int RyEngine::pollInput() {
  RyLockGuard hold(globalLock);
  RyUserState::copyTo(current, previous);
  plat::Point cursor = plat::cursorPos();
  uint32_t changeTime = 0;
  current.keyDown = current.keyUp = false;
  bool buttonChanged = takeLoggedInput(cursor, changeTime);
  writeKeyState();
  current.screenX = cursor.x;
  current.screenY = cursor.y;
  current.virtualKey = pending.virtualKey;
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
  // Double clicks are timed by when the buttons changed, not by the passes.
  uint32_t now = buttonChanged ? changeTime : plat::tickCount();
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
    if (isDown(polledKeys, b.virtualKey) && sys.lastReleasedButton == b.held &&
        now - sys.lastReleaseTime <= kDoubleClickMs &&
        sys.lastReleaseTime - sys.lastPressTime <= kDoubleClickMs) {
      current.doubleClick = true;
      sys.lastReleasedButton = 0;
      break;
    }
  }
  for (const Button& b : kButtons) {
    if (!isDown(polledKeys, b.virtualKey)) continue;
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
    if (isDown(polledKeys, b.virtualKey)) return;
    current.heldButton = 0;
    plat::releaseCapture(windowThreadId);
    systemState.lastReleasedButton = previous.heldButton;
    systemState.lastReleaseTime = now;
    return;
  }
}

// What of the current stage is under the pointer.
void RyEngine::hitTestStage(bool dragging) {
  switch (current.stage->kind) {
    case RY_STAGE_2D: hitTest2DStage(dragging); break;
    case RY_STAGE_3D: hitTest3DStage(dragging); break;
    default:
      current.hitKind = RY_TARGET_STAGE;
      current.widget = current.stage->widget;
      break;
  }
}

// Hit kind 4 over a 2D stage, with or without an item; a held button keeps
// the item it was pressed on. Only the 2D side makes 2D stages: a stage of
// this kind means a link.
void RyEngine::hitTest2DStage(bool dragging) {
  const Ry2DLink& link = link2D();
  current.hitKind = RY_TARGET_2DITEM;
  Ry2DItemBase* item = nullptr;
  if (dragging) {
    item = previous.item2D;
  } else {
    item = link.itemAt(current.stage, int(current.clientX), int(current.clientY));
  }
  current.item2D = item;
  if (!item) return;
  link.screenToLocal(item, current.clientX, current.clientY, &current.localX, &current.localY);
  current.widget = link.widget(item);
}

// Without a 3D side linked in, a 3D stage is hit as a whole.
void RyEngine::hitTest3DStage(bool dragging) {
  const Ry3DLink* link = the3DLink();
  RyStageBase* stage = current.stage;
  int x = int(current.clientX), y = int(current.clientY);
  bool showsItems = link && link->showsItems(stage);
  Ry3DItemBase* item = nullptr;
  if (!dragging) {
    if (link) item = link->itemAt(stage, x, y);
  } else if (showsItems && previous.hitKind == RY_TARGET_3DITEM) {
    item = previous.item3D;
  }
  if (item) {
    current.hitKind = RY_TARGET_3DITEM;
    current.item3D = item;
    current.widget = link->widget(item);
    current.localX = x - link->absoluteX(item);
    current.localY = y - link->absoluteY(item);
    return;
  }
  if (dragging && previous.item3D) {
    // Held on something other than a GUI item of the scene: the pointer's
    // own place while the stage shows a scene, else the origin.
    current.hitKind = RY_TARGET_3DMODEL;
    current.item3D = previous.item3D;
    current.localX = showsItems ? x : 0;
    current.localY = showsItems ? y : 0;
    return;
  }
  if (!dragging && link && link->modelAt(stage, x, y)) {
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
  const Ry3DLink* link = the3DLink();
  RyEngine* engine = item && link ? link->engine(item) : nullptr;
  if (!engine) return;
  RyLockGuard hold(globalLock);
  RyFocusRequest request;
  request.stage = link->stage(item);
  request.widget = link->widget(item);
  request.item3D = item;
  engine->focusRequests.push_back(request);
}
