#include "app/AppCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/Glider.h"
#include "app/LifeSeeds.h"
#include "app/LifeStep.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/widgets/RyLabels.h"
#include "gui/widgets/RyPushButton.h"
#include "life_board_support.h"

using namespace life_test;

namespace {

// Points boardImage at a board of the test's own for its lifetime.
class BoardCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = blackBoard(500, 516);
    boardImage = board.get();
  }
  void TearDown() override { boardImage = nullptr; }

  std::unique_ptr<RyImage> board;
};

TEST_F(BoardCallbacksTest, InitialiseReplantsTheSeedsOnABlackBoard) {
  board->fill(255, 255, 255, 255);
  onInitialise(RyEventState{});
  auto expected = blackBoard(500, 516);
  reseedBoard(expected.get());
  EXPECT_EQ(std::memcmp(board->pixels, expected->pixels, 500u * 516u * 4), 0);
}

TEST_F(BoardCallbacksTest, PitchBlackLeavesNothingAlive) {
  reseedBoard(board.get());
  onPitchBlack(RyEventState{});
  lifeStep();
  for (Channel channel : {Blue, Green, Red}) EXPECT_TRUE(liveCells(*board, channel).empty());
  for (size_t i = 3; i < 500u * 516u * 4; i += 4) ASSERT_EQ(board->pixels[i], 255);
}

TEST(AppCallbacksTest, NothingHappensWithoutBoardOrEngine) {
  ASSERT_EQ(boardImage, nullptr);
  onInitialise(RyEventState{});
  onPitchBlack(RyEventState{});
  if (globalEngine) GTEST_SKIP() << "an engine exists in this process";
  onWindowClose(RyEventState{});
}

// The board's press stamps into the board's own picture, at the pointer
// truncated toward zero, pointed by the direction button (right and down
// without one); with no engine the colour is white.
TEST(BoardPressTest, StampsIntoTheBoardsPictureAtThePointer) {
  if (globalEngine) GTEST_SKIP() << "an engine exists in this process";
  {
    auto picture = blackBoard(40, 40);
    RyBoard board(0, 16, 40, 40);
    RyEventState event;
    event.widget = &board;
    event.clientX = 10.9;
    event.clientY = 20.2;
    onBoardPress(event);  // no picture yet: nothing, and no crash
    board.setImage(picture.get());
    onBoardPress(event);
    Cells right{{11, 20}, {12, 21}, {10, 22}, {11, 22}, {12, 22}};
    for (Channel channel : {Blue, Green, Red}) EXPECT_EQ(liveCells(*picture, channel), right);

    RyPushButton button(0, 0, 16, 16, RyString(rightCaption));
    directionButton = &button;
    RyEventState toggle;
    toggle.widget = &button;
    onDirectionToggle(toggle);
    EXPECT_TRUE(button.getCaption() == leftCaption);
    picture->clear();
    onBoardPress(event);
    Cells left{{11, 20}, {10, 21}, {10, 22}, {11, 22}, {12, 22}};
    EXPECT_EQ(liveCells(*picture, Red), left);
    onDirectionToggle(toggle);
    EXPECT_TRUE(button.getCaption() == rightCaption);
    directionButton = nullptr;

    picture->clear();
    onBoardDrag(event);  // no engine, so no button held
    EXPECT_TRUE(liveCells(*picture, Red).empty());
  }
  freeDeletedObjects();  // the widgets' parts
}

}  // namespace
