/*
 * Lets tests follow an engine's window thread by polling its input log under globalLock until an
 * expected change shows or the wait runs out. The drag check does not wait: it reads the log once.
 * The rest records painted areas, drains events, flushes one stage and registers the environment
 * that sets the wait bounds and stops the global engine.
 */
#include "engine_support.h"

#include "platform/time.h"

namespace testsupport {
namespace {

// The waits for other threads get their generous test bound before the
// first test. The application engine is never deleted; at the end of a test
// program its window thread is stopped so that nothing runs while the
// process exits.
class StopGlobalEngine : public ::testing::Environment {
 public:
  void SetUp() override {
    RyEngine::windowThreadWaitMs = kTestWindowThreadWaitMs;
    plat::testing::setRequestWaitMs(int(kTestWindowThreadWaitMs));
  }
  void TearDown() override {
    freeDeletedObjects();
    if (!globalEngine) return;
    globalEngine->requestStop();
    waitUntil([] { return globalEngine->finished.load(); }, 5000);
  }
};

// Initialising this constant registers the environment before the tests run; googletest owns and
// deletes it.
const auto* registered = ::testing::AddGlobalTestEnvironment(new StopGlobalEngine);

}  // namespace

void PaintedStage::paint(plat::Surface* surface) {
  int wide = dirtyRight - dirtyLeft, high = dirtyBottom - dirtyTop;
  {
    // The lock covers just the record, which painted() copies under the same mutex. An empty area
    // is recorded too, before the early return.
    std::lock_guard<std::mutex> hold(m);
    areas.push_back({dirtyLeft, dirtyTop, dirtyRight, dirtyBottom});
  }
  if (wide <= 0 || high <= 0) return;
  std::vector<uint32_t> pixels(size_t(wide) * size_t(high), 0xFF000000u | colour);
  plat::ImageView view{reinterpret_cast<const uint8_t*>(pixels.data()), wide, high, wide * 4};
  plat::blit(surface, dirtyLeft, dirtyTop, view, 0, 0, wide, high);
}

std::vector<std::vector<int>> PaintedStage::painted() {
  std::lock_guard<std::mutex> hold(m);
  return areas;
}

bool keyChangeSeen(int vk, bool down, bool message, RyEngine* engine) {
  if (!engine) engine = globalEngine;
  return waitUntil([&] {
    return locked([&] {
      // Read newest first, so the last change of vk decides: after a logged press and release,
      // asking for down keeps waiting.
      for (auto it = RyEngineTestAccess::inputLog(engine).rbegin();
           it != RyEngineTestAccess::inputLog(engine).rend(); ++it)
        if (it->keyMessage == message &&
            (it->change.virtualKey == vk || it->change.generic == vk))
          return it->change.down == down;
      // With no matching entry the key state's 0x80 bit answers; a key message has no such
      // fallback and must be in the log.
      return !message && bool(engine->systemState().keyState(vk) & 0x80) == down;
    });
  });
}

bool dragBeingLogged(int* x, int* y, RyEngine* engine) {
  if (!engine) engine = globalEngine;
  if (!engine) return false;
  return locked([&] {
    const std::deque<RyInputChange>& log = RyEngineTestAccess::inputLog(engine);
    *x = int(engine->currentInput().screenX);
    *y = int(engine->currentInput().screenY);
    bool placed = false;
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      bool button = !it->keyMessage && isButtonKey(it->change.virtualKey) && !it->change.motion;
      // Going backwards, the first button or motion entry gives the latest place, and placed keeps
      // older ones from overwriting it. A press at 10, 10 then a motion to 30, 40 gives 30, 40,
      // and the press then returns true.
      if (!placed && (button || it->change.motion)) {
        *x = it->change.x;
        *y = it->change.y;
        placed = true;
      }
      if (button) return it->change.down;
    }
    return RyEngineTestAccess::dragLogged(engine);
  });
}

bool motionSeen(int x, int y, RyEngine* engine) {
  if (!engine) engine = globalEngine;
  return waitUntil([&] {
    return locked([&] {
      for (const RyInputChange& in : RyEngineTestAccess::inputLog(engine))
        if (in.change.motion && in.change.x == x && in.change.y == y) return true;
      return false;
    });
  });
}

std::vector<RyEventState> takeEvents(RyEngine* engine) {
  std::vector<RyEventState> out;
  RyEventState e;
  while (engine->popEvent(e)) out.push_back(e);
  return out;
}

std::vector<int> kindsOf(const std::vector<RyEventState>& events) {
  std::vector<int> kinds;
  for (const RyEventState& e : events) kinds.push_back(e.kind);
  return kinds;
}

void flushStage(RyStageBase* stage) {
  // One lock spans flush and reset, so an area marked dirty under globalLock cannot slip in
  // between and be lost.
  RyLockGuard hold(globalLock);
  if (!stage->dirtyRectIsEmpty()) stage->flushDirtyRect();
  stage->resetDirtyRect();
}

}  // namespace testsupport
