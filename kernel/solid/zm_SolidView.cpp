// The solid's mesh view, and the writers' constructors for a solid: they
// live with the solid so that the writers need not know it.
#include "kernel/solid/zm_SolidView.h"

#include "kernel/formats/dxf/zm_DXFWriter.h"
#include "kernel/formats/stl/zm_STLWriter.h"
#include "kernel/formats/vrml/zm_VRMLWriter.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/solid/zm_Vertex.h"

zm_SolidView::zm_SolidView(const zm_Solid& solid) : solid_(solid) {
  const zm_Vertex* last = solid.lastVertex();
  // The table is indexed by id, so it needs one entry more than the highest live id. With live ids
  // 1, 3 and 4 it has five entries: -1, 0, -1, 1, 2.
  rank_.assign(last ? static_cast<std::size_t>(last->getID()) + 1 : 0, -1);
  for (zm_Vertex* v = solid.nextVertex(nullptr); v; v = solid.nextVertex(v)) {
    rank_[v->getID()] = static_cast<int>(vertices_.size());
    vertices_.push_back(v);
  }
  for (zm_Loop* loop = solid.nextLoop(nullptr); loop; loop = solid.nextLoop(loop)) {
    loops_.push_back(loop);
  }
}

std::unique_ptr<const zm_MeshView> zm_SolidView::of(const zm_Solid* solid) {
  if (!solid) return nullptr;
  return std::make_unique<zm_SolidView>(*solid);
}

zm_Vector zm_SolidView::point(int i) const { return vertices_[i]->getPos(); }

// Pre: the vertex was live when the view was made; the id of one added later may lie past the end
// of the table.
int zm_SolidView::pointOf(const zm_Vertex* vertex) const { return rank_[vertex->getID()]; }

std::vector<int> zm_SolidView::faceCorners(int face) const {
  std::vector<int> corners;
  for (const zm_Vertex* v : solid_.getLoopVertices(loops_[face])) corners.push_back(pointOf(v));
  return corners;
}

int zm_SolidView::faceMaterial(int face) const { return loops_[face]->getMaterialID(); }

const zm_MatAdmin* zm_SolidView::palette() const { return solid_.getMatAdmin(); }

// On false the list is left empty, whatever it held before.
bool zm_SolidView::faceTriangles(int face, std::vector<int>* triangles) const {
  zm_Loop* loop = loops_[face];
  triangles->clear();
  if (!loop->getNormal() || !loop->isTesselated()) return false;
  const std::vector<zm_Vertex*>& corners = loop->getTessVertices();
  const std::vector<int32_t>& indices = loop->getTessIndices();
  // The indices count within the loop's own tessellation vertices, so each goes through the vertex
  // to its point number. An incomplete last triple is dropped: of 7 indices, the triples at 0 and
  // 3 are used.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) triangles->push_back(pointOf(corners[indices[t + k]]));
  }
  return true;
}

// On false the caller's normal keeps its old value.
bool zm_SolidView::faceNormal(int face, zm_Vector* normal) const {
  const zm_Vector* own = loops_[face]->getNormal();
  if (!own) return false;
  *normal = *own;
  return true;
}

// A null solid gives a null view, which is handed on to the writer's other constructor as it is.
zm_STLWriter::zm_STLWriter(zm_Solid* solid) : zm_STLWriter(zm_SolidView::of(solid)) {}
zm_DXFWriter::zm_DXFWriter(zm_Solid* solid) : zm_DXFWriter(zm_SolidView::of(solid)) {}
zm_VRMLWriter::zm_VRMLWriter(zm_Solid* solid) : zm_VRMLWriter(zm_SolidView::of(solid)) {}
