#include "kernel/shapes/zm_VertexFaceList.h"

// Counts each vertex's uses, lays the lists out one after the other, then
// fills each in face order. While filling, start_[v + 1] runs from the
// start of v's list to its end, which is where v + 1's list starts: no
// array of cursors besides.
void zm_VertexFaceList::make(const std::vector<int>& indices, int faceCount, int corners,
                             int vertexCount) {
  start_.assign(static_cast<std::size_t>(vertexCount) + 2, 0);
  const std::size_t entries = static_cast<std::size_t>(faceCount) * corners;
  for (std::size_t i = 0; i < entries; ++i) ++start_[static_cast<std::size_t>(indices[i]) + 2];
  for (std::size_t v = 2; v < start_.size(); ++v) start_[v] += start_[v - 1];
  faces_.resize(entries);
  const int* corner = indices.data();
  for (int face = 0; face < faceCount; ++face) {
    for (int j = 0; j < corners; ++j, ++corner) {
      faces_[static_cast<std::size_t>(start_[static_cast<std::size_t>(*corner) + 1]++)] = face;
    }
  }
  start_.pop_back();
}
