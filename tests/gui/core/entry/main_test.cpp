// An application main function that opens a stage, stops the engine the way
// a close callback does and returns 42; the process entry must return it
// once the window thread has ended.
#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageBase.h"

int appMain() {
  auto* stage = new RyStageBase;
  stage->openTopLevel(false, nullptr, nullptr);
  int passes = 0;
  while (runFrameSteps(globalEngine)) {
    if (++passes == 3) globalEngine->requestStop();
  }
  bool ended = waitForWindowThread(globalEngine, 3000);
  delete stage;
  freeDeletedObjects();
  return passes == 3 && ended ? 42 : 1;
}
