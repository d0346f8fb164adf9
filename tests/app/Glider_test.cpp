/*
 * Drives the glider code without a window: small in-memory boards take the stamps, and plain
 * arrays stand in for the engine's key state. A pointer position becomes a cell, the caption gives
 * a direction, the held keys give a colour, and the stamp writes five cells of a 3 by 3 box whose
 * top-left corner is the given cell. Each step is checked alone, its odd inputs included, and one
 * test feeds converted positions into the stamp.
 */
#include "app/Glider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include "life_board_support.h"

using namespace life_test;

namespace {

TEST(GliderTest, ShapeFollowsTheDirection) {
  struct Case {
    GliderDirection direction;
    Cells cells;
  };
  const Case cases[] = {
      {GliderDirection::RightDown, {{11, 10}, {12, 11}, {10, 12}, {11, 12}, {12, 12}}},
      {GliderDirection::LeftDown, {{11, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}}},
  };
  for (const Case& c : cases) {
    auto board = blackBoard(30, 30);
    // The colour arguments run red, green, blue, so this stamp may light the blue channel only.
    stampGlider(board.get(), 10, 10, 0, 0, 255, c.direction);
    EXPECT_EQ(liveCells(*board, Blue), c.cells);
    EXPECT_TRUE(liveCells(*board, Red).empty());
    EXPECT_TRUE(liveCells(*board, Green).empty());
  }
}

TEST(GliderTest, DirectionComesFromTheCaption) {
  EXPECT_EQ(gliderDirectionOf(RyString(rightCaption)), GliderDirection::RightDown);
  EXPECT_EQ(gliderDirectionOf(RyString(leftCaption)), GliderDirection::LeftDown);
  // Any caption but the exact left one means right; the doubled left caption below would fool a
  // prefix match.
  EXPECT_EQ(gliderDirectionOf(RyString("")), GliderDirection::RightDown);
  EXPECT_EQ(gliderDirectionOf(RyString("\x8D\xB6\x8D\xB6")), GliderDirection::RightDown)
      << "only exactly the left caption points left";
  // Two presses restore the first caption.
  RyString caption(rightCaption);
  caption = toggledDirectionCaption(caption);
  // The bytes are spelled out here and below so that a change to the caption constants fails the
  // test.
  EXPECT_TRUE(caption == "\x8D\xB6");
  caption = toggledDirectionCaption(caption);
  EXPECT_TRUE(caption == "\x89\x45");
  // An unknown caption reads as right, so toggling it gives left.
  EXPECT_TRUE(toggledDirectionCaption(RyString("x")) == leftCaption);
}

// Stamps near the bottom-right corner of the program's board: the last box
// that fits, one that fits partly, one wholly outside; nothing wraps.
TEST(GliderTest, StampsAtTheBordersDropCellsOutsideAndNeverWrap) {
  struct Case {
    int x, y;
    size_t rightDownCells, leftDownCells;
  };
  // At {498, 514} only columns 498-499 and rows 514-515 exist: right-down keeps (499, 514),
  // left-down also (498, 515). At {499, 515} the box's corner is on the board, but neither shape
  // has a cell there. The extreme values would overflow an int if an offset were added before the
  // range check.
  const Case cases[] = {
      {497, 513, 5, 5},
      {498, 514, 1, 2},
      {499, 515, 0, 0},
      {-1, -1, 3, 2},
      {-3, 0, 0, 0},
      {500, 0, 0, 0},
      {0, 516, 0, 0},
      {496, 0, 5, 5},
      {2147483647, 2147483647, 0, 0},
      {-2147483647 - 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (GliderDirection direction : {GliderDirection::RightDown, GliderDirection::LeftDown}) {
      auto board = blackBoard(500, 516);
      stampGlider(board.get(), c.x, c.y, 255, 0, 0, direction);
      const Cells written = liveCells(*board, Red);
      const size_t expected =
          direction == GliderDirection::RightDown ? c.rightDownCells : c.leftDownCells;
      EXPECT_EQ(written.size(), expected) << "stamp at " << c.x << ", " << c.y;
      // A wrapped cell shows up left of the stamp: unclipped, (501, 0) would be pixel 501, which
      // is cell (1, 1).
      for (const auto& [x, y] : written) {
        EXPECT_GE(x, c.x);
        EXPECT_GE(y, c.y);
      }
    }
  }
  // A null board must be accepted; the call passes by returning.
  stampGlider(nullptr, 0, 0, 255, 255, 255, GliderDirection::RightDown);
}

TEST(GliderTest, RedGliderKillsTheGreenCellsUnderIt) {
  auto board = blackBoard(20, 20);
  Cells green;
  for (int y = 4; y < 9; ++y)
    for (int x = 4; x < 9; ++x) green.insert({x, y});
  setCells(*board, Green, green);
  // Cell (6, 5) is one the glider covers, so its colour bytes are rewritten while this fourth byte
  // must survive.
  board->pixels[(5 * 20 + 6) * 4 + 3] = 77;  // an alpha byte the stamp keeps
  stampGlider(board.get(), 5, 5, 255, 0, 0, GliderDirection::RightDown);
  const Cells glider = {{6, 5}, {7, 6}, {5, 7}, {6, 7}, {7, 7}};
  EXPECT_EQ(liveCells(*board, Red), glider);
  Cells survivors = green;
  for (const auto& cell : glider) survivors.erase(cell);
  // The stamp writes its zero channels too: 5 of the 25 green cells go out, 20 stay.
  EXPECT_EQ(liveCells(*board, Green), survivors);
  EXPECT_EQ(board->pixels[(5 * 20 + 6) * 4 + 3], 77);
}

TEST(GliderTest, ColourChannelsAreClamped) {
  auto board = blackBoard(5, 5);
  stampGlider(board.get(), 0, 0, 300, -5, 254, GliderDirection::RightDown);
  // Cell (1, 0) is the top cell of the shape. Stored unclamped in a byte, 300 would become 44 and
  // -5 would become 251.
  const unsigned char* cell = board->pixels + (0 * 5 + 1) * 4;
  EXPECT_EQ(cell[Red], 255);
  EXPECT_EQ(cell[Green], 0);
  EXPECT_EQ(cell[Blue], 254);
}

// The key-state buffer as the window thread leaves it: bit 0x80 down, bit
// 0x01 the toggle state, which does not count.
TEST(GliderTest, ColourByHeldKeyInPriorityOrder) {
  constexpr int A = 0x41, S = 0x53, D = 0x44;
  struct Case {
    std::vector<int> held;
    GliderColour colour;
  };
  // Red wins over green, and green over blue. The last row holds a mouse button and the lowercase
  // character codes, none of which picks a colour.
  const Case cases[] = {
      {{}, {255, 255, 255}},     {{A}, {255, 0, 0}},
      {{S}, {0, 255, 0}},        {{D}, {0, 0, 255}},
      {{A, S}, {255, 0, 0}},     {{S, D}, {0, 255, 0}},
      {{A, S, D}, {255, 0, 0}},  {{A, D}, {255, 0, 0}},
      {{0x01}, {255, 255, 255}}, {{0x61, 0x73}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    std::atomic<uint8_t> keyState[257] = {};
    // With S alone held, this leftover toggle on A would turn the result red if any nonzero byte
    // counted as down.
    keyState[A] = 0x01;  // toggled but not held
    for (int key : c.held) keyState[key] = 0x80;
    const GliderColour colour = pickGliderColour(keyState);
    EXPECT_EQ(colour.red, c.colour.red) << c.held.size() << " keys";
    EXPECT_EQ(colour.green, c.colour.green) << c.held.size() << " keys";
    EXPECT_EQ(colour.blue, c.colour.blue) << c.held.size() << " keys";
  }
  const GliderColour none = pickGliderColour(nullptr);
  EXPECT_EQ(none.red + none.green + none.blue, 3 * 255);
}

TEST(GliderTest, PointerPositionsTruncateTowardZeroAndFarOnesLeaveTheBoard) {
  struct Case {
    double client;
    int cell;
  };
  // Truncation puts -0.5 in cell 0, while -1.5 is off the board. Values beyond int's range must be
  // pinned to its ends before the cast, which is otherwise undefined in C++.
  const Case cases[] = {
      {0.0, 0},
      {10.99, 10},
      {-0.5, 0},
      {-1.5, -1},
      {515.2, 515},
      {3e9, 2147483647},
      {-3e9, -2147483647 - 1},
      {2147483647.5, 2147483647},
      {-2147483648.0, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(pointerCell(c.client), c.cell) << c.client;
  // NaN fails every ordered comparison, so range checks alone may let it through to the cast.
  EXPECT_EQ(pointerCell(std::numeric_limits<double>::quiet_NaN()), -2147483647 - 1);
  EXPECT_EQ(pointerCell(std::numeric_limits<double>::infinity()), 2147483647);
  // Such a position stamps nothing.
  auto board = blackBoard(500, 516);
  stampGlider(board.get(), pointerCell(-3e9), pointerCell(1e300), 255, 255, 255,
              GliderDirection::RightDown);
  EXPECT_TRUE(liveCells(*board, Red).empty());
}

TEST(GliderTest, DragStampsOnlyWithTheLeftButtonDown) {
  std::atomic<uint8_t> keyState[257] = {};
  EXPECT_FALSE(leftButtonHeld(keyState));
  keyState[1] = 0x01;
  EXPECT_FALSE(leftButtonHeld(keyState)) << "the toggle bit is not the button";
  keyState[1] = 0x80;
  EXPECT_TRUE(leftButtonHeld(keyState));
  // Releasing the left button first shows that the right one does not count in its place.
  keyState[1] = 0;
  keyState[2] = 0x80;  // the right button
  EXPECT_FALSE(leftButtonHeld(keyState));
  EXPECT_FALSE(leftButtonHeld(nullptr));
}

TEST(GliderTest, WithoutAnEngineTheColourIsWhite) {
  // The overload without arguments depends on the global engine, which an earlier test in the same
  // process may have made.
  if (globalEngine) GTEST_SKIP() << "an engine exists in this process";
  const GliderColour colour = pickGliderColour();
  EXPECT_EQ(colour.red + colour.green + colour.blue, 3 * 255);
}

}  // namespace
