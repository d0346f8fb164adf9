// PNG files of zm_Image through libpng: 8-bit RGB, RGBA, grey and palette
// images and 1-bit grey ones are read (interlaced or not) from a file or
// from memory; 8-bit RGB or RGBA files are written.
//
// libpng reports errors by a long jump to the point set with setjmp. The
// functions that set it keep every object with a destructor outside their
// own frame (in a state object owned by their caller), so the jump skips
// no destructor and a failure frees all that was taken.

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_SaveFile.h"
#include "kernel/core/zm_StdioFile.h"

namespace {

// libpng's default handlers print to standard error; a bad file is an
// ordinary answer here, not something to print.
void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// The bytes of a PNG in memory, handed to libpng as it asks for them.
struct MemoryReader {
  const unsigned char* data = nullptr;
  std::size_t length = 0;
  std::size_t position = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->length - reader->position) png_error(png, "read past the end of the data");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> rows;
  std::vector<png_bytep> rowPointers;
  MemoryReader memory;

  ~PngReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool conversionKnown(int colorType, int bitDepth) {
  if (bitDepth == 8) {
    return colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
           colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE;
  }
  return bitDepth == 1 && colorType == PNG_COLOR_TYPE_GRAY;
}

// Sets image row y from one decoded PNG row. No libpng transformation was
// asked for, so a transparency chunk is not applied. False for a palette
// index past the palette.
bool convertRow(zm_Image& image, int y, const png_byte* row, int colorType, int bitDepth,
                png_const_colorp palette, int paletteSize) {
  unsigned char* out = image.getBufPointer() + image.pixelOffset(0, y);
  for (int x = 0, width = image.getWidth(); x < width; ++x, out += 4) {
    if (colorType == PNG_COLOR_TYPE_RGB) {
      std::memcpy(out, row + 3 * x, 3);
      out[3] = 255;
    } else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
      std::memcpy(out, row + 4 * x, 4);
    } else if (colorType == PNG_COLOR_TYPE_GRAY) {
      int value = bitDepth == 8 ? row[x] : (row[x / 8] >> (7 - x % 8) & 1) * 255;
      out[0] = out[1] = out[2] = static_cast<unsigned char>(value);
      out[3] = 255;
    } else {
      if (row[x] >= paletteSize) return false;
      out[0] = palette[row[x]].red, out[1] = palette[row[x]].green, out[2] = palette[row[x]].blue;
      out[3] = 255;
    }
  }
  return true;
}

// Deflate, which holds a PNG's pixels, gives at most 1032 bytes for each
// byte it reads: a picture that needs more than that many times the file's
// length cannot be in the file, however its header declares it.
constexpr std::uint64_t mostInflatedPerByte = 1033;

bool dataCanHold(std::size_t rowBytes, png_uint_32 height, std::uint64_t dataLength) {
  return static_cast<std::uint64_t>(rowBytes) * height <= mostInflatedPerByte * dataLength;
}

// Reads the rows into state.rows. Rows of a plain PNG come one at a time,
// so that memory grows only with the data that is there; an interlaced one
// is gathered over seven passes into rows that must all be there at once.
void readRows(PngReadState& state, std::size_t rowBytes, png_uint_32 height, bool interlaced) {
  if (interlaced) {
    state.rows.resize(rowBytes * height);
    state.rowPointers.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) state.rowPointers[y] = &state.rows[y * rowBytes];
    png_read_image(state.png, state.rowPointers.data());
    return;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    state.rows.resize(state.rows.size() + rowBytes);
    png_read_row(state.png, &state.rows[y * rowBytes], nullptr);
  }
}

// Reads the PNG that state's structures are attached to, of dataLength
// bytes, into a new image; the caller's image is not touched.
int decodePng(zm_Image& image, PngReadState& state, std::uint64_t dataLength) {
  if (setjmp(png_jmpbuf(state.png))) return ZM_IMAGE_FILE_FORMAT_ERROR;
  png_read_info(state.png, state.info);
  png_uint_32 width = png_get_image_width(state.png, state.info);
  png_uint_32 height = png_get_image_height(state.png, state.info);
  int bitDepth = png_get_bit_depth(state.png, state.info);
  int colorType = png_get_color_type(state.png, state.info);
  if (bitDepth == 16) return ZM_IMAGE_FILE_FORMAT_ERROR;
  if (width > INT32_MAX || height > INT32_MAX) return ZM_IMAGE_FILE_FORMAT_ERROR;
  if (!zm_Image::sizeAllowed(static_cast<int>(width), static_cast<int>(height))) {
    return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  if (!conversionKnown(colorType, bitDepth)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  const bool interlaced = png_set_interlace_handling(state.png) > 1;
  png_read_update_info(state.png, state.info);
  std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  if (!dataCanHold(rowBytes, height, dataLength)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  try {
    readRows(state, rowBytes, height, interlaced);
  } catch (const std::bad_alloc&) {
    return ZM_IMAGE_FILE_MEMORY_ERROR;
  }
  png_read_end(state.png, nullptr);
  png_colorp palette = nullptr;
  int paletteSize = 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(state.png, state.info, &palette, &paletteSize);
  if (!image.newImage(static_cast<int>(width), static_cast<int>(height), true)) {
    return ZM_IMAGE_FILE_MEMORY_ERROR;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    if (!convertRow(image, static_cast<int>(y), &state.rows[y * rowBytes], colorType, bitDepth,
                    palette, paletteSize)) {
      return ZM_IMAGE_FILE_FORMAT_ERROR;
    }
  }
  image.setUpdateAll();
  return ZM_IMAGE_FILE_OK;
}

// No chunk this reader keeps may be larger: IHDR, PLTE and tRNS are a few
// hundred bytes, and libpng bounds the image data by the declared size itself.
constexpr png_alloc_size_t chunkAllocationLimit = 1 << 16;

// Text, suggested palettes, colour profiles and every other ancillary chunk
// play no part in the pixels read here, so libpng skips them unread rather
// than allocating whatever length a hostile file declares for them.
bool createReader(PngReadState& state) {
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
  if (!state.png) return false;
  state.info = png_create_info_struct(state.png);
  if (!state.info) return false;
  png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(state.png, chunkAllocationLimit);
  return true;
}

constexpr int signatureChecked = 4;

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> rows;
  std::vector<png_bytep> rowPointers;

  ~PngWriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Fills the rows from image rows 0 (the top) down: RGBA as stored, or RGB.
void fillRows(const zm_Image& image, PngWriteState& state, bool alpha, std::size_t rowBytes) {
  const unsigned char* buffer = image.getBufPointer();
  for (int y = 0; y < image.getHeight(); ++y) {
    png_bytep out = &state.rows[static_cast<std::size_t>(y) * rowBytes];
    state.rowPointers[y] = out;
    const unsigned char* in = buffer + image.pixelOffset(0, y);
    if (alpha) {
      std::memcpy(out, in, static_cast<std::size_t>(image.getWidth()) * 4);
      continue;
    }
    for (int x = 0; x < image.getWidth(); ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
  }
}

bool encodePng(const zm_Image& image, PngWriteState& state, std::FILE* file, bool alpha) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_init_io(state.png, file);
  png_set_IHDR(state.png, state.info, image.getWidth(), image.getHeight(), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  try {
    state.rows.resize(rowBytes * image.getHeight());
    state.rowPointers.resize(image.getHeight());
  } catch (const std::bad_alloc&) {
    return false;
  }
  fillRows(image, state, alpha, rowBytes);
  png_write_image(state.png, state.rowPointers.data());
  png_write_end(state.png, nullptr);
  return true;
}

bool hasPngSignature(const unsigned char* bytes, std::size_t count) {
  return count >= signatureChecked && png_sig_cmp(bytes, 0, signatureChecked) == 0;
}

}  // namespace

bool zm_Image::isPngFile(const std::string& name) {
  zm_StdioFile file = zm_OpenStdioFile(name, "rb");
  png_byte signature[signatureChecked];
  return file && hasPngSignature(signature, std::fread(signature, 1, signatureChecked, file.get()));
}

// The image changes only when the whole file has read.
int zm_Image::loadPngFile(const std::string& name) {
  // A pipe is copied first (unless it cannot be a PNG), so that its length
  // is known before the pixels are.
  zm_StdioFile file = zm_OpenRewindableFile(name, "rb", hasPngSignature);
  if (!file) return errno == EINVAL ? ZM_IMAGE_FILE_FORMAT_ERROR : ZM_IMAGE_FILE_OPEN_ERROR;
  png_byte signature[signatureChecked];
  if (!hasPngSignature(signature, std::fread(signature, 1, signatureChecked, file.get()))) {
    return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  PngReadState state;
  if (!createReader(state)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  png_init_io(state.png, file.get());
  png_set_sig_bytes(state.png, signatureChecked);
  zm_Image loaded;
  const std::int64_t length = zm_StdioFileLength(file.get());
  const int result = decodePng(loaded, state, length < 0 ? 0 : static_cast<std::uint64_t>(length));
  if (result == ZM_IMAGE_FILE_OK) takePixels(loaded);
  return result;
}

// libpng reads the signature from the data itself, so none is declared read.
int zm_Image::loadPngData(const void* data, std::size_t length) {
  if (!data || length < signatureChecked ||
      png_sig_cmp(static_cast<png_const_bytep>(data), 0, signatureChecked) != 0) {
    return ZM_IMAGE_FILE_FORMAT_ERROR;
  }
  PngReadState state;
  if (!createReader(state)) return ZM_IMAGE_FILE_FORMAT_ERROR;
  state.memory.data = static_cast<const unsigned char*>(data);
  state.memory.length = length;
  png_set_read_fn(state.png, &state.memory, readFromMemory);
  zm_Image loaded;
  const int result = decodePng(loaded, state, length);
  if (result == ZM_IMAGE_FILE_OK) takePixels(loaded);
  return result;
}

// An empty image has no PNG form and writes no file; a failed write leaves
// the file that was there as it was.
bool zm_Image::savePngFile(const std::string& name, bool alpha) const {
  if (isEmpty()) return false;
  zm_SaveFile save;
  if (!save.open(name, "wb")) return false;
  bool written;
  {
    PngWriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
    if (state.png) state.info = png_create_info_struct(state.png);
    written = state.info && encodePng(*this, state, save.stream(), alpha);
  }
  return written && save.commit();
}
