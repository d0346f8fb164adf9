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

}  // namespace fuzz_support
