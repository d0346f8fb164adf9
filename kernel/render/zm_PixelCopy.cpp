/*
 * Copies whole images between the two pixel layouts, one function for each direction. Both check
 * their arguments, give the target the source's size, then share copyRows(), which flips the rows
 * and swaps the colour bytes. The flag fromIsGui tells it which side counts rows from the top.
 */
#include "kernel/render/zm_PixelCopy.h"

#include <cstddef>

#include "gui/core/RyImage.h"
#include "kernel/core/zm_Image.h"

namespace {

// GUI row i (top-down) is kernel buffer row h - 1 - i; each pixel swaps its
// first and third byte. The kernel rows are read with the image's own
// buffer width, whatever the width.
template <typename From, typename To>
void copyRows(From* from, std::size_t fromStride, To* to, std::size_t toStride, int width, int height,
              bool fromIsGui) {
  // With height 3, GUI row 0 pairs with kernel row 2, and row 1 with row 1.
  for (int i = 0; i < height; ++i) {
    std::size_t kernelRow = std::size_t(height - 1 - i);
    From* source = from + (fromIsGui ? std::size_t(i) : kernelRow) * fromStride;
    To* target = to + (fromIsGui ? kernelRow : std::size_t(i)) * toStride;
    for (int x = 0; x < width; ++x, source += 4, target += 4) {
      // Swapping bytes 0 and 2 is its own inverse, so one loop body serves both directions.
      target[0] = source[2];
      target[1] = source[1];
      target[2] = source[0];
      target[3] = source[3];
    }
  }
}

}  // namespace

int copyImageToTexture(const RyImage* source, zm_Image* target) {
  if (!source || !target || !source->valid || !source->pixels || source->width < 1 || source->height < 1)
    return 0;
  int w = source->width, h = source->height;
  // A target that already fits keeps its buffer; newImage() runs only for another size or an empty
  // image.
  if ((target->getWidth() != w || target->getHeight() != h || target->isEmpty()) && !target->newImage(w, h))
    return 0;
  // Read after newImage(), which may change the buffer. An image 100 wide in a buffer 128 wide
  // steps 512 bytes a row, not 400.
  std::size_t stride = std::size_t(target->getBufferSize()->w) * 4;
  copyRows(static_cast<const unsigned char*>(source->pixels), std::size_t(w) * 4, target->getBufPointer(),
           stride, w, h, true);
  target->setUpdateAll();
  return 1;
}

int copyTextureToImage(zm_Image* source, RyImage* target) {
  if (!source || !target || source->isEmpty() || source->getWidth() < 1 || source->getHeight() < 1) return 0;
  int w = source->getWidth(), h = source->getHeight();
  if ((!target->valid || target->width != w || target->height != h) && !target->resize(w, h)) return 0;
  if (!target->pixels) return 0;
  std::size_t stride = std::size_t(source->getBufferSize()->w) * 4;
  copyRows(static_cast<const unsigned char*>(source->getBufPointer()), stride,
           static_cast<unsigned char*>(target->pixels), std::size_t(w) * 4, w, h, false);
  source->setUpdateAll();
  return 1;
}
