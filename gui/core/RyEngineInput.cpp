// The input poll: once per frame the application thread snapshots the
// pointer, the buttons and the input the window thread left, and finds the
// stage or item under the pointer.
#include <algorithm>
#include <atomic>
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

bool anyButtonDown(const uint8_t keys[256]) {
  for (const Button& b : kButtons)
    if (isDown(keys, b.virtualKey)) return true;
  return false;
}

plat::LoggedInput inputOf(const RyInputChange& in) {
  plat::LoggedInput out;
  if (!in.change.motion) out.key = in.change.virtualKey + (in.keyMessage ? 256 : 0);
  out.down = in.change.down;
  return out;
}

uint8_t virtualKeyOfHeld(uint8_t held) {
  for (const Button& b : kButtons)
    if (b.held == held) return b.virtualKey;
  return 0;
}

}  // namespace

std::atomic<size_t> RyEngine::inputLogCapacity{16384};

// With globalLock held. An engine whose passes never run keeps only the
// recent past of its input; what goes is whole, so the key-state buffer
// needs nothing of it.
void RyEngine::logInput(const RyInputChange& in) {
  while (!inputLog.empty() && inputLog.size() >= inputLogCapacity.load()) {
    auto [first, second] = plat::oldestWholeInput(inputLog, inputOf);
    if (second != plat::kNoEntry) dropLoggedInput(second);
    dropLoggedInput(first);
  }
  inputLog.push_back(in);
  inputLog.back().number = ++inputLogged;
}

// A key's change goes with its message: the one right after it (of its
// number: a repeat's message went), or the one still to come (which would
// otherwise be logged alone, after newer input).
void RyEngine::dropLoggedInput(size_t at) {
  auto it = inputLog.begin() + long(at);
  auto next = std::next(it);
  if (awaitsKeyMessage(*it)) {
    awaitKeyMessage(*it, true);
  } else if (!it->keyMessage && it->hasMessage && next != inputLog.end() && next->keyMessage &&
             next->number == it->number) {
    inputLog.erase(next);
    it = inputLog.begin() + long(at);
  }
  inputLog.erase(it);
}

// A poll may take a key's change before the window thread has logged its
// message: the message keeps the change's place when it comes.
void RyEngine::popLoggedInput() {
  if (awaitsKeyMessage(inputLog.front())) awaitKeyMessage(inputLog.front(), false);
  inputLog.pop_front();
}

void RyEngine::awaitKeyMessage(const RyInputChange& in, bool dropped) {
  RyAwaitedKeyMessage awaited;
  awaited.change = in.change;
  awaited.number = in.number;
  awaited.dropped = dropped;
  auto at = std::find_if(awaitedKeyMessages.begin(), awaitedKeyMessages.end(),
                         [&](const RyAwaitedKeyMessage& a) { return a.number > in.number; });
  awaitedKeyMessages.insert(at, awaited);
}

void applyKeyChange(uint8_t keys[256], const plat::KeyChange& change) {
  keys[change.virtualKey] = change.state;
  if (change.generic) keys[change.generic] = change.genericState;
}

void RyEngine::applyToPolledKeys(const plat::KeyChange& change) {
  applyKeyChange(polledKeys, change);
}

// With globalLock held. Nothing waiting: the window thread's table, which
// the polls have then reached (and which alone knows the lock keys' state
// at the start).
void RyEngine::writeKeyState() {
  if (inputLog.empty()) std::memcpy(polledKeys, liveKeys, sizeof polledKeys);
  for (int i = 0; i < 256; ++i) keysAndClicks.setKeyState(i, polledKeys[i]);
}

// A button changed away from where the last pass saw the pointer: the
// pointer is first moved there with the buttons as they were. A drag made
// between two passes stays a drag, and a press made where the pointer just
// arrived is no move with the button already down. A release found out
// later was made somewhere unseen: the pointer is not dragged to where it
// stands now.
bool RyEngine::isButtonChangeAfterMove(const plat::KeyChange& change) const {
  if (change.foundLater) return false;
  if (change.x == previous.screenX && change.y == previous.screenY) return false;
  if (change.down) return previous.heldButton == 0;
  return previous.heldButton && change.virtualKey == virtualKeyOfHeld(previous.heldButton);
}

// Takes one step of the logged input into the key-state buffer and the key
// flags, in order, up to (not including) a second change of the pointer (a
// button or a drag motion), a key's change or message after it, or the
// release of a key pressed in this step; a key message ends its step, and so
// does a key's change whose message is still to come (the message takes the
// change's place when it comes). So the step's key event sees the keys as
// they were at its message: every change before it, none after. A key or
// button that went down reads as down in the step that takes its press
// however soon it came up, and its release is seen in the next. The step
// sees the pointer where the change of the pointer taken was made (cursor,
// placed; at changeTime for a button: true then).
bool RyEngine::takeLoggedInput(plat::Point& cursor, bool& placed, uint32_t& changeTime) {
  bool buttonTaken = false;
  std::bitset<256> pressed;
  while (!inputLog.empty()) {
    const RyInputChange& in = inputLog.front();
    const plat::KeyChange& change = in.change;
    bool pointer = change.motion || (!in.keyMessage && isButtonKey(change.virtualKey));
    // A step's key event goes before its pointer's: a key after the pointer
    // changed waits for the next step.
    if (placed && !pointer) break;
    if (in.keyMessage) {
      current.keyDown = change.down;
      current.keyUp = !change.down;
      if (change.down) pending.virtualKey = change.virtualKey;
      popLoggedInput();
      break;
    }
    bool button = isButtonKey(change.virtualKey);
    // A move to where the pointer was already seen adds nothing, nor does a
    // button that goes where it already is (up after its window was gone).
    bool same = (change.motion && change.x == previous.screenX && change.y == previous.screenY) ||
                (button && (polledKeys[change.virtualKey] & 0x80) == (change.state & 0x80));
    if (same) {
      if (button) applyToPolledKeys(change);
      popLoggedInput();
      continue;
    }
    if (pointer) {
      if (placed) break;
      placed = true;
      cursor = {change.x, change.y};
      if (change.motion) {
        popLoggedInput();
        continue;
      }
      if (isButtonChangeAfterMove(change)) break;
    }
    if (!change.down && pressed[change.virtualKey]) break;
    applyToPolledKeys(change);
    if (change.down) pressed.set(change.virtualKey);
    if (button) {
      if (change.down) dragLogged = true;
      buttonTaken = true;
      changeTime = change.time;
    }
    bool messageToCome = awaitsKeyMessage(in);
    popLoggedInput();
    if (messageToCome) break;
  }
  return buttonTaken;
}

// Only what was logged before the pass's poll: input that keeps coming
// waits for the next pass.
bool RyEngine::inputWaitsForThisPass() {
  return !inputLog.empty() && inputLog.front().number <= passInputEnd;
}

int RyEngine::pollInput() {
  RyLockGuard hold(globalLock);
  passInputEnd = inputLogged;
  return pollStep();
}

int RyEngine::pollStep() {
  RyUserState::copyTo(current, previous);
  plat::Point live = plat::cursorPos();  // also brings windowAt up to date
  plat::Point cursor{int(previous.screenX), int(previous.screenY)};
  bool placed = false;
  uint32_t changeTime = 0;
  current.keyDown = current.keyUp = false;
  bool buttonChanged = takeLoggedInput(cursor, placed, changeTime);
  // The pointer is where the input still waiting leaves it: it keeps the
  // place of the last step until the next change of it waiting is taken,
  // and during a logged drag until the next motion logged.
  bool pointerWaits = false;
  for (const RyInputChange& in : inputLog)
    if (!in.keyMessage && (in.change.motion || isButtonKey(in.change.virtualKey))) {
      pointerWaits = true;
      break;
    }
  writeKeyState();
  if (!anyButtonDown(polledKeys)) dragLogged = false;
  if (!placed && !pointerWaits && !dragLogged) cursor = live;
  current.screenX = cursor.x;
  current.screenY = cursor.y;
  current.virtualKey = pending.virtualKey;
  // A pass makes one key event, and a release's is no key-down: an input
  // method result that comes with a release (the key that ends a
  // composition is let go once the server has committed) waits for the next
  // pass, instead of being dropped.
  current.imeText = pending.imeText && !current.keyUp;
  current.wheel = pending.wheel;
  pending.wheel = 0;
  pending.keyDown = pending.keyUp = false;
  pending.imeText = pending.imeText && current.keyUp;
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

void RyEngine::restartSnapshotsAfterPause() {
  dragLogged = false;
  current.heldButton = 0;
  for (const Button& b : kButtons)
    if (isDown(polledKeys, b.virtualKey)) {
      current.heldButton = b.held;
      break;
    }
  if (current.heldButton) {
    current.stage = nullptr;
    current.item2D = nullptr;
    current.item3D = nullptr;
    current.widget = nullptr;
  }
  current.doubleClick = false;
  current.keyDown = current.keyUp = current.imeText = false;
  current.wheel = 0;
  keysAndClicks.lastReleasedButton = 0;
  RyUserState::copyTo(current, previous);
}

// The messages still to come of the changes forgotten go with them.
void RyEngine::dropWaitingInput() {
  RyLockGuard hold(globalLock);
  for (RyAwaitedKeyMessage& awaited : awaitedKeyMessages) awaited.dropped = true;
  for (const RyInputChange& in : inputLog)
    if (awaitsKeyMessage(in)) awaitKeyMessage(in, true);
  inputLog.clear();
  dragLogged = false;
  pending.wheel = 0;
  pending.keyDown = pending.keyUp = pending.imeText = false;
  writeKeyState();
}

// None when the window under the point is not one of this engine's.
RyStageBase* RyEngine::stageAt(plat::Point screen) {
  auto it = windowMap.find(plat::windowAt(screen));
  return it == windowMap.end() ? nullptr : it->second;
}

// Unsigned differences: the millisecond clock wraps.
void RyEngine::pressButtons(RyStageBase* found, uint32_t now) {
  RySystemState& sys = keysAndClicks;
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
    keysAndClicks.lastReleasedButton = previous.heldButton;
    keysAndClicks.lastReleaseTime = now;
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
  engine->requestFocus(request);
}
