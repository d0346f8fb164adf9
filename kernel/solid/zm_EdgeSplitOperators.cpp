// Splitting an edge at a new vertex, joining the two edges at a vertex
// between exactly two, and turning every face of the solid over. The first
// two are each other's exact inverse, also where an edge has a free end (a
// wire's last segment) or a side without a face (a border or a wire).
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_OperationSupport.h"

namespace {

using zm_operation_support::idOrNone;
using zm_operation_support::link;
using zm_operation_support::midpoint;
using zm_operation_support::refuse;

}  // namespace

// Pre: a live edge whose halves and their neighbours are live, and, for a
// closed edge, whose vertex keeps its fans joined without it (code 1); ids
// -1 or free (code 2). Post: a new vertex V (at the position, else the
// midpoint) splits the edge: with A its left half when sideFlag, else its
// right, and B the other, the edge keeps A (now from V) and B (now to V),
// and the new edge F (left half h1 when leftFlag, else h2) runs h1 from A's
// old start to V and h2 back, on A's and B's loops; A's old start takes h1
// as its one half when it had A; with the loop flags h1 and h2 become their
// loops' one halves; both loops are invalidated; command 14 recorded, with
// the loops' former one halves.
zm_Vertex* zm_Operation::separateEdge(zm_Edge* edge, bool sideFlag, bool leftFlag, bool loopFlagA,
                                      bool loopFlagB, const zm_Vector* position, int32_t vertexId,
                                      int32_t edgeId, int32_t h1Id, int32_t h2Id) {
  const char* method = "separateEdge";
  if (!hasDataBase()) {
    return nullptr;
  }
  if (!hasEdge(edge) || !hasHalf(edge->getLH()) || !hasHalf(edge->getRH()) ||
      !hasHalf(edge->getLH()->getPH()) || !hasHalf(edge->getRH()->getPH()) ||
      !hasHalf(edge->getLH()->getNH()) || !hasHalf(edge->getRH()->getNH()) ||
      !keepsFansJoined(edge, true)) {
    return refuse<zm_Vertex*>(method, 1, "Edge Topology Error.");
  }
  if (!isFreeId<zm_Vertex>(vertexId) || !isFreeId<zm_Edge>(edgeId) || !areFreeHalfIds(h1Id, h2Id)) {
    return refuse<zm_Vertex*>(method, 2, "Id Error.");
  }
  zm_Half* a = sideFlag ? edge->getLH() : edge->getRH();
  zm_Half* b = a->getMate();
  zm_Vertex* vA = a->getV();
  zm_Vertex* vB = b->getV();
  zm_Loop* loopA = a->getPL();
  zm_Loop* loopB = b->getPL();
  zm_Half* pA = a->getPH();
  zm_Half* nB = b->getNH();

  zm_Vertex* v = vertexId == -1 ? newVertex() : newVertexWithId(vertexId);
  if (vertexId != -1) {
    restoreValues(v);
  }
  zm_Edge* f = newEdgeBetween(vA, v, edgeId, h1Id, h2Id);
  zm_Half* h1 = f->getLH();
  zm_Half* h2 = f->getRH();
  if (!leftFlag) {
    f->swapHalves();
  }
  h1->setPL(loopA);
  h2->setPL(loopB);
  if (pA == b) {
    // vA is a free end: the ring turns there, so the new edge turns with it.
    link(b, h2);
    link(h2, h1);
    link(h1, a);
  } else {
    link(pA, h1);
    link(h1, a);
    link(b, h2);
    link(h2, nB);
  }
  a->setV(v);
  v->setPos(position != nullptr ? *position : midpoint(vA->getPos(), vB->getPos()));
  v->setOneH(a);
  if (vA->getOneH() == a) {
    vA->setOneH(h1);
  }
  vA->resetNorm();
  vB->resetNorm();
  zm_HistoryRecord<ZM_HISTORY_SEPARATE_EDGE> split;
  if (loopFlagA && loopA != nullptr) {
    split.formerLoopOneHalfA = idOrNone(loopA->setOneH(h1));
  }
  if (loopFlagB && loopB != nullptr) {
    split.formerLoopOneHalfB = idOrNone(loopB->setOneH(h2));
  }
  for (zm_Loop* loop : {loopA, loopB}) {
    if (loop != nullptr) {
      loop->invalidate();
    }
  }
  split.edge = edge->getID();
  split.vertex = v->getID();
  split.newEdge = f->getID();
  split.enteringHalf = h1->getID();
  split.leavingHalf = h2->getID();
  split.sideFlag = sideFlag;
  split.leftFlag = leftFlag;
  split.loopFlagA = loopFlagA;
  split.loopFlagB = loopFlagB;
  split.position = v->getPos();
  record(split);
  return v;
}

// Pre: a live vertex (code 4) with exactly two half-edges leaving it, of two
// different edges whose far ends differ from it (code 1); each side that has
// a loop keeps three corners or more (code 2). Post: with h the vertex's one
// half, its edge e1 now starts at the far end u of the other edge e2; e2, its
// halves and the vertex are erased; u takes h as its one half when it had
// e2's half; the loops are invalidated and the normals around refreshed;
// command 15 recorded.
bool zm_Operation::uniteEdge(zm_Vertex* vertex) { return joinAtVertex(vertex, true); }

// As uniteEdge; without keepFaces a face may shrink below three corners, as
// undoing the split of a smaller face needs.
bool zm_Operation::joinAtVertex(zm_Vertex* vertex, bool keepFaces) {
  const char* method = "uniteEdge";
  if (!hasDataBase()) {
    return false;
  }
  if (!hasVertex(vertex)) {
    return refuse<bool>(method, 4, "Element Not In DataBase Error.");
  }
  if (getEdgeCountOnV(vertex) != 2) {
    return refuse<bool>(method, 1, "Connect Edge Number Error.");
  }
  zm_Half* h = vertex->getOneH();
  zm_Half* m = h->getMate();
  zm_Half* p = h->getPH();
  zm_Half* n = m->getNH();
  zm_Edge* e1 = h->getPE();
  zm_Edge* e2 = p->getPE();
  if (e1 == e2 || p->getMate() != n || p->getV() == vertex || !hasHalf(p->getPH()) ||
      !hasHalf(n->getNH())) {
    return refuse<bool>(method, 1, "Connect Edge Number Error.");
  }
  zm_Loop* loop1 = h->getPL();
  zm_Loop* loop2 = m->getPL();
  if (keepFaces && ((loop1 != nullptr && getVertexCountOnL(loop1) <= 3) ||
                    (loop2 != nullptr && getVertexCountOnL(loop2) <= 3))) {
    return refuse<bool>(method, 2, "Polygon Size Error.");
  }
  zm_Half* pp = p->getPH();
  zm_Half* nn = n->getNH();
  zm_Vertex* u = p->getV();
  zm_HistoryRecord<ZM_HISTORY_UNITE_EDGE> joined;
  joined.edge = e1->getID();
  joined.vertex = vertex->getID();
  joined.newEdge = e2->getID();
  joined.enteringHalf = p->getID();
  joined.leavingHalf = n->getID();
  joined.position = vertex->getPos();
  joined.sideFlag = e1->getLH() == h;
  joined.leftFlag = e2->getLH() == p;
  joined.loopFlagA = loop1 != nullptr && loop1->getOneH() == p;
  if (joined.loopFlagA) {
    loop1->setOneH(h);
  }
  joined.loopFlagB = loop2 != nullptr && loop2->getOneH() == n;
  if (joined.loopFlagB) {
    loop2->setOneH(m);
  }
  if (pp == n) {
    link(m, h);  // u is a free end
  } else {
    link(pp, h);
    link(m, nn);
  }
  h->setV(u);
  if (u->getOneH() == p) {
    u->setOneH(h);
  }
  // The reverse of separateEdge's making, so that ids come back in order.
  eraseHalf(n);
  eraseHalf(p);
  keepValues(e2);
  eraseEdge(e2);
  keepValues(vertex);
  eraseVertex(vertex);
  for (zm_Loop* loop : {loop1, loop2}) {
    if (loop != nullptr) {
      loop->invalidate();
    }
  }
  resetNormsAround(u);
  resetNormsAround(m->getV());
  u->resetNorm();
  m->getV()->resetNorm();
  record(joined);
  return true;
}

// Pre: every live half has live next and previous halves and an edge, every
// live loop a live one half (else nothing happens). Post: every ring runs the other way over the
// mates of its halves and keeps its loop; half-edges keep their start vertices and vertices their
// one halves; loop and vertex normals and tessellations are dropped; command 16 recorded.
void zm_Operation::ReverseOrientation() {
  if (!hasDataBase()) {
    return;
  }
  for (zm_Half* h = nextHalf(nullptr); h != nullptr; h = nextHalf(h)) {
    if (!hasHalf(h->getNH()) || !hasHalf(h->getPH()) || h->getMate() == nullptr) {
      return;
    }
  }
  for (zm_Loop* loop = nextLoop(nullptr); loop != nullptr; loop = nextLoop(loop)) {
    if (!hasHalf(loop->getOneH())) {
      return;
    }
  }
  struct Former {
    zm_Half* leftPrev;
    zm_Half* leftNext;
    zm_Half* rightPrev;
    zm_Half* rightNext;
  };
  std::vector<Former> formers;
  for (zm_Edge* e = nextEdge(nullptr); e != nullptr; e = nextEdge(e)) {
    formers.push_back({e->getLH()->getPH()->getMate(), e->getLH()->getNH()->getMate(),
                       e->getRH()->getPH()->getMate(), e->getRH()->getNH()->getMate()});
  }
  std::size_t k = 0;
  for (zm_Edge* e = nextEdge(nullptr); e != nullptr; e = nextEdge(e), ++k) {
    e->getRH()->setNH(formers[k].leftPrev);
    e->getRH()->setPH(formers[k].leftNext);
    e->getLH()->setNH(formers[k].rightPrev);
    e->getLH()->setPH(formers[k].rightNext);
  }
  for (zm_Loop* loop = nextLoop(nullptr); loop != nullptr; loop = nextLoop(loop)) {
    loop->setOneH(loop->getOneH()->getMate());
    loop->invalidate();
  }
  for (zm_Edge* e = nextEdge(nullptr); e != nullptr; e = nextEdge(e)) {
    e->getLH()->setPL(e->getRH()->setPL(e->getLH()->getPL()));
  }
  for (zm_Vertex* v = nextVertex(nullptr); v != nullptr; v = nextVertex(v)) {
    v->resetNorm();
  }
  record(zm_HistoryRecord<ZM_HISTORY_REVERSE_ORIENTATION>());
}
