#pragma once

#include <GL/gl.h>

#include <vector>

#include "kernel/core/zm_FVector.h"

class zm_IndexFaceSet;

// A face set in a form that draws flat and lit from vertex arrays. Flat
// shading takes a face's lighting from its last corner, so each face needs
// a last corner of its own that carries the face normal: a vertex of the
// set that no other face has as its last corner, or else a copy of its
// last corner after the set's positions. The pixels are those of sending
// each face's normal before its corners.
class zm_GLFlatFaceArrays {
 public:
  // From the set's positions, indices and (up to date) face normals; faces
  // of `corners` corners, the first `faces` of the set.
  void build(const zm_IndexFaceSet& set, int corners, int faces);
  const zm_FVector* positions() const { return positions_.data(); }
  const zm_FVector* normals() const { return normals_.data(); }
  const GLuint* indices() const { return indices_.data(); }

 private:
  std::vector<zm_FVector> positions_;
  std::vector<zm_FVector> normals_;
  std::vector<GLuint> indices_;
  std::vector<unsigned char> takenAsLast_;  // per vertex of the set
};
