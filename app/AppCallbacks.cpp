/*
 * Turns window, button and pointer events into a stop request or changes to the board. The resets
 * clear boardImage, while presses and drags write into the picture the widget currently holds. The
 * glider's direction is kept only in the button's caption, which the toggle rewrites and a press
 * reads back.
 */
#include "app/AppCallbacks.h"

#include "app/Glider.h"
#include "app/LifeSeeds.h"
#include "app/LifeStep.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyWidget.h"
#include "gui/widgets/RyPushButton.h"

RyPushButton* directionButton = nullptr;

void onWindowClose(RyEventState) {
  if (RyEngine* engine = globalEngine) engine->requestStop();
}

void onInitialise(RyEventState) { reseedBoard(boardImage); }

void onPitchBlack(RyEventState) { blackenBoard(boardImage); }

void onDirectionToggle(RyEventState event) {
  auto* button = dynamic_cast<RyPushButton*>(event.widget);
  if (!button) return;
  button->setCaption(toggledDirectionCaption(button->getCaption()));
}

// The board's current picture, not boardImage itself: until the first pass
// has handed the board its picture there is nothing to stamp into.
void onBoardPress(RyEventState event) {
  RyImage* picture = event.widget ? event.widget->getImage() : nullptr;
  if (!picture) return;
  GliderColour colour = pickGliderColour();
  // Without a direction button the glider points right and down.
  GliderDirection direction = directionButton ? gliderDirectionOf(directionButton->getCaption())
                                              : GliderDirection::RightDown;
  stampGlider(picture, pointerCell(event.clientX), pointerCell(event.clientY), colour.red,
              colour.green, colour.blue, direction);
}

void onBoardDrag(RyEventState event) {
  RyEngine* engine = globalEngine;
  // Moves also arrive with no button held, and without this test mere hovering would stamp
  // gliders.
  if (!engine || !leftButtonHeld(engine->systemState().keyStateBuffer())) return;
  onBoardPress(event);
}
