/*
 * Checks the Life rule on boards that wrap at their edges, where red, green and blue are three
 * separate worlds sharing one image. Small known patterns run through both the vector and the
 * straightforward stepper by way of a parameterised fixture. Random boards then go through
 * LifeStepper and the straightforward loop side by side and must agree byte for byte, which makes
 * the simple loop the reference for the fast code. One test works through the global boardImage
 * and has to put it back to null.
 */
#include "app/LifeStep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/Glider.h"
#include "life_board_support.h"

using namespace life_test;

namespace {

using StepFunction = void (*)(RyImage*);

// The name becomes the suffix of the test's name, so it has to keep to the letters and digits
// GoogleTest accepts there.
struct Stepper {
  const char* name;
  StepFunction step;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would show its
// parameter as raw bytes.
void PrintTo(const Stepper& stepper, std::ostream* out) { *out << stepper.name; }

// The rule's cases run on both ways of computing a generation.
class LifeRuleTest : public ::testing::TestWithParam<Stepper> {
 protected:
  void step(RyImage& image, int generations = 1) {
    for (int i = 0; i < generations; ++i) GetParam().step(&image);
  }
};

INSTANTIATE_TEST_SUITE_P(Steppers, LifeRuleTest,
                         ::testing::Values(Stepper{"vector", lifeStep},
                                           Stepper{"straightforward", lifeStepStraightforward}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two patterns sit in different channels, so neither may disturb the other. The blinker turns
// about its middle cell (7, 5): its ends have one live neighbour and die, while (7, 4) and (7, 6)
// have three and are born. Odd generations therefore show the column, even ones the row.
TEST_P(LifeRuleTest, BlockStaysAndBlinkerTurns) {
  auto board = blackBoard(12, 10);
  const Cells block = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
  const Cells row = {{6, 5}, {7, 5}, {8, 5}};
  const Cells column = {{7, 4}, {7, 5}, {7, 6}};
  setCells(*board, Green, block);
  setCells(*board, Blue, row);
  for (int generation = 1; generation <= 4; ++generation) {
    step(*board);
    EXPECT_EQ(liveCells(*board, Green), block) << "generation " << generation;
    EXPECT_EQ(liveCells(*board, Blue), generation % 2 ? column : row)
        << "generation " << generation;
    EXPECT_TRUE(liveCells(*board, Red).empty());
  }
}

// Blinkers across the edges of the program's own board, so that its last
// row (below the visible client area) takes part like any other.
TEST_P(LifeRuleTest, BoardWrapsAtAllFourEdges) {
  struct Case {
    const char* what;
    Cells before, after;
  };
  // The middle cell of the three, counted across the edge, stays put. In the first case that is
  // (0, 7), so the row 499, 0, 1 becomes the column x = 0, y = 6 to 8; in the corner case it is
  // (499, 0), whose new row runs 498, 499, 0.
  const Case cases[] = {
      {"row across the left and right edges", {{499, 7}, {0, 7}, {1, 7}}, {{0, 6}, {0, 7}, {0, 8}}},
      {"row across the right edge", {{498, 7}, {499, 7}, {0, 7}}, {{499, 6}, {499, 7}, {499, 8}}},
      {"column across the bottom and top edges",
       {{10, 515}, {10, 0}, {10, 1}},
       {{9, 0}, {10, 0}, {11, 0}}},
      {"row on the last row", {{9, 515}, {10, 515}, {11, 515}}, {{10, 514}, {10, 515}, {10, 0}}},
      {"row on the first row", {{9, 0}, {10, 0}, {11, 0}}, {{10, 515}, {10, 0}, {10, 1}}},
      {"column through a corner", {{499, 515}, {499, 0}, {499, 1}}, {{498, 0}, {499, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    auto board = blackBoard(500, 516);
    setCells(*board, Red, c.before);
    step(*board);
    EXPECT_EQ(liveCells(*board, Red), c.after) << c.what;
    // A blinker has period two, so a second step must bring the first cells back, crossing the
    // edge the other way.
    step(*board);
    EXPECT_EQ(liveCells(*board, Red), c.before) << c.what;
  }
}

TEST_P(LifeRuleTest, OnlyByte255IsAlive) {
  auto board = blackBoard(10, 10);
  // (5, 5) has three live neighbours and a fourth of 254: born.
  setCells(*board, Red, {{4, 4}, {5, 4}, {6, 4}});
  setCells(*board, Red, {{4, 6}}, 254);
  // A 254 cell with two live neighbours is dead, so it does not survive.
  setCells(*board, Green, {{1, 1}, {3, 1}});
  // The cells above and below, (2, 0) and (2, 2), have the same two live neighbours; if 254
  // counted as alive they would reach three and be born, so the empty world checks that too.
  setCells(*board, Green, {{2, 1}}, 254);
  step(*board);
  EXPECT_EQ(liveCells(*board, Red), (Cells{{5, 3}, {5, 4}, {5, 5}}));
  EXPECT_TRUE(liveCells(*board, Green).empty());
  EXPECT_EQ(board->pixels[(6 * 10 + 4) * 4 + Red], 0) << "a byte that is not 255 becomes 0";
}

TEST_P(LifeRuleTest, EveryByteEndsAt0Or255AndOpaque) {
  auto board = blackBoard(37, 23);
  std::mt19937 random(7);
  // Alpha gets random values as well, so the step has to set it to 255 itself rather than carry it
  // over.
  for (int i = 0; i < 37 * 23 * 4; ++i) board->pixels[i] = static_cast<unsigned char>(random());
  step(*board);
  for (int i = 0; i < 37 * 23 * 4; ++i) {
    if (i % 4 == 3)
      ASSERT_EQ(board->pixels[i], 255) << "alpha byte " << i;
    else
      ASSERT_TRUE(board->pixels[i] == 0 || board->pixels[i] == 255) << "byte " << i;
  }
}

// A glider comes back to its shape after four generations, one cell down
// and one cell sideways in the direction it was stamped with.
TEST_P(LifeRuleTest, GliderTravelsDiagonallyEveryFourGenerations) {
  struct Case {
    GliderDirection direction;
    int dx;
  };
  for (const Case& c : {Case{GliderDirection::RightDown, 1}, Case{GliderDirection::LeftDown, -1}}) {
    auto board = blackBoard(500, 516);
    // White puts the same glider into the three worlds at once, so one board tests each channel.
    stampGlider(board.get(), 10, 10, 255, 255, 255, c.direction);
    const Cells stamped = liveCells(*board, Red);
    ASSERT_EQ(stamped.size(), 5u);
    for (int cycle = 1; cycle <= 3; ++cycle) {
      step(*board, 4);
      // The shift is measured from the stamp, not from the last cycle: after cycle 3 a
      // left-and-down glider is expected at dx -3, dy +3.
      for (Channel channel : {Blue, Green, Red})
        EXPECT_EQ(liveCells(*board, channel), shifted(stamped, cycle * c.dx, cycle, 500, 516))
            << "dx " << c.dx << ", cycle " << cycle << ", channel " << channel;
    }
  }
}

TEST(LifeStepTest, StepsTheBoardImageAndNothingWithoutOne) {
  boardImage = nullptr;
  lifeStep();  // nothing to do, nothing to crash on
  auto board = blackBoard(6, 6);
  setCells(*board, Red, {{1, 2}, {2, 2}, {3, 2}});
  boardImage = board.get();
  lifeStep();
  // The board is freed when the test ends, so a pointer left here would dangle for whatever steps
  // boardImage next.
  boardImage = nullptr;
  EXPECT_EQ(liveCells(*board, Red), (Cells{{2, 1}, {2, 2}, {2, 3}}));
  lifeStep(nullptr);
  lifeStepStraightforward(nullptr);
}

// Random boards of many shapes, with bytes of every value (mostly 255 and
// 0, so that the worlds live), compared byte for byte over a few
// generations, for each instruction set this processor runs.
TEST(LifeStepTest, VectorStepperMatchesTheStraightforwardLoop) {
  struct Size {
    int width, height;
  };
  // Widths such as 15, 16, 17 and 63, 64, 65 leave different remainders after whole vector blocks.
  // In widths and heights of 1 or 2, wrapping leads back to the same cell or reaches one neighbour
  // from both sides.
  const Size sizes[] = {{500, 516}, {1, 1},  {1, 9},   {9, 1},   {2, 2},   {3, 5},
                        {2, 130},   {15, 4}, {16, 3},  {17, 9},  {31, 33}, {63, 2},
                        {64, 64},   {65, 5}, {129, 7}, {137, 1}, {1, 200}, {255, 3}};
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> percent(0, 99), anyByte(0, 255);
  // Out of 100 draws about 40 give 255, 35 give 0, 10 give 254, the closest dead value to a live
  // one, and 15 any byte at all.
  auto randomByte = [&] {
    const int p = percent(random);
    if (p < 40) return 255;
    if (p < 75) return 0;
    if (p < 85) return 254;
    return anyByte(random);
  };
  int instructionSetsRun = 0;
  for (LifeInstructions instructions : {LifeInstructions::Best, LifeInstructions::Plain,
                                        LifeInstructions::Avx2, LifeInstructions::Avx512}) {
    LifeStepper stepper;
    // A refused instruction set is skipped, not failed; the count after the loop keeps the test
    // from passing with nearly everything skipped.
    if (!stepper.useInstructions(instructions)) continue;
    ++instructionSetsRun;
    for (const Size& size : sizes) {
      for (int trial = 0; trial < 2; ++trial) {
        RyImage fast(size.width, size.height), plain(size.width, size.height);
        const size_t bytes = size_t(size.width) * size_t(size.height) * 4;
        for (size_t i = 0; i < bytes; ++i)
          fast.pixels[i] = static_cast<unsigned char>(randomByte());
        std::memcpy(plain.pixels, fast.pixels, bytes);
        // Both images evolve on their own from the same bytes and are compared after each step, so
        // a failure names the first generation that differs.
        for (int generation = 1; generation <= 4; ++generation) {
          stepper.step(&fast);
          lifeStepStraightforward(&plain);
          ASSERT_EQ(std::memcmp(fast.pixels, plain.pixels, bytes), 0)
              << "instructions " << int(instructions) << ", " << size.width << " x " << size.height
              << ", trial " << trial << ", generation " << generation;
        }
      }
    }
  }
  EXPECT_GE(instructionSetsRun, 2) << "the best code and the plain one always run";
}

// Steppers of their own, each reused across widths, agree with one another.
TEST(LifeStepTest, StepperReusedAcrossWidthsKeepsNoStaleRows) {
  LifeStepper stepper;
  std::mt19937 random(99);
  // The widths shrink and grow again on one stepper: row data kept from the board 40 wide must not
  // leak into the one 3 wide, and 90 needs more room than any before it.
  for (int width : {40, 3, 40, 1, 90}) {
    RyImage fast(width, 11), plain(width, 11);
    const size_t bytes = size_t(width) * 11 * 4;
    for (size_t i = 0; i < bytes; ++i) fast.pixels[i] = random() % 2 ? 255 : 0;
    std::memcpy(plain.pixels, fast.pixels, bytes);
    stepper.step(&fast);
    lifeStepStraightforward(&plain);
    ASSERT_EQ(std::memcmp(fast.pixels, plain.pixels, bytes), 0) << "width " << width;
  }
}

}  // namespace
