#include "gui/core/RyAnimation.h"

#include <algorithm>
#include <mutex>

#include "gui/core/RyThread.h"
#include "platform/time.h"

std::list<RyAnimation*> runningAnimations;

uint32_t (*RyAnimation::clock)() = plat::tickCount;

namespace {

// Nonzero while stepAll runs (a modal loop inside a callback nests it):
// entries are then cleared, never erased, so that every walk stays valid.
int stepDepth = 0;

bool noAction(RyAnimeData) { return false; }

bool listed(const RyAnimation* animation) {
  return std::find(runningAnimations.begin(), runningAnimations.end(), animation) !=
         runningAnimations.end();
}

}  // namespace

RyAnimation::RyAnimation() : onStart(&noAction), onEnd(&noAction), onFrame(&noAction) {
  className = "RyAnimation";
  data.animation = this;
}

RyAnimation::~RyAnimation() {
  RyLockGuard hold(globalLock);
  if (stepDepth > 0)
    std::replace(runningAnimations.begin(), runningAnimations.end(), this,
                 static_cast<RyAnimation*>(nullptr));
  else
    runningAnimations.remove(this);
}

void RyAnimation::reset() {
  data.animation = this;
  data.frameCount = 0;
  data.progress = 0.0;
  data.elapsed = 0;
}

void RyAnimation::start() {
  if (running) return;
  reset();
  finished = false;
  stopped = false;
  {
    RyLockGuard hold(globalLock);
    runningAnimations.push_back(this);
    running = true;
  }
  begin();
}

// The start time and the start callback, after the lock.
void RyAnimation::begin() {
  startTime = clock();
  callStart();
}

void RyAnimation::stop() {
  if (!running) return;
  finished = true;
  stopped = true;
  looping = false;
}

void RyAnimation::setFrameCallback(RyAnimeCallback callback) { onFrame = callback; }
void RyAnimation::setEndCallback(RyAnimeCallback callback) { onEnd = callback; }
void RyAnimation::setStartCallback(RyAnimeCallback callback) { onStart = callback; }

// Unsigned 32-bit difference: right across the clock's wrap.
bool RyAnimation::update() {
  data.frameCount += 1;
  data.elapsed = clock() - startTime;
  data.progress = duration ? double(data.elapsed) / double(duration) : 1.0;
  if (data.elapsed > duration) {
    data.elapsed = duration;
    data.progress = 1.0;
  }
  return finished || data.elapsed >= duration;
}

bool RyAnimation::callStart() {
  RyAnimeCallback call = onStart;
  call(data);
  return listed(this);
}

bool RyAnimation::callEnd() {
  RyAnimeCallback call = onEnd;
  call(data);
  return listed(this);
}

bool RyAnimation::callFrame(bool& endNow) {
  RyAnimeCallback call = onFrame;
  endNow = call(data);
  return listed(this);
}

void RyAnimation::stepAll() {
  ++stepDepth;
  firstPass();
  secondPass();
  if (--stepDepth == 0) {
    RyLockGuard hold(globalLock);
    runningAnimations.remove(nullptr);
  }
}

// Animations that callbacks start are appended and still reached here.
void RyAnimation::firstPass() {
  for (auto it = runningAnimations.begin(); it != runningAnimations.end(); ++it) {
    RyAnimation* a = *it;
    if (!a || !a->running) continue;
    if (a->update()) a->finished = true;
    if (a->finished) {
      a->callEnd();
      continue;
    }
    bool endNow = false;
    if (!a->callFrame(endNow) || !endNow) continue;
    a->finished = true;
    a->callEnd();
  }
}

// Reads looping and stopped after every callback of the step has run.
void RyAnimation::secondPass() {
  for (auto it = runningAnimations.begin(); it != runningAnimations.end(); ++it) {
    RyAnimation* a = *it;
    if (!a || !a->finished) continue;
    if (!a->stopped && a->looping) {
      {
        RyLockGuard hold(globalLock);
        a->reset();
        a->finished = false;
        a->stopped = false;
        a->running = true;
      }
      a->begin();
      continue;
    }
    RyLockGuard hold(globalLock);
    a->reset();
    a->running = a->finished = a->stopped = false;
    *it = nullptr;  // taken off when the outermost step ends
  }
}
