// An application main function that runs the frame loop over a shown stage
// until the loop ends, then returns 0. Its test ends the X server meanwhile:
// the program must end by itself, say so in one line and exit non-zero.
#include <cstdio>

#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageBase.h"
#include "platform/time.h"

int appMain() {
  auto* stage = new RyStageBase;
  stage->openTopLevel(true, nullptr, nullptr);
  std::puts("running");
  std::fflush(stdout);
  while (runFrameSteps(globalEngine)) plat::sleepMs(1);
  waitForWindowThread(globalEngine, 3000);
  delete stage;
  freeDeletedObjects();
  return 0;
}
