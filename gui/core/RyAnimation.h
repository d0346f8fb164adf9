#pragma once
// Timed animations driven by the frame loop: once started, an animation
// runs for its duration in milliseconds and calls its owner back at its
// start, on every frame step while it runs and when it ends; it can loop.
#include <boost/function.hpp>
#include <cstdint>
#include <list>

#include "gui/core/RyGUICoreObject.h"

class RyAnimation;

// Handed by value to every callback.
struct RyAnimeData {
  RyAnimation* animation = nullptr;
  int frameCount = 0;        // updates since the start
  double progress = 0.0;     // elapsed / duration, 1.0 once the duration has passed
  unsigned int elapsed = 0;  // milliseconds since the start, at most the duration
};

// Only the per-frame callback's result is used: true ends the animation.
using RyAnimeCallback = boost::function<bool(RyAnimeData)>;

class RyAnimation : public virtual RyGUICoreObject {
 public:
  RyAnimation();
  // Leaves the running list. Inside a frame step (from a callback) its entry
  // is only cleared, and the step drops it at its end.
  ~RyAnimation() override;

  void start();  // nothing while running
  void stop();   // ends a running animation at the next step, without looping
  void setFrameCallback(RyAnimeCallback callback);
  void setEndCallback(RyAnimeCallback callback);
  void setStartCallback(RyAnimeCallback callback);

  // Advances the clock values; true when the animation has ended.
  virtual bool update();

  // The frame step: advances every running animation, then restarts or
  // retires those that ended.
  static void stepAll();

  // The millisecond clock (wrapping at 2^32); tests put their own here.
  static uint32_t (*clock)();

  bool running = false;
  bool finished = false;
  bool stopped = false;
  bool looping = false;  // set directly by the owner
  unsigned int startTime = 0;
  unsigned int duration = 1000;  // milliseconds, set directly by the owner
  RyAnimeData data;

 private:
  static void firstPass();
  static void secondPass();
  void reset();
  void begin();
  // Each calls a copy of the callback: the callback may replace itself or
  // delete its animation. False when the animation was deleted meanwhile.
  bool callStart();
  bool callEnd();
  bool callFrame(bool& endNow);

  RyAnimeCallback onStart;
  RyAnimeCallback onEnd;
  RyAnimeCallback onFrame;
};

// The animations that run, in start order, and those that ended in the
// current step until the step takes them off. Under globalLock for changes.
// Not GUARDED_BY: the application thread, its only writer, walks it without
// the lock while the callbacks run (they may wait for a window thread).
extern std::list<RyAnimation*> runningAnimations;
