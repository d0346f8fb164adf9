#pragma once
// Copying 32-bit images into windows.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/queue.h"

namespace plat {

// Pixels in top-down rows, bytes blue, green, red, alpha (alpha ignored).
struct ImageView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // bytes per row
};

struct Surface;  // a window's drawing target on the calling thread's connection
struct SurfaceRelease {
  void operator()(Surface* surface) const;
};
// Owns the surface: letting it go (reset, or its end) gives the surface back.
using SurfaceHandle = std::unique_ptr<Surface, SurfaceRelease>;

// Empty when the window is gone.
SurfaceHandle acquireSurface(WindowId window);

// Pixel memory for images (64-byte aligned, not initialised; null when
// refused). Large blocks lie in memory shared with the X server where it
// offers that (MIT-SHM), and a blit from them makes the server read them in
// place instead of receiving them through the socket; QUINTEL_NO_SHM=1 in the
// environment keeps every block in plain memory. Give each block back with
// freeImagePixels.
uint8_t* allocateImagePixels(size_t bytes);
void freeImagePixels(uint8_t* pixels);

// Copies the image's rectangle (srcX, srcY, width, height) to (dstX, dstY) of
// the window, clipped to the image and the window. Drawing into a window that
// has just been destroyed does nothing. The server has read the pixels when
// it returns: the caller may write into them again at once.
void blit(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX, int srcY,
          int width, int height);

// The same, except that a blit from shared memory returns as soon as the
// request is sent: the server reads the pixels later. Before writing into the
// image again, the caller waits with awaitImageReads (or takes other memory
// while imageBeingRead); any round trip on the connection of threads without
// a queue (a pointer query) also ends the read.
void blitWithoutWaiting(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX,
                        int srcY, int width, int height);
// Whether the server may still be reading the pixels for such a blit.
bool imageBeingRead(const uint8_t* pixels);
// Returns once the server has read them (at once when it has).
void awaitImageReads(const uint8_t* pixels);

}  // namespace plat
