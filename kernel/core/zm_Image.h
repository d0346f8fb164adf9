#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_Color.h"
#include "kernel/core/zm_Dimension.h"
#include "kernel/core/zm_ImageRect.h"

// Result codes of the image file readers and of the BMP writer.
enum zm_ImageFileResult : int {
  ZM_IMAGE_FILE_OK = 0,
  ZM_IMAGE_FILE_OPEN_ERROR = 1,    // the file does not open
  ZM_IMAGE_FILE_FORMAT_ERROR = 2,  // not this format, short or malformed data, or an unsupported form
  ZM_IMAGE_FILE_MEMORY_ERROR = 3,  // no memory for the row buffers (PNG)
};

// The kernel's RGBA raster, stored the way OpenGL 1.1 takes a texture: the
// buffer has power-of-two sides of at least 64, four bytes R, G, B, A per
// pixel, and holds the rows bottom-up. The image occupies the first width
// columns of the first height buffer rows; the rest is spare area.
//
// Pixel (x, y) counts x from the left and y from the top. Every pixel write,
// fill, paste and new buffer marks the whole image updated; the texture
// drawing reads the flag and the update rectangle to know what to upload.
class zm_Image : public zm_BaseObject {
 public:
  // The largest buffer side: the side rule stops doubling once past 65536.
  static constexpr int maxBufferSide = 131072;
  // The most buffer pixels an image may have (256 MiB of buffer): an image's
  // size often comes from an untrusted file header, which must not make the
  // kernel allocate without bound.
  static constexpr std::size_t maxBufferPixels = std::size_t(1) << 26;

  zm_Image(int width = 0, int height = 0);
  zm_Image(const zm_Image& other);
  zm_Image& operator=(const zm_Image& other);
  ~zm_Image();

  void clear();
  // Makes a zeroed image of the size (every pixel (0, 0, 0, 0), whatever
  // initialize says). False, with the image left empty, for a side of 0 or
  // less, a side above maxBufferSide or a buffer above maxBufferPixels.
  bool newImage(int width, int height, bool initialize = true);

  int getWidth() const { return size.w; }
  int getHeight() const { return size.h; }
  const zm_Dimension* getImageSize() const { return &size; }
  const zm_Dimension* getBufferSize() const { return &bufSize; }
  bool isEmpty() const { return buffer.empty(); }
  // The first buffer byte, or null for an empty image.
  unsigned char* getBufPointer() { return buffer.empty() ? nullptr : buffer.data(); }
  const unsigned char* getBufPointer() const { return buffer.empty() ? nullptr : buffer.data(); }

  bool isInside(int x, int y) const;
  // A channel byte, or -1 outside the image.
  int getR(int x, int y) const { return channel(x, y, 0); }
  int getG(int x, int y) const { return channel(x, y, 1); }
  int getB(int x, int y) const { return channel(x, y, 2); }
  int getA(int x, int y) const { return channel(x, y, 3); }
  // The pixel as fractions of 255; (0, 0, 0, 1) outside the image.
  zm_Color getColor(int x, int y) const;

  // Values are clamped to 0..255. False, and nothing changes, outside.
  bool setR(int x, int y, int value) { return setChannel(x, y, 0, value); }
  bool setG(int x, int y, int value) { return setChannel(x, y, 1, value); }
  bool setB(int x, int y, int value) { return setChannel(x, y, 2, value); }
  bool setA(int x, int y, int value) { return setChannel(x, y, 3, value); }
  bool setRGBA(int x, int y, int r, int g, int b, int a);
  bool setRGB(int x, int y, int r, int g, int b) { return setRGBA(x, y, r, g, b, 255); }
  bool setColor(int x, int y, const zm_Color& color);

  // Fills the whole buffer, spare area included; ignored unless every value
  // lies in 0..255.
  void fillColor(int r, int g, int b, int a);
  void fillColor(const zm_Color& color);

  // Becomes a copy of the w x h rectangle of source at (x, y).
  bool copySubImage(const zm_Image* source, int x, int y, int w, int h);
  // Copies the whole source onto this image at (x, y) when it fits.
  bool pasteImage(const zm_Image* source, int x, int y);

  // The rectangle is clipped to the image; (-1, -1, -1, -1) means the whole image.
  void setUpdateRect(int x, int y, int w, int h);
  void setUpdateAll();
  void clearUpdate();
  zm_ImageRect getUpdateRect() const { return updateRect; }
  bool getUpdateFlag() const { return updated; }

  // The OpenGL texture name that the texture drawing made for this image,
  // in the share group that drew it last; 0 for none.
  int getTexID() const { return texID; }
  void setTexID(int id) { texID = id; }
  // The function that gives an image's OpenGL texture names back (one per
  // share group it was drawn in) when the image is destroyed; it is handed
  // the dying image, whose address it only compares. The renderer installs
  // it; while none is installed (no GL context was ever made) there is no
  // name to give back.
  using TextureNameRelease = void (*)(const zm_Image* image);
  static void setTextureNameRelease(TextureNameRelease release);

  // Buffer sides: mode 0 the side rule (smallest power of two >= side, from
  // 64 up to 131072), mode 1 the largest power of two <= side (from 64 up to
  // 131072), modes 2 to 12 the fixed sides 64 << (mode - 2), others 0.
  static int calcBufferSide(int mode, int side);
  // Whether newImage makes an image of this size: both sides from 1 to
  // maxBufferSide and a buffer of at most maxBufferPixels. The readers ask
  // before they allocate anything for a file's pixels.
  static bool sizeAllowed(int width, int height);

  // Image files. Names are passed to the C library as they are. The code
  // forms answer a zm_ImageFileResult; each ...Ok form answers whether the
  // code was ZM_IMAGE_FILE_OK. The data forms read a whole file image of the
  // given length in memory and never past it.
  int loadBmpFile(const std::string& name);
  int loadBmpData(const void* data, std::size_t length);
  int saveBmpFile(const std::string& name, bool alpha) const;
  bool loadBmpFileOk(const std::string& name) { return loadBmpFile(name) == ZM_IMAGE_FILE_OK; }
  bool loadBmpDataOk(const void* data, std::size_t length) {
    return loadBmpData(data, length) == ZM_IMAGE_FILE_OK;
  }
  bool saveBmpFileOk(const std::string& name, bool alpha) const {
    return saveBmpFile(name, alpha) == ZM_IMAGE_FILE_OK;
  }
  static bool isBmpFile(const std::string& name);

  int loadPngFile(const std::string& name);
  int loadPngData(const void* data, std::size_t length);
  bool savePngFile(const std::string& name, bool alpha) const;
  bool loadPngFileOk(const std::string& name) { return loadPngFile(name) == ZM_IMAGE_FILE_OK; }
  bool loadPngDataOk(const void* data, std::size_t length) {
    return loadPngData(data, length) == ZM_IMAGE_FILE_OK;
  }
  static bool isPngFile(const std::string& name);

  bool loadJpegFile(const std::string& name);
  bool loadJpegData(const void* data, std::size_t length);
  // quality is clamped to 0..100.
  bool saveJpegFile(const std::string& name, int quality) const;

  // The byte offset of pixel (x, y) in the buffer; (x, y) must be inside.
  std::size_t pixelOffset(int x, int y) const {
    return (static_cast<std::size_t>(x) +
            static_cast<std::size_t>(bufSize.w) * static_cast<std::size_t>(size.h - 1 - y)) * 4;
  }

 private:
  int channel(int x, int y, int index) const;
  bool setChannel(int x, int y, int index, int value);
  void copyRow(const zm_Image& source, int sourceX, int sourceY, int x, int y, int w);
  // Takes the size and pixels of an image a reader has just filled, leaving
  // it empty; the texture name stays. A reader fills an image of its own and
  // hands it over only once the whole file has read, so that a failed read
  // leaves this image as it was.
  void takePixels(zm_Image& loaded);

  zm_Dimension size;
  zm_Dimension bufSize;
  std::vector<unsigned char> buffer;
  int texID = 0;
  bool updated = true;
  zm_ImageRect updateRect{-1, -1, -1, -1};
};
