// JPEG files of zm_Image through libjpeg: colour and grey files are read
// (grey ones as RGB) from a file or from memory; files are written from the
// image's RGB with a chosen quality, baseline.
//
// libjpeg's standard error manager ends the process on a fatal error; ours
// jumps back to the point set with setjmp instead, and prints nothing. As in
// the PNG code, every object with a destructor lives in a state object
// outside the frame that sets the jump point.

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_StdioFile.h"

namespace {

const char* const clientData = "zm_Image JPEG Proc";

struct JumpingErrorManager {
  jpeg_error_mgr standard;  // first, so that libjpeg's pointer to it is ours too
  std::jmp_buf jumpPoint;
};

void jumpBack(j_common_ptr common) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(common->err)->jumpPoint, 1);
}
void printNothing(j_common_ptr) {}

void installErrorManager(JumpingErrorManager& errors, j_common_ptr common) {
  common->err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = jumpBack;
  errors.standard.output_message = printNothing;
}

// A progressive file may hold any number of scans, and libjpeg passes over
// the whole picture for each, even an empty one: a few kilobytes could cost
// minutes. Real encoders write about ten; more than this is refused.
constexpr int maxScans = 100;

// libjpeg calls the progress monitor while it reads each scan, so the scan
// number it has reached is checked there.
void limitScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > maxScans) common->err->error_exit(common);
}

struct JpegReadState {
  JumpingErrorManager errors;
  jpeg_progress_mgr progress;
  jpeg_decompress_struct info;
  bool created = false;
  std::vector<unsigned char> pixels;  // output rows of width x 3 bytes, top row first

  JpegReadState() {
    std::memset(&info, 0, sizeof info);
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = limitScans;
  }
  ~JpegReadState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

struct JpegWriteState {
  JumpingErrorManager errors;
  jpeg_compress_struct info;
  bool created = false;
  std::vector<unsigned char> pixels;

  JpegWriteState() { std::memset(&info, 0, sizeof info); }
  ~JpegWriteState() {
    if (created) jpeg_destroy_compress(&info);
  }
};

// Whether the file's colour space decodes to the three RGB bytes a pixel
// row holds. CMYK and YCCK have four components and are refused.
bool rgbDecodable(J_COLOR_SPACE space) {
  return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
}

// Where the compressed bytes come from: a file, or data in memory.
struct JpegSource {
  std::FILE* file = nullptr;
  const unsigned char* data = nullptr;
  unsigned long length = 0;
};

// Makes the decompression object on the source and decodes into
// state.pixels; the image is left alone.
bool decodeRows(JpegReadState& state, const JpegSource& source) {
  jpeg_decompress_struct& info = state.info;
  installErrorManager(state.errors, reinterpret_cast<j_common_ptr>(&info));
  if (setjmp(state.errors.jumpPoint)) return false;
  jpeg_create_decompress(&info);
  state.created = true;
  info.client_data = const_cast<char*>(clientData);
  info.progress = &state.progress;
  if (source.file) {
    jpeg_stdio_src(&info, source.file);
  } else {
    jpeg_mem_src(&info, source.data, source.length);
  }
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!rgbDecodable(info.jpeg_color_space)) return false;
  info.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  if (info.output_width > INT32_MAX || info.output_height > INT32_MAX ||
      !zm_Image::sizeAllowed(static_cast<int>(info.output_width), static_cast<int>(info.output_height))) {
    return false;
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return false;
  std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 3;
  try {
    state.pixels.assign(rowBytes * info.output_height, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &state.pixels[info.output_scanline * rowBytes];
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

bool decodeJpeg(zm_Image& image, const JpegSource& source) {
  JpegReadState state;
  if (!decodeRows(state, source)) return false;
  int width = static_cast<int>(state.info.output_width);
  int height = static_cast<int>(state.info.output_height);
  if (!image.newImage(width, height, true)) return false;
  const unsigned char* in = state.pixels.data();
  for (int y = 0; y < height; ++y) {
    unsigned char* out = image.getBufPointer() + image.pixelOffset(0, y);
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
    }
  }
  image.setUpdateAll();
  return true;
}

// RGB rows of the image, top row first; alpha is dropped.
void fillRgbRows(const zm_Image& image, std::vector<unsigned char>& pixels) {
  pixels.resize(static_cast<std::size_t>(image.getWidth()) * 3 * image.getHeight());
  unsigned char* out = pixels.data();
  for (int y = 0; y < image.getHeight(); ++y) {
    const unsigned char* in = image.getBufPointer() + image.pixelOffset(0, y);
    for (int x = 0; x < image.getWidth(); ++x, in += 4, out += 3) std::memcpy(out, in, 3);
  }
}

bool encodeJpeg(JpegWriteState& state, std::FILE* file, int width, int height, int quality) {
  jpeg_compress_struct& info = state.info;
  installErrorManager(state.errors, reinterpret_cast<j_common_ptr>(&info));
  if (setjmp(state.errors.jumpPoint)) return false;
  jpeg_create_compress(&info);
  state.created = true;
  info.client_data = const_cast<char*>(clientData);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &state.pixels[info.next_scanline * rowBytes];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

bool zm_Image::loadJpegFile(const std::string& name) {
  zm_StdioFile file = zm_OpenStdioFile(name, "rb");
  if (!file) return false;
  JpegSource source;
  source.file = file.get();
  return decodeJpeg(*this, source);
}

bool zm_Image::loadJpegData(const void* data, std::size_t length) {
  // libjpeg's memory source refuses empty data with a fatal error.
  if (!data || length == 0) return false;
  JpegSource source;
  source.data = static_cast<const unsigned char*>(data);
  source.length = static_cast<unsigned long>(length);
  return decodeJpeg(*this, source);
}

bool zm_Image::saveJpegFile(const std::string& name, int quality) const {
  if (isEmpty()) return false;
  quality = std::min(100, std::max(0, quality));
  zm_StdioFile file = zm_OpenStdioFile(name, "wb");
  if (!file) return false;
  bool written;
  {
    JpegWriteState state;
    fillRgbRows(*this, state.pixels);
    written = encodeJpeg(state, file.get(), size.w, size.h, quality);
  }
  return std::fclose(file.release()) == 0 && written;
}
