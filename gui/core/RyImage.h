#pragma once
// The library's raster image: width x height 32-bit pixels in top-down rows,
// bytes blue, green, red, alpha (0xAARRGGBB as a little-endian word), each row
// width x 4 bytes without padding. The pixel memory is 64-byte aligned.
#include <cstddef>
#include <cstdint>

#include "gui/core/RyString.h"

class RyStringStyle;

class RyImage {
 public:
  // The largest pixel memory an image may have; a bigger size is refused
  // (the image is left not valid, 0 x 0) instead of overflowing.
  static constexpr size_t maxBytes = size_t(1) << 30;

  RyImage();                        // 1 x 1, opaque white
  RyImage(int width, int height);   // sizes below 1 become 1; opaque white
  virtual ~RyImage();

  // Gives the image this size (below 1 becomes 1); the same size keeps the
  // pixels, any other gives an opaque white image. False when the size is
  // refused; the image is then not valid and 0 x 0.
  bool resize(int width, int height);
  // Frees the pixels: not valid, 0 x 0.
  bool release();
  // Inner step of resize: frees any pixels, stores the size and allocates
  // new, uninitialised pixels (none, and 0 x 0, when refused).
  bool createBitmap(int width, int height);

  void fill(int r, int g, int b, int a);  // components clamped to 0..255
  void clear();                           // opaque black
  // Takes the source's size when it differs, then copies its pixels. False
  // when either image has no pixels.
  bool copyFrom(const RyImage* source);

  int getAlpha(int x, int y) const;  // 0 outside the image
  void setPixel(int x, int y, int r, int g, int b);  // keeps alpha
  void setPixelAlpha(int x, int y, int r, int g, int b, int a);

  bool valid = false;
  unsigned char* pixels = nullptr;  // owned; width x height x 4 bytes
  int width = 0;
  int height = 0;

 private:
  RyImage(const RyImage&) = delete;
  RyImage& operator=(const RyImage&) = delete;
  bool contains(int x, int y) const;
  size_t byteCount() const;
};
