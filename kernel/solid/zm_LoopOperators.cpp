// Giving a ring of half-edges a face (a loop), taking it away, cutting a face
// in two along a new edge and merging the faces on both sides of an edge.
// Every operator checks all it needs before it changes anything, so that a
// refusal leaves the solid as it was; no loop ever lies on both sides of one
// edge.
#include <algorithm>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_OperationSupport.h"

namespace {

using zm_operation_support::idOrNone;
using zm_operation_support::link;
using zm_operation_support::refuse;

bool contains(const std::vector<zm_Half*>& halves, const zm_Half* half) {
  return std::find(halves.begin(), halves.end(), half) != halves.end();
}

}  // namespace

std::vector<zm_Half*> zm_Operation::closedRingFrom(zm_Half* half) const {
  std::vector<zm_Half*> ring;
  if (!hasHalf(half)) {
    return ring;
  }
  const int32_t limit = halfCount();
  for (zm_Half* g = half;;) {
    zm_Half* next = g->getNH();
    if (!hasHalf(next) || next->getPH() != g || static_cast<int32_t>(ring.size()) >= limit) {
      return {};
    }
    ring.push_back(g);
    g = next;
    if (g == half) {
      return ring;
    }
  }
}

bool zm_Operation::wouldFaceItself(const std::vector<zm_Half*>& ring, const zm_Loop* loop) const {
  std::vector<const zm_Half*> sorted(ring.begin(), ring.end());
  std::sort(sorted.begin(), sorted.end());
  for (const zm_Half* g : ring) {
    const zm_Half* mate = g->getMate();
    if (mate == nullptr || std::binary_search(sorted.begin(), sorted.end(), mate) ||
        (loop != nullptr && mate->getPL() == loop)) {
      return true;
    }
  }
  return false;
}

// Pre: a live half whose ring is closed and well linked (code 3); with
// strict, no half of the ring has a loop (codes 1, 2); a given loop is live
// (code 4); a new loop's id -1 or free (code 5); the loop would not lie on
// both sides of an edge (silent). Post: every half of the ring names the
// loop, a new one when strict or none is given; its one half is h and its
// caches invalid. Records nothing.
zm_Loop* zm_Operation::SetLoop(zm_Half* h, bool strict, zm_Loop* loop, int32_t id) {
  const char* method = "SetLoop";
  if (!hasDataBase()) {
    return nullptr;
  }
  const bool makeNew = strict || loop == nullptr;
  if (!hasHalf(h) || (!makeNew && !hasLoop(loop))) {
    return refuse<zm_Loop*>(method, 4, "Element Not In DataBase Error.");
  }
  if (strict && h->getPL() != nullptr) {
    return refuse<zm_Loop*>(method, 1, "Loop Definition Error.");
  }
  const std::vector<zm_Half*> ring = closedRingFrom(h);
  if (ring.empty()) {
    return refuse<zm_Loop*>(method, 3, "Half Edge Connection Error.");
  }
  if (strict && std::any_of(ring.begin(), ring.end(), [](zm_Half* g) { return g->getPL(); })) {
    return refuse<zm_Loop*>(method, 2, "Loop Definition Error.");
  }
  if (makeNew && !isFreeId<zm_Loop>(id)) {
    return refuse<zm_Loop*>(method, 5, "Id Error.");
  }
  if (wouldFaceItself(ring, makeNew ? nullptr : loop)) {
    return nullptr;
  }
  if (makeNew) {
    loop = id == -1 ? newLoop() : newLoopWithId(id);
    if (id != -1) {
      restoreValues(loop);
    }
  }
  for (zm_Half* g : ring) {
    g->setPL(loop);
  }
  loop->setOneH(h);
  loop->invalidate();
  return loop;
}

// Pre: as the strict core form. Post: a new loop on the ring of h, the
// normals of the ring's vertices reset; command 10 recorded.
zm_Loop* zm_Operation::SetLoop(zm_Half* h, int32_t id) {
  zm_Loop* loop = SetLoop(h, true, nullptr, id);
  if (loop == nullptr) {
    return nullptr;
  }
  for (zm_Half* g : closedRingFrom(h)) {
    g->getV()->resetNorm();
  }
  zm_HistoryRecord<ZM_HISTORY_SET_LOOP> set;
  set.loop = loop->getID();
  set.oneHalf = h->getID();
  record(set);
  return loop;
}

// Pre: a live loop (code 4) whose ring is closed and names it throughout
// (codes 1, 2). Post: the ring's halves have no loop, their vertices' normals
// are reset, the loop is erased and unlisted; a shell that named it first
// names a loop of its own across the ring, or none; command 11 recorded.
bool zm_Operation::deleteLoop(zm_Loop* loop) {
  const char* method = "deleteLoop";
  if (!hasDataBase()) {
    return false;
  }
  if (!hasLoop(loop)) {
    return refuse<bool>(method, 4, "Element Not In DataBase Error.");
  }
  zm_Half* h0 = loop->getOneH();
  const std::vector<zm_Half*> ring = closedRingFrom(h0);
  if (ring.empty() || std::any_of(ring.begin() + 1, ring.end(),
                                  [loop](zm_Half* g) { return g->getPL() != loop; })) {
    return refuse<bool>(method, 1, "Parent Loop Error.");
  }
  if (h0->getPL() != loop) {
    return refuse<bool>(method, 2, "Parent Loop Error.");
  }
  for (zm_Half* g : ring) {
    g->setPL(nullptr);
    g->getV()->resetNorm();
  }
  zm_HistoryRecord<ZM_HISTORY_DELETE_LOOP> deleted;
  deleted.loop = loop->getID();
  deleted.oneHalf = h0->getID();
  eraseLoopOfRing(loop, ring);
  record(deleted);
  return true;
}

// Pre: a and b live (code 4), halves of one loop L in its closed ring (code
// 1), b not right after a (code 2); h3 given only from the part b .. a and
// h4 only from the part after a .. before b (code 5); ids -1 or free (code
// 6); the part b .. a holds no two halves of one edge (code 3). Post: a new
// edge E from the end of a to the start of b; its left half h closes the
// part b .. a, which gets a new loop L2 (one half h3 or h); its right half l
// closes the rest, which stays L (one half h4 or l); with flagA the end of a
// takes h as its one half, with flagB the start of b takes l; command 12
// recorded, with both vertices' former one halves.
zm_Edge* zm_Operation::separateLoop(zm_Half* a, zm_Half* b, zm_Half* h3, zm_Half* h4, bool flagA,
                                    bool flagB, int32_t edgeId, int32_t hId, int32_t lId,
                                    int32_t loopId) {
  const char* method = "separateLoop";
  if (!hasDataBase()) {
    return nullptr;
  }
  if (!hasHalf(a) || !hasHalf(b)) {
    return refuse<zm_Edge*>(method, 4, "Element Not In DataBase Error.");
  }
  zm_Loop* loop = a->getPL();
  const std::vector<zm_Half*> ring = closedRingFrom(b);
  const auto aAt = std::find(ring.begin(), ring.end(), a);
  if (loop == nullptr || b->getPL() != loop || aAt == ring.end() ||
      std::any_of(ring.begin(), ring.end(), [loop](zm_Half* g) { return g->getPL() != loop; })) {
    return refuse<zm_Edge*>(method, 1, "Illegal Loop Error.");
  }
  if (b == a->getNH()) {
    return refuse<zm_Edge*>(method, 2, "Illegal Connection Error.");
  }
  const std::vector<zm_Half*> newPart(ring.begin(), aAt + 1);
  const std::vector<zm_Half*> oldPart(aAt + 1, ring.end());
  if ((h3 != nullptr && !contains(newPart, h3)) || (h4 != nullptr && !contains(oldPart, h4))) {
    return refuse<zm_Edge*>(method, 5, "One Half Error.");
  }
  if (!isFreeId<zm_Edge>(edgeId) || !areFreeHalfIds(hId, lId) || !isFreeId<zm_Loop>(loopId)) {
    return refuse<zm_Edge*>(method, 6, "Id Error.");
  }
  if (wouldFaceItself(newPart, nullptr)) {
    return refuse<zm_Edge*>(method, 3, "Set Loop Error.");
  }
  zm_Half* an = a->getNH();
  zm_Half* bp = b->getPH();
  zm_Vertex* p = an->getV();
  zm_Vertex* q = b->getV();
  zm_Edge* edge = newEdgeBetween(p, q, edgeId, hId, lId);
  zm_Half* h = edge->getLH();
  zm_Half* l = edge->getRH();
  h->setPL(nullptr);
  l->setPL(loop);
  link(a, h);
  link(h, b);
  link(bp, l);
  link(l, an);
  zm_HistoryRecord<ZM_HISTORY_SEPARATE_LOOP> cut;
  cut.formerOneHalfA = idOrNone(p->getOneH());
  cut.formerOneHalfB = idOrNone(q->getOneH());
  if (flagA) {
    p->setOneH(h);
  }
  if (flagB) {
    q->setOneH(l);
  }
  cut.unitedOneHalf = idOrNone(loop->getOneH());
  loop->setOneH(h4 != nullptr ? h4 : l);
  loop->invalidate();
  zm_Loop* part = SetLoop(h, false, nullptr, loopId);
  if (h3 != nullptr) {
    part->setOneH(h3);
  }
  resetNormsAround(p);
  resetNormsAround(q);
  cut.halfBefore = a->getID();
  cut.halfAfter = b->getID();
  cut.edge = edge->getID();
  cut.newSideHalf = h->getID();
  cut.oldSideHalf = l->getID();
  cut.newLoop = part->getID();
  cut.newLoopOneHalf = idOrNone(h3);
  cut.oldLoopOneHalf = idOrNone(h4);
  cut.oneHFlagA = flagA;
  cut.oneHFlagB = flagB;
  record(cut);
  return edge;
}

// Pre: a live edge (code 4) with a loop on each side (code 1), two different
// loops with closed rings of two halves or more, and, for a closed edge, a
// vertex whose fans stay joined without it (code 2), that share no other
// edge (code 6); h given only from either ring, not of the edge (code 5).
// Post: the edge, its halves and its left loop are erased; the left ring
// joins the right loop (one half h, else as before, else the half after the
// right half); a vertex whose one half was erased takes the next half around
// it; a shell that named the left loop first names the right loop when that
// is its own, else another of its loops across the left ring, or none;
// command 13 recorded.
bool zm_Operation::uniteLoop(zm_Edge* edge, zm_Half* h) {
  const char* method = "uniteLoop";
  if (!hasDataBase()) {
    return false;
  }
  if (!hasEdge(edge) || !hasHalf(edge->getLH()) || !hasHalf(edge->getRH()) ||
      (h != nullptr && !hasHalf(h))) {
    return refuse<bool>(method, 4, "Element Not In DataBase Error.");
  }
  zm_Half* left = edge->getLH();
  zm_Half* right = edge->getRH();
  zm_Loop* lLoop = left->getPL();
  zm_Loop* rLoop = right->getPL();
  if (lLoop == nullptr || rLoop == nullptr) {
    return refuse<bool>(method, 1, "No BothDefEdge Error.");
  }
  const std::vector<zm_Half*> lRing = closedRingFrom(left);
  const std::vector<zm_Half*> rRing = closedRingFrom(right);
  if (lLoop == rLoop || lRing.size() < 2 || rRing.size() < 2 || contains(lRing, right) ||
      !keepsFansJoined(edge, false)) {
    return refuse<bool>(method, 2, "Half Edge Connection Error.");
  }
  if (h != nullptr && (h == left || h == right || (!contains(lRing, h) && !contains(rRing, h)))) {
    return refuse<bool>(method, 5, "One Half Error.");
  }
  for (const zm_Half* g : lRing) {
    if (g != left && g->getMate() != nullptr && g->getMate()->getPL() == rLoop) {
      return refuse<bool>(method, 6, "Shared Edge Error.");
    }
  }
  zm_Vertex* vL = left->getV();
  zm_Vertex* vR = right->getV();
  zm_Half* lp = left->getPH();
  zm_Half* ln = left->getNH();
  zm_Half* rp = right->getPH();
  zm_Half* rn = right->getNH();
  zm_HistoryRecord<ZM_HISTORY_UNITE_LOOP> united;
  united.halfBefore = lp->getID();
  united.halfAfter = ln->getID();
  united.edge = edge->getID();
  united.newSideHalf = left->getID();
  united.oldSideHalf = right->getID();
  united.newLoop = lLoop->getID();
  link(lp, rn);
  link(rp, ln);
  united.oneHFlagA = vL->getOneH() == left;
  if (united.oneHFlagA) {
    vL->setOneH(rn);
  }
  united.oneHFlagB = vR->getOneH() == right;
  if (united.oneHFlagB) {
    vR->setOneH(ln);
  }
  united.newLoopOneHalf = lLoop->getOneH() == left ? -1 : idOrNone(lLoop->getOneH());
  united.oldLoopOneHalf = rLoop->getOneH() == right ? -1 : idOrNone(rLoop->getOneH());
  SetLoop(united.oldLoopOneHalf == -1 ? rn : rLoop->getOneH(), false, rLoop, -1);
  if (h != nullptr) {
    rLoop->setOneH(h);
  }
  united.unitedOneHalf = rLoop->getOneH()->getID();
  // The reverse of separateLoop's making, so that ids come back in order.
  eraseLoopOfRing(lLoop, lRing);  // the left half's mate carries rLoop
  eraseHalf(right);
  eraseHalf(left);
  keepValues(edge);
  eraseEdge(edge);
  resetNormsAround(vL);
  resetNormsAround(vR);
  record(united);
  return true;
}

void zm_Operation::eraseLoopOfRing(zm_Loop* loop, const std::vector<zm_Half*>& ring) {
  keepValues(loop);
  zm_Shell* shell = loop->getShell();
  if (hasShell(shell) && shell->getFirstLoop() == loop) {
    zm_Loop* heir = nullptr;
    for (const zm_Half* g : ring) {
      zm_Loop* across = g->getMate() != nullptr ? g->getMate()->getPL() : nullptr;
      if (across != loop && hasLoop(across) && across->getShell() == shell) {
        heir = across;
        break;
      }
    }
    shell->setFirstLoop(heir);
  }
  eraseLoop(loop);
}
