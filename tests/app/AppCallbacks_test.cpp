#include "app/AppCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/LifeSeeds.h"
#include "app/LifeStep.h"
#include "gui/core/RyEngine.h"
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

}  // namespace
