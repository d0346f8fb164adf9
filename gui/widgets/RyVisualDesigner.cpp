/*
 * Holds one painter with its state and runs it on an image under globalLock.
 */
#include "gui/widgets/RyVisualDesigner.h"

#include <mutex>

#include "gui/core/RyThread.h"

namespace {
void paintNothing(RyImage*, int, int, int) {}
}  // namespace

RyVisualDesigner::RyVisualDesigner() : painter(&paintNothing) { className = "RyVisualDesigner"; }

void RyVisualDesigner::setPainter(int newState, RyPainter newPainter) {
  painter = newPainter;
  state = newState;
}

void RyVisualDesigner::paint(RyImage* target, int width, int height) {
  RyLockGuard hold(globalLock);
  // Calling an empty boost::function would throw, so an empty painter draws nothing.
  if (painter) painter(target, width, height, state);
}
