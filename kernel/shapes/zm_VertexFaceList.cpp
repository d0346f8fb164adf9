#include "kernel/shapes/zm_VertexFaceList.h"

// Counts each vertex's uses, lays the lists out one after the other, then
// fills each from its start in face order.
void zm_VertexFaceList::make(const std::vector<int>& indices, int faceCount, int corners,
                             int vertexCount) {
  start_.assign(static_cast<std::size_t>(vertexCount) + 1, 0);
  const std::size_t entries = static_cast<std::size_t>(faceCount) * corners;
  for (std::size_t i = 0; i < entries; ++i) ++start_[static_cast<std::size_t>(indices[i]) + 1];
  for (int v = 0; v < vertexCount; ++v) start_[v + 1] += start_[v];
  faces_.resize(entries);
  std::vector<int> end(start_.begin(), start_.end() - 1);
  const int* corner = indices.data();
  for (int face = 0; face < faceCount; ++face) {
    for (int j = 0; j < corners; ++j, ++corner) {
      faces_[static_cast<std::size_t>(end[static_cast<std::size_t>(*corner)]++)] = face;
    }
  }
}
