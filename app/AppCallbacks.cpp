#include "app/AppCallbacks.h"

#include "app/LifeSeeds.h"
#include "app/LifeStep.h"
#include "gui/core/RyEngine.h"

void onWindowClose(RyEventState) {
  if (RyEngine* engine = globalEngine) engine->requestStop();
}

void onInitialise(RyEventState) { reseedBoard(boardImage); }

void onPitchBlack(RyEventState) { blackenBoard(boardImage); }
