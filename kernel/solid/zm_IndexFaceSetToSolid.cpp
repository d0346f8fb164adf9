// The face set's conversion into a half-edge solid (zm_IndexFaceSet::
// convertToSolid forwards here), which belongs with the solid's build from
// indexed faces.
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_SolidBase.h"

void zm_ConvertFaceSetToSolid(const zm_IndexFaceSet& set, zm_SolidBase* solid) {
  const int type = set.getFaceType();
  if (!solid || (type != zm_IndexFaceSet::triangles && type != zm_IndexFaceSet::quads)) return;
  std::vector<zm_Vector> points;
  points.reserve(static_cast<std::size_t>(set.getVertexSize()));
  for (int v = 0; v < set.getVertexSize(); ++v) points.push_back(set.getPosition(v));
  solid->buildFromArrays(set.getFaceSize(), set.getCornerCount(), set.getIndices().data(),
                         set.getVertexSize(), points.data(), 0);
}
