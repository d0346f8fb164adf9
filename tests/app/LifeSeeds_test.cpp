/*
 * Checks the three seed patterns, reseeding and blackening of a Life board by reading its pixels
 * back. Boards start black, go through the calls under test, and are then turned into sets of
 * coordinates by exact colour, so that a missing, extra or wrongly coloured cell changes a set.
 * Two tests also step the board on, to see that seeds live and black stays black.
 */
#include "app/LifeSeeds.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/LifeStep.h"
#include "life_board_support.h"

using namespace life_test;

namespace {

// Alpha plays no part in the match, so the pattern test checks it separately. Pixels are four
// bytes each, row by row: on a board 500 wide, (250, 200) starts at byte (200 * 500 + 250) * 4 =
// 401000.
Cells cellsOfColour(const RyImage& image, int red, int green, int blue) {
  Cells cells;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = image.pixels + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
      if (p[Red] == red && p[Green] == green && p[Blue] == blue) cells.insert({x, y});
    }
  return cells;
}

TEST(LifeSeedsTest, PatternsHaveTheirCellsInTheirColour) {
  auto board = blackBoard(500, 516);
  placeBlueSeed(board.get());
  placeGreenSeed(board.get());
  placeRedSeed(board.get());
  const Cells blue = cellsOfColour(*board, 0, 0, 255);
  const Cells green = cellsOfColour(*board, 0, 255, 0);
  const Cells red = cellsOfColour(*board, 255, 0, 0);
  EXPECT_EQ(blue, (Cells{{350, 200},
                         {352, 200},
                         {353, 200},
                         {354, 200},
                         {354, 201},
                         {350, 202},
                         {351, 202},
                         {350, 203},
                         {352, 203},
                         {353, 203},
                         {350, 204},
                         {352, 204},
                         {354, 204}}));
  EXPECT_EQ(green, (Cells{{156, 200},
                          {154, 201},
                          {156, 201},
                          {157, 201},
                          {154, 202},
                          {156, 202},
                          {154, 203},
                          {152, 204},
                          {150, 205},
                          {152, 205}}));
  Cells column;
  // Rows 200 to 238 make 39 cells; the gaps take out 1, 3, 6 and 1, which leaves the 28 counted
  // below.
  for (int y = 200; y <= 238; ++y)
    if (y != 208 && !(y >= 214 && y <= 216) && !(y >= 220 && y <= 225) && y != 233)
      column.insert({250, y});
  EXPECT_EQ(red, column);
  EXPECT_EQ(red.size(), 28u);
  // Everything else stays opaque black.
  EXPECT_EQ(cellsOfColour(*board, 0, 0, 0).size(), 500u * 516u - 13 - 10 - 28);
  for (size_t i = 3; i < 500u * 516u * 4; i += 4) ASSERT_EQ(board->pixels[i], 255);
}

TEST(LifeSeedsTest, ReseedClearsAndPlantsAgain) {
  auto board = blackBoard(500, 516);
  auto expected = blackBoard(500, 516);
  placeBlueSeed(expected.get());
  placeGreenSeed(expected.get());
  placeRedSeed(expected.get());
  // Starts from bytes unlike those of a black board, so that whatever reseedBoard fails to
  // overwrite shows in the memcmp.
  board->fill(255, 255, 255, 0);
  reseedBoard(board.get());
  EXPECT_EQ(std::memcmp(board->pixels, expected->pixels, 500u * 516u * 4), 0);
  // The worlds live on from the seeds.
  lifeStep(board.get());
  EXPECT_FALSE(liveCells(*board, Red).empty());
  EXPECT_FALSE(liveCells(*board, Green).empty());
  EXPECT_FALSE(liveCells(*board, Blue).empty());
}

TEST(LifeSeedsTest, BlackBoardStaysBlack) {
  auto board = blackBoard(500, 516);
  reseedBoard(board.get());
  // The seeds went in first so that there is something to clear.
  blackenBoard(board.get());
  for (int generation = 0; generation < 3; ++generation) {
    lifeStep(board.get());
    EXPECT_EQ(cellsOfColour(*board, 0, 0, 0).size(), 500u * 516u);
  }
}

TEST(LifeSeedsTest, SmallOrMissingImagesAreSafe) {
  auto tiny = blackBoard(1, 1);
  // Seed cells such as (350, 200) lie outside this image and must be dropped, not wrapped round
  // onto its one pixel.
  reseedBoard(tiny.get());
  EXPECT_EQ(cellsOfColour(*tiny, 0, 0, 0).size(), 1u);
  reseedBoard(nullptr);
  blackenBoard(nullptr);
  placeBlueSeed(nullptr);
  placeGreenSeed(nullptr);
  placeRedSeed(nullptr);
}

}  // namespace
