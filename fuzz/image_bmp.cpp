// BMP reader of zm_Image: the file and memory forms read the same input and
// must agree; a refused input leaves the image as it was, an input cut short
// does not read, and an image read with its alpha inverted as BMP stores it
// must come back whole through the 32-bit writer.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_support;
  const auto load = [](zm_Image& image, const uint8_t* bytes, std::size_t length) {
    return image.loadBmpData(bytes, length);
  };
  zm_Image fromMemory;
  int memoryResult = loadOverPrevious(load, data, size, &fromMemory);
  const std::string& name = scratchFile(".bmp");
  writeFile(name, data, size);
  zm_Image fromFile = previousImage();
  int fileResult = fromFile.loadBmpFile(name);
  require(memoryResult == fileResult, "file and memory results differ");
  require(samePixels(fromMemory, fromFile), "file and memory pixels differ");
  if (memoryResult == ZM_IMAGE_FILE_OK) requireCutsRefused(load, data, size, fromMemory);
  if (memoryResult == ZM_IMAGE_FILE_OK && smallImage(fromMemory)) {
    require(fromMemory.saveBmpFile(name, true) == ZM_IMAGE_FILE_OK, "32-bit write failed");
    zm_Image reread;
    require(reread.loadBmpFile(name) == ZM_IMAGE_FILE_OK, "32-bit re-read failed");
    require(samePixels(fromMemory, reread), "32-bit round trip changed the pixels");
  }
  return 0;
}
