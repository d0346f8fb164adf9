#pragma once
// What the model readers' fuzz targets share: the input as a file, and a
// shape that checks what a reader hands it.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_ParserData.h"
#include "tests/kernel/shapes/zm_StubShape.h"

namespace zm_fuzz {

inline void require(bool condition) {
  if (!condition) std::abort();
}

// The input as a file that lives in memory only; name is what the kernel
// calls it.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size, const char* name = "reader")
      : fd_(memfd_create(name, 0)) {
    require(fd_ >= 0);
    for (size_t done = 0; done < size;) {
      const ssize_t n = write(fd_, data + done, size - done);
      require(n > 0);
      done += static_cast<size_t>(n);
    }
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

// A shape that checks a reader's lists: cleared once, before one build, with
// at least one face (a file that names none is refused before the shape is
// touched); with checkIndices, every face index names one of the positions;
// material ids, when given, are one per face and name the palette or are -1.
class CheckingShape : public zm_StubShape {
 public:
  explicit CheckingShape(bool checkIndices) : checkIndices_(checkIndices) {
    setPalette(&palette_);
  }
  bool buildFromLists(const std::vector<zm_Vector>* positions,
                      const std::vector<std::vector<int>>* faces,
                      const std::vector<int>* materialIds, bool) override {
    require(positions && faces && !faces->empty() && clears == 1 && builds == 0);
    ++builds;
    for (const std::vector<int>& face : *faces) {
      require(!face.empty());
      for (int index : face) {
        require(!checkIndices_ || (index >= 1 && static_cast<size_t>(index) <= positions->size()));
      }
    }
    if (materialIds) {
      require(materialIds->size() == faces->size());
      for (int id : *materialIds) require(id >= -1 && id < getPaletteSize());
    }
    return true;
  }
  void clearForParse() override { ++clears; }

  // A read that failed handed nothing over; one that succeeded built once.
  void requireOutcome(bool read) const {
    require(read ? (clears == 1 && builds == 1) : builds == 0);
  }

 private:
  zm_MatAdmin palette_;
  bool checkIndices_;
  int clears = 0;
  int builds = 0;
};

// A face set after a read: unchanged (empty) when the read failed, else
// every face names its vertices.
inline void requireFaceSet(const zm_IndexFaceSet& set, bool read) {
  if (!read) {
    require(set.getVertexSize() == 0 && set.getFaceSize() == 0);
    return;
  }
  const int vertices = set.getVertexSize();
  for (int face = 0; face < set.getFaceSize(); ++face) {
    for (int index : set.getFaceIndices(face)) require(index >= 0 && index < vertices);
  }
}

}  // namespace zm_fuzz
