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
// jerror.h names the warnings, after jpeglib.h.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_SaveFile.h"
#include "kernel/core/zm_StdioFile.h"

namespace {

const char* const clientData = "zm_Image JPEG Proc";

struct JumpingErrorManager {
  jpeg_error_mgr standard;  // first, so that libjpeg's pointer to it is ours too
  std::jmp_buf jumpPoint;
  void (*standardMessage)(j_common_ptr, int) = nullptr;
};

void jumpBack(j_common_ptr common) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(common->err)->jumpPoint, 1);
}
void printNothing(j_common_ptr) {}

// libjpeg reports data that ends too soon only as a warning, and decodes on
// with the missing part grey. Here a file whose data ends before its last
// row, or before its end marker, is a failed read, and the reading stops
// where the data does.
void refuseMissingData(j_common_ptr common, int level) {
  const int code = common->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) jumpBack(common);
  reinterpret_cast<JumpingErrorManager*>(common->err)->standardMessage(common, level);
}

void installErrorManager(JumpingErrorManager& errors, j_common_ptr common) {
  common->err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = jumpBack;
  errors.standard.output_message = printNothing;
  errors.standardMessage = errors.standard.emit_message;
  errors.standard.emit_message = refuseMissingData;
}

// What a file can hold. Every 8 x 8 block of every component costs at least
// one bit of Huffman code in the first scan that holds it, so a picture of
// more blocks than eight per byte of the file cannot be in the file: its
// header declares more than its data can give, and it is refused before
// libjpeg sets aside memory for it. Arithmetic coding may spend less than a
// bit on a block of one flat colour; it is given more blocks per byte.
constexpr std::uint64_t huffmanBlocksPerByte = 8;
constexpr std::uint64_t arithmeticBlocksPerByte = 128;

// A progressive file may hold any number of scans, and libjpeg passes over
// every block a scan covers, even when the scan holds next to no data: a
// few kilobytes could cost minutes. The blocks passed over by all scans
// together are bounded by the file's length (real files pass over each
// block a few times and hold far more data than a bit a block), and real
// encoders write about ten scans; more than maxScans are refused.
constexpr std::uint64_t blockVisitsPerByte = 64;
constexpr std::uint64_t freeBlockVisits = std::uint64_t{1} << 20;
constexpr int maxScans = 100;

// libjpeg calls the progress monitor while it reads each scan, so the scan
// it has reached is counted there, once per scan.
struct ScanBudget {
  jpeg_progress_mgr progress;  // first, so that libjpeg's pointer to it is ours too
  int countedScan = 0;
  std::uint64_t visits = 0;
  std::uint64_t allowedVisits = 0;
};

void countScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* budget = reinterpret_cast<ScanBudget*>(common->progress);
  if (info->input_scan_number == budget->countedScan || info->comps_in_scan == 0) return;
  budget->countedScan = info->input_scan_number;
  budget->visits += static_cast<std::uint64_t>(info->MCUs_per_row) * info->MCU_rows_in_scan *
                    static_cast<std::uint64_t>(info->blocks_in_MCU);
  if (info->input_scan_number > maxScans || budget->visits > budget->allowedVisits) {
    common->err->error_exit(common);
  }
}

std::uint64_t blocksOf(const jpeg_decompress_struct& info) {
  std::uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i) {
    blocks += static_cast<std::uint64_t>(info.comp_info[i].width_in_blocks) *
              info.comp_info[i].height_in_blocks;
  }
  return blocks;
}

struct JpegReadState {
  JumpingErrorManager errors;
  ScanBudget budget;
  jpeg_decompress_struct info;
  bool created = false;
  std::vector<unsigned char> pixels;  // output rows of width x 3 bytes, top row first

  JpegReadState() {
    std::memset(&info, 0, sizeof info);
    std::memset(&budget.progress, 0, sizeof budget.progress);
    budget.progress.progress_monitor = countScans;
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

// Where the compressed bytes come from: a file, or data in memory, of a
// known length.
struct JpegSource {
  std::FILE* file = nullptr;
  const unsigned char* data = nullptr;
  std::uint64_t length = 0;
};

// Makes the decompression object on the source and decodes into
// state.pixels, which grow row by row with the data decoded; the image is
// left alone.
bool decodeRows(JpegReadState& state, const JpegSource& source) {
  jpeg_decompress_struct& info = state.info;
  installErrorManager(state.errors, reinterpret_cast<j_common_ptr>(&info));
  if (setjmp(state.errors.jumpPoint)) return false;
  jpeg_create_decompress(&info);
  state.created = true;
  info.client_data = const_cast<char*>(clientData);
  info.progress = &state.budget.progress;
  if (source.file) {
    jpeg_stdio_src(&info, source.file);
  } else {
    jpeg_mem_src(&info, source.data, static_cast<unsigned long>(source.length));
  }
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!rgbDecodable(info.jpeg_color_space)) return false;
  const std::uint64_t blocksPerByte = info.arith_code ? arithmeticBlocksPerByte : huffmanBlocksPerByte;
  if (blocksOf(info) > blocksPerByte * source.length) return false;
  state.budget.allowedVisits = blockVisitsPerByte * source.length + freeBlockVisits;
  info.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  if (info.output_width > INT32_MAX || info.output_height > INT32_MAX ||
      !zm_Image::sizeAllowed(static_cast<int>(info.output_width), static_cast<int>(info.output_height))) {
    return false;
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return false;
  std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 3;
  while (info.output_scanline < info.output_height) {
    const std::size_t end = (static_cast<std::size_t>(info.output_scanline) + 1) * rowBytes;
    try {
      if (state.pixels.size() < end) state.pixels.resize(end);
    } catch (const std::bad_alloc&) {
      return false;
    }
    JSAMPROW row = &state.pixels[end - rowBytes];
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Decodes into a new image; the caller's image is not touched.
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

bool hasJpegSignature(const unsigned char* bytes, std::size_t count) {
  return count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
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

// The image changes only when the whole file has read.
bool zm_Image::loadJpegFile(const std::string& name) {
  // A pipe is copied first (unless it cannot be a JPEG), so that its length
  // is known before the pixels are.
  zm_StdioFile file = zm_OpenRewindableFile(name, "rb", hasJpegSignature);
  const std::int64_t length = file ? zm_StdioFileLength(file.get()) : -1;
  if (length <= 0) return false;
  JpegSource source;
  source.file = file.get();
  source.length = static_cast<std::uint64_t>(length);
  zm_Image loaded;
  if (!decodeJpeg(loaded, source)) return false;
  takePixels(loaded);
  return true;
}

bool zm_Image::loadJpegData(const void* data, std::size_t length) {
  // libjpeg's memory source refuses empty data with a fatal error.
  if (!data || length == 0) return false;
  JpegSource source;
  source.data = static_cast<const unsigned char*>(data);
  source.length = length;
  zm_Image loaded;
  if (!decodeJpeg(loaded, source)) return false;
  takePixels(loaded);
  return true;
}

bool zm_Image::saveJpegFile(const std::string& name, int quality) const {
  if (isEmpty()) return false;
  quality = std::min(100, std::max(0, quality));
  zm_SaveFile save;
  if (!save.open(name, "wb")) return false;
  bool written;
  {
    JpegWriteState state;
    fillRgbRows(*this, state.pixels);
    written = encodeJpeg(state, save.stream(), size.w, size.h, quality);
  }
  return written && save.commit();
}
