// The read-only topology queries of the operator layer.
#include <algorithm>
#include <limits>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_WalkGuard.h"

namespace {

// At most as many steps as there are halves; without a store, as many as it
// takes the guard to see the walk circling.
int32_t stepLimit(const zm_Operation& solid) {
  return solid.hasDataBase() ? std::max(solid.halfCount(), 1)
                             : std::numeric_limits<int32_t>::max();
}

}  // namespace

// Gives the halves of all the fans of v, not just the first one, in the order fansOf walks them.
// The method name is passed on only to be named in an error report.
std::vector<zm_Half*> zm_Operation::fanOf(const zm_Vertex* v, const char* method) const {
  return fansOf(v, method, nullptr);
}

// The turn from a half to the next of its mate goes round one fan. A closed
// edge (from the vertex to itself) has both halves leaving the vertex, and
// they may lie in two fans (an edge made between two isolated ends, as
// MakeEdge1 (a, a) does, always does): the fans reached through closed edges
// are all the vertex's, as the operators keep them.
std::vector<zm_Half*> zm_Operation::fansOf(const zm_Vertex* v, const char* method,
                                           std::vector<int32_t>* fanIndex) const {
  std::vector<zm_Half*> halves;
  if (v == nullptr || v->getOneH() == nullptr) {
    return halves;
  }
  const int32_t limit = stepLimit(*this);
  // The list grows while it is walked, so it is read by index: push_back may move its elements and
  // would invalidate an iterator.
  std::vector<zm_Half*> starts{v->getOneH()};
  int32_t fan = 0;
  for (std::size_t s = 0; s < starts.size(); ++s) {
    zm_Half* first = starts[s];
    // A closed edge with both halves in one fan puts both of them in starts, though the walk has
    // already listed them. Skipping them here keeps a fan from being listed twice and leaves the
    // fan number unchanged.
    if (s > 0 && std::find(halves.begin(), halves.end(), first) != halves.end()) {
      continue;
    }
    zm_WalkGuard<zm_Half> guard(first);
    for (zm_Half* h = first;;) {
      halves.push_back(h);
      if (fanIndex != nullptr) {
        // Pushed together with the half, so fanIndex[i] is the fan of halves[i], also when the
        // walk ends early. Entries are appended, not reset, so the caller hands in an empty list.
        fanIndex->push_back(fan);
      }
      zm_Half* mate = h->getMate();
      // The mate leaves from the edge's other end. When that is v again the edge is closed, and
      // the mate may lie in a fan that turning from h does not reach.
      if (mate != nullptr && mate != h && mate->getV() == v) {
        starts.push_back(mate);
      }
      h = mate != nullptr ? mate->getNH() : nullptr;
      if (h == first) {
        break;
      }
      // Tested after the return to first, so a fan that uses every half still passes: with 6
      // halves in the store, the sixth step closes the fan before 6 >= 6 is looked at. On a broken
      // link the halves found so far are returned, so a caller can get a partial list.
      if (h == nullptr || static_cast<int32_t>(halves.size()) >= limit || guard.isLost(h)) {
        zm_ReportError("zm_Operation", method, 1,
                       zm_FormatString("Vertex[%d] Fan Link Error.", v->getID()));
        return halves;
      }
    }
    ++fan;
  }
  return halves;
}

// Tells whether the fans of a closed edge's vertex still hang together through its other closed
// edges once this one no longer counts as a link. With halvesStay false, a fan made up only of the
// edge's own halves drops out too. The edge and both its halves must not be null. Example: the
// edge links fans 0 and 1, and fan 1 holds nothing but its half; the answer is true with
// halvesStay false, and false with it true.
bool zm_Operation::keepsFansJoined(const zm_Edge* edge, bool halvesStay) const {
  const zm_Half* left = edge->getLH();
  const zm_Half* right = edge->getRH();
  const zm_Vertex* v = left->getV();
  // An edge between two different vertices links no fans of either, so nothing can come apart.
  if (right->getV() != v) {
    return true;
  }
  std::vector<int32_t> fanIndex;
  const std::vector<zm_Half*> halves = fansOf(v, "keepsFansJoined", &fanIndex);
  // Fans are numbered upward from 0 in walking order, so the last entry holds the highest number.
  const std::size_t fans = fanIndex.empty() ? 0 : static_cast<std::size_t>(fanIndex.back()) + 1;
  std::vector<std::size_t> root(fans);
  for (std::size_t f = 0; f < fans; ++f) {
    root[f] = f;
  }
  // Follows the parents to the fan that stands for the whole group, shortening the path on the
  // way. Groups start out as single fans.
  const auto find = [&root](std::size_t f) {
    while (root[f] != f) {
      f = root[f] = root[root[f]];
    }
    return f;
  };
  std::vector<unsigned char> kept(fans, 0);
  for (std::size_t i = 0; i < halves.size(); ++i) {
    const auto fan = static_cast<std::size_t>(fanIndex[i]);
    const zm_Half* h = halves[i];
    if (halvesStay || h->getPE() != edge) {
      kept[fan] = 1;
    }
    const zm_Half* mate = h->getMate();
    // The edge in question must not join anything here, since the test is whether the others
    // suffice. Open edges lead to another vertex and join no fans.
    if (h->getPE() == edge || mate->getV() != v) {
      continue;
    }
    const auto at = std::find(halves.begin(), halves.end(), mate);
    if (at != halves.end()) {
      // A closed edge merges the groups of its two halves' fans. When both are in one group
      // already, the root is set to itself and nothing changes.
      root[find(fan)] = find(static_cast<std::size_t>(fanIndex[at - halves.begin()]));
    }
  }
  // The value fans is no valid index, so it stands for no group seen yet; the first kept fan sets
  // the group that the other kept ones must share.
  std::size_t joined = fans;
  for (std::size_t f = 0; f < fans; ++f) {
    if (kept[f] != 0) {
      if (joined == fans) {
        joined = find(f);
      } else if (find(f) != joined) {
        return false;
      }
    }
  }
  return true;
}

// Follows the next links from the loop's one half until they return to it. A null loop, or one
// without a half, gives an empty list and no report.
std::vector<zm_Half*> zm_Operation::ringOf(const zm_Loop* l, const char* method) const {
  std::vector<zm_Half*> halves;
  if (l == nullptr || l->getOneH() == nullptr) {
    return halves;
  }
  const int32_t limit = stepLimit(*this);
  zm_Half* first = l->getOneH();
  zm_WalkGuard<zm_Half> guard(first);
  for (zm_Half* h = first;;) {
    halves.push_back(h);
    h = h->getNH();
    if (h == first) {
      return halves;
    }
    // As in fansOf, closing the ring is tested first, and a broken ring is reported and returned
    // as far as it was walked.
    if (h == nullptr || static_cast<int32_t>(halves.size()) >= limit || guard.isLost(h)) {
      zm_ReportError("zm_Operation", method, 1,
                     zm_FormatString("Loop[%d] Ring Link Error.", l->getID()));
      return halves;
    }
  }
}

// These short getters answer null for null, so they can be chained without checks between:
// getLeftVOnE of an edge without a left half passes null through getVOnH.
zm_Half* zm_Operation::getOneHOnV(const zm_Vertex* v) const { return v ? v->getOneH() : nullptr; }
zm_Edge* zm_Operation::getOneEOnV(const zm_Vertex* v) const { return getEOnH(getOneHOnV(v)); }
zm_Vertex* zm_Operation::getVOnH(const zm_Half* h) const { return h ? h->getV() : nullptr; }
zm_Half* zm_Operation::getMateHalf(const zm_Half* h) const { return h ? h->getMate() : nullptr; }
zm_Edge* zm_Operation::getEOnH(const zm_Half* h) const { return h ? h->getPE() : nullptr; }
zm_Loop* zm_Operation::getLOnH(const zm_Half* h) const { return h ? h->getPL() : nullptr; }
zm_Vertex* zm_Operation::getRightVOnE(const zm_Edge* e) const { return getVOnH(getRightHOnE(e)); }
zm_Vertex* zm_Operation::getLeftVOnE(const zm_Edge* e) const { return getVOnH(getLeftHOnE(e)); }
zm_Half* zm_Operation::getRightHOnE(const zm_Edge* e) const { return e ? e->getRH() : nullptr; }
zm_Half* zm_Operation::getLeftHOnE(const zm_Edge* e) const { return e ? e->getLH() : nullptr; }
zm_Loop* zm_Operation::getRightLOnE(const zm_Edge* e) const { return getLOnH(getRightHOnE(e)); }
zm_Loop* zm_Operation::getLeftLOnE(const zm_Edge* e) const { return getLOnH(getLeftHOnE(e)); }
zm_Vertex* zm_Operation::getOneVOnL(const zm_Loop* l) const { return getVOnH(getOneHOnL(l)); }
zm_Half* zm_Operation::getOneHOnL(const zm_Loop* l) const { return l ? l->getOneH() : nullptr; }
zm_Edge* zm_Operation::getOneEOnL(const zm_Loop* l) const { return getEOnH(getOneHOnL(l)); }
// The mate of a half leaving v starts at the edge's other end. For a closed edge that is v itself.
zm_Vertex* zm_Operation::getOneNeighborVOnV(const zm_Vertex* v) const {
  return getVOnH(getMateHalf(getOneHOnV(v)));
}

// 0 for no edge, otherwise 1 plus the number of sides that have a loop: 1 for none, 2 for one, 3
// for both, also when both sides belong to the same loop.
int zm_Operation::getEdgeStatus(const zm_Edge* e) const {
  if (e == nullptr) {
    return 0;
  }
  return 1 + (getLeftLOnE(e) != nullptr ? 1 : 0) + (getRightLOnE(e) != nullptr ? 1 : 0);
}

// Counts halves leaving v, so a closed edge counts twice: one closed and one open edge give 3.
int zm_Operation::getEdgeCountOnV(const zm_Vertex* v) const {
  return static_cast<int>(fanOf(v, "getEdgeCountOnV").size());
}

// Counts the steps of the ring, so a vertex the ring passes twice counts twice.
int zm_Operation::getVertexCountOnL(const zm_Loop* l) const {
  return static_cast<int>(ringOf(l, "getVertexCountOnL").size());
}

std::vector<zm_Half*> zm_Operation::getAllHOnV(const zm_Vertex* v) const {
  return fanOf(v, "getAllHOnV");
}

// Entries line up with those of getAllHOnV, and a closed edge appears once for each of its halves.
std::vector<zm_Edge*> zm_Operation::getAllEOnV(const zm_Vertex* v) const {
  std::vector<zm_Edge*> edges;
  for (const zm_Half* h : fanOf(v, "getAllEOnV")) {
    edges.push_back(h->getPE());
  }
  return edges;
}

// Halves without a loop are left out, so positions need not match getAllHOnV. A loop that passes v
// more than once is repeated.
std::vector<zm_Loop*> zm_Operation::getAllLOnV(const zm_Vertex* v) const {
  std::vector<zm_Loop*> loops;
  for (const zm_Half* h : fanOf(v, "getAllLOnV")) {
    if (h->getPL() != nullptr) {
      loops.push_back(h->getPL());
    }
  }
  return loops;
}

std::vector<zm_Vertex*> zm_Operation::getLoopVertices(const zm_Loop* l) const {
  std::vector<zm_Vertex*> vertices;
  for (const zm_Half* h : ringOf(l, "getLoopVertices")) {
    vertices.push_back(h->getV());
  }
  return vertices;
}

std::vector<zm_Half*> zm_Operation::getAllHOnL(const zm_Loop* l) const {
  return ringOf(l, "getAllHOnL");
}

std::vector<zm_Edge*> zm_Operation::getAllEOnL(const zm_Loop* l) const {
  std::vector<zm_Edge*> edges;
  for (const zm_Half* h : ringOf(l, "getAllEOnL")) {
    edges.push_back(h->getPE());
  }
  return edges;
}

// One entry per half, without removing repeats: two edges to the same vertex list it twice, and a
// closed edge lists v itself.
std::vector<zm_Vertex*> zm_Operation::getAllNeighborVOnV(const zm_Vertex* v) const {
  std::vector<zm_Vertex*> neighbours;
  for (const zm_Half* h : fanOf(v, "getAllNeighborVOnV")) {
    neighbours.push_back(getVOnH(h->getMate()));
  }
  return neighbours;
}

// With a equal to b this finds the closed edges at a, each listed twice because both of its halves
// are in the fans.
std::vector<zm_Edge*> zm_Operation::getEdgesBetween(const zm_Vertex* a, const zm_Vertex* b) const {
  std::vector<zm_Edge*> edges;
  if (a == nullptr || b == nullptr) {
    return edges;
  }
  for (const zm_Half* h : fanOf(a, "getEdgesBetween")) {
    zm_Edge* e = h->getPE();
    const zm_Vertex* right = getRightVOnE(e);
    const zm_Vertex* left = getLeftVOnE(e);
    if ((right == a && left == b) || (right == b && left == a)) {
      edges.push_back(e);
    }
  }
  return edges;
}

std::vector<zm_Loop*> zm_Operation::getAllNeighborLOnL(const zm_Loop* l) const {
  std::vector<zm_Loop*> neighbours;
  for (const zm_Half* h : ringOf(l, "getAllNeighborLOnL")) {
    // Null here covers both an open side and a side where l borders itself; neither counts as a
    // neighbour.
    zm_Loop* across = getNeighborLOnH(l, h);
    if (across != nullptr &&
        std::find(neighbours.begin(), neighbours.end(), across) == neighbours.end()) {
      neighbours.push_back(across);
    }
  }
  return neighbours;
}

zm_Loop* zm_Operation::getNeighborLOnH(const zm_Loop* l, const zm_Half* h) const {
  // The half must lie on l, otherwise what is across from it says nothing about l.
  if (l == nullptr || h == nullptr || h->getPL() != l) {
    return nullptr;
  }
  zm_Loop* across = getLOnH(h->getMate());
  return across != l ? across : nullptr;
}

zm_Loop* zm_Operation::getNeighborLOnE(const zm_Loop* l, const zm_Edge* e) const {
  if (l == nullptr || e == nullptr) {
    return nullptr;
  }
  // When l is on both sides, the right side is taken and getNeighborLOnH answers null, just as the
  // left would.
  if (getRightLOnE(e) == l) {
    return getNeighborLOnH(l, e->getRH());
  }
  if (getLeftLOnE(e) == l) {
    return getNeighborLOnH(l, e->getLH());
  }
  return nullptr;
}

// Gives the first neighbour met from the loop's one half onward, so the answer depends on which
// half that is.
zm_Loop* zm_Operation::getNeighborLOnL(const zm_Loop* l) const {
  for (const zm_Half* h : ringOf(l, "getNeighborLOnL")) {
    zm_Loop* across = getLOnH(h->getMate());
    if (across != nullptr && across != l) {
      return across;
    }
  }
  return nullptr;
}

// Takes the first loop in fan order, passing over halves that have none; null only when no half
// found at v has a loop.
zm_Loop* zm_Operation::getOneLOnV(const zm_Vertex* v) const {
  const std::vector<zm_Loop*> loops = getAllLOnV(v);
  return loops.empty() ? nullptr : loops.front();
}
