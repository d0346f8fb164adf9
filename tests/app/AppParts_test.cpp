#include "app/AppParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppCallbacks.h"
#include "app/AppProgram.h"
#include "app/LifeStep.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyExWindow.h"
#include "gui/widgets/RyLabels.h"

namespace {

std::vector<std::string> goneInOrder;

// A label that notes, as it goes, whether its window still held its stage.
class NotingLabel : public RyLabel {
 public:
  NotingLabel() : RyLabel(0, 0, 60, RyString("label")) {}
  ~NotingLabel() override {
    RyStageItem* stage = stageRealisation();
    goneInOrder.push_back(stage && stage->parent ? "label in its window" : "label");
  }
};

// Notes when it goes.
class NotingImage : public RyImage {
 public:
  NotingImage() : RyImage(4, 4) {}
  ~NotingImage() { goneInOrder.push_back("image"); }
};

// The window takes the widgets' stages off its client as it closes, so a
// widget goes after it as part of no window; the image a widget shows goes
// after the widget.
TEST(AppParts, TheWindowGoesBeforeItsWidgetsAndTheBoardImageLast) {
  if (globalEngine && globalEngine->stopRequested) GTEST_SKIP() << "the engine has stopped";
  goneInOrder.clear();
  {
    AppParts parts(std::make_unique<RyExWindow>(300, 300, 200, RyString("parts")));
    ASSERT_NE(globalEngine, nullptr) << "made with the first stage";
    parts.window()->openTopLevel(false, nullptr, globalEngine);
    parts.holdBoardImage(std::make_unique<NotingImage>());
    NotingLabel* label = parts.place(std::make_unique<NotingLabel>());
    parts.connectorOn(label)->connect(RY_EVENT_LEFT_DOWN, [](RyEventState) {});
    parts.connectorOn(parts.window())->connect(RY_EVENT_CLOSE, [](RyEventState) {});
    ASSERT_NE(label->stageRealisation(), nullptr);
    EXPECT_EQ(label->stageRealisation()->parent, parts.window());
  }
  EXPECT_EQ(goneInOrder, (std::vector<std::string>{"label", "image"}));
  freeDeletedObjects();
}

// What the callbacks reach the board and the direction button by is cleared
// before the parts go.
TEST(AppParts, ClosingTheProgramClearsTheGlobalsThatReachItsParts) {
  std::unique_ptr<AppParts> parts = openProgram();
  ASSERT_NE(parts->board(), nullptr);
  EXPECT_EQ(boardImage, parts->boardImage());
  EXPECT_NE(directionButton, nullptr);
  globalEngine->requestStop();
  PassRate rate;
  while (runProgramPass(parts->board(), rate)) {
  }
  closeProgram(std::move(parts));
  EXPECT_EQ(boardImage, nullptr);
  EXPECT_EQ(directionButton, nullptr);
  EXPECT_TRUE(deferredFreeList.empty());
}

}  // namespace
