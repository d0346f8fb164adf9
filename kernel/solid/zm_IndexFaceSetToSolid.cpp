// The face set's conversion into a half-edge solid, which belongs with the
// solid's build from indexed faces.
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_SolidBase.h"

void zm_IndexFaceSet::convertToSolid(zm_SolidBase* solid) {
  if (!solid || (getFaceType() != triangles && getFaceType() != quads)) return;
  std::vector<zm_Vector> points;
  points.reserve(static_cast<std::size_t>(getVertexSize()));
  for (int v = 0; v < getVertexSize(); ++v) points.push_back(getPosition(v));
  solid->buildFromArrays(getFaceSize(), getCornerCount(), getIndices().data(), getVertexSize(),
                         points.data(), 0);
}
