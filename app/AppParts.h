#pragma once
// What the program builds and holds for its run: the framed window, the
// widgets placed in it, the connectors of its callbacks and the board image.
// They go in the reverse of the members' order: the connectors first (they
// name the widgets and the window), then the window, which takes its
// client's child windows (the widgets' stages) off it as it closes, then the
// widgets, now parts of no window, and last the board image the board shows.
#include <memory>
#include <utility>
#include <vector>

#include "gui/core/RyWidget.h"

class RyBoard;
class RyEventConnector;
class RyExWindow;
class RyImage;
class RyStageBase;

class AppParts {
 public:
  explicit AppParts(std::unique_ptr<RyExWindow> window);
  ~AppParts();
  AppParts(const AppParts&) = delete;
  AppParts& operator=(const AppParts&) = delete;

  RyExWindow* window() const { return mainWindow.get(); }
  RyBoard* board() const { return boardWidget; }

  // Realised as the window's own child window, shown, then told it is
  // attached; held from now on.
  template <class Widget>
  Widget* place(std::unique_ptr<Widget> widget) {
    Widget* placed = widget.get();
    widgets.push_back(std::move(widget));
    attach(placed);
    return placed;
  }
  // The board is placed like any widget; the image it is handed every pass
  // is held until after it.
  RyBoard* placeBoard(std::unique_ptr<RyBoard> board);
  RyImage* holdBoardImage(std::unique_ptr<RyImage> image);
  RyImage* boardImage() const { return boardPicture.get(); }

  // A connector on the widget or stage, held from now on.
  RyEventConnector* connectorOn(RyWidget* widget);
  RyEventConnector* connectorOn(RyStageBase* stage);

 private:
  void attach(RyWidget* widget);

  std::unique_ptr<RyImage> boardPicture;
  std::vector<std::unique_ptr<RyWidget>> widgets;
  std::unique_ptr<RyExWindow> mainWindow;
  std::vector<std::unique_ptr<RyEventConnector>> connectors;
  RyBoard* boardWidget = nullptr;  // one of the widgets
};
