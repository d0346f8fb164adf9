// The window procedure of every library window: moves and sizes windows,
// paints, leaves key messages, wheel and input-method text for the input poll,
// and queues the events only the window thread can see.
#include <map>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
#include "platform/time.h"

namespace {

// Window -> stage for every window of every engine, from MSG_CREATE to
// MSG_DESTROY or until the stage starts its destruction. Guarded by globalLock.
std::map<plat::WindowId, RyStageBase*>& windowProcMap() REQUIRES(globalLock) {
  static auto* map = new std::map<plat::WindowId, RyStageBase*>;  // used until the last thread ends
  return *map;
}

constexpr size_t kImeResultMax = 1023;

}  // namespace

void unlinkStageFromWindowProc(RyStageBase* stage) {
  RyLockGuard hold(globalLock);
  auto& map = windowProcMap();
  for (auto it = map.begin(); it != map.end();)
    it = it->second == stage ? map.erase(it) : std::next(it);
}

void unlinkWindowFromWindowProc(plat::WindowId window) {
  RyLockGuard hold(globalLock);
  windowProcMap().erase(window);
}

intptr_t stageWindowProc(const plat::Message& msg) {
  if (msg.code == plat::MSG_CREATE) {
    RyLockGuard hold(globalLock);
    windowProcMap()[msg.window] = reinterpret_cast<RyStageBase*>(msg.lparam);
    return plat::defaultWindowProc(msg);
  }
  bool paint = msg.code == plat::MSG_PAINT;
  if (paint) {
    // Waits for the window-DC throttle without the lock: the threads that
    // hold a DC may need the lock to give it back.
    waitForWindowDC();
    ++windowDCCount;
  }
  intptr_t result;
  {
    RyLockGuard hold(globalLock);
    auto it = windowProcMap().find(msg.window);
    if (it == windowProcMap().end() || !it->second->engine)
      result = plat::defaultWindowProc(msg);
    else
      result = it->second->engine->handleWindowMessage(it->second, msg);
  }
  if (paint) --windowDCCount;
  return result;
}

// Called by stageWindowProc with globalLock held.
intptr_t RyEngine::handleWindowMessage(RyStageBase* stage, const plat::Message& msg) {
  switch (msg.code) {
    case RY_MSG_RESIZE: {
      int fw = stage->w, fh = stage->h;
      adjustWindowSize(stage->style, fw, fh);
      stage->frameExtraWidth = fw - stage->w;
      stage->frameExtraHeight = fh - stage->h;
      plat::moveResize(msg.window, stage->x, stage->y, stage->w + stage->frameExtraWidth,
                       stage->h + stage->frameExtraHeight);
      return plat::defaultWindowProc(msg);
    }
    case plat::MSG_DESTROY:
      windowProcMap().erase(msg.window);
      if (msg.wparam == plat::kDestroyedByOthers) {
        forgetWindow(msg.window);
        // Nothing can show a top-level window taken away from outside again:
        // its owner hears a close, as from the window manager, and decides.
        if (stage->topLevel) queueStageEvent(stage, RY_EVENT_CLOSE);
      }
      return 0;
    case plat::MSG_MOVE:
      stage->x = int(msg.wparam);
      stage->y = int(msg.lparam);
      queueStageEvent(stage, RY_EVENT_MOVED);
      return 0;
    case plat::MSG_SIZE:
      stage->w = int(msg.wparam);
      stage->h = int(msg.lparam);
      queueStageEvent(stage, RY_EVENT_RESIZED);
      return 0;
    case plat::MSG_ACTIVATE:
      if ((msg.wparam & 0xFFFF) != 0) {
        // Back from its icon: it reports its size, as a restored window does.
        if (!stage->visible) queueStageEvent(stage, RY_EVENT_RESIZED);
        stage->visible = true;
      } else if ((msg.wparam >> 16) != 0) {
        stage->visible = false;  // minimised
      }
      return 0;
    case plat::MSG_PAINT: paintStage(stage, msg); return 0;
    case plat::MSG_CLOSE: queueStageEvent(stage, RY_EVENT_CLOSE); return 0;
    case plat::MSG_KEYDOWN: logKeyMessage(uint8_t(msg.wparam & 0xFF), true); return 0;
    case plat::MSG_KEYUP: logKeyMessage(uint8_t(msg.wparam & 0xFF), false); return 0;
    case plat::MSG_IME_COMPOSITION: takeImeResult(msg.text); return plat::defaultWindowProc(msg);
    case plat::MSG_IME_STARTCOMPOSITION:
      plat::setImeComposition(msg.window, ime.x, ime.y, ime.fontHeight);
      return plat::defaultWindowProc(msg);
    case plat::MSG_IME_NOTIFY:
      if (msg.wparam == plat::IMN_SETOPENSTATUS) stage->imeOpen = msg.lparam != 0;
      return plat::defaultWindowProc(msg);
    // Notches that come before the next poll add up: none is lost.
    case plat::MSG_MOUSEWHEEL: pending.wheel += int(int16_t(msg.wparam)); return 0;
    default: return plat::defaultWindowProc(msg);
  }
}

// A result that comes before the poll took the one before it follows that
// one instead of replacing it: two conversions committed in one frame both
// reach the text box. Past the buffer's size the newest alone is kept, whole.
void RyEngine::takeImeResult(const std::string& cp932) {
  std::string result = cp932.substr(0, kImeResultMax);
  std::string waiting = pending.imeText ? ime.resultText.toStdString() : std::string();
  if (waiting.size() + result.size() <= kImeResultMax) result = waiting + result;
  ime.resultText = RyString(result);
  pending.imeText = true;
}

// The dirty rectangle is united, painted and reset in one hold of the lock,
// so a rectangle the application thread adds meanwhile waits for the next
// flush instead of being lost. A stage drawn in the frame pass keeps the
// exposed area dirty for the next pass: the window thread never waits for
// the application thread's drawing.
void RyEngine::paintStage(RyStageBase* stage, const plat::Message& msg) {
  stage->addDirtyRect(msg.rect.left, msg.rect.top, msg.rect.right, msg.rect.bottom);
  if (stage->drawnInFramePass) return;
  plat::SurfaceHandle surface = plat::acquireSurface(msg.window);
  stage->paint(surface.get());
  stage->resetDirtyRect();
}

void RyEngine::queueStageEvent(RyStageBase* stage, int kind, int value, bool doubleClick) {
  RyEventState event;
  event.kind = kind;
  event.stage = stage;
  event.value = value;
  event.doubleClick = doubleClick;
  stage->engine->pushEvent(event);
}
