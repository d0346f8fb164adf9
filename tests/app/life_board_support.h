#pragma once
// Small boards for the Life tests: cells set by channel, read back as the
// set of live cells of one world.
#include <memory>
#include <set>
#include <utility>

#include "gui/core/RyImage.h"

namespace life_test {

enum Channel { Blue = 0, Green = 1, Red = 2 };

using Cells = std::set<std::pair<int, int>>;

// An opaque black board.
std::unique_ptr<RyImage> blackBoard(int width, int height);

// Sets one channel byte of each cell.
void setCells(RyImage& image, Channel channel, const Cells& cells, unsigned char value = 255);

// The cells of one world whose byte is exactly 255.
Cells liveCells(const RyImage& image, Channel channel);

// Every cell moved by (dx, dy) on a torus of the image's size.
Cells shifted(const Cells& cells, int dx, int dy, int width, int height);

}  // namespace life_test
