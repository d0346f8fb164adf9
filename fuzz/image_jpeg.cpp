// JPEG reader of zm_Image: the file and memory forms read the same input and
// must agree; an image read must be written again and read back at its size.
// Inputs that declare large pictures are read too: with the reader's scan
// limit, a file's cost is bounded by the picture it declares.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_support;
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
