#include "gui/core/RyFrameLoop.h"

#include "gui/core/Ry2DLink.h"
#include "gui/core/RyAnimation.h"
#include "gui/core/RyEngine.h"
#include "platform/queue.h"
#include "platform/time.h"

bool runFrameSteps(RyEngine* engine) {
  if (!engine || engine->stopRequested || engine->finished) return false;
  // A connection of the process lost, whichever (the main thread's shared
  // one may go while the window thread's stays): the program ends as when
  // its window's connection goes.
  if (plat::displayLost()) {
    engine->requestStop();
    return false;
  }
  if (!engine->pollInput()) return false;
  if (!engine->makeEvents()) return false;
  if (!engine->dispatchEvents()) return false;
  RyAnimation::stepAll();
  if (const Ry2DLink* link = the2DLink()) link->renderScenes();
  engine->flushDirtyRects();
  freeDeletedObjects();
  return true;
}

bool waitForWindowThread(RyEngine* engine, int maxMs) {
  if (!engine) return true;
  for (int waited = 0; !engine->finished && engine->running && waited < maxMs; ++waited)
    plat::sleepMs(1);
  return engine->finished || !engine->running;
}
