// Fuzzes the SMF reader through a face set, as a program reading a file
// would. A read either builds a set whose faces all name its vertices or
// fails and leaves the set empty, as it was.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The input as a file that lives in memory only.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("smf", 0)) {
    require(fd_ >= 0);
    for (size_t done = 0; done < size;) {
      const ssize_t n = write(fd_, data + done, size - done);
      require(n > 0);
      done += static_cast<size_t>(n);
    }
  }
  ~MemoryFile() { close(fd_); }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  zm_IndexFaceSet set;
  if (!set.readSMFFile(file.path())) {
    require(set.getVertexSize() == 0 && set.getFaceSize() == 0);
    return 0;
  }
  const int vertices = set.getVertexSize();
  for (int face = 0; face < set.getFaceSize(); ++face) {
    for (int index : set.getFaceIndices(face)) require(index >= 0 && index < vertices);
  }
  return 0;
}
