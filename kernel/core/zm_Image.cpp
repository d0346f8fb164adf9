/*
 * Keeps an RGBA raster in a padded buffer and records which part of it has changed. Creation,
 * copying and cropping go through newImage, which sets the image size, buffer sides and zeroed
 * bytes together. Pixel access first tests isInside and then finds its bytes through pixelOffset,
 * which turns top-down rows into the bottom-up storage. Changes to the pixels end by marking the
 * image updated. The texture name lives apart from the pixels and survives clear.
 */
#include "kernel/core/zm_Image.h"

#include <algorithm>
#include <cstring>

#include "kernel/core/zm_ObjectType.h"

namespace {

zm_Image::TextureNameRelease textureNameRelease = nullptr;

unsigned char clampByte(int value) {
  return static_cast<unsigned char>(std::min(255, std::max(0, value)));
}

// A colour component as a pixel byte: the small bias keeps a component that
// is a whole number of 255ths after float rounding from landing one below.
int componentByte(float component) {
  // The cast at the end truncates rather than rounds, so 0.5 becomes 127.
  double scaled = (static_cast<double>(component) + 0.00000001) * 255.0;
  // Written as a negation because a NaN fails every ordering test; scaled <= 0.0 would let it
  // through to the integer cast.
  if (!(scaled > 0.0)) return 0;  // negative or NaN
  if (scaled >= 255.0) return 255;
  return static_cast<int>(scaled);
}

}  // namespace

zm_Image::zm_Image(int width, int height) : zm_BaseObject(ZM_IMAGE) { newImage(width, height, true); }

zm_Image::zm_Image(const zm_Image& other) : zm_BaseObject(ZM_IMAGE) { *this = other; }

// The copy takes the pixels and never the texture name: that name belongs to
// the OpenGL texture of the other image.
zm_Image& zm_Image::operator=(const zm_Image& other) {
  // Without this test, clear would destroy the pixels about to be copied.
  if (this == &other) return *this;
  clear();
  // Equal image sizes give equal buffer sides, so the whole buffer can be taken over as it is. If
  // newImage refuses, this image stays empty.
  if (!other.isEmpty() && newImage(other.size.w, other.size.h, true)) buffer = other.buffer;
  return *this;
}

zm_Image::~zm_Image() {
  clear();
  // clear leaves texID alone, so the name is still known here.
  if (texID != 0 && textureNameRelease) textureNameRelease(this);
}

void zm_Image::setTextureNameRelease(TextureNameRelease release) { textureNameRelease = release; }

void zm_Image::clear() {
  size.set(0, 0);
  bufSize.set(0, 0);
  // Swapping with a temporary gives the memory back; the vector's own clear would keep its
  // capacity.
  std::vector<unsigned char>().swap(buffer);
  setUpdateAll();
}

void zm_Image::takePixels(zm_Image& loaded) {
  size = loaded.size;
  bufSize = loaded.bufSize;
  buffer.swap(loaded.buffer);
  // After the swap loaded holds this image's old pixels, which are freed here.
  loaded.clear();
  setUpdateAll();
}

bool zm_Image::newImage(int width, int height, bool /*initialize: a new image is always zeroed*/) {
  // Comes before the size check, so a refused size leaves an empty image, and the old buffer is
  // gone before the new one is allocated.
  clear();
  if (!sizeAllowed(width, height)) return false;
  // An image of 100 x 30 gets a buffer of 128 x 64 pixels, or 32768 bytes.
  int bufferWidth = calcBufferSide(0, width);
  int bufferHeight = calcBufferSide(0, height);
  std::size_t pixels = static_cast<std::size_t>(bufferWidth) * static_cast<std::size_t>(bufferHeight);
  buffer.assign(pixels * 4, 0);
  size.set(width, height);
  bufSize.set(bufferWidth, bufferHeight);
  setUpdateAll();
  return true;
}

bool zm_Image::sizeAllowed(int width, int height) {
  // Sides of 0 or less must be refused here, since calcBufferSide would turn them into 64. The
  // pixel limit applies to the rounded sides: 8192 x 8192 just fits, while 8193 x 8192 rounds to
  // 16384 x 8192 and fails.
  if (width <= 0 || height <= 0 || width > maxBufferSide || height > maxBufferSide) return false;
  return static_cast<std::size_t>(calcBufferSide(0, width)) *
             static_cast<std::size_t>(calcBufferSide(0, height)) <= maxBufferPixels;
}

int zm_Image::calcBufferSide(int mode, int side) {
  // For side 100, mode 0 doubles 64 once to 128, and mode 1 stays at 64 because 100 / 2 is below
  // it. Halving side instead of doubling result keeps the comparison from overflowing. Both loops
  // stop at 131072 even for a larger side.
  int result = 64;
  if (mode == 0) {
    while (result < side && result <= 65536) result *= 2;
  } else if (mode == 1) {
    while (side / 2 >= result && result <= 65536) result *= 2;
  } else if (mode >= 2 && mode <= 12) {
    result = 64 << (mode - 2);
  } else {
    result = 0;
  }
  return result;
}

bool zm_Image::isInside(int x, int y) const {
  // pixelOffset checks nothing: a y past the last row would make its row number negative and wrap
  // to a huge offset.
  return !isEmpty() && x >= 0 && x < size.w && y >= 0 && y < size.h;
}

int zm_Image::channel(int x, int y, int index) const {
  if (!isInside(x, y)) return -1;
  return buffer[pixelOffset(x, y) + index];
}

zm_Color zm_Image::getColor(int x, int y) const {
  zm_Color color;
  if (!isInside(x, y)) {
    color.init(0, 0, 0, 1);
    return color;
  }
  const unsigned char* pixel = &buffer[pixelOffset(x, y)];
  color.init(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, pixel[3] / 255.0);
  return color;
}

bool zm_Image::setChannel(int x, int y, int index, int value) {
  if (!isInside(x, y)) return false;
  buffer[pixelOffset(x, y) + index] = clampByte(value);
  setUpdateAll();
  return true;
}

bool zm_Image::setRGBA(int x, int y, int r, int g, int b, int a) {
  if (!isInside(x, y)) return false;
  unsigned char* pixel = &buffer[pixelOffset(x, y)];
  pixel[0] = clampByte(r);
  pixel[1] = clampByte(g);
  pixel[2] = clampByte(b);
  pixel[3] = clampByte(a);
  setUpdateAll();
  return true;
}

bool zm_Image::setColor(int x, int y, const zm_Color& color) {
  return setRGBA(x, y, componentByte(color.getR()), componentByte(color.getG()),
                 componentByte(color.getB()), componentByte(color.getA()));
}

void zm_Image::fillColor(int r, int g, int b, int a) {
  // All four values are tested before the first write, so a bad one changes nothing. Unlike
  // setRGBA, this does not clamp.
  for (int value : {r, g, b, a}) {
    if (value < 0 || value > 255) return;
  }
  const unsigned char pixel[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
  for (std::size_t offset = 0; offset < buffer.size(); offset += 4) {
    std::memcpy(&buffer[offset], pixel, 4);
  }
  setUpdateAll();
}

void zm_Image::fillColor(const zm_Color& color) {
  // componentByte yields 0 to 255, so the range test above cannot reject a colour.
  fillColor(componentByte(color.getR()), componentByte(color.getG()), componentByte(color.getB()),
            componentByte(color.getA()));
}

// Copies w pixels of source row sourceY from column sourceX onto this
// image's row y from column x; both runs lie inside their images, which may
// be the same image.
void zm_Image::copyRow(const zm_Image& source, int sourceX, int sourceY, int x, int y, int w) {
  // A row is contiguous in the buffer, so one move does it. memmove, because an image pasted onto
  // itself at (0, 0) has source and target coincide.
  std::memmove(&buffer[pixelOffset(x, y)], &source.buffer[source.pixelOffset(sourceX, sourceY)],
              static_cast<std::size_t>(w) * 4);
}

bool zm_Image::copySubImage(const zm_Image* source, int x, int y, int w, int h) {
  // The image itself is refused as source because newImage below would wipe it before the copy.
  if (!source || source == this || x < 0 || y < 0 || w < 1 || h < 1) return false;
  // Written so that x + w cannot overflow.
  if (x >= source->size.w || w > source->size.w - x) return false;
  if (y >= source->size.h || h > source->size.h - y) return false;
  // Made only after the rectangle has passed, so bad arguments leave this image as it was.
  if (!newImage(w, h, true)) return false;
  for (int row = 0; row < h; ++row) copyRow(*source, x, y + row, 0, row, w);
  return true;
}

bool zm_Image::pasteImage(const zm_Image* source, int x, int y) {
  if (!source || source->isEmpty() || x < 0 || y < 0) return false;
  // An empty target has width 0 and is refused here. In a target 100 wide, a source 20 wide fits
  // at x = 80 but not at 81.
  if (x >= size.w || source->size.w > size.w - x) return false;
  if (y >= size.h || source->size.h > size.h - y) return false;
  for (int row = 0; row < source->size.h; ++row) copyRow(*source, 0, row, x, y + row, source->size.w);
  // copyRow marks nothing itself.
  setUpdateAll();
  return true;
}

// An update rectangle outside the image would make the texture drawing
// upload from outside the buffer, so it is cut to the image.
void zm_Image::setUpdateRect(int x, int y, int w, int h) {
  if (x == -1 && y == -1 && w == -1 && h == -1) {
    setUpdateAll();
    return;
  }
  // The far edges come from the original x and y, so cutting the near side also shortens the
  // rectangle: on a 100 x 50 image, (-10, 40, 30, 20) becomes (0, 40, 20, 10). The wider type
  // keeps x + w from overflowing.
  long long left = std::max<long long>(x, 0);
  long long top = std::max<long long>(y, 0);
  long long right = std::min<long long>(static_cast<long long>(x) + std::max(w, 0), size.w);
  long long bottom = std::min<long long>(static_cast<long long>(y) + std::max(h, 0), size.h);
  if (right <= left || bottom <= top) {
    // Nothing is left after the cut, yet the flag below is still set.
    updateRect.set(0, 0, 0, 0);
  } else {
    updateRect.set(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top));
  }
  updated = true;
}

void zm_Image::setUpdateAll() {
  // The marker names no size, so it remains right when clear or newImage changes the size.
  updateRect.set(-1, -1, -1, -1);
  updated = true;
}

void zm_Image::clearUpdate() {
  updateRect.set(0, 0, 0, 0);
  updated = false;
}
