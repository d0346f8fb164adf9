/*
 * Reads a solid's element store from outside the operators and turns each mismatch into one line
 * of text. zm_CheckSolid goes from single links to whole rings, then to loops and draw lists, and
 * bounds its ring walks by the number of live halves, so a ring that never closes cannot hang it.
 * zm_CheckWalks compares a solid's own walk round a vertex with a plain count over the table.
 * zm_SolidGenus reads both halves of an edge without testing them, so it expects a solid whose
 * links already hold.
 */
#include "kernel/solid/zm_SolidChecker_support.h"

#include <map>
#include <numeric>
#include <set>


namespace {

template <class Element, class List>
bool listsExactly(const zm_DataBase& store, const List& list) {
  // Multisets leave the order of the list free but not repeats: a list of v1, v1, v2 differs from
  // the live v1, v2. Pointers are compared by address only, so a stale one shows as a difference
  // without being read.
  std::multiset<const Element*> listed(list.begin(), list.end());
  std::multiset<const Element*> live;
  const zm_ElementTable<Element>& table = store.tableOf<Element>();
  for (const Element* e = table.next(nullptr); e != nullptr; e = table.next(e)) {
    live.insert(e);
  }
  return listed == live;
}

// Every half with a loop lies in that loop's ring, and no loop lies on both
// sides of an edge.
std::string checkLoopSides(const zm_DataBase& store) {
  std::string findings;
  std::set<const zm_Half*> inRings;
  for (const zm_Loop* l = store.nextLoop(nullptr); l != nullptr; l = store.nextLoop(l)) {
    const zm_Half* walk = l->getOneH();
    // A chain that runs into a cycle without the loop's first half never meets that half again;
    // the bound on steps ends such a walk.
    for (int steps = 0; walk != nullptr && steps <= store.halfCount(); ++steps) {
      inRings.insert(walk);
      walk = walk->getNH();
      if (walk == l->getOneH()) {
        break;
      }
    }
  }
  for (const zm_Half* h = store.nextHalf(nullptr); h != nullptr; h = store.nextHalf(h)) {
    if (h->getPL() != nullptr && inRings.count(h) == 0) {
      findings += "half " + std::to_string(h->getID()) + ": not in its loop's ring\n";
    }
  }
  for (const zm_Edge* e = store.nextEdge(nullptr); e != nullptr; e = store.nextEdge(e)) {
    // A wire edge has a null loop on both sides, and two nulls compare equal, so without the null
    // test it would be reported.
    if (e->getLH() != nullptr && e->getRH() != nullptr && e->getLH()->getPL() != nullptr &&
        e->getLH()->getPL() == e->getRH()->getPL()) {
      findings += "edge " + std::to_string(e->getID()) + ": one loop on both sides\n";
    }
  }
  return findings;
}

}  // namespace

std::string zm_CheckSolid(const zm_Operation& solid) {
  std::string findings;
  const zm_DataBase& store = *solid.getDataBase();
  if (!store.checkAll()) {
    findings += "checkAll fails (its findings are in the error log)\n";
  }
  for (const zm_Vertex* v = store.nextVertex(nullptr); v != nullptr; v = store.nextVertex(v)) {
    // A vertex with no half is an isolated one and is allowed.
    if (v->getOneH() != nullptr && !store.hasHalf(v->getOneH())) {
      findings += "vertex " + std::to_string(v->getID()) + ": one half not live\n";
    }
  }
  const int32_t halves = store.halfCount();
  for (const zm_Half* h = store.nextHalf(nullptr); h != nullptr; h = store.nextHalf(h)) {
    const std::string name = "half " + std::to_string(h->getID()) + ": ";
    const zm_Edge* e = h->getPE();
    // The edge must be found live before its halves are read. A half that fails here skips the
    // tests below, which rely on its mate.
    if (!store.hasEdge(e) || (e->getLH() != h && e->getRH() != h)) {
      findings += name + "not a half of its edge\n";
      continue;
    }
    if (!store.hasVertex(h->getV()) || (h->getPL() != nullptr && !store.hasLoop(h->getPL()))) {
      findings += name + "vertex or loop not live\n";
    }
    const zm_Half* mate = h->getMate();
    // Next and mate must be live before their vertices are read. For a half from a to b, the mate
    // starts at b and so must the next.
    if (!store.hasHalf(h->getNH()) || !store.hasHalf(mate) || h->getNH()->getV() != mate->getV()) {
      findings += name + "next does not start at the mate's start\n";
      continue;
    }
    int steps = 0;
    const zm_Half* walk = h->getNH();
    // With 12 live halves a sound ring is back at h within 11 steps from its next, so running past
    // the bound means a cycle that misses h.
    while (walk != h && walk != nullptr && ++steps <= halves) {
      walk = walk->getNH();
    }
    if (walk != h) {
      findings += name + "ring does not close\n";
    }
  }
  findings += checkLoopSides(store);
  const zm_DrawCache& cache = solid;
  if (!listsExactly<zm_Vertex>(store, cache.getVertexCache())) {
    findings += "vertex list differs from the live vertices\n";
  }
  if (!listsExactly<zm_Edge>(store, cache.getEdgeCache())) {
    findings += "edge list differs from the live edges\n";
  }
  if (!listsExactly<zm_Loop>(store, cache.getLoopCache())) {
    findings += "loop list differs from the live loops\n";
  }
  return findings;
}

std::string zm_CheckWalks(const zm_Operation& solid) {
  const zm_DataBase& store = *solid.getDataBase();
  std::map<const zm_Vertex*, int> leaving;
  for (const zm_Half* h = store.nextHalf(nullptr); h != nullptr; h = store.nextHalf(h)) {
    ++leaving[h->getV()];
  }
  std::string findings;
  for (const zm_Vertex* v = store.nextVertex(nullptr); v != nullptr; v = store.nextVertex(v)) {
    const auto walked = static_cast<int>(solid.getAllHOnV(v).size());
    // A vertex that no half leaves has no entry and counts as 0.
    const int all = leaving.count(v) != 0 ? leaving[v] : 0;
    if (walked != all) {
      findings += "vertex " + std::to_string(v->getID()) + ": the walk meets " +
                  std::to_string(walked) + " of its " + std::to_string(all) + " halves\n";
    }
  }
  return findings;
}

namespace {

// The number of cycles of the map among the live halves.
template <class Step>
int cycles(const zm_DataBase& store, Step step) {
  std::set<const zm_Half*> seen;
  int count = 0;
  for (const zm_Half* h = store.nextHalf(nullptr); h != nullptr; h = store.nextHalf(h)) {
    if (seen.count(h) != 0) {
      continue;
    }
    ++count;
    // The insert fails on a half already seen, which ends the walk once the cycle comes round. The
    // count is exact only for a one-to-one map: a chain running into an earlier cycle would count
    // as one more.
    for (const zm_Half* walk = h; walk != nullptr && seen.insert(walk).second;) {
      walk = step(walk);
    }
  }
  return count;
}

// Union-find lookup that points the entries it passes at their grandparents, which shortens later
// lookups. Every vertex must already be in the map, a root being its own parent.
const zm_Vertex* findRoot(std::map<const zm_Vertex*, const zm_Vertex*>& parent,
                         const zm_Vertex* v) {
  while (parent[v] != v) {
    v = parent[v] = parent[parent[v]];
  }
  return v;
}

}  // namespace

int zm_SolidGenus(const zm_Operation& solid) {
  const zm_DataBase& store = *solid.getDataBase();
  int isolated = 0;
  std::map<const zm_Vertex*, const zm_Vertex*> parent;
  for (const zm_Vertex* v = store.nextVertex(nullptr); v != nullptr; v = store.nextVertex(v)) {
    parent[v] = v;
    // An isolated vertex has no half for cycles() to find, so it is added to both fans and rings
    // by hand.
    isolated += v->getOneH() == nullptr ? 1 : 0;
  }
  for (const zm_Edge* e = store.nextEdge(nullptr); e != nullptr; e = store.nextEdge(e)) {
    const zm_Vertex* a = e->getLH()->getV();
    const zm_Vertex* b = e->getRH()->getV();
    // Joins the two ends' components; when they already share a root, this only sets the root to
    // itself.
    parent[findRoot(parent, a)] = findRoot(parent, b);
  }
  std::set<const zm_Vertex*> roots;
  for (auto& entry : parent) {
    roots.insert(findRoot(parent, entry.first));
  }
  const int parts = static_cast<int>(roots.size());
  // The mate's next starts where h starts, so this map circles one vertex. A vertex where two
  // separate fans touch counts twice.
  const int fans = isolated + cycles(store, [](const zm_Half* h) {
                     const zm_Half* mate = h->getMate();
                     return mate != nullptr ? mate->getNH() : nullptr;
                   });
  const int rings = isolated + cycles(store, [](const zm_Half* h) { return h->getNH(); });
  // A tetrahedron gives 2 * 1 - (4 - 6 + 4) = 0, so genus 0; a torus, where fans - edges + rings
  // is 0, gives 2, so genus 1.
  const int twiceGenus = 2 * parts - (fans - store.edgeCount() + rings);
  return twiceGenus >= 0 && twiceGenus % 2 == 0 ? twiceGenus / 2 : -1;
}
