// An application main function that opens a shown stage, asks the engine to
// stop and exits at once with 7, while the window thread is still closing
// its windows and its connection beside the exit handlers.
#include <cstdlib>

#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageBase.h"

int appMain() {
  auto* stage = new RyStageBase;
  stage->openTopLevel(true, nullptr, nullptr);
  globalEngine->requestStop();
  std::exit(7);
}
