/*
 * Writes and reads single channel bytes of an image with four bytes a pixel, row by row, and moves
 * sets of cells with wrap-around, so that tests can compare boards as sets.
 */
#include "life_board_support.h"

namespace life_test {

std::unique_ptr<RyImage> blackBoard(int width, int height) {
  auto image = std::make_unique<RyImage>(width, height);
  image->clear();
  return image;
}

void setCells(RyImage& image, Channel channel, const Cells& cells, unsigned char value) {
  for (const auto& [x, y] : cells)
    image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(channel)] = value;
}

Cells liveCells(const RyImage& image, Channel channel) {
  Cells live;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(channel)] == 255)
        live.insert({x, y});
  return live;
}

Cells shifted(const Cells& cells, int dx, int dy, int width, int height) {
  Cells moved;
  // The % of C++ keeps the sign, so the size is added and % taken again: x 0, dx -1, width 10
  // gives -1, then 9.
  for (const auto& [x, y] : cells)
    moved.insert({((x + dx) % width + width) % width, ((y + dy) % height + height) % height});
  return moved;
}

}  // namespace life_test
