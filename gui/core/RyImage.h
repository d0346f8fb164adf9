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

  // Draws the text in the style (null: the library's default style) with its
  // top-left at (x, y), only inside the clip rectangle (-1: the whole image in
  // that value). The glyphs' coverage blends the style's colour over the
  // pixels; with alphaFlag the alpha grows to the ink's strength.
  void drawText(const RyStringStyle* style, int x, int y, int clipX, int clipY, int clipW,
                int clipH, bool alphaFlag, RyString text);

  // An anti-aliased line of the given width (clamped to 1..100 pixels) and
  // colour (0xAARRGGBB; alpha scales the coverage) with flat ends at the two
  // points; only red, green and blue change. Coincident or non-finite end
  // points draw nothing. Returns 0.
  int drawLine(uint32_t colour, double x0, double y0, double x1, double y1, double width);
  // The box (x0, y0)-(x1, y1) turned about its centre by the angle whose
  // cosine and sine are given, filled with edges that fade out over one
  // pixel. Returns 1.
  int fillRotatedRect(uint32_t colour, double x0, double y0, double x1, double y1, double cosA,
                      double sinA);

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

// Offsets (outX, outY) that centre the text in a box of w x h pixels, in the
// style (null: a default style); (0, 0) for an empty text.
void getCenteredTextOffset(const RyStringStyle* style, int w, int h, RyString text, int& outX,
                           int& outY);
