// JPEG reader of zm_Image: the file and memory forms read the same input and
// must agree; a refused input leaves the image as it was, an input cut short
// does not read, and an image read must be written again and read back at
// its size. Inputs that declare large pictures are read too: the reader
// bounds a file's cost by its length.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_support;
  const auto load = [](zm_Image& image, const uint8_t* bytes, std::size_t length) {
    return image.loadJpegData(bytes, length) ? 0 : 1;
  };
  zm_Image fromMemory;
  bool memoryRead = loadOverPrevious(load, data, size, &fromMemory) == 0;
  const std::string& name = scratchFile(".jpg");
  writeFile(name, data, size);
  zm_Image fromFile = previousImage();
  bool fileRead = fromFile.loadJpegFile(name);
  require(memoryRead == fileRead, "file and memory results differ");
  require(samePixels(fromMemory, fromFile), "file and memory pixels differ");
  if (memoryRead) requireCutsRefused(load, data, size, fromMemory);
  if (memoryRead && smallImage(fromMemory)) {
    require(fromMemory.saveJpegFile(name, 90), "write failed");
    zm_Image reread;
    require(reread.loadJpegFile(name), "re-read failed");
    require(*reread.getImageSize() == *fromMemory.getImageSize(), "round trip changed the size");
  }
  return 0;
}
