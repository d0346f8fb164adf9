// PNG reader of zm_Image: the file and memory forms read the same input and
// must agree; a refused input leaves the image as it was, an input cut short
// does not read, and an image read must come back whole through the RGBA
// writer.
//
// libpng checks every critical chunk's CRC, so nearly every mutated input
// would die there; most inputs have their chunk CRCs made right first, so
// that the mutations reach the decoding. One input in four goes as it is.

#include <zlib.h>

#include <vector>

#include "fuzz_support.h"

namespace {

uint32_t readU32BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void fixChunkCrcs(std::vector<uint8_t>& png) {
  std::size_t at = 8;  // past the signature
  while (at + 12 <= png.size()) {
    std::size_t length = readU32BigEndian(&png[at]);
    if (length > png.size() - at - 12) return;
    uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], static_cast<uInt>(length + 4)));
    uint8_t* field = &png[at + 8 + length];
    for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_support;
  std::vector<uint8_t> input(data, data + size);
  if (size > 0 && data[size - 1] % 4 != 0) fixChunkCrcs(input);
  const auto load = [](zm_Image& image, const uint8_t* bytes, std::size_t length) {
    return image.loadPngData(bytes, length);
  };
  const uint8_t* bytes = input.empty() ? data : input.data();
  zm_Image fromMemory;
  int memoryResult = loadOverPrevious(load, bytes, input.size(), &fromMemory);
  const std::string& name = scratchFile(".png");
  writeFile(name, input.data(), input.size());
  zm_Image fromFile = previousImage();
  int fileResult = fromFile.loadPngFile(name);
  require(memoryResult == fileResult, "file and memory results differ");
  require(samePixels(fromMemory, fromFile), "file and memory pixels differ");
  if (memoryResult == ZM_IMAGE_FILE_OK) requireCutsRefused(load, bytes, input.size(), fromMemory);
  if (memoryResult == ZM_IMAGE_FILE_OK && smallImage(fromMemory)) {
    require(fromMemory.savePngFile(name, true), "RGBA write failed");
    zm_Image reread;
    require(reread.loadPngFile(name) == ZM_IMAGE_FILE_OK, "RGBA re-read failed");
    require(samePixels(fromMemory, reread), "RGBA round trip changed the pixels");
  }
  return 0;
}
