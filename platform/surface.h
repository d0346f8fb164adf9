#pragma once
// Copying 32-bit images into windows.
#include <cstdint>

#include "platform/queue.h"

namespace plat {

// Pixels in top-down rows, bytes blue, green, red, alpha (alpha ignored).
struct ImageView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // bytes per row
};

struct Surface;  // a window's drawing target on the calling thread's connection

// Null when the window is gone.
Surface* acquireSurface(WindowId window);
void releaseSurface(Surface* surface);

// Copies the image's rectangle (srcX, srcY, width, height) to (dstX, dstY) of
// the window, clipped to the image and the window. Drawing into a window that
// has just been destroyed does nothing.
void blit(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX, int srcY,
          int width, int height);

}  // namespace plat
