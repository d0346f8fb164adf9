/*
 * Takes ownership of the program's parts and hands back plain pointers, which stay valid only
 * while this object holds the parts.
 */
#include "app/AppParts.h"

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RyLabels.h"

AppParts::AppParts(std::unique_ptr<RyExWindow> window) : mainWindow(std::move(window)) {}

// Defined here, where the held types are complete, as deleting them through unique_ptr requires.
AppParts::~AppParts() = default;

void AppParts::attach(RyWidget* widget) {
  // A widget the window refuses is not told it is attached, though place() still holds it.
  if (mainWindow->addChild(widget->asStage(), true)) widget->onAttached();
}

RyBoard* AppParts::placeBoard(std::unique_ptr<RyBoard> board) {
  boardWidget = place(std::move(board));
  return boardWidget;
}

RyImage* AppParts::holdBoardImage(std::unique_ptr<RyImage> image) {
  boardPicture = std::move(image);
  return boardPicture.get();
}

RyEventConnector* AppParts::connectorOn(RyWidget* widget) {
  connectors.push_back(std::make_unique<RyEventConnector>(widget));
  return connectors.back().get();
}

RyEventConnector* AppParts::connectorOn(RyStageBase* stage) {
  connectors.push_back(std::make_unique<RyEventConnector>(stage));
  return connectors.back().get();
}
