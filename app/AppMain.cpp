// The program: one framed window with the instruction labels, the direction
// and board buttons and the board, and the frame loop that adds one Life
// generation and a board refresh to every pass of the library's steps.
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "app/AppCallbacks.h"
#include "app/AppParts.h"
#include "app/AppProgram.h"
#include "app/Glider.h"
#include "app/LifeSeeds.h"
#include "app/LifeStep.h"
#include "app/PassRate.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyGUICoreObject.h"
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
// The exit code when the window cannot be opened (no display to open it on).
constexpr int kNoWindowExit = 1;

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

int rightOf(RyWidget* w) { return w->getX() + w->getWidth(); }
int bottomOf(RyWidget* w) { return w->getY() + w->getHeight(); }

// The row of labels and buttons along the top and the board below it, each
// placed from the geometry of one before it.
void buildWidgets(AppParts& parts) {
  RyLabel* click = parts.place(std::make_unique<RyLabel>(0, 0, 120, RyString(kClickLabel)));
  directionButton = parts.place(std::make_unique<RyPushButton>(rightOf(click) + kGap, click->getY(),
                                                               16, 16, RyString(rightCaption)));
  parts.connectorOn(directionButton)->connect(RY_EVENT_LEFT_DOWN, onDirectionToggle);
  RyLabel* keys = parts.place(std::make_unique<RyLabel>(
      rightOf(directionButton) + kGap, directionButton->getY(), 170, RyString(kKeysLabel)));
  RyPushButton* initialise = parts.place(std::make_unique<RyPushButton>(
      rightOf(keys), keys->getY(), 50, 16, RyString(kInitialiseCaption)));
  parts.connectorOn(initialise)->connect(RY_EVENT_LEFT_DOWN, onInitialise);
  RyPushButton* blacken = parts.place(std::make_unique<RyPushButton>(
      rightOf(initialise) + kGap, initialise->getY(), 50, 16, RyString(kPitchBlackCaption)));
  parts.connectorOn(blacken)->connect(RY_EVENT_LEFT_DOWN, onPitchBlack);
  int clientWidth, clientHeight;
  {
    // The window thread writes the client's size when the frame changes.
    RyLockGuard hold(globalLock);
    clientWidth = parts.window()->w;
    clientHeight = parts.window()->h;
  }
  RyBoard* board = parts.placeBoard(
      std::make_unique<RyBoard>(click->getX(), bottomOf(click), clientWidth, clientHeight));
  RyEventConnector* boardConnector = parts.connectorOn(board);
  boardConnector->connect(RY_EVENT_LEFT_DOWN, onBoardPress);
  boardConnector->connect(RY_EVENT_MOUSE_MOVE, onBoardDrag);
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

std::unique_ptr<AppParts> openProgram() {
  auto parts = std::make_unique<AppParts>(
      std::make_unique<RyExWindow>(kWindowX, kWindowY, kClientHeight, RyString(kCaption)));
  RyExWindow* window = parts->window();
  RyEngine* engine = globalEngine;
  if (engine) window->openTopLevel(true, engine->mainStage, engine);
  window->disableResize();
  window->disableMaximize();
  parts->connectorOn(window)->connect(RY_EVENT_CLOSE, onWindowClose);

  buildWidgets(*parts);
  RyBoard* board = parts->board();
  boardImage =
      parts->holdBoardImage(std::make_unique<RyImage>(board->getWidth(), board->getHeight()));
  boardImage->clear();
  reseedBoard(boardImage);
  window->show();
  return parts;
}

void closeProgram(std::unique_ptr<AppParts> parts) {
  waitForWindowThread(globalEngine, kWindowThreadEndMs);
  // The callbacks and the Life step reach these through globals.
  directionButton = nullptr;
  boardImage = nullptr;
  parts.reset();
  // The parts go to the deferred free as in any pass.
  freeDeletedObjects();
}

int appMain() {
  std::unique_ptr<AppParts> parts = openProgram();
  if (!parts->window()->created) {
    // The platform layer has named the display it could not open.
    closeProgram(std::move(parts));
    return kNoWindowExit;
  }
  PassRate rate;
  const int extraMs = extraPassMs();
  do {
    if (extraMs) plat::sleepMs(unsigned(extraMs));
  } while (runProgramPass(parts->board(), rate));
  closeProgram(std::move(parts));
  return 0;
}
