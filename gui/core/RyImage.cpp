/*
 * Owns one block of pixels and keeps its pointer, size and valid flag in step. Both the sizing
 * constructor and resize go through createBitmap, which first releases the old block, and they set
 * valid only once the new one is filled white. The pixel setters and getAlpha check their
 * coordinates through contains, so a point outside the image, or an image without pixels, is
 * ignored or reads as 0.
 */
#include "gui/core/RyImage.h"

#include <cstring>

#include "platform/surface.h"

namespace {

unsigned char clampByte(int v) {
  if (v >= 255) return 255;
  if (v < 0) return 0;
  return static_cast<unsigned char>(v);
}

// Large pictures (a window's display, a scene's backbuffer, the board) lie
// where the X server can read them in place when they are shown.
unsigned char* allocatePixels(size_t bytes) { return plat::allocateImagePixels(bytes); }

void freePixels(unsigned char* p) { plat::freeImagePixels(p); }

}  // namespace

RyImage::RyImage() : RyImage(1, 1) {}

RyImage::RyImage(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  // A refused size leaves valid false and pixels null; the constructor reports failure in no other
  // way, so callers test valid.
  if (!createBitmap(w, h)) return;
  std::memset(pixels, 0xFF, byteCount());
  valid = true;
}

RyImage::~RyImage() { release(); }

bool RyImage::resize(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (pixels && width == w && height == h) return true;
  release();
  if (!createBitmap(w, h)) return false;
  std::memset(pixels, 0xFF, byteCount());
  valid = true;
  return true;
}

bool RyImage::release() {
  valid = false;
  if (pixels) {
    freePixels(pixels);
    pixels = nullptr;
    width = 0;
    height = 0;
  }
  return true;
}

bool RyImage::createBitmap(int w, int h) {
  // Runs before the size checks, so a refused size also costs the image its old pixels.
  release();
  width = 0;
  height = 0;
  if (w < 1 || h < 1) return false;
  size_t bytes = size_t(w) * size_t(h) * 4;  // cannot overflow: both below 2^31
  // 16384 x 16384 needs exactly 2^30 bytes and is still accepted; one more column is refused.
  if (bytes > maxBytes) return false;
  pixels = allocatePixels(bytes);
  if (!pixels) return false;
  width = w;
  height = h;
  return true;
}

size_t RyImage::byteCount() const { return size_t(width) * size_t(height) * 4; }

bool RyImage::contains(int x, int y) const {
  return pixels && x >= 0 && y >= 0 && x < width && y < height;
}

void RyImage::fill(int r, int g, int b, int a) {
  if (!valid || !pixels) return;
  const unsigned char first[4] = {clampByte(b), clampByte(g), clampByte(r), clampByte(a)};
  std::memcpy(pixels, first, 4);
  // Doubles the filled prefix with block copies, then fills the rest from it.
  const size_t n = size_t(width) * size_t(height);
  // Counts finished pixels. For n = 10 it goes 1, 2, 4, 8, and the last copy adds the remaining 2;
  // source and target never overlap, as memcpy requires.
  size_t done = 1;
  while (done * 2 <= n) {
    std::memcpy(pixels + done * 4, pixels, done * 4);
    done *= 2;
  }
  if (done < n) std::memcpy(pixels + done * 4, pixels, (n - done) * 4);
}

void RyImage::clear() { fill(0, 0, 0, 255); }

bool RyImage::copyFrom(const RyImage* source) {
  if (!source || !source->pixels) return false;
  if (source == this) return true;  // memcpy onto itself would be undefined
  // A target without pixels is 0 x 0, so it differs from any source that has them and gets its
  // memory here before the copy.
  if (source->width != width || source->height != height) {
    if (!resize(source->width, source->height)) return false;
  }
  std::memcpy(pixels, source->pixels, source->byteCount());
  return true;
}

int RyImage::getAlpha(int x, int y) const {
  if (!contains(x, y)) return 0;
  return pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
}

void RyImage::setPixel(int x, int y, int r, int g, int b) {
  if (!contains(x, y)) return;
  unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
  p[0] = clampByte(b);
  p[1] = clampByte(g);
  p[2] = clampByte(r);
}

void RyImage::setPixelAlpha(int x, int y, int r, int g, int b, int a) {
  if (!contains(x, y)) return;
  unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
  p[0] = clampByte(b);
  p[1] = clampByte(g);
  p[2] = clampByte(r);
  p[3] = clampByte(a);
}
