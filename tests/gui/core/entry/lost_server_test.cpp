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
  // The window is made on the window thread, which a busy machine may start
  // later than the engine waits for: the stage is asked for again until it is
  // made, so that the server goes under a shown stage and not under a window
  // thread still opening its display (a display that cannot be opened is
  // another failure, with its own line).
  while (!stage->created && !globalEngine->finished) stage->openTopLevel(true, nullptr, nullptr);
  if (!stage->created) return 2;
  std::puts("running");
  std::fflush(stdout);
  while (runFrameSteps(globalEngine)) plat::sleepMs(1);
  waitForWindowThread(globalEngine, 3000);
  delete stage;
  freeDeletedObjects();
  return 0;
}
