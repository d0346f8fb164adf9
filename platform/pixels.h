#pragma once
// A view of 32-bit pixels in top-down rows, bytes blue, green, red, alpha.
#include <cstddef>
#include <cstdint>

namespace plat {

struct PixelView {
  uint8_t* bytes = nullptr;
  int width = 0;
  int height = 0;
  size_t stride = 0;  // bytes from one row to the next

  uint8_t* at(int x, int y) const { return bytes + size_t(y) * stride + size_t(x) * 4; }
};

}  // namespace plat
