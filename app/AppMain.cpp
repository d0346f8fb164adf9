// The program: one framed window with the instruction labels, the direction
// and board buttons and the board, and the frame loop that adds one Life
// generation and a board refresh to every pass of the library's steps.
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/AppCallbacks.h"
#include "app/AppProgram.h"
#include "app/Glider.h"
#include "app/LifeSeeds.h"
#include "app/LifeStep.h"
#include "app/PassRate.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RyLabels.h"
#include "gui/widgets/RyPushButton.h"
#include "platform/time.h"

namespace {

constexpr int kWindowX = 300, kWindowY = 300;
constexpr int kClientHeight = 516;
constexpr int kGap = 5;
// How long a closed window's thread is given to end before the window object
// goes, so that it never paints a half-destroyed stage.
constexpr int kWindowThreadEndMs = 2000;

// The texts, in CP932: "Quintel", "左クリック→グライダー",
// "通常：白　A：赤　S：緑　D：青", "初期化", "真っ黒".
const char kCaption[] = "Quintel";
const char kClickLabel[] =
    "\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E\x81\xA8\x83\x4F\x83\x89\x83\x43\x83\x5F\x81\x5B";
const char kKeysLabel[] =
    "\x92\xCA\x8F\xED\x81\x46\x94\x92\x81\x40\x41\x81\x46\x90\xD4\x81\x40\x53\x81\x46\x97\xCE\x81"
    "\x40\x44\x81\x46\x90\xC2";
const char kInitialiseCaption[] = "\x8F\x89\x8A\xFA\x89\xBB";
const char kPitchBlackCaption[] = "\x90\x5E\x82\xC1\x8D\x95";

// The widgets and connectors live as long as the process; they are kept
// here so that they stay reachable.
std::vector<RyWidget*> widgets;
std::vector<RyEventConnector*> connectors;

int rightOf(RyWidget* w) { return w->getX() + w->getWidth(); }
int bottomOf(RyWidget* w) { return w->getY() + w->getHeight(); }

// Realised as the window's own child window, shown, then told it is attached.
template <class Widget>
Widget* place(RyExWindow* window, Widget* widget) {
  widgets.push_back(widget);
  if (window->addChild(widget->asStage(), true)) widget->onAttached();
  return widget;
}

void connect(RyWidget* widget, int kind, void (*callback)(RyEventState)) {
  auto* connector = new RyEventConnector(widget);
  connector->connect(kind, callback);
  connectors.push_back(connector);
}

// The row of labels and buttons along the top and the board below it, each
// placed from the geometry of one before it.
RyBoard* buildWidgets(RyExWindow* window) {
  RyLabel* click = place(window, new RyLabel(0, 0, 120, RyString(kClickLabel)));
  directionButton = place(window, new RyPushButton(rightOf(click) + kGap, click->getY(), 16, 16,
                                                   RyString(rightCaption)));
  connect(directionButton, RY_EVENT_LEFT_DOWN, onDirectionToggle);
  RyLabel* keys = place(window, new RyLabel(rightOf(directionButton) + kGap,
                                            directionButton->getY(), 170, RyString(kKeysLabel)));
  RyPushButton* initialise = place(
      window, new RyPushButton(rightOf(keys), keys->getY(), 50, 16, RyString(kInitialiseCaption)));
  connect(initialise, RY_EVENT_LEFT_DOWN, onInitialise);
  RyPushButton* blacken =
      place(window, new RyPushButton(rightOf(initialise) + kGap, initialise->getY(), 50, 16,
                                     RyString(kPitchBlackCaption)));
  connect(blacken, RY_EVENT_LEFT_DOWN, onPitchBlack);
  int clientWidth, clientHeight;
  {
    // The window thread writes the client's size when the frame changes.
    RyLockGuard hold(globalLock);
    clientWidth = window->w;
    clientHeight = window->h;
  }
  RyBoard* board =
      place(window, new RyBoard(click->getX(), bottomOf(click), clientWidth, clientHeight));
  auto* boardConnector = new RyEventConnector(board);
  boardConnector->connect(RY_EVENT_LEFT_DOWN, onBoardPress);
  boardConnector->connect(RY_EVENT_MOUSE_MOVE, onBoardDrag);
  connectors.push_back(boardConnector);
  return board;
}

// A test hook: QUINTEL_TEST_SLOW_PASS_MS (1 to 1000) lengthens every pass
// by that many milliseconds, as a busy machine does, so that tests can show
// that no input is lost then.
int extraPassMs() {
  const char* text = std::getenv("QUINTEL_TEST_SLOW_PASS_MS");
  int ms = text ? std::atoi(text) : 0;
  return ms > 0 && ms <= 1000 ? ms : 0;
}

}  // namespace

// The library's steps, then one generation, which the board shows from the
// next flush on. A glider stamped during dispatch is thus first seen one
// generation on.
bool runProgramPass(RyBoard* board, PassRate& rate) {
  rate.startPass();
  if (!runFrameSteps(globalEngine)) return false;
  rate.endPhase(PassRate::LibrarySteps);
  lifeStep();
  rate.endPhase(PassRate::Generation);
  board->setImage(boardImage);
  rate.endPhase(PassRate::BoardRedraw);
  rate.endPass();
  return true;
}

RyBoard* openProgram(RyExWindow*& window) {
  window = new RyExWindow(kWindowX, kWindowY, kClientHeight, RyString(kCaption));
  RyEngine* engine = globalEngine;
  if (engine) window->openTopLevel(true, engine->mainStage, engine);
  window->disableResize();
  window->disableMaximize();
  auto* closeConnector = new RyEventConnector(window);
  closeConnector->connect(RY_EVENT_CLOSE, onWindowClose);
  connectors.push_back(closeConnector);

  RyBoard* board = buildWidgets(window);
  boardImage = new RyImage(board->getWidth(), board->getHeight());
  boardImage->clear();
  reseedBoard(boardImage);
  window->show();
  return board;
}

void closeProgram(RyExWindow* window) {
  waitForWindowThread(globalEngine, kWindowThreadEndMs);
  delete window;
  // The window's parts go to the deferred free as in any pass.
  freeDeletedObjects();
}

int appMain() {
  RyExWindow* window = nullptr;
  RyBoard* board = openProgram(window);
  PassRate rate;
  const int extraMs = extraPassMs();
  do {
    if (extraMs) plat::sleepMs(unsigned(extraMs));
  } while (runProgramPass(board, rate));
  closeProgram(window);
  return 0;
}
