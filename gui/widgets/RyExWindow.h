#pragma once
// The library's top-level window with a frame that the toolkit draws itself:
// one borderless popup (the frame stage) holding the caption bar with the
// caption and the minimise, maximise and close buttons, the left, right and
// bottom edges, an optional menu bar and the client stage. The window object
// is itself the client stage, so widgets are added to it as to any stage.
// It moves by its caption bar, resizes by its edges and corners and
// minimises, maximises and closes from its buttons; the close button only
// raises RY_EVENT_CLOSE on the client stage, as does a close asked of the
// frame from outside (a window manager's close, Alt+F4), and a chosen menu
// entry raises RY_EVENT_COMMAND there: the owner decides what follows.
#include <memory>
#include <utility>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyStageBase.h"
#include "gui/core/RyStringStyle.h"
#include "gui/widgets/RyWindowMenu.h"
#include "platform/window.h"

class Ry2DItem;
class Ry2DScene;
class Ry2DStage;
class RyEventConnector;
class RyImage;
class RyPushButton;
class RySelector;
class RySelectorGroup;
class RyTransParentLabel;
class RyVisualDesigner;

// The edge a drag resizes.
enum RyResizeEdge : signed char {
  RY_RESIZE_NONE = 0,
  RY_RESIZE_LEFT = 1,
  RY_RESIZE_RIGHT = 2,
  RY_RESIZE_TOP = 3,
  RY_RESIZE_BOTTOM = 4,
  RY_RESIZE_TOP_LEFT = 11,
  RY_RESIZE_TOP_RIGHT = 12,
  RY_RESIZE_BOTTOM_LEFT = 13,
  RY_RESIZE_BOTTOM_RIGHT = 14,
};

class RyExWindow : public RyStageBase {
 public:
  // The frame's geometry in the frame: the caption bar, side edges, bottom
  // edge and menu bar, and the smallest client.
  static constexpr int kCaptionHeight = 28;
  static constexpr int kEdgeWidth = 6;
  static constexpr int kBottomHeight = 10;
  static constexpr int kMenuBarHeight = 18;
  static constexpr int kMinClientWidth = 150;
  static constexpr int kMinClientHeight = 80;
  // Indices of the edge parts and of the looks.
  enum Part { CAPTION_BAR = 0, LEFT_EDGE = 1, RIGHT_EDGE = 2, BOTTOM_EDGE = 3 };
  enum Look { MENU_BAR_LOOK = 4, DROP_DOWN_LOOK = 5 };

  // Closed (no window yet), the frame at screen (x, y), the client 500 wide.
  RyExWindow(int x, int y, int clientHeight, RyString caption);
  // Closes first; the members then free every part.
  ~RyExWindow() override;

  int show() override;
  int hide() override;
  int moveBy(int dx, int dy) override;
  int moveTo(int x, int y) override;
  // Frame position, client size (raised to 150 x 80); always 1.
  int setGeometry(int x, int y, int clientWidth, int clientHeight) override;
  int resize(int clientWidth, int clientHeight) override;
  void setEnabled(bool enable) override;
  void openTopLevel(bool show, RyStageBase* parentStage, RyEngine* engine) override;
  void closeTopLevel() override;

  // Places the frame, client and every part for a client size at a frame
  // position, within the work area.
  void layout(int clientWidth, int x, int y, int clientHeight);
  void disableResize();
  void disableMaximize();
  void disableMinimize();

  // The menu (RyExWindowMenu.cpp).
  void setMenu(RyWindowMenu menu);
  void clearMenu();
  int firstItemIndex(int column) const;
  void onMenuColumnFocus(RyEventState event);
  void onMenuDropDownBlur(RyEventState event);

  // Mouse handling of the parts (RyExWindowDrag.cpp).
  void onCaptionBarPress(RyEventState event);
  void onCaptionBarMove(RyEventState event);
  void onCaptionBarRelease(RyEventState event);
  void onCaptionPress(RyEventState event);
  void onCaptionMove(RyEventState event);
  void onCaptionRelease(RyEventState event);
  void onCaptionRightDoubleClick(RyEventState event);
  void onLeftEdgePress(RyEventState event);
  void onLeftEdgeMove(RyEventState event);
  void onRightEdgePress(RyEventState event);
  void onRightEdgeMove(RyEventState event);
  void onBottomEdgePress(RyEventState event);
  void onBottomEdgeMove(RyEventState event);
  void onEdgeRelease(RyEventState event);
  void onMinimizeClick(RyEventState event);
  void toggleMaximize(RyEventState event);
  void onCloseClick(RyEventState event);

  // What the caption's right double click runs (the credit dialog); null:
  // nothing. Set by the library part that provides the dialog.
  static void (*captionRightDoubleClickAction)(RyExWindow* window);

  // The parts, owned; the owner reaches them directly. Members go in the
  // reverse of their order here, which is the order the parts must go in
  // once the window is closed: bindings before what they bind, items before
  // the images they show and the scenes that hold them, scenes before the
  // stages that show them, the caption's buttons before the label that
  // holds them, and every part before the frame, whose child windows they
  // are. A GUI object freed through them still only goes to the deferred
  // free (its class's operator delete), as any deleted GUI object does.
  RyStringStyle captionStyle;  // outlives the caption label, which points at it

 private:
  std::unique_ptr<RyStageBase> frameStage;  // before every part, so freed last

 public:
  RyStageBase* const frame;  // the frame stage, which frameStage owns
  std::unique_ptr<RyVisualDesigner> looks[6];
  std::unique_ptr<Ry2DStage> edgeStages[4];
  std::unique_ptr<Ry2DScene> edgeScenes[4];
  std::unique_ptr<RyImage> edgeImages[4];
  std::unique_ptr<Ry2DItem> edgeItems[4];
  std::unique_ptr<RyTransParentLabel> captionLabel;
  std::unique_ptr<RyPushButton> minimizeButton;
  std::unique_ptr<RyPushButton> maximizeButton;
  std::unique_ptr<RyPushButton> closeButton;

  std::unique_ptr<Ry2DStage> menuBarStage;
  std::unique_ptr<Ry2DScene> menuBarScene;
  std::unique_ptr<RyImage> menuBarImage;
  std::unique_ptr<Ry2DItem> menuBarItem;
  std::unique_ptr<RySelectorGroup> columnTitleGroup;
  std::vector<std::unique_ptr<RySelector>> columnTitles;
  std::vector<std::unique_ptr<RyEventConnector>> columnTitleConnectors;
  std::unique_ptr<Ry2DStage> dropDownStage;
  std::unique_ptr<Ry2DScene> dropDownScene;
  std::unique_ptr<RyImage> dropDownImage;
  std::unique_ptr<Ry2DItem> dropDownItem;
  std::vector<std::unique_ptr<RySelectorGroup>> columnItemGroups;
  std::vector<std::unique_ptr<RySelector>> menuItems;
  std::vector<int> commandIds;
  std::vector<int> columnItemCounts;
  std::vector<std::pair<int, int>> dropDownSizes;
  int openColumn = -1;  // the column whose drop-down shows, or -1

  // Bindings, made while open: the drop-down's; the caption bar, left,
  // right, bottom items, caption label, minimise, maximise and close
  // buttons'; and the frame's, which hears it coming back from its icon and
  // being asked to close.
  std::unique_ptr<RyEventConnector> dropDownConnector;
  std::unique_ptr<RyEventConnector> partConnectors[8];
  std::unique_ptr<RyEventConnector> frameConnector;

  bool moving = false;
  signed char resizeEdge = RY_RESIZE_NONE;
  int dragStartX = 0, dragStartY = 0;
  int dragStartFrameX = 0, dragStartFrameY = 0;
  int dragStartClientW = 0, dragStartClientH = 0;
  int restoreX = 0, restoreY = 0;
  int restoreClientW = 0, restoreClientH = 0;
  bool maximized = false;
  // Set when the window manager is asked to minimise the frame; cleared when
  // the frame is shown again.
  bool minimized = false;
  bool maximizeOnDoubleClick = true;
  bool minimizeAllowed = true;
  bool resizable = true;

 private:
  void buildParts(RyString caption);
  void buildMenuParts();
  void openEdges();
  void openCaption();
  void openMenuParts();
  void connectHandlers();
  void deleteConnectors();
  void closeMenuParts();
  void closeCaptionAndEdges();
  void closeClient();
  // The frame's position and size and the client's size, which the window
  // thread also writes (when others move the frame): read under globalLock.
  struct Placement {
    int fx, fy, fw, fh, cw, ch;
  };
  Placement placement() const;
  void layoutAgain();
  void layoutMenuBar(int frameWidth);
  void layoutEdges(int frameWidth, int frameHeight);
  void layoutCaption(int frameWidth);
  void paintEdge(int part, int width, int height);
  bool hasMenuBar() const { return !columnTitles.empty(); }
  void removeMenu();
  int findOpenColumn() const;
  void closeDropDown(bool keepTitle);

  // Drags (RyExWindowDrag.cpp).
  void recordDragStart(const RyEventState& event);
  void resizeBy(const RyEventState& event);
  void endResize();
  void endMove(const RyEventState& event);
  void setPartCursor(int part, plat::CursorKind cursor);
  bool clientShown = false;

  // What the window manager is told the frame allows, and what a manager's
  // own resize of the frame then does (RyExWindowManager.cpp).
  void tellWindowManager();
  void onFrameResized();
  int laidOutWidth = 0, laidOutHeight = 0;  // the frame's size as last laid out
  plat::SizeLimits toldLimits;
  bool limitsTold = false;
};
