// Removing a vertex with its faces and filling the hole, and collapsing an
// edge into its near end (the edge collapse of mesh simplification).
#include <algorithm>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Modify.h"
#include "kernel/solid/zm_OperationSupport.h"

bool zm_Modify::isContractableHalf(const zm_Half* half) const {
  if (!half || !half->getNH() || half->getNH() == half->getPH()) return false;
  const zm_Half* nextMate = half->getNH()->getMate();
  const zm_Half* previousMate = half->getPH() ? half->getPH()->getMate() : nullptr;
  if (!nextMate || !previousMate || !nextMate->getPH() || !previousMate->getNH()) return false;
  return nextMate->getPH()->getPE() != previousMate->getNH()->getPE();
}

bool zm_Modify::isContractable(const zm_Edge* edge) const {
  if (!edge) return false;
  const zm_Half* right = edge->getRH();
  const zm_Half* left = edge->getLH();
  if (!right || !left) return false;
  if (right->getPL() && !isContractableHalf(right)) return false;
  if (left->getPL() && !isContractableHalf(left)) return false;
  return getEdgeCountOnV(right->getV()) > 2 && getEdgeCountOnV(left->getV()) > 2 &&
         !isOnBorder(left->getV());
}

// At such a vertex the faces around it do not close round it: the hole its
// removal leaves runs into the open border, and one face over it would cap
// the border.
bool zm_Modify::isOnBorder(const zm_Vertex* vertex) const {
  for (const zm_Half* h : getAllHOnV(vertex)) {
    const zm_Half* mate = h->getMate();
    if ((h->getPL() == nullptr) != (mate == nullptr || mate->getPL() == nullptr)) return true;
  }
  return false;
}

zm_Loop* zm_Modify::removeVertexAndFill(zm_Vertex* vertex) {
  if (!hasDataBase() || !hasVertex(vertex) || !vertex->getOneH()) return nullptr;
  for (const zm_Vertex* neighbour : getAllNeighborVOnV(vertex)) {
    if (getEdgeCountOnV(neighbour) < 3) return nullptr;
  }
  if (isOnBorder(vertex)) return nullptr;
  const std::vector<zm_Edge*> edges = getAllEOnV(vertex);
  const std::vector<zm_Loop*> loops = getAllLOnV(vertex);
  // It starts at the first neighbour and runs along the far side of a face:
  // it survives and ends up on the border of the hole.
  zm_Half* border = getOneHOnV(vertex)->getNH();
  for (zm_Loop* loop : loops) {
    if (!deleteLoop(loop)) return nullptr;
  }
  for (zm_Edge* edge : edges) {
    if (!deleteEdge(edge)) return nullptr;
  }
  if (!DeleteVertex(vertex)) return nullptr;
  return SetLoop(border);
}

// What removeVertexAndFill will ask of the far end's neighbours once the
// union has taken the edge away: the near end then has one edge less.
bool zm_Modify::keepsNeighboursAfterUnion(const zm_Edge* edge) const {
  const zm_Vertex* nearEnd = edge->getRH()->getV();
  for (const zm_Half* h : getAllHOnV(edge->getLH()->getV())) {
    if (h->getPE() == edge) continue;
    const zm_Vertex* neighbour = h->getMate()->getV();
    const int lost = neighbour == nearEnd ? 1 : 0;
    if (getEdgeCountOnV(neighbour) - lost < 3) return false;
  }
  return true;
}

bool zm_Modify::ContractEdge(zm_Edge* edge, const zm_Vector& position) {
  if (!hasDataBase() || !hasEdge(edge)) return false;
  zm_Half* right = edge->getRH();
  zm_Half* left = edge->getLH();
  if (!right->getPL() || !left->getPL() || !isContractable(edge)) return false;
  if (!keepsNeighboursAfterUnion(edge)) return false;
  zm_Vertex* nearEnd = right->getV();
  zm_Vertex* farEnd = left->getV();
  zm_Half* start = left->getNH();  // starts at the near end
  const zm_Vertex* cornerAfter = start->getNH()->getV();
  const zm_Vertex* cornerBefore = right->getPH()->getV();
  if (!uniteLoop(edge)) return false;
  const std::vector<zm_Vertex*> neighbours = getAllNeighborVOnV(farEnd);
  zm_Loop* hole = removeVertexAndFill(farEnd);
  if (!hole || hole != start->getPL()) {
    zm_ReportError("zm_Modify", "ContractEdge", 1, "Illegal Loop Error.");
    return false;
  }
  // The halves that end at a former neighbour of the far end, in ring order;
  // the two corners next to the near end are joined to it already.
  std::vector<zm_Half*> ends;
  for (zm_Half* d = start->getNH(); d != start; d = d->getNH()) {
    const zm_Vertex* v = d->getV();
    if (v == cornerAfter || v == cornerBefore) continue;
    if (std::find(neighbours.begin(), neighbours.end(), v) != neighbours.end()) {
      ends.push_back(d->getPH());
    }
  }
  zm_Half* fromNear = start;
  for (zm_Half* end : ends) {
    zm_Edge* made = separateLoop(end, fromNear);
    if (!made) return false;
    fromNear = made->getRH()->getV() == nearEnd ? made->getRH() : made->getLH();
  }
  return MoveVertex(nearEnd, position);
}

bool zm_Modify::ContractEdge(zm_Edge* edge) {
  if (!hasDataBase() || !hasEdge(edge)) return false;
  const zm_Vector a = edge->getRH()->getV()->getPos();
  const zm_Vector b = edge->getLH()->getV()->getPos();
  return ContractEdge(edge, zm_operation_support::midpoint(a, b));
}
