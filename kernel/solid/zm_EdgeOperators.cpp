// Making and deleting edges of wire rings (halves without loops), in three
// cases: both ends isolated (the edge is a ring of its own), one end isolated
// (the edge hangs from the other), both connected (the edge joins two places
// of one ring, splitting it, or of two rings, merging them). Each delete is
// the exact inverse of its make: it erases the new halves in the reverse
// order of their making, so that the ids come back in the order they left.
#include <initializer_list>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_OperationSupport.h"

namespace {

using zm_operation_support::link;
using zm_operation_support::refuse;

// prev and next are consecutive around v: prev ends at v, next starts there.
bool consecutiveAt(const zm_Half* prev, const zm_Half* next, const zm_Vertex* v) {
  return prev->getNH() == next && next->getPH() == prev && next->getV() == v;
}

bool anyHasLoop(std::initializer_list<const zm_Half*> halves) {
  for (const zm_Half* h : halves) {
    if (h->getPL() != nullptr) {
      return true;
    }
  }
  return false;
}


}  // namespace

// Pre: vA and vB live here and isolated (code 1); ids -1 or free (code 3).
// Post: the edge vA -> vB is a ring of its own: left half from vA, right half
// from vB; command 4 recorded.
zm_Edge* zm_Operation::MakeEdge1(zm_Vertex* vA, zm_Vertex* vB, int32_t edgeId, int32_t leftId,
                                 int32_t rightId) {
  if (!hasVertex(vA) || !hasVertex(vB)) {
    return refuse<std::nullptr_t>("MakeEdge1", 2, "Vertex Null Pointer Error.");
  }
  if (vA->getOneH() != nullptr || vB->getOneH() != nullptr) {
    return refuse<std::nullptr_t>("MakeEdge1", 1, "Vertex Topology Error.");
  }
  if (!isFreeId<zm_Edge>(edgeId) || !areFreeHalfIds(leftId, rightId)) {
    return refuse<std::nullptr_t>("MakeEdge1", 3, "Id Error.");
  }
  zm_Edge* edge = newEdgeBetween(vA, vB, edgeId, leftId, rightId);
  zm_Half* left = edge->getLH();
  zm_Half* right = edge->getRH();
  link(left, right);
  link(right, left);
  vA->setOneH(left);
  vB->setOneH(right);
  zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE1> made;
  made.leftVertex = vA->getID();
  made.rightVertex = vB->getID();
  made.edge = edge->getID();
  made.leftHalf = left->getID();
  made.rightHalf = right->getID();
  record(made);
  return edge;
}

// Pre: vA connected, vB isolated (code 1), both live here (code 5); hPrev,
// hNext given (code 2), live here (code 5), consecutive at vA (code 3),
// without loops (code 4); ids -1 or free (code 6). Post: the ring runs
// hPrev, h1 (from vA), h2 (from vB), hNext; command 5 recorded, with vA's
// former one half.
zm_Edge* zm_Operation::MakeEdge2(zm_Vertex* vA, zm_Vertex* vB, zm_Half* hPrev, zm_Half* hNext,
                                 bool leftFlag, bool oneHFlag, int32_t edgeId, int32_t idA,
                                 int32_t idB) {
  const char* method = "MakeEdge2";
  if (!hasVertex(vA) || !hasVertex(vB)) {
    return refuse<std::nullptr_t>(method, 5, "Element Not In DataBase Error.");
  }
  if (vA->getOneH() == nullptr || vB->getOneH() != nullptr) {
    return refuse<std::nullptr_t>(method, 1, "Vertex Topology Error.");
  }
  if (hPrev == nullptr || hNext == nullptr) {
    return refuse<std::nullptr_t>(method, 2, "Half Edge Null Pointer Error.");
  }
  if (!hasHalf(hPrev) || !hasHalf(hNext)) {
    return refuse<std::nullptr_t>(method, 5, "Element Not In DataBase Error.");
  }
  if (!consecutiveAt(hPrev, hNext, vA)) {
    return refuse<std::nullptr_t>(method, 3, "Half Edge Topology Error.");
  }
  if (anyHasLoop({hPrev, hNext})) {
    return refuse<std::nullptr_t>(method, 4, "Half Edge Has Loop Error.");
  }
  if (!isFreeId<zm_Edge>(edgeId) || !areFreeHalfIds(idA, idB)) {
    return refuse<std::nullptr_t>(method, 6, "Id Error.");
  }
  zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE2> made;
  made.formerOneHalf = vA->getOneH()->getID();
  zm_Edge* edge = newEdgeBetween(vA, vB, edgeId, idA, idB);
  zm_Half* h1 = edge->getLH();
  zm_Half* h2 = edge->getRH();
  link(hPrev, h1);
  link(h1, h2);
  link(h2, hNext);
  vB->setOneH(h2);
  if (!leftFlag) {
    edge->swapHalves();
  }
  if (oneHFlag) {
    vA->setOneH(h1);
  }
  made.freeVertex = vB->getID();
  made.precedingHalf = hPrev->getID();
  made.edge = edge->getID();
  made.connectedHalf = h1->getID();
  made.freeHalf = h2->getID();
  made.leftFlag = leftFlag;
  made.oneHFlag = oneHFlag;
  record(made);
  return edge;
}

// Pre: vA and vB connected (code 1) and live here (code 5); the four halves
// given (code 2), live here (code 5), consecutive at their vertices and two
// different places (code 3), without loops (code 4); ids -1 or free (code 6).
// Post: prevA, h1 (from vA), nextB and prevB, h2 (from vB), nextA are
// consecutive; command 6 recorded, with both vertices' former one halves.
zm_Edge* zm_Operation::MakeEdge3(zm_Vertex* vA, zm_Vertex* vB, zm_Half* prevA, zm_Half* nextA,
                                 zm_Half* prevB, zm_Half* nextB, bool oneHFlagA, bool oneHFlagB,
                                 int32_t edgeId, int32_t idA, int32_t idB) {
  const char* method = "MakeEdge3";
  if (!hasVertex(vA) || !hasVertex(vB)) {
    return refuse<std::nullptr_t>(method, 5, "Element Not In DataBase Error.");
  }
  if (vA->getOneH() == nullptr || vB->getOneH() == nullptr) {
    return refuse<std::nullptr_t>(method, 1, "Vertex Topology Error.");
  }
  if (prevA == nullptr || nextA == nullptr || prevB == nullptr || nextB == nullptr) {
    return refuse<std::nullptr_t>(method, 2, "Half Edge Null Pointer Error.");
  }
  if (!hasHalf(prevA) || !hasHalf(nextA) || !hasHalf(prevB) || !hasHalf(nextB)) {
    return refuse<std::nullptr_t>(method, 5, "Element Not In DataBase Error.");
  }
  // The same place twice would leave a new half outside every ring.
  if (!consecutiveAt(prevA, nextA, vA) || !consecutiveAt(prevB, nextB, vB) || prevA == prevB) {
    return refuse<std::nullptr_t>(method, 3, "Half Edge Topology Error.");
  }
  if (anyHasLoop({prevA, nextA, prevB, nextB})) {
    return refuse<std::nullptr_t>(method, 4, "Half Edge Has Loop Error.");
  }
  if (!isFreeId<zm_Edge>(edgeId) || !areFreeHalfIds(idA, idB)) {
    return refuse<std::nullptr_t>(method, 6, "Id Error.");
  }
  zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE3> made;
  made.formerOneHalfA = vA->getOneH()->getID();
  made.formerOneHalfB = vB->getOneH()->getID();
  zm_Edge* edge = newEdgeBetween(vA, vB, edgeId, idA, idB);
  zm_Half* h1 = edge->getLH();
  zm_Half* h2 = edge->getRH();
  link(prevA, h1);
  link(h1, nextB);
  link(prevB, h2);
  link(h2, nextA);
  if (oneHFlagA) {
    vA->setOneH(h1);
  }
  if (oneHFlagB) {
    vB->setOneH(h2);
  }
  made.precedingHalfA = prevA->getID();
  made.precedingHalfB = prevB->getID();
  made.edge = edge->getID();
  made.halfA = h1->getID();
  made.halfB = h2->getID();
  made.oneHFlagA = oneHFlagA;
  made.oneHFlagB = oneHFlagB;
  record(made);
  return edge;
}

zm_Edge* zm_Operation::MakeEdge(zm_Vertex* vA, zm_Vertex* vB, zm_Half* prevA, zm_Half* nextA,
                                zm_Half* prevB, zm_Half* nextB) {
  if (!hasDataBase() || vA == nullptr || vB == nullptr) {
    return nullptr;
  }
  if (prevA == nullptr && nextA == nullptr) {
    if (prevB == nullptr && nextB == nullptr) {
      return MakeEdge1(vA, vB);
    }
    return MakeEdge3(vA, vB, prevA, nextA, prevB, nextB, false, false);
  }
  if (prevB == nullptr && nextB == nullptr) {
    return MakeEdge2(vA, vB, prevA, nextA, true, false);
  }
  return MakeEdge3(vA, vB, prevA, nextA, prevB, nextB, false, false);
}

// The edge and its halves, second before first (the reverse of making).
void zm_Operation::eraseWire(zm_Edge* edge, zm_Half* first, zm_Half* second) {
  keepValues(edge);
  eraseEdge(edge);
  eraseHalf(second);
  eraseHalf(first);
}

namespace {

// The edge is live, its halves are live, name it and have no loop.
template <class Access>
bool isLiveWireEdge(const Access& access, const zm_Edge* edge) {
  if (!access.hasEdge(edge)) {
    return false;
  }
  const zm_Half* l = edge->getLH();
  const zm_Half* r = edge->getRH();
  return access.hasHalf(l) && access.hasHalf(r) && l != r && l->getPE() == edge &&
         r->getPE() == edge && l->getPL() == nullptr && r->getPL() == nullptr &&
         access.hasHalf(l->getNH()) && access.hasHalf(l->getPH()) && access.hasHalf(r->getNH()) &&
         access.hasHalf(r->getPH()) && access.hasVertex(l->getV()) && access.hasVertex(r->getV());
}

}  // namespace

// Pre: a live wire edge that is a ring of its own (code 2). Post: both ends
// isolated, the edge and halves erased; command 7 recorded, with which half
// a closed edge's vertex had as its one half.
bool zm_Operation::DeleteEdge1(zm_Edge* edge) {
  if (!isLiveWireEdge(*this, edge) || edge->getLH()->getNH() != edge->getRH() ||
      edge->getRH()->getNH() != edge->getLH()) {
    return refuse<bool>("DeleteEdge1", 2, "Edge Topology Error.");
  }
  zm_Half* left = edge->getLH();
  zm_Half* right = edge->getRH();
  zm_Vertex* vA = left->getV();
  zm_Vertex* vB = right->getV();
  zm_HistoryRecord<ZM_HISTORY_DELETE_EDGE1> deleted;
  deleted.leftVertex = vA->getID();
  deleted.rightVertex = vB->getID();
  deleted.edge = edge->getID();
  deleted.leftHalf = left->getID();
  deleted.rightHalf = right->getID();
  deleted.leftOneHalf = vA == vB && vA->getOneH() == left;
  vA->setOneH(nullptr);
  vB->setOneH(nullptr);
  eraseWire(edge, left, right);
  record(deleted);
  return true;
}

// Pre: h is a half of a live wire edge whose next is its mate m, m's next
// is not h, and m starts at another vertex than h (code 2): m starts at a
// free end. (A closed edge from a vertex to itself in a longer ring has no
// free end; no edge operator deletes it.) Post: the edge is gone, its free
// end isolated; command 8 recorded.
bool zm_Operation::DeleteEdge2(zm_Half* half) {
  if (!hasHalf(half) || !isLiveWireEdge(*this, half->getPE()) ||
      half->getNH() != half->getMate() || half->getMate()->getNH() == half ||
      half->getV() == half->getMate()->getV()) {
    return refuse<bool>("DeleteEdge2", 2, "Edge Topology Error.");
  }
  zm_Edge* edge = half->getPE();
  zm_Half* mate = half->getMate();
  zm_Half* p = half->getPH();
  zm_Half* n = mate->getNH();
  zm_Vertex* vh = half->getV();
  zm_Vertex* vm = mate->getV();
  zm_HistoryRecord<ZM_HISTORY_DELETE_EDGE2> deleted;
  deleted.freeVertex = vm->getID();
  deleted.precedingHalf = p->getID();
  deleted.edge = edge->getID();
  deleted.connectedHalf = half->getID();
  deleted.freeHalf = mate->getID();
  deleted.leftFlag = edge->getLH() == half;
  vm->setOneH(nullptr);
  link(p, n);
  deleted.oneHFlag = vh->getOneH() == half;
  if (deleted.oneHFlag) {
    vh->setOneH(n);
  }
  eraseWire(edge, half, mate);
  record(deleted);
  return true;
}

// Pre: a live wire edge with no free end, neither half a ring of its own
// (code 2). Post: the edge is gone and the ring split or the two rings
// merged back; command 9 recorded. (A closed edge whose two halves are two
// rings of one half each would leave its vertex without a valid one half,
// and one that alone joins two fans of its vertex would leave one of them
// out of every walk around it: no edge operator deletes those.)
bool zm_Operation::DeleteEdge3(zm_Edge* edge) {
  if (!isLiveWireEdge(*this, edge) || edge->getLH()->getNH() == edge->getRH() ||
      edge->getRH()->getNH() == edge->getLH() || edge->getLH()->getNH() == edge->getLH() ||
      edge->getRH()->getNH() == edge->getRH() || !keepsFansJoined(edge, false)) {
    return refuse<bool>("DeleteEdge3", 2, "Edge Topology Error.");
  }
  zm_Half* left = edge->getLH();
  zm_Half* right = edge->getRH();
  zm_Half* pl = left->getPH();
  zm_Half* nl = left->getNH();
  zm_Half* pr = right->getPH();
  zm_Half* nr = right->getNH();
  zm_HistoryRecord<ZM_HISTORY_DELETE_EDGE3> deleted;
  deleted.precedingHalfA = pl->getID();
  deleted.precedingHalfB = pr->getID();
  deleted.edge = edge->getID();
  deleted.halfA = left->getID();
  deleted.halfB = right->getID();
  link(pl, nr);
  deleted.oneHFlagA = left->getV()->getOneH() == left;
  if (deleted.oneHFlagA) {
    left->getV()->setOneH(nr);
  }
  link(pr, nl);
  deleted.oneHFlagB = right->getV()->getOneH() == right;
  if (deleted.oneHFlagB) {
    right->getV()->setOneH(nl);
  }
  eraseWire(edge, left, right);
  record(deleted);
  return true;
}

bool zm_Operation::deleteEdge(zm_Edge* edge) {
  if (!hasDataBase()) {
    return false;
  }
  if (getEdgeStatus(edge) != 1) {
    return refuse<bool>("deleteEdge", 1, "No UndefEdge Error.");
  }
  if (!isLiveWireEdge(*this, edge)) {
    return refuse<bool>("deleteEdge", 2, "Edge Topology Error.");
  }
  zm_Half* left = edge->getLH();
  zm_Half* right = edge->getRH();
  if (right->getNH() == left && right->getPH() == left) {
    return DeleteEdge1(edge);
  }
  if (left->getNH() == right) {
    return DeleteEdge2(left);
  }
  if (right->getNH() == left) {
    return DeleteEdge2(right);
  }
  return DeleteEdge3(edge);
}

zm_Edge* zm_Operation::newEdgeBetween(zm_Vertex* from, zm_Vertex* to, int32_t edgeId,
                                      int32_t leftId, int32_t rightId) {
  zm_Edge* edge = edgeId == -1 ? newEdge() : newEdgeWithId(edgeId);
  if (edgeId != -1) {
    restoreValues(edge);
  }
  // A half under a given id first: a half under the next id could otherwise
  // take the id the other was given.
  zm_Half* left = leftId == -1 ? nullptr : newHalfWithId(leftId);
  zm_Half* right = rightId == -1 ? nullptr : newHalfWithId(rightId);
  if (leftId == -1) {
    left = newHalf();
  }
  if (rightId == -1) {
    right = newHalf();
  }
  edge->setLH(left);
  edge->setRH(right);
  left->setPE(edge);
  right->setPE(edge);
  left->setV(from);
  right->setV(to);
  return edge;
}
