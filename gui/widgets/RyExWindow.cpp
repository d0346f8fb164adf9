// The framed window's parts, their layout within the work area, showing,
// moving, opening and closing. The mouse handling is in RyExWindowDrag.cpp,
// the menu in RyExWindowMenu.cpp.
#include "gui/widgets/RyExWindow.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyTheme.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyCreditView.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RySelector.h"
#include "gui/widgets/RyStockPainters.h"
#include "gui/widgets/RyVisualDesigner.h"
#include "platform/desktop.h"

namespace {

constexpr uint32_t kPopupStyle = 0x80000000;
constexpr int kInitialClientWidth = 500;

// The caption buttons' texts in CP932: "＿", "□", "×".
const char kMinimizeText[] = "\x81\x51";
const char kMaximizeText[] = "\x81\xA0";
const char kCloseText[] = "\x81\x7E";

// One pixel is a placeholder: layout gives each part its real size.
std::unique_ptr<Ry2DStage> newPartStage() {
  return std::make_unique<Ry2DStage>(1, 1, RyString("2DStage"));
}

// A work area of a display that reports none: room for anything.
plat::Rect currentWorkArea() {
  plat::Rect area = plat::workArea();
  if (area.right <= area.left || area.bottom <= area.top) area = plat::Rect{0, 0, 32767, 32767};
  return area;
}

// The position that keeps a frame of the size inside the work area; a frame
// larger than the area keeps to its left or top edge.
int clampInto(int position, int size, int low, int high) {
  // With an area from 0 to 1920 and a size of 512, position 1800 becomes 1408. A size of 2000
  // gives 1920 - 2000 = -80, which the outer max lifts back to 0; swapping min and max would lose
  // that edge.
  return std::max(low, std::min(position, high - size));
}

}  // namespace

void (*RyExWindow::captionRightDoubleClickAction)(RyExWindow*) = &openCreditDialog;

// frame can be taken from frameStage in the initialiser list because frameStage is declared first.
// The frame and the client are configured as two windows with the same caption. layout comes last
// since it touches every edge, the caption's widgets and the menu bar stage.
RyExWindow::RyExWindow(int x0, int y0, int clientHeight, RyString caption)
    : frameStage(std::make_unique<RyStageBase>()), frame(frameStage.get()) {
  className = "RyExWindow";
  frame->x = x0;
  frame->y = y0;
  configureWindow(frame, kPopupStyle, 0, caption, RyString("RY_WINDOW"));
  x = kEdgeWidth;
  y = kCaptionHeight;
  w = h = 1;
  resetDirtyRect();
  kind = RY_STAGE_PLAIN;
  configureWindow(this, 0, 0, caption, RyString("RY_WINDOW"));
  buildParts(caption);
  buildMenuParts();
  layout(kInitialClientWidth, x0, y0, clientHeight);
}

// Only creates the objects. They are linked to each other and to the frame in openTopLevel and
// unlinked in closeTopLevel, so one set of parts serves repeated openings.
void RyExWindow::buildParts(RyString caption) {
  for (int i = 0; i < 4; ++i) {
    edgeStages[i] = newPartStage();
    edgeScenes[i] = std::make_unique<Ry2DScene>();
    edgeItems[i] = std::make_unique<Ry2DItem>(0, 0, 0, 1, 1);
    edgeImages[i] = std::make_unique<RyImage>(1, 1);
  }
  captionLabel = std::make_unique<RyTransParentLabel>(0, 0, 1, 1, caption);
  // The label holds a pointer to the style, so the height, colour and weight set further down
  // apply to it as well.
  captionLabel->setStringStyle(&captionStyle);
  minimizeButton = std::make_unique<RyPushButton>(0, 0, 24, 20, RyString(kMinimizeText));
  maximizeButton = std::make_unique<RyPushButton>(0, 0, 24, 20, RyString(kMaximizeText));
  closeButton = std::make_unique<RyPushButton>(0, 0, 30, 20, RyString(kCloseText));
  // The order is the index order of looks: 0 to 3 follow Part, 4 and 5 follow Look. paintEdge uses
  // one index for the look, the image and the item, so these must stay in step.
  RyPainter painters[6] = {&paintWindowFrame,       &paintWindowFrameLeft, &paintWindowFrameRight,
                           &paintWindowFrameBottom, &paintWindowMenuBar,   &paintWindowMenuDrop};
  for (int i = 0; i < 6; ++i) {
    looks[i] = std::make_unique<RyVisualDesigner>();
    looks[i]->setPainter(0, painters[i]);
  }
  // Each change makes the font anew.
  captionStyle.setHeight(int(captionStyle.height * 1.15));
  uint32_t title = getThemeColor("title");
  captionStyle.setColor(uint8_t(title >> 16), uint8_t(title >> 8), uint8_t(title));
  captionStyle.setBold(true);
}

// Made even for a window without a menu, so that the layout, opening and closing code can use
// these parts without null checks.
void RyExWindow::buildMenuParts() {
  menuBarStage = newPartStage();
  menuBarScene = std::make_unique<Ry2DScene>();
  menuBarItem = std::make_unique<Ry2DItem>(0, 0, 0, 1, 1);
  menuBarImage = std::make_unique<RyImage>(1, 1);
  columnTitleGroup = std::make_unique<RySelectorGroup>();
  dropDownStage = newPartStage();
  dropDownScene = std::make_unique<Ry2DScene>();
  dropDownItem = std::make_unique<Ry2DItem>(0, 0, 0, 50, 50);
  dropDownImage = std::make_unique<RyImage>(1, 1);
}

// The parts are unlinked from each other and their windows closed; the
// members then free them in the order the header gives.
RyExWindow::~RyExWindow() {
  clearMenu();
  // Returns at once when the frame is not open, so a window that was never opened or is already
  // closed passes through here too.
  closeTopLevel();
}

// ---- layout

RyExWindow::Placement RyExWindow::placement() const {
  // All six values are copied under one hold of the lock, so they belong to the same moment;
  // callers then work on the copy with the lock released.
  RyLockGuard hold(globalLock);
  return Placement{frame->x, frame->y, frame->w, frame->h, w, h};
}

// Passes the client's size, not the frame's, so a menu bar that has come or gone changes the
// frame's height by 18 pixels and leaves the client as it was, as far as the work area allows.
void RyExWindow::layoutAgain() {
  Placement p = placement();
  layout(p.cw, p.fx, p.fy, p.ch);
}

// Works from the client outwards, then back in. A 500 x 400 client without a menu bar has extra =
// 28 + 10 = 38 and a 512 x 438 frame; with one, extra is 56 and the frame 456 high. If the work
// area cuts the frame down, the client gets what is left after the edges.
void RyExWindow::layout(int cw, int fx, int fy, int ch) {
  bool menuBar = hasMenuBar();
  int extra = kCaptionHeight + kBottomHeight + (menuBar ? kMenuBarHeight : 0);
  plat::Rect area = currentWorkArea();
  int workW = area.right - area.left, workH = area.bottom - area.top;
  // The minimum is applied last and to the frame's size, so it wins over a work area that is
  // smaller still.
  int fw = std::max(std::min(cw + 2 * kEdgeWidth, workW), kMinClientWidth);
  int fh = std::max(std::min(ch + extra, workH), kMinClientHeight);
  fx = clampInto(fx, fw, area.left, area.right);
  fy = clampInto(fy, fh, area.top, area.bottom);
  // Stored before the frame is resized, so that a resize event raised by that call already finds
  // the new size here.
  laidOutWidth = fw;
  laidOutHeight = fh;
  frame->setGeometry(fx, fy, fw, fh);
  tellWindowManager();
  int clientTop = kCaptionHeight + (menuBar ? kMenuBarHeight : 0);
  // The qualified call sizes the client stage itself. A plain setGeometry would reach this class's
  // override, which calls layout again without end.
  RyStageBase::setGeometry(kEdgeWidth, clientTop, fw - 2 * kEdgeWidth, fh - extra);
  layoutMenuBar(fw);
  layoutEdges(fw, fh);
  layoutCaption(fw);
}

// The item takes its size from the image after painting, not from the arguments, and layoutEdges
// reads the image's size for the stage too, so picture, item and stage agree.
void RyExWindow::paintEdge(int part, int width, int height) {
  looks[part]->paint(edgeImages[part].get(), width, height);
  edgeItems[part]->resize(edgeImages[part]->width, edgeImages[part]->height);
  edgeItems[part]->invalidate(true);
}

void RyExWindow::layoutMenuBar(int fw) {
  if (!hasMenuBar()) {
    menuBarStage->hide();
    return;
  }
  looks[MENU_BAR_LOOK]->paint(menuBarImage.get(), fw - 2 * kEdgeWidth, kMenuBarHeight);
  menuBarItem->setGeometry(0, 0, menuBarImage->width, menuBarImage->height);
  menuBarItem->invalidate(true);
  menuBarStage->setGeometry(kEdgeWidth, kCaptionHeight, menuBarImage->width, menuBarImage->height);
  menuBarStage->show();
}

// The side edges run from the caption bar's bottom to the bottom edge's top.
void RyExWindow::layoutEdges(int fw, int fh) {
  paintEdge(CAPTION_BAR, fw, kCaptionHeight);
  edgeStages[CAPTION_BAR]->setGeometry(0, 0, edgeImages[CAPTION_BAR]->width,
                                       edgeImages[CAPTION_BAR]->height);
  // For a 512 x 438 frame the sides are 400 high and run from y = 28 to 428, where the bottom edge
  // starts; the right edge stands at x = 506.
  int sideHeight = fh - kCaptionHeight - kBottomHeight;
  paintEdge(LEFT_EDGE, kEdgeWidth, sideHeight);
  edgeStages[LEFT_EDGE]->setGeometry(0, kCaptionHeight, edgeImages[LEFT_EDGE]->width,
                                     edgeImages[LEFT_EDGE]->height);
  paintEdge(RIGHT_EDGE, kEdgeWidth, sideHeight);
  edgeStages[RIGHT_EDGE]->setGeometry(fw - kEdgeWidth, kCaptionHeight,
                                      edgeImages[RIGHT_EDGE]->width,
                                      edgeImages[RIGHT_EDGE]->height);
  paintEdge(BOTTOM_EDGE, fw, kBottomHeight);
  edgeStages[BOTTOM_EDGE]->setGeometry(0, fh - kBottomHeight, edgeImages[BOTTOM_EDGE]->width,
                                       edgeImages[BOTTOM_EDGE]->height);
}

// The buttons stand 2 pixels above the label's top with 2-pixel gaps; the
// caption is centred 2 pixels higher than the label's middle.
void RyExWindow::layoutCaption(int fw) {
  // Top 6 plus height 22 ends exactly at the caption bar's 28.
  captionLabel->setGeometry(kEdgeWidth, kEdgeWidth, fw - 2 * kEdgeWidth, 22);
  int lw = captionLabel->getWidth();
  // Button positions count from the label's right edge and are relative to the label. With lw =
  // 500 the buttons cover 418 to 442, 444 to 468 and 470 to 500, and y = -2 is 4 pixels below the
  // frame's top.
  minimizeButton->setGeometry(lw - 82, -2, 24, 20);
  maximizeButton->setGeometry(lw - 56, -2, 24, 20);
  closeButton->setGeometry(lw - 30, -2, 30, 20);
  int ox, oy;
  getCenteredTextOffset(captionLabel->getStringStyle(), lw, captionLabel->getHeight(),
                        captionLabel->getCaption(), ox, oy);
  captionLabel->setCaptionOffset(ox, oy - 2);
}

// ---- showing, moving and sizing

int RyExWindow::show() {
  int result = frame->show();
  minimized = false;
  // Before the window is opened the client has nothing to show, so the frame's result is dropped
  // and 0 returned.
  if (!created) return 0;
  if (!clientShown) {
    clientShown = true;
    RyStageBase::show();
  }
  return result;
}

// The client goes with the frame, so the next show brings it back too.
int RyExWindow::hide() {
  // The product is nonzero only if both calls succeed. Unlike &&, it still hides the client when
  // the frame's call returns 0.
  int result = frame->hide() * RyStageBase::hide();
  clientShown = false;
  return result;
}

int RyExWindow::moveBy(int dx, int dy) {
  Placement p = placement();
  return moveTo(p.fx + dx, p.fy + dy);
}

// The frame stays within the work area as far as it fits.
int RyExWindow::moveTo(int nx, int ny) {
  Placement p = placement();
  plat::Rect area = currentWorkArea();
  nx = clampInto(nx, p.fw, area.left, area.right);
  ny = clampInto(ny, p.fh, area.top, area.bottom);
  // Only the frame is moved: the client and edges are placed relative to it and its size stays, so
  // no new layout is needed.
  return frame->setGeometry(nx, ny, p.fw, p.fh);
}

int RyExWindow::setGeometry(int nx, int ny, int cw, int ch) {
  // The minimum here is on the client: a request for 100 x 50 becomes 150 x 80, which makes a 162
  // x 118 frame without a menu bar. layout may still shrink it to fit the work area.
  layout(std::max(cw, kMinClientWidth), nx, ny, std::max(ch, kMinClientHeight));
  return 1;
}

int RyExWindow::resize(int cw, int ch) {
  Placement p = placement();
  layout(std::max(cw, kMinClientWidth), p.fx, p.fy, std::max(ch, kMinClientHeight));
  return 1;
}

void RyExWindow::setEnabled(bool enable) { frame->setEnabled(enable); }

// A window made not resizable before it opened stays so: the flag is kept
// and the caption bar's cursor is set once its window exists.
void RyExWindow::disableResize() {
  resizable = false;
  tellWindowManager();
  if (!created) return;
  setPartCursor(CAPTION_BAR, plat::CursorKind::Arrow);
  invalidate(true);
}

void RyExWindow::disableMaximize() {
  maximizeButton->hide();
  maximizeOnDoubleClick = false;
  tellWindowManager();
}

void RyExWindow::disableMinimize() {
  minimizeButton->hide();
  minimizeAllowed = false;
}

// ---- opening

void RyExWindow::openTopLevel(bool showIt, RyStageBase* parentStage, RyEngine* eng) {
  if (created) return;
  frame->openTopLevel(showIt, parentStage, eng);
  if (!frame->created) return;
  // The client is not added through addChild, so its parent, its engine and its place in the
  // frame's child list are set by hand here and undone in closeClient.
  parent = frame;
  engine = frame->engine;
  if (!RyEngine::openStage(engine, this)) {
    parent = nullptr;
    return;
  }
  frame->children.push_back(this);
  // The client is shown even when showIt is false. As a child window it stays out of sight until
  // the frame appears, and the flag keeps show from showing it a second time.
  clientShown = true;
  RyStageBase::show();
  openMenuParts();
  openEdges();
  openCaption();
  // Has to follow the three open calls, since the connectors bind to the parts those have just
  // linked.
  connectHandlers();
  layoutAgain();
}

void RyExWindow::openMenuParts() {
  frame->addChild(menuBarStage.get(), true);
  menuBarStage->attachScene(menuBarScene.get());
  menuBarScene->addItem(menuBarItem.get());
  menuBarItem->picture = menuBarImage.get();
  menuBarItem->invalidate(true);
  // The menu bar is a child of the frame, but the drop-down is a top-level window of its own, so
  // it can reach past the frame's edges.
  dropDownStage->openTopLevel(false, frame, engine);
  dropDownStage->attachScene(dropDownScene.get());
  dropDownScene->addItem(dropDownItem.get());
  dropDownItem->picture = dropDownImage.get();
  dropDownItem->invalidate(true);
}

void RyExWindow::openEdges() {
  for (int i = 0; i < 4; ++i) {
    frame->addChild(edgeStages[i].get(), true);
    edgeStages[i]->attachScene(edgeScenes[i].get());
    edgeScenes[i]->addItem(edgeItems[i].get());
    // The picture is painted at the size the constructor's layout left it, before the item is
    // pointed at it.
    looks[i]->paint(edgeImages[i].get(), edgeImages[i]->width, edgeImages[i]->height);
    edgeItems[i]->picture = edgeImages[i].get();
    edgeItems[i]->invalidate(true);
  }
  if (!resizable) setPartCursor(CAPTION_BAR, plat::CursorKind::Arrow);
}

// The label is hit over its whole rectangle, so that the caption bar's own
// handlers see the pointer only in the 6-pixel border around it.
void RyExWindow::openCaption() {
  Ry2DItem* label = captionLabel->as2DItem();
  // The item joins the caption bar only if it is in no scene and has no parent yet, so it is never
  // linked twice.
  if (label && !label->getScene() && !label->parent) edgeItems[CAPTION_BAR]->addChild(label, true);
  if (label) label->hitMode = 1;
  captionLabel->onAttached();
  captionLabel->show();
  captionLabel->addChild(minimizeButton.get(), true);
  captionLabel->addChild(maximizeButton.get(), true);
  captionLabel->addChild(closeButton.get(), true);
}

void RyExWindow::connectHandlers() {
  using Handler = void (RyExWindow::*)(RyEventState);
  // connector is an index into partConnectors: 0 to 3 are the edge items in Part order, 4 the
  // caption label, 5 to 7 the minimise, maximise and close buttons.
  struct Binding {
    int connector, kind;
    Handler handler;
  };
  // The table holds no window pointer, so all windows share it. The buttons act on the release,
  // and the three resizing edges share one release handler, while the caption bar and its label
  // have their own.
  static const Binding bindings[] = {
      {0, RY_EVENT_LEFT_DOWN, &RyExWindow::onCaptionBarPress},
      {0, RY_EVENT_MOUSE_MOVE, &RyExWindow::onCaptionBarMove},
      {0, RY_EVENT_LEFT_UP, &RyExWindow::onCaptionBarRelease},
      {0, RY_EVENT_RIGHT_DOUBLE, &RyExWindow::onCaptionRightDoubleClick},
      {4, RY_EVENT_LEFT_DOWN, &RyExWindow::onCaptionPress},
      {4, RY_EVENT_MOUSE_MOVE, &RyExWindow::onCaptionMove},
      {4, RY_EVENT_LEFT_UP, &RyExWindow::onCaptionRelease},
      {4, RY_EVENT_RIGHT_DOUBLE, &RyExWindow::onCaptionRightDoubleClick},
      {1, RY_EVENT_LEFT_DOWN, &RyExWindow::onLeftEdgePress},
      {1, RY_EVENT_MOUSE_MOVE, &RyExWindow::onLeftEdgeMove},
      {1, RY_EVENT_LEFT_UP, &RyExWindow::onEdgeRelease},
      {2, RY_EVENT_LEFT_DOWN, &RyExWindow::onRightEdgePress},
      {2, RY_EVENT_MOUSE_MOVE, &RyExWindow::onRightEdgeMove},
      {2, RY_EVENT_LEFT_UP, &RyExWindow::onEdgeRelease},
      {3, RY_EVENT_LEFT_DOWN, &RyExWindow::onBottomEdgePress},
      {3, RY_EVENT_MOUSE_MOVE, &RyExWindow::onBottomEdgeMove},
      {3, RY_EVENT_LEFT_UP, &RyExWindow::onEdgeRelease},
      {5, RY_EVENT_LEFT_UP, &RyExWindow::onMinimizeClick},
      {6, RY_EVENT_LEFT_UP, &RyExWindow::toggleMaximize},
      {7, RY_EVENT_LEFT_UP, &RyExWindow::onCloseClick},
  };
  // All eight connectors must exist before the loop below walks the table.
  for (int i = 0; i < 4; ++i)
    partConnectors[i] = std::make_unique<RyEventConnector>(edgeItems[i].get());
  partConnectors[4] = std::make_unique<RyEventConnector>(captionLabel.get());
  partConnectors[5] = std::make_unique<RyEventConnector>(minimizeButton.get());
  partConnectors[6] = std::make_unique<RyEventConnector>(maximizeButton.get());
  partConnectors[7] = std::make_unique<RyEventConnector>(closeButton.get());
  for (const Binding& b : bindings) {
    // The lambda captures this, which is why closing deletes the connectors before anything else
    // is taken apart.
    Handler handler = b.handler;
    partConnectors[b.connector]->connect(b.kind,
                                         [this, handler](RyEventState e) { (this->*handler)(e); });
  }
  dropDownConnector = std::make_unique<RyEventConnector>(dropDownStage.get());
  dropDownConnector->connect(RY_EVENT_FOCUS_OUT, [this](RyEventState e) { onMenuDropDownBlur(e); });
  // A window manager that restores the frame from its icon: the frame
  // reports its size then. A close asked of the frame window from outside
  // (the manager's close, Alt+F4, the window destroyed) goes where the close
  // button's goes, so that the owner decides in one place.
  frameConnector = std::make_unique<RyEventConnector>(frame);
  frameConnector->connect(RY_EVENT_CLOSE, [this](RyEventState e) { onCloseClick(e); });
  frameConnector->connect(RY_EVENT_RESIZED, [this](RyEventState) {
    {
      // The lock covers just this flag and is released before onFrameResized runs, so that method
      // does not start with it held.
      RyLockGuard hold(globalLock);
      if (frame->visible) minimized = false;
    }
    onFrameResized();
  });
}

// ---- closing

void RyExWindow::closeTopLevel() {
  // Makes a second close do nothing, which the destructor relies on after an explicit close.
  if (!frame->engine || !frame->topLevel) return;
  // Connectors go first, so that no handler runs on half-dismantled parts; the frame goes last,
  // since the other parts are its children or were opened with it as parent. Clearing the two
  // flags afterwards lets a reopened window start afresh.
  deleteConnectors();
  closeMenuParts();
  closeCaptionAndEdges();
  closeClient();
  frame->closeTopLevel();
  clientShown = false;
  limitsTold = false;
}

void RyExWindow::deleteConnectors() {
  for (std::unique_ptr<RyEventConnector>& c : partConnectors) c.reset();
  dropDownConnector.reset();
  frameConnector.reset();
}

// Undoes openMenuParts: a showing drop-down is closed first, then picture, item, scene and window
// are separated. Nothing is freed, so openTopLevel can link the same objects again.
void RyExWindow::closeMenuParts() {
  closeDropDown(false);
  dropDownItem->picture = nullptr;
  dropDownItem->invalidate(true);
  dropDownScene->removeItem(dropDownItem.get());
  dropDownStage->attachScene(nullptr);
  dropDownStage->closeTopLevel();
  menuBarScene->removeItem(menuBarItem.get());
  menuBarStage->attachScene(nullptr);
  frame->removeChild(menuBarStage.get());
}

// The reverse of openCaption and openEdges: the buttons leave the label, the label leaves the
// caption bar's item, and only then are the edge items, scenes and stages taken apart.
void RyExWindow::closeCaptionAndEdges() {
  captionLabel->removeChild(minimizeButton.get());
  captionLabel->removeChild(maximizeButton.get());
  captionLabel->removeChild(closeButton.get());
  captionLabel->onDetached();
  if (Ry2DItem* label = captionLabel->item2DRealisation())
    edgeItems[CAPTION_BAR]->removeChild(label);
  for (int i = 0; i < 4; ++i) {
    edgeScenes[i]->removeItem(edgeItems[i].get());
    edgeStages[i]->attachScene(nullptr);
    frame->removeChild(edgeStages[i].get());
  }
}

void RyExWindow::closeClient() {
  // Takes the front child each time instead of iterating, because removeChild alters the list. A
  // child it refuses is struck off by hand, otherwise the loop would never end.
  while (!children.empty()) {
    RyStageBase* first = children.front();
    if (!removeChild(first)) children.remove(first);
  }
  // Runs after the children are gone and while the engine pointer is still set; parent is cleared
  // only once the client's own window is closed.
  if (engine) RyEngine::closeStage(this, engine);
  parent = nullptr;
  // Matches the push_back in openTopLevel; left in, the frame would keep a pointer to a closed
  // client.
  frame->children.remove(this);
}
