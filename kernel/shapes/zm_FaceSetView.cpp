/*
 * Answers every mesh view query by forwarding it to the referenced face set, so the view holds no
 * copy of the mesh, shows later edits, and must not outlive the set.
 */
#include "kernel/shapes/zm_FaceSetView.h"

#include "kernel/shapes/zm_IndexFaceSet.h"

int zm_FaceSetView::pointCount() const { return faceSet_.getVertexSize(); }

zm_Vector zm_FaceSetView::point(int i) const { return faceSet_.getPosition(i); }

int zm_FaceSetView::faceCount() const { return faceSet_.getFaceSize(); }

std::vector<int> zm_FaceSetView::faceCorners(int face) const {
  return faceSet_.getFaceIndices(face);
}

int zm_FaceSetView::faceMaterial(int face) const { return faceSet_.getFaceMaterialID(face); }

const zm_MatAdmin* zm_FaceSetView::palette() const { return faceSet_.getMatAdmin(); }

// A quad a b c d is cut along a-c: (a, b, c) and (a, c, d).
bool zm_FaceSetView::faceTriangles(int face, std::vector<int>* triangles) const {
  const std::vector<int> corners = faceSet_.getFaceIndices(face);
  triangles->clear();
  // A triangle passes once and a quad twice; a face number outside the set gives an empty list,
  // still with true.
  for (std::size_t last = 2; last < corners.size(); ++last) {
    triangles->insert(triangles->end(), {corners[0], corners[last - 1], corners[last]});
  }
  return true;
}
