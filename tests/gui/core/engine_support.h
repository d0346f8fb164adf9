#pragma once
// Test helpers for engines and stages: bounded waits, the X server's view of
// a stage's window, a stage that paints a colour, and the engine's events.
#include <gtest/gtest.h>  // before Xlib

#include <functional>
#include <mutex>
#include <vector>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
#include "gui/core/engine_access.h"
#include "platform/testing.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace testsupport {

// Runs f under globalLock: what the window thread writes is read that way.
template <class F>
auto locked(F f) {
  RyLockGuard hold(globalLock);
  return f();
}


class Server : public ServerBase {
 public:
  using ServerBase::exists;
  using ServerBase::geometry;
  using ServerBase::mapped;
  using ServerBase::parentOf;
  using ServerBase::pixel;
  static unsigned long xid(const RyStageBase* s) { return plat::testing::xWindowOf(s->window); }
  bool mapped(const RyStageBase* s) { return ServerBase::mapped(xid(s)); }
  bool exists(const RyStageBase* s) { return ServerBase::exists(xid(s)); }
  bool geometry(const RyStageBase* s, int& x, int& y, int& w, int& h) {
    return ServerBase::geometry(xid(s), x, y, w, h);
  }
  unsigned long parentOf(const RyStageBase* s) { return ServerBase::parentOf(xid(s)); }
  uint32_t pixel(const RyStageBase* s, int x, int y) { return ServerBase::pixel(xid(s), x, y); }
};

// Paints its whole dirty area in a colour and records the areas painted.
class PaintedStage : public RyStageBase {
 public:
  explicit PaintedStage(uint32_t rgb = 0xFF0000) : colour(rgb) {}
  ~PaintedStage() override { unlinkStageFromWindowProc(this); }
  void paint(plat::Surface* surface) override;
  std::vector<std::vector<int>> painted();  // left, top, right, bottom
  std::atomic<uint32_t> colour;

 private:
  std::mutex m;
  std::vector<std::vector<int>> areas;
};

// Waits until the engine's window thread has read that the key or button vk
// went down (down) or up: the last change of vk it logged for the polls is
// that one or, with none waiting, the key-state buffer shows it. With
// message, its key message instead (vk as the message names it). A generic
// modifier (VK_SHIFT) stands for either side. engine 0:
// globalEngine.
bool keyChangeSeen(int vk, bool down, bool message = false, RyEngine* engine = nullptr);

// Whether the engine's window thread logs the pointer's moves now, as the
// path of a drag that the polls follow: a button whose press it logged is
// held. Where the pointer stands for the log then (its last change, or the
// snapshot's place) in *x, *y. engine 0: globalEngine.
bool dragBeingLogged(int* x, int* y, RyEngine* engine = nullptr);
// Waits until the engine's window thread has logged a drag motion of the
// pointer to the screen point (x, y). engine 0: globalEngine.
bool motionSeen(int x, int y, RyEngine* engine = nullptr);

// The kinds of the events queued so far, taken off the queue.
std::vector<RyEventState> takeEvents(RyEngine* engine);
std::vector<int> kindsOf(const std::vector<RyEventState>& events);

// What the frame loop's flush does for one stage.
void flushStage(RyStageBase* stage);

// A new stage of the given geometry, not yet opened.
template <class Stage = RyStageBase>
Stage* newStage(int x, int y, int w, int h) {
  auto* s = new Stage;
  s->x = x;
  s->y = y;
  s->w = w;
  s->h = h;
  s->resetDirtyRect();
  return s;
}

// How long the tests let the engine wait for its window thread (the
// library's own bound is 5 s): a loaded machine may take longer than that to
// make a window, and a test must not go on without the window it opened. A
// safety bound only; the tests of the bound set their own.
constexpr uint32_t kTestWindowThreadWaitMs = 60000;

// Opens a top-level stage of the given geometry on an engine (0: globalEngine).
// A stage of a size a window can have that gets none fails the test here.
template <class Stage = RyStageBase>
Stage* openTop(int x, int y, int w, int h, bool show, RyEngine* engine = nullptr) {
  Stage* s = newStage<Stage>(x, y, w, h);
  s->openTopLevel(show, nullptr, engine);
  if (w > 0 && h > 0 && !s->created)
    ADD_FAILURE() << "the window of a " << w << " x " << h << " stage did not appear";
  return s;
}

}  // namespace testsupport
