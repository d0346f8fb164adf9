// PNG reader of zm_Image: the file and memory forms read the same input and
// must agree; an image read must come back whole through the RGBA writer.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_support;
  zm_Image fromMemory;
  int memoryResult = fromMemory.loadPngData(data, size);
  const std::string& name = scratchFile(".png");
  writeFile(name, data, size);
  zm_Image fromFile;
  int fileResult = fromFile.loadPngFile(name);
  require(memoryResult == fileResult, "file and memory results differ");
  require(samePixels(fromMemory, fromFile), "file and memory pixels differ");
  if (memoryResult == ZM_IMAGE_FILE_OK && smallImage(fromMemory)) {
    require(fromMemory.savePngFile(name, true), "RGBA write failed");
    zm_Image reread;
    require(reread.loadPngFile(name) == ZM_IMAGE_FILE_OK, "RGBA re-read failed");
    require(samePixels(fromMemory, reread), "RGBA round trip changed the pixels");
  }
  return 0;
}
