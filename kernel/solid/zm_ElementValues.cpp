#include "kernel/solid/zm_ElementValues.h"

#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Vertex.h"

namespace {

template <class Element>
zm_ElementValues common(const Element& element) {
  zm_ElementValues values;
  values.kind = element.getType();
  values.id = element.getID();
  values.materialId = element.getMaterialID();
  values.materialMode = element.getMaterialMode();
  return values;
}

void restoreMaterial(const zm_ElementValues& values, zm_ElementMaterial& element) {
  element.setMaterialID(values.materialId);
  element.setMaterialMode(values.materialMode);
}

}  // namespace

zm_ElementValues zm_ElementValues::of(const zm_Vertex& vertex) {
  zm_ElementValues values = common(vertex);
  values.size = vertex.getDrawSize();
  return values;
}

zm_ElementValues zm_ElementValues::of(const zm_Edge& edge) {
  zm_ElementValues values = common(edge);
  values.size = edge.getDrawWidth();
  values.curve = edge.getCurve();
  return values;
}

zm_ElementValues zm_ElementValues::of(const zm_Loop& loop) {
  zm_ElementValues values = common(loop);
  values.shell = loop.getShell();
  values.tag = loop.getTag();
  values.noDraw = loop.getNoDrawFlag();
  values.tessEnabled = loop.getTessEnabled();
  return values;
}

void zm_ElementValues::restore(zm_Vertex& vertex) const {
  restoreMaterial(*this, vertex);
  vertex.setDrawSize(size);
}

void zm_ElementValues::restore(zm_Edge& edge) const {
  restoreMaterial(*this, edge);
  edge.setDrawWidth(size);
  edge.setCurve(curve);
}

void zm_ElementValues::restore(zm_Loop& loop, bool shellLive) const {
  restoreMaterial(*this, loop);
  loop.setShell(shellLive ? shell : nullptr);
  loop.setTag(tag);
  loop.setNoDrawFlag(noDraw);
  loop.setTessEnabled(tessEnabled);
}

void zm_ErasedValues::keep(const zm_ElementValues& values) {
  for (zm_ElementValues& kept : values_) {
    if (kept.kind == values.kind && kept.id == values.id) {
      kept = values;
      return;
    }
  }
  values_.push_back(values);
}

const zm_ElementValues* zm_ErasedValues::find(unsigned char kind, int32_t id) const {
  for (const zm_ElementValues& kept : values_) {
    if (kept.kind == kind && kept.id == id) {
      return &kept;
    }
  }
  return nullptr;
}
