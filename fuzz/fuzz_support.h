#pragma once

// Helpers of the image fuzz targets: a scratch file per process, and the
// checks that the file and memory forms of a reader agree.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"

namespace fuzz_support {

// A file of this process's own, in memory-backed storage where there is one.
inline const std::string& scratchFile(const char* suffix) {
  static std::string name = [suffix] {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/quintel_fuzz_" + std::to_string(getpid()) + suffix;
  }();
  return name;
}

inline void writeFile(const std::string& name, const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

// A disagreement is a finding: stop so that libFuzzer keeps the input.
inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The same size and the same bytes over the whole buffer.
inline bool samePixels(const zm_Image& a, const zm_Image& b) {
  if (*a.getImageSize() != *b.getImageSize() || *a.getBufferSize() != *b.getBufferSize()) return false;
  if (a.isEmpty()) return b.isEmpty();
  std::size_t bytes = std::size_t(a.getBufferSize()->w) * std::size_t(a.getBufferSize()->h) * 4;
  return std::memcmp(a.getBufPointer(), b.getBufPointer(), bytes) == 0;
}

// Round trips through the writers are checked on small images only, to keep
// the runs fast.
inline bool smallImage(const zm_Image& image) {
  return !image.isEmpty() && std::size_t(image.getWidth()) * std::size_t(image.getHeight()) <= 65536;
}

// An image with a pixel of its own, to read into: a refused input must leave
// it as it was.
inline zm_Image previousImage() {
  zm_Image image(3, 2);
  image.setRGBA(2, 1, 1, 2, 3, 4);
  return image;
}

// Reads the input with load, which answers a result code (0 for read),
// into previousImage(); a refusal must leave the image as it was.
template <typename Load>
int loadOverPrevious(Load load, const uint8_t* data, std::size_t size, zm_Image* image) {
  *image = previousImage();
  const int result = load(*image, data, size);
  if (result != 0) require(samePixels(*image, previousImage()), "a refused input changed the image");
  return result;
}

// An input cut short of the rows it declares must not read: a cut (at half
// the input, and one byte short of it) is refused, unless all it lost is
// what follows the picture's data and it reads as the very same picture.
template <typename Load>
void requireCutsRefused(Load load, const uint8_t* data, std::size_t size, const zm_Image& whole) {
  for (std::size_t cut : {size / 2, size - 1}) {
    if (cut == 0 || cut >= size) continue;
    const std::vector<uint8_t> part(data, data + cut);
    zm_Image image;
    if (loadOverPrevious(load, part.data(), part.size(), &image) == 0) {
      require(samePixels(image, whole), "an input cut short read as another picture");
    }
  }
}

}  // namespace fuzz_support
