// The engine's window thread: window classes, the message loop, and creating
// and destroying the windows of queued stages.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
#include "gui/core/RyTheme.h"
#include "platform/keyboard.h"
#include "platform/time.h"

namespace {

// Whether a change is of the key and direction a key message names (a
// modifier's message names its generic key; the input method's names none).
bool isChangeOfMessage(const plat::KeyChange& c, uint8_t virtualKey, bool down) {
  return c.down == down && (c.virtualKey == virtualKey || c.generic == virtualKey ||
                            virtualKey == plat::VK_PROCESSKEY);
}

// A key's change that its queue follows with a key message.
bool comesWithMessage(const plat::KeyChange& c) {
  return !c.motion && !c.foundLater && !isButtonKey(c.virtualKey);
}

bool isKeyMessage(uint32_t code) {
  return code == plat::MSG_KEYDOWN || code == plat::MSG_KEYUP || code == plat::MSG_SYSKEYDOWN ||
         code == plat::MSG_SYSKEYUP;
}

// The byte components of a 0xAARRGGBB colour.
void rgbOf(uint32_t colour, int& r, int& g, int& b) {
  r = int((colour >> 16) & 0xFF);
  g = int((colour >> 8) & 0xFF);
  b = int(colour & 0xFF);
}

}  // namespace

// Own and class device contexts have no counterpart here; the flag is kept
// for the shape of the calls.
void adjustWindowSize(uint32_t, int&, int&) {}

bool registerWindowClass(const char* name, bool /*ownDC*/, int r, int g, int b) {
  plat::Background background;
  if (r != -1 || g != -1 || b != -1)
    background = plat::Background::solid(uint8_t(r), uint8_t(g), uint8_t(b));
  return plat::registerWindowClass(name, stageWindowProc, background);
}

void RyEngine::onThreadStart() {
  int r, g, b;
  rgbOf(getThemeColor("background"), r, g, b);
  registerWindowClass("RY_OWNER", true, -1, -1, -1);
  registerWindowClass("RY_TOUMEI", false, -1, -1, -1);
  registerWindowClass("RY_BLACK", false, 0, 0, 0);
  registerWindowClass("RY_WHITE", false, 255, 255, 255);
  registerWindowClass("RY_WINDOW", false, r, g, b);
  registerWindowClass("RY_GLWINDOW", true, r, g, b);
}

void RyEngine::run() { messageLoop(); }

// Never sleeps while X input waits or the idle step is due: messages are
// taken without waiting, and the sleep ends as soon as the connection has
// input or something is posted. Pointer buttons arrive as no message (they
// only change the key table), so a wait for a message could miss them.
void RyEngine::messageLoop() {
  if (stopRequested) return;
  windowThreadId = plat::attachQueue();
  if (windowThreadId == 0) return;  // no display
  plat::Message msg;
  uint32_t lastCopy = plat::tickCount();
  // The stop flag is checked on every pass: a quit request posted before the
  // queue existed is lost, the flag is not.
  while (!stopRequested && !plat::connectionLost()) {
    bool took = plat::take(msg);
    if (took && msg.window == 0 && msg.code == RY_MSG_QUIT) break;
    if (took && msg.window == 0) handleThreadMessage(msg);
    // A key's change goes to the input log before its message does.
    if (took) logKeyChanges(&msg, false);
    if (took) plat::dispatch(msg);
    // Idle, or a millisecond since the last copy while messages keep coming.
    uint32_t now = plat::tickCount();
    if (!took || now != lastCopy) {
      copyKeyboardState(!took);
      lastCopy = now;
    }
    if (!took) plat::waitForMessage(1);
  }
  // The thread's windows end with it.
  plat::detachQueue();
}

// Idle: no message waits in the queue, so no change read so far has one to
// come.
void RyEngine::copyKeyboardState(bool idle) {
  logKeyChanges(nullptr, idle);
  RyLockGuard hold(globalLock);
  keysAndClicks.countIdleCopy();
}

// The changes the queue has read go to the log in their order, but a key's
// change only with its message: when the message is taken (taken), or once
// the queue is empty (all). A poll then never takes a change made after a
// key whose message has not been handled yet, and the key's event sees the
// keys as they were at it. The table the changes lead to is read with them:
// the log gives it once the polls have taken all of it, so it is the window
// thread's table once nothing is held back (the table alone knows the lock
// keys' state at the start); until then the changes logged are applied to it.
// Without changes the table is copied only on an idle call.
void RyEngine::logKeyChanges(const plat::Message* taken, bool all) {
  plat::keyboardState(readKeys);
  std::vector<plat::KeyChange> changes;
  plat::takeKeyChanges(changes);
  heldBackChanges.insert(heldBackChanges.end(), changes.begin(), changes.end());
  bool unloggedMessage = false;
  size_t n = all ? heldBackChanges.size() : changesToLog(taken, unloggedMessage);
  if (n == 0 && !all) return;
  RyLockGuard hold(globalLock);
  for (size_t i = 0; i < n; ++i) {
    RyInputChange in;
    in.change = heldBackChanges[i];
    // A system key's message is not logged: its change has had its message.
    in.hasMessage = unloggedMessage && i + 1 == n;
    logInput(in);
    if (!in.change.motion) applyKeyChange(liveKeys, in.change);
  }
  heldBackChanges.erase(heldBackChanges.begin(), heldBackChanges.begin() + long(n));
  if (heldBackChanges.empty()) std::memcpy(liveKeys, readKeys, sizeof liveKeys);
  writeKeyState();
}

// How many of the changes held back may go to the log: those before the
// first key's change still waiting for its message and, when a key message
// was taken, every one up to its change (the first of its key and direction
// waiting). unloggedMessage: that message is a system key's, which the
// window procedure does not log.
size_t RyEngine::changesToLog(const plat::Message* taken, bool& unloggedMessage) const {
  bool keyMessage = taken && isKeyMessage(taken->code);
  auto virtualKey = uint8_t(keyMessage ? taken->wparam & 0xFF : 0);
  bool down = keyMessage && (taken->code == plat::MSG_KEYDOWN || taken->code == plat::MSG_SYSKEYDOWN);
  size_t firstWaiting = heldBackChanges.size();
  for (size_t i = 0; i < heldBackChanges.size(); ++i) {
    const plat::KeyChange& c = heldBackChanges[i];
    if (!comesWithMessage(c)) continue;
    if (keyMessage && isChangeOfMessage(c, virtualKey, down)) {
      unloggedMessage = taken->code == plat::MSG_SYSKEYDOWN || taken->code == plat::MSG_SYSKEYUP;
      return i + 1;
    }
    firstWaiting = std::min(firstWaiting, i);
  }
  return firstWaiting;
}

// With globalLock held (the window procedure). The message goes right after
// the change of its key that caused it: the changes of several X events are
// logged before the first of their messages is handled. That change is the
// oldest of its key and direction still without a message; when a poll took
// it already, the message goes where it was, before what came after it. A
// repeated press of a key whose press still waits adds nothing: slow passes
// would otherwise fall ever further behind a key held down.
void RyEngine::logKeyMessage(uint8_t virtualKey, bool down) {
  auto itsKey = [&](const plat::KeyChange& c) { return isChangeOfMessage(c, virtualKey, down); };
  auto inLog = std::find_if(inputLog.begin(), inputLog.end(), [&](const RyInputChange& in) {
    return awaitsKeyMessage(in) && itsKey(in.change);
  });
  auto away = std::find_if(awaitedKeyMessages.begin(), awaitedKeyMessages.end(),
                           [&](const RyAwaitedKeyMessage& a) { return itsKey(a.change); });
  RyInputChange in;
  in.keyMessage = true;
  in.change.virtualKey = virtualKey;
  in.change.down = down;
  if (away != awaitedKeyMessages.end() && (inLog == inputLog.end() || away->number < inLog->number)) {
    RyAwaitedKeyMessage change = *away;
    awaitedKeyMessages.erase(away);
    if (change.dropped || repeatsWaitingPress(virtualKey, down)) return;
    in.number = change.number;
    inputLog.insert(std::find_if(inputLog.begin(), inputLog.end(),
                                 [&](const RyInputChange& e) { return e.number > change.number; }),
                    in);
    return;
  }
  if (inLog != inputLog.end()) inLog->hasMessage = true;  // a repeat's too: it has had its turn
  if (repeatsWaitingPress(virtualKey, down)) return;
  if (inLog == inputLog.end()) {
    logInput(in);
    return;
  }
  in.number = inLog->number;
  inputLog.insert(std::next(inLog), in);
}

bool RyEngine::repeatsWaitingPress(uint8_t virtualKey, bool down) {
  if (!down) return false;
  for (auto it = inputLog.rbegin(); it != inputLog.rend(); ++it)
    if (it->keyMessage && it->change.virtualKey == virtualKey) return it->change.down;
  return false;
}

// A stage named by a thread message may have been closed and deleted since it
// was posted: only a live stage is touched, and it stays live while it is
// (the caller holds globalLock).
bool RyEngine::isLive(RyStageBase* stage) {
  for (RyStageBase* s : liveStages)
    if (s == stage) return true;
  return false;
}

void RyEngine::handleThreadMessage(const plat::Message& msg) {
  auto* stage = reinterpret_cast<RyStageBase*>(msg.lparam);
  if (msg.code == RY_MSG_CREATE_STAGES) return createPendingWindows();
  if (msg.code == RY_MSG_DESTROY_STAGES) return destroyPendingWindows();
  // The stage is read under globalLock; the focus and the cursor are set
  // after it is let go, since both wait for the server (a focus change for its
  // answer, a connection's first cursor for what the server offers). A server
  // grabbed by another client holds this thread there, and must not hold every
  // thread that takes the lock with it. The window stays this thread's to
  // destroy meanwhile.
  plat::WindowId window = 0;
  plat::CursorKind cursor = plat::CursorKind::Arrow;
  {
    RyLockGuard hold(globalLock);
    if (stage) {
      if (!isLive(stage)) return;
      window = stage->window;
      cursor = stage->cursor;
      if (msg.code == RY_MSG_ENABLE || msg.code == RY_MSG_DISABLE) {
        bool enable = msg.code == RY_MSG_ENABLE;
        plat::enableWindow(window, enable);  // a flag of this process: no wait
        stage->enabled = enable;
        return;
      }
    }
  }
  if (msg.code == RY_MSG_SET_FOCUS) plat::setFocus(window);  // 0: no window of ours has it
  if (msg.code == RY_MSG_SET_CURSOR && stage) plat::setCursor(window, cursor);
}

void RyEngine::createPendingWindows() {
  while (!stopRequested) {
    RyStageBase* stage;
    {
      RyLockGuard hold(globalLock);
      if (createQueue.empty()) return;
      stage = createQueue.front();
      createQueue.pop_front();
      stageInCreation = stage;
    }
    createStageWindow(stage);
  }
}

// The stage is read and written only under globalLock and only while it is
// still the stage in creation: a caller that gave up waiting may delete it.
int RyEngine::createStageWindow(RyStageBase* stage) {
  plat::WindowSpec request;
  {
    RyLockGuard hold(globalLock);
    if (stageInCreation != stage) return 0;
    int fw = stage->w, fh = stage->h;
    adjustWindowSize(stage->style, fw, fh);
    stage->frameExtraWidth = fw - stage->w;
    stage->frameExtraHeight = fh - stage->h;
    plat::WindowId parentWindow = stage->parent ? stage->parent->window.load() : 0;
    bool popup = stage->topLevel || parentWindow == 0;
    stage->style |= popup ? RY_WS_POPUP_BITS : RY_WS_CHILD_BITS;
    request.className = stage->windowClass.toStdString();
    request.title = stage->title.toStdString();
    request.x = stage->x;
    request.y = stage->y;
    request.width = stage->w + stage->frameExtraWidth;
    request.height = stage->h + stage->frameExtraHeight;
    request.parent = parentWindow;
    request.child = !popup;
    if (!parentWindow && stage->modalOwner) {
      request.parent = stage->modalOwner->window.load();
      request.modal = true;
    }
  }
  plat::WindowId handle = stopRequested ? 0 : plat::createWindow(request, stage);
  plat::sleepMs(1);
  RyLockGuard hold(globalLock);
  bool abandoned = stageInCreation != stage;
  stageInCreation = nullptr;
  if (abandoned || stopRequested) {
    if (handle) {
      unlinkWindowFromWindowProc(handle);
      plat::destroyWindow(handle);  // this thread's own: never waits
    }
    return 0;
  }
  // The layer refuses only what can never succeed (bad size, parent gone,
  // unknown class): retrying would wait forever.
  if (!handle) {
    stage->refused = true;
    return 0;
  }
  // The application thread waits for the created flag and may delete the
  // stage as soon as it has it: everything done to the stage here is done
  // within this one hold of the lock.
  stage->window = handle;
  windowMap[handle] = stage;
  liveStages.push_back(stage);
  RyStageBase* none = nullptr;
  mainStage.compare_exchange_strong(none, stage);
  stage->created = true;
  stage->cursor = plat::CursorKind::Arrow;
  plat::post(windowThreadId, RY_MSG_SET_CURSOR, 0, reinterpret_cast<intptr_t>(stage));
  // A stage disabled before it had a window: its window starts disabled.
  plat::enableWindow(handle, stage->enabled);
  stage->setEnabled(stage->enabled);
  stage->invalidate(true);
  return 1;
}

void RyEngine::destroyPendingWindows() {
  while (!stopRequested) {
    RyStageBase* stage;
    {
      RyLockGuard hold(globalLock);
      if (destroyQueue.empty()) return;
      stage = destroyQueue.front();
      destroyQueue.pop_front();
      stageInDestruction = stage;
    }
    int done = destroyStageWindow(stage);
    RyLockGuard hold(globalLock);
    if (done && stageInDestruction == stage) {
      auto it = std::find(liveStages.begin(), liveStages.end(), stage);
      if (it != liveStages.end()) liveStages.erase(it);
      stage->created = false;
      stage->visible = false;  // a window made again starts hidden
    }
    stageInDestruction = nullptr;
  }
}

// As in creation, the stage is touched only under globalLock while it is the
// stage in destruction.
int RyEngine::destroyStageWindow(RyStageBase* stage) {
  plat::WindowId handle;
  {
    RyLockGuard hold(globalLock);
    if (stageInDestruction != stage) return 0;
    RyStageBase* self = stage;
    mainStage.compare_exchange_strong(self, nullptr);
    handle = stage->window;
  }
  // A window that went with its parent's counts as destroyed.
  while (!plat::destroyWindow(handle) && plat::windowExists(handle)) {
    {
      RyLockGuard hold(globalLock);
      if (windowMap.find(handle) == windowMap.end()) break;
    }
    if (stopRequested) return 0;
    plat::sleepMs(1);
  }
  RyLockGuard hold(globalLock);
  windowMap.erase(handle);
  if (stageInDestruction != stage) return 0;
  stage->window = 0;
  return 1;
}

// A window destroyed by another client (or with a parent that was): the stage
// is no longer listed, has no window, and later calls on it fail cleanly.
// Called by the window procedure with globalLock held.
void RyEngine::forgetWindow(plat::WindowId window) {
  auto it = windowMap.find(window);
  if (it == windowMap.end()) return;
  RyStageBase* stage = it->second;
  windowMap.erase(it);
  liveStages.remove(stage);
  RyStageBase* self = stage;
  mainStage.compare_exchange_strong(self, nullptr);
  if (stage->window == window) {
    stage->window = 0;
    stage->created = false;
  }
}

void RyEngine::onThreadEnd() {
  RyLockGuard hold(globalLock);
  eventQueue.clear();
}
