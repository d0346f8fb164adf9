// BMP files of zm_Image: uncompressed Windows bitmaps of 1, 4, 8, 24 and 32
// bits per pixel, read from a file or from memory, written as 24 or 32 bits.
//
// A 32-bit pixel stores 255 minus the image's alpha, so that stored 0 is an
// opaque pixel; this holds on reading and writing alike.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_SaveFile.h"
#include "kernel/core/zm_StdioFile.h"

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::size_t headersSize = fileHeaderSize + infoHeaderSize;  // 54

uint32_t readU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t readI32(const unsigned char* p) { return static_cast<int32_t>(readU32(p)); }
uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void writeU32(unsigned char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}
void writeU16(unsigned char* p, uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

// Where the bytes of a BMP come from: the reader asks for runs at known
// offsets and checks every run against the length before it reads.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t length() const = 0;
  // False when the run does not lie wholly inside the source or fails to read.
  virtual bool read(std::size_t offset, void* out, std::size_t count) = 0;

 protected:
  bool holds(std::size_t offset, std::size_t count) const {
    return offset <= length() && count <= length() - offset;
  }
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, std::size_t length)
      : data_(static_cast<const unsigned char*>(data)), length_(length) {}
  std::size_t length() const override { return length_; }
  bool read(std::size_t offset, void* out, std::size_t count) override {
    if (!holds(offset, count)) return false;
    std::memcpy(out, data_ + offset, count);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t length_;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {
    if (fseeko(file_, 0, SEEK_END) == 0) {
      off_t end = ftello(file_);
      if (end > 0) length_ = static_cast<std::size_t>(end);
    }
  }
  std::size_t length() const override { return length_; }
  bool read(std::size_t offset, void* out, std::size_t count) override {
    if (!holds(offset, count)) return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, count, file_) == count;
  }

 private:
  std::FILE* file_;
  std::size_t length_ = 0;
};

struct PaletteEntry {
  unsigned char r, g, b;
};

// The header fields the reader uses, checked for what it can decode.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // negative for a top-down file
  int bits = 0;
  std::size_t paletteStart = 0;
  std::size_t pixelOffset = 0;
  std::size_t rowLength = 0;
};

std::size_t rowLengthOf(int32_t width, int bits) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// Reads and checks the headers. Only uncompressed files are decoded; the
// information header may be any of the 40-byte or longer forms (the longer
// ones add fields the reader does not need), and the palette follows it.
int readLayout(ByteSource& source, BmpLayout& layout) {
  unsigned char header[headersSize];
  if (!source.read(0, header, sizeof header)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  if (header[0] != 'B' || header[1] != 'M') return ZM_IMAGE_FILE_FORMAT_ERROR;
  uint32_t pixelOffset = readU32(header + 10);
  uint32_t infoSize = readU32(header + 14);
  layout.width = readI32(header + 18);
  layout.height = readI32(header + 22);
  layout.bits = readU16(header + 28);
  uint32_t compression = readU32(header + 30);
  bool supportedDepth = layout.bits == 1 || layout.bits == 4 || layout.bits == 8 ||
                        layout.bits == 24 || layout.bits == 32;
  if (!supportedDepth || compression != 0 || infoSize < infoHeaderSize) {
    return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  layout.paletteStart = fileHeaderSize + infoSize;
  layout.pixelOffset = pixelOffset;
  if (layout.pixelOffset < layout.paletteStart || layout.pixelOffset > source.length()) {
    return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  if (layout.height == INT32_MIN) return ZM_IMAGE_FILE_FORMAT_ERROR;
  if (layout.width > 0) layout.rowLength = rowLengthOf(layout.width, layout.bits);
  return ZM_IMAGE_FILE_OK;
}

// The palette lies between the headers and the pixel data; entries past the
// depth's 2^bits are never indexed and are not read.
bool readPalette(ByteSource& source, const BmpLayout& layout, std::vector<PaletteEntry>& palette) {
  std::size_t count = (layout.pixelOffset - layout.paletteStart) / 4;
  count = std::min<std::size_t>(count, std::size_t(1) << layout.bits);
  std::vector<unsigned char> bytes(count * 4);
  if (count > 0 && !source.read(layout.paletteStart, bytes.data(), bytes.size())) return false;
  palette.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    palette[i] = {bytes[i * 4 + 2], bytes[i * 4 + 1], bytes[i * 4]};
  }
  return true;
}

// The palette index of pixel x of a 1-, 4- or 8-bit row.
unsigned indexAt(const unsigned char* row, int x, int bits) {
  if (bits == 1) return row[x / 8] >> (7 - x % 8) & 1;
  if (bits == 4) return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
  return row[x];
}

// Sets image row y from one file row. False for a palette index past the palette.
bool decodeRow(zm_Image& image, int y, const unsigned char* row, const BmpLayout& layout,
               const std::vector<PaletteEntry>& palette) {
  unsigned char* buffer = image.getBufPointer();
  for (int x = 0; x < layout.width; ++x) {
    unsigned char* pixel = buffer + image.pixelOffset(x, y);
    if (layout.bits <= 8) {
      unsigned index = indexAt(row, x, layout.bits);
      if (index >= palette.size()) return false;
      const PaletteEntry& entry = palette[index];
      pixel[0] = entry.r, pixel[1] = entry.g, pixel[2] = entry.b, pixel[3] = 255;
    } else if (layout.bits == 24) {
      const unsigned char* bgr = row + 3 * static_cast<std::size_t>(x);
      pixel[0] = bgr[2], pixel[1] = bgr[1], pixel[2] = bgr[0], pixel[3] = 255;
    } else {
      const unsigned char* bgra = row + 4 * static_cast<std::size_t>(x);
      pixel[0] = bgra[2], pixel[1] = bgra[1], pixel[2] = bgra[0];
      pixel[3] = static_cast<unsigned char>(255 - bgra[3]);
    }
  }
  return true;
}

// Reads a whole BMP into a new image. Sizes are checked against the data
// before the image is made, so a header cannot demand memory that the file
// does not back. A picture without pixels (a width of 0 or less, a height
// of 0) is no image to read.
int decodeBmp(zm_Image& image, ByteSource& source) {
  BmpLayout layout;
  int result = readLayout(source, layout);
  if (result != ZM_IMAGE_FILE_OK) return result;
  if (layout.width <= 0 || layout.height == 0) return ZM_IMAGE_FILE_FORMAT_ERROR;
  std::vector<PaletteEntry> palette;
  if (layout.bits <= 8 && !readPalette(source, layout, palette)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  bool topDown = layout.height < 0;
  int rows = topDown ? -layout.height : layout.height;
  std::size_t available = source.length() - layout.pixelOffset;
  if (static_cast<std::size_t>(rows) > available / layout.rowLength) return ZM_IMAGE_FILE_FORMAT_ERROR;
  if (!image.newImage(layout.width, rows, true)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  std::vector<unsigned char> row(layout.rowLength);
  for (int fileRow = 0; fileRow < rows; ++fileRow) {
    std::size_t offset = layout.pixelOffset + static_cast<std::size_t>(fileRow) * layout.rowLength;
    if (!source.read(offset, row.data(), row.size())) return ZM_IMAGE_FILE_FORMAT_ERROR;
    int y = topDown ? fileRow : rows - 1 - fileRow;
    if (!decodeRow(image, y, row.data(), layout, palette)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  image.setUpdateAll();
  return ZM_IMAGE_FILE_OK;
}

bool hasBmpSignature(const unsigned char* bytes, std::size_t count) {
  return count >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

}  // namespace

bool zm_Image::isBmpFile(const std::string& name) {
  zm_StdioFile file = zm_OpenStdioFile(name, "rb");
  unsigned char signature[2];
  return file && std::fread(signature, 1, 2, file.get()) == 2 && hasBmpSignature(signature, 2);
}

// A missing file is "not a BMP" (2), as the signature test finds it. The
// image changes only when the whole file has read.
int zm_Image::loadBmpFile(const std::string& name) {
  if (name.empty()) {
    clear();
    return ZM_IMAGE_FILE_OK;
  }
  // Opened once (a FIFO has one writer to meet), and as a stream that can
  // seek, since the pixels are read from where the header says they are.
  zm_StdioFile file = zm_OpenRewindableFile(name, "rb", hasBmpSignature);
  unsigned char signature[2];
  if (!file || std::fread(signature, 1, 2, file.get()) != 2 || !hasBmpSignature(signature, 2)) {
    return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  FileSource source(file.get());
  zm_Image loaded;
  const int result = decodeBmp(loaded, source);
  if (result == ZM_IMAGE_FILE_OK) takePixels(loaded);
  return result;
}

int zm_Image::loadBmpData(const void* data, std::size_t length) {
  if (!data) {
    clear();
    return ZM_IMAGE_FILE_OK;
  }
  MemorySource source(data, length);
  zm_Image loaded;
  const int result = decodeBmp(loaded, source);
  if (result == ZM_IMAGE_FILE_OK) takePixels(loaded);
  return result;
}

// Writes the image bottom row first, as a BMP stores it. A file that cannot
// be written whole answers 1, like one that cannot be opened, and leaves the
// file that was there as it was.
int zm_Image::saveBmpFile(const std::string& name, bool alpha) const {
  if (isEmpty()) return ZM_IMAGE_FILE_FORMAT_ERROR;
  zm_SaveFile save;
  if (!save.open(name, "wb")) return ZM_IMAGE_FILE_OPEN_ERROR;
  std::FILE* file = save.stream();
  int bytesPerPixel = alpha ? 4 : 3;
  std::size_t rowLength = rowLengthOf(size.w, bytesPerPixel * 8);
  unsigned char header[headersSize] = {'B', 'M'};
  writeU32(header + 2, static_cast<uint32_t>(headersSize + rowLength * size.h));
  writeU32(header + 10, headersSize);
  writeU32(header + 14, infoHeaderSize);
  writeU32(header + 18, static_cast<uint32_t>(size.w));
  writeU32(header + 22, static_cast<uint32_t>(size.h));
  writeU16(header + 26, 1);
  writeU16(header + 28, static_cast<uint16_t>(bytesPerPixel * 8));
  bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
  std::vector<unsigned char> row(rowLength, 0);
  for (int y = size.h - 1; y >= 0 && written; --y) {
    for (int x = 0; x < size.w; ++x) {
      const unsigned char* pixel = &buffer[pixelOffset(x, y)];
      unsigned char* out = &row[static_cast<std::size_t>(x) * bytesPerPixel];
      out[0] = pixel[2], out[1] = pixel[1], out[2] = pixel[0];
      if (alpha) out[3] = static_cast<unsigned char>(255 - pixel[3]);
    }
    written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  return written && save.commit() ? ZM_IMAGE_FILE_OK : ZM_IMAGE_FILE_OPEN_ERROR;
}
