#include <cstring>

#include "app/LifeStep.h"
#include "gui/core/RyImage.h"

// Cell by cell: each channel's eight wrapped neighbours are counted from the
// board as it was, the new bytes go to a temporary opaque black image, which
// is then copied over the board whole (alpha included).
void lifeStepStraightforward(RyImage* image) {
  if (!image || !image->pixels || image->width < 1 || image->height < 1) return;
  const int w = image->width;
  const int h = image->height;
  const unsigned char* from = image->pixels;
  RyImage next(w, h);
  if (!next.pixels) return;
  next.clear();
  auto byteAt = [&](int x, int y, int channel) {
    return from[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(channel)];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int left = x - 1 < 0 ? w - 1 : x - 1;
      const int right = x + 1 > w - 1 ? 0 : x + 1;
      const int up = y - 1 < 0 ? h - 1 : y - 1;
      const int down = y + 1 > h - 1 ? 0 : y + 1;
      const int columns[3] = {left, x, right};
      const int rows[3] = {up, y, down};
      for (int channel = 0; channel < 3; ++channel) {
        const bool alive = byteAt(x, y, channel) == 255;
        int count = 0;
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i)
            if ((i != 1 || j != 1) && byteAt(columns[i], rows[j], channel) == 255) ++count;
        if ((alive && (count == 2 || count == 3)) || (!alive && count == 3))
          next.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(channel)] = 255;
      }
    }
  }
  std::memcpy(image->pixels, next.pixels, size_t(w) * size_t(h) * 4);
}
