// JPEG reader of zm_Image: the file and memory forms read the same input and
// must agree; an image read must be written again and read back at its size.

#include "fuzz_support.h"

namespace {

// The pixel count of the first frame header (SOFn marker), or 0 when none
// is found. A rough scan: it only decides which inputs to skip.
std::size_t declaredPixels(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 9 <= size; ++i) {
    bool frame = data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF &&
                 data[i + 1] != 0xC4 && data[i + 1] != 0xC8 && data[i + 1] != 0xCC;
    if (!frame) continue;
    std::size_t height = std::size_t(data[i + 5]) << 8 | data[i + 6];
    std::size_t width = std::size_t(data[i + 7]) << 8 | data[i + 8];
    return width * height;
  }
  return 0;
}

// A few bytes can declare an image of millions of pixels, which libjpeg then
// decodes whole (padding the missing data) at a fraction of a second each;
// such inputs would take the run's time from everything else. Sizes beyond
// what an image may hold are refused before decoding and stay in.
bool slowToDecode(const uint8_t* data, size_t size) {
  std::size_t pixels = declaredPixels(data, size);
  return pixels > (std::size_t(1) << 20) && pixels <= zm_Image::maxBufferPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_support;
  if (slowToDecode(data, size)) return 0;
  zm_Image fromMemory;
  bool memoryRead = fromMemory.loadJpegData(data, size);
  const std::string& name = scratchFile(".jpg");
  writeFile(name, data, size);
  zm_Image fromFile;
  bool fileRead = fromFile.loadJpegFile(name);
  require(memoryRead == fileRead, "file and memory results differ");
  require(samePixels(fromMemory, fromFile), "file and memory pixels differ");
  if (memoryRead && smallImage(fromMemory)) {
    require(fromMemory.saveJpegFile(name, 90), "write failed");
    zm_Image reread;
    require(reread.loadJpegFile(name), "re-read failed");
    require(*reread.getImageSize() == *fromMemory.getImageSize(), "round trip changed the size");
  }
  return 0;
}
