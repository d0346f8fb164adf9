#pragma once

#include <vector>

#include "kernel/shapes/zm_MeshView.h"

class zm_IndexFaceSet;

// A face set as the writers read it: its vertices as points, its faces as
// they are stored. A quad is cut along its first diagonal into facets, and
// each facet takes the normal of its corners. Split flags leave its quads
// whole.
class zm_FaceSetView : public zm_MeshView {
 public:
  explicit zm_FaceSetView(const zm_IndexFaceSet& faceSet) : faceSet_(faceSet) {}

  int pointCount() const override;
  zm_Vector point(int i) const override;
  bool pointsAreFloats() const override { return true; }
  int faceCount() const override;
  std::vector<int> faceCorners(int face) const override;
  int faceMaterial(int face) const override;
  const zm_MatAdmin* palette() const override;
  bool faceTriangles(int face, std::vector<int>* triangles) const override;
  bool faceNormal(int, zm_Vector*) const override { return false; }
  bool quadsMaySplit() const override { return false; }

 private:
  const zm_IndexFaceSet& faceSet_;
};
