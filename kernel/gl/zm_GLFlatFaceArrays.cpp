#include "kernel/gl/zm_GLFlatFaceArrays.h"

#include <algorithm>

#include "kernel/shapes/zm_IndexFaceSet.h"

void zm_GLFlatFaceArrays::build(const zm_IndexFaceSet& set, int corners, int faces) {
  const std::vector<zm_FVector>& source = set.getPositions();
  const std::vector<zm_FVector>& faceNormals = set.getFaceNormals();
  const int* index = set.getIndices().data();
  const std::size_t vertexCount = source.size();
  positions_.resize(vertexCount + std::size_t(faces));
  normals_.resize(vertexCount + std::size_t(faces));
  indices_.resize(std::size_t(faces) * std::size_t(corners));
  std::copy(source.begin(), source.end(), positions_.begin());
  // The set's own vertices are never a face's last corner: their normal
  // never shows.
  std::fill(normals_.begin(), normals_.begin() + std::ptrdiff_t(vertexCount), zm_FVector(0, 0, 1));
  GLuint* out = indices_.data();
  for (int face = 0; face < faces; ++face) {
    for (int k = 0; k + 1 < corners; ++k) *out++ = GLuint(*index++);
    const std::size_t own = vertexCount + std::size_t(face);
    positions_[own] = source[std::size_t(*index++)];
    normals_[own] = faceNormals[std::size_t(face)];
    *out++ = GLuint(own);
  }
}
