// Copying one element store into another.
//
// Every id of every kind is copied before any link, since a link is copied as
// the destination's live element of the same id. What the copy takes per
// element: a vertex its material, position, normal with both flags and one
// half; a half-edge its five links; an edge its material and both halves; a
// loop its material, one half, shell and normal with both flags, with its
// tessellation made afresh; a shell its first loop. The rest (attributes,
// draw sizes and widths, curves, a loop's no-draw flag and tag) stays as
// the destination's element had it.
#include "kernel/solid/zm_DataBase.h"

namespace {

// The destination's live element with the id of the source's link, or null.
template <class Element>
Element* counterpart(const zm_ElementTable<Element>& table, const Element* link) {
  return link != nullptr ? table.byId(link->getID()) : nullptr;
}

}  // namespace

void zm_DataBase::copyFrom(const zm_DataBase& other) {
  if (&other == this) {
    return;
  }
  vertices_.copyIdsFrom(other.vertices_);
  halves_.copyIdsFrom(other.halves_);
  edges_.copyIdsFrom(other.edges_);
  loops_.copyIdsFrom(other.loops_);
  shells_.copyIdsFrom(other.shells_);

  for (const zm_Vertex* from = other.nextVertex(nullptr); from; from = other.nextVertex(from)) {
    zm_Vertex* to = vertexById(from->getID());
    to->zm_ElementMaterial::copyFrom(*from);
    to->setPos(from->getPos());
    to->copyNormFrom(*from);
    to->setOneH(counterpart(halves_, from->getOneH()));
  }
  for (const zm_Half* from = other.nextHalf(nullptr); from; from = other.nextHalf(from)) {
    zm_Half* to = halfById(from->getID());
    to->setV(counterpart(vertices_, from->getV()));
    to->setNH(counterpart(halves_, from->getNH()));
    to->setPH(counterpart(halves_, from->getPH()));
    to->setPE(counterpart(edges_, from->getPE()));
    to->setPL(counterpart(loops_, from->getPL()));
  }
  for (const zm_Edge* from = other.nextEdge(nullptr); from; from = other.nextEdge(from)) {
    zm_Edge* to = edgeById(from->getID());
    to->zm_ElementMaterial::copyFrom(*from);
    to->setRH(counterpart(halves_, from->getRH()));
    to->setLH(counterpart(halves_, from->getLH()));
  }
  for (const zm_Loop* from = other.nextLoop(nullptr); from; from = other.nextLoop(from)) {
    zm_Loop* to = loopById(from->getID());
    to->zm_ElementMaterial::copyFrom(*from);
    to->setOneH(counterpart(halves_, from->getOneH()));
    to->setShell(counterpart(shells_, from->getShell()));
    // The destination's old tessellation names its own, maybe erased, vertices.
    to->resetCaches();
    to->setTessEnabled(from->getTessEnabled());
    to->copyNormalFrom(*from);
  }
  for (const zm_Shell* from = other.nextShell(nullptr); from; from = other.nextShell(from)) {
    shellById(from->getID())->setFirstLoop(counterpart(loops_, from->getFirstLoop()));
  }
}
