#include "kernel/gl/zm_GLFlatFaceArrays.h"

#include <algorithm>

#include "kernel/shapes/zm_IndexFaceSet.h"

// A triangle whose corners include a vertex no earlier triangle made its
// last corner is turned (its winding kept) so that this vertex comes last
// and carries the face normal; only the others get a copy. Quads are never
// turned: GL may split a quad along the other diagonal once turned.
void zm_GLFlatFaceArrays::build(const zm_IndexFaceSet& set, int corners, int faces) {
  const std::vector<zm_FVector>& source = set.getPositions();
  const std::vector<zm_FVector>& faceNormals = set.getFaceNormals();
  const int* index = set.getIndices().data();
  const std::size_t vertexCount = source.size();
  positions_.resize(vertexCount + std::size_t(faces));
  normals_.resize(vertexCount + std::size_t(faces));
  indices_.resize(std::size_t(faces) * std::size_t(corners));
  takenAsLast_.assign(vertexCount, 0);
  std::copy(source.begin(), source.end(), positions_.begin());
  std::size_t copies = vertexCount;
  GLuint* out = indices_.data();
  for (int face = 0; face < faces; ++face, index += corners) {
    const zm_FVector& normal = faceNormals[std::size_t(face)];
    if (corners == 3) {
      int last = -1;
      for (int k : {2, 0, 1})
        if (!takenAsLast_[std::size_t(index[k])]) {
          last = k;
          break;
        }
      if (last >= 0) {
        const std::size_t own = std::size_t(index[last]);
        takenAsLast_[own] = 1;
        normals_[own] = normal;
        *out++ = GLuint(index[(last + 1) % 3]);
        *out++ = GLuint(index[(last + 2) % 3]);
        *out++ = GLuint(own);
        continue;
      }
    }
    for (int k = 0; k + 1 < corners; ++k) *out++ = GLuint(index[k]);
    positions_[copies] = source[std::size_t(index[corners - 1])];
    normals_[copies] = normal;
    *out++ = GLuint(copies++);
  }
}
