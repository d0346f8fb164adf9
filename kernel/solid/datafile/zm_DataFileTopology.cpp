#include "kernel/solid/datafile/zm_DataFileTopology.h"

#include "kernel/solid/datafile/zm_DataFileFormat.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_Prefault.h"

using zm_DataFile::edgeKind;
using zm_DataFile::halfKind;
using zm_DataFile::loopKind;
using zm_DataFile::vertexKind;

bool zm_DataFileTopology::areFreedIdsSound(int kind) const {
  const int32_t count = counts[kind];
  if (freed[kind].size() > static_cast<std::size_t>(count)) return false;
  std::vector<unsigned char> seen(static_cast<std::size_t>(count), 0);
  for (int32_t id : freed[kind]) {
    if (id < 1 || id > count) return false;
    unsigned char& mark = seen[static_cast<std::size_t>(id - 1)];
    if (mark != 0) return false;
    mark = 1;
  }
  return true;
}

namespace {

// The element in the slot of a link's id, or null for -1; links are known to
// be in range.
template <class Element>
Element* slotOf(const zm_DataBase& store, int32_t id) {
  return id == -1 ? nullptr : store.tableOf<Element>().slot(id - 1);
}

bool isDead(const std::vector<unsigned char>& dead, std::size_t slot) { return dead[slot] != 0; }

}  // namespace

void zm_DataFileTopology::applyRecords(zm_DataBase& store,
                                       const std::vector<unsigned char>* dead) const {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (isDead(dead[vertexKind], i)) continue;
    const VertexRecord& r = vertices[i];
    zm_Vertex* v = store.tableOf<zm_Vertex>().slot(static_cast<int32_t>(i));
    v->setOneH(slotOf<zm_Half>(store, r.oneHalf));
    v->setPos(zm_Vector(r.x, r.y, r.z));
    v->setMaterialID(r.materialId);
    v->setMaterialMode(static_cast<unsigned char>(r.materialMode));
    v->setDrawSize(r.drawSize);
  }
  for (std::size_t i = 0; i < halves.size(); ++i) {
    if (isDead(dead[halfKind], i)) continue;
    const HalfRecord& r = halves[i];
    zm_Half* h = store.tableOf<zm_Half>().slot(static_cast<int32_t>(i));
    h->setV(slotOf<zm_Vertex>(store, r.vertex));
    h->setNH(slotOf<zm_Half>(store, r.next));
    h->setPH(slotOf<zm_Half>(store, r.previous));
    h->setPL(slotOf<zm_Loop>(store, r.loop));
  }
  // A half's edge comes only from the live edges' records.
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (isDead(dead[edgeKind], i)) continue;
    const EdgeRecord& r = edges[i];
    zm_Edge* e = store.tableOf<zm_Edge>().slot(static_cast<int32_t>(i));
    e->setLH(slotOf<zm_Half>(store, r.left));
    e->setRH(slotOf<zm_Half>(store, r.right));
    if (e->getLH()) e->getLH()->setPE(e);
    if (e->getRH()) e->getRH()->setPE(e);
    e->setMaterialID(r.materialId);
    e->setMaterialMode(static_cast<unsigned char>(r.materialMode));
    e->setDrawWidth(r.drawWidth);
  }
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (isDead(dead[loopKind], i)) continue;
    const LoopRecord& r = loops[i];
    zm_Loop* l = store.tableOf<zm_Loop>().slot(static_cast<int32_t>(i));
    l->setOneH(slotOf<zm_Half>(store, r.oneHalf));
    l->setMaterialID(r.materialId);
    l->setMaterialMode(static_cast<unsigned char>(r.materialMode));
  }
}

bool zm_DataFileTopology::placeInto(zm_DataBase& store) const {
  // Old elements would keep whatever fields the file does not set.
  store.clearAll();
  std::vector<unsigned char> dead[4];
  for (int kind = 0; kind < 4; ++kind) {
    dead[kind].assign(static_cast<std::size_t>(counts[kind]), 0);
    for (int32_t id : freed[kind]) dead[kind][static_cast<std::size_t>(id - 1)] = 1;
  }
  // Every slot is written: its pages come in bulk rather than a fault each.
  zm_PrefaultNextSlots(store.tableOf<zm_Vertex>(), static_cast<std::size_t>(counts[vertexKind]));
  zm_PrefaultNextSlots(store.tableOf<zm_Half>(), static_cast<std::size_t>(counts[halfKind]));
  zm_PrefaultNextSlots(store.tableOf<zm_Edge>(), static_cast<std::size_t>(counts[edgeKind]));
  zm_PrefaultNextSlots(store.tableOf<zm_Loop>(), static_cast<std::size_t>(counts[loopKind]));
  store.resizeTables(counts[vertexKind], counts[halfKind], counts[edgeKind], counts[loopKind]);
  applyRecords(store, dead);
  // Released as deleting releases them, in the order they were freed, so
  // that the store hands out the same next ids as the one that was saved.
  for (int32_t id : freed[vertexKind]) store.eraseVertex(id);
  for (int32_t id : freed[halfKind]) store.eraseHalf(id);
  for (int32_t id : freed[edgeKind]) store.eraseEdge(id);
  for (int32_t id : freed[loopKind]) store.eraseLoop(id);
  if (!zm_IsSoundTopology(store) || !store.checkAll()) {
    store.clearAll();
    return false;
  }
  return true;
}

namespace {

bool areVerticesSound(const zm_DataBase& store) {
  for (const zm_Vertex* v = store.nextVertex(nullptr); v; v = store.nextVertex(v)) {
    const zm_Half* one = v->getOneH();
    if (one && (!store.hasHalf(one) || one->getV() != v)) return false;
  }
  return true;
}

bool areEdgesSound(const zm_DataBase& store) {
  for (const zm_Edge* e = store.nextEdge(nullptr); e; e = store.nextEdge(e)) {
    const zm_Half* left = e->getLH();
    const zm_Half* right = e->getRH();
    if (!store.hasHalf(left) || !store.hasHalf(right) || left == right) return false;
    if (left->getPE() != e || right->getPE() != e) return false;
  }
  return true;
}

// Needs sound edges, so that every live half's mate is known.
bool areHalvesSound(const zm_DataBase& store) {
  for (const zm_Half* h = store.nextHalf(nullptr); h; h = store.nextHalf(h)) {
    const zm_Edge* e = h->getPE();
    if (!store.hasEdge(e) || (e->getLH() != h && e->getRH() != h)) return false;
    const zm_Vertex* v = h->getV();
    if (!store.hasVertex(v) || !v->getOneH()) return false;
    const zm_Half* next = h->getNH();
    const zm_Half* previous = h->getPH();
    if (!store.hasHalf(next) || !store.hasHalf(previous)) return false;
    if (next->getPH() != h || previous->getNH() != h) return false;
    if (next->getV() != h->getMate()->getV()) return false;
    if (h->getPL() && !store.hasLoop(h->getPL())) return false;
  }
  return true;
}

// Needs sound halves: next is then a one-to-one map of the live halves, so
// every ring is a cycle through its start.
bool areLoopsSound(const zm_DataBase& store) {
  std::size_t onRings = 0;
  for (const zm_Loop* l = store.nextLoop(nullptr); l; l = store.nextLoop(l)) {
    const zm_Half* start = l->getOneH();
    if (!store.hasHalf(start)) return false;
    const zm_Half* h = start;
    do {
      if (h->getPL() != l) return false;
      ++onRings;
      h = h->getNH();
    } while (h != start);
  }
  // Rings of different loops are apart; so when as many halves name a loop
  // as lie on the rings, every half naming a loop lies on that loop's ring.
  std::size_t naming = 0;
  for (const zm_Half* h = store.nextHalf(nullptr); h; h = store.nextHalf(h)) {
    if (h->getPL()) ++naming;
  }
  return naming == onRings;
}

// Needs sound halves: going to the mate and then to its next half is then a
// one-to-one map of the halves leaving a vertex, so it runs in cycles, the
// vertex's fans. The halves of a closed edge (from the vertex to itself) may
// lie in two fans, which the edge joins, as the operators keep them. The fans
// reached from a vertex's one half, directly or through closed edges, must
// hold every half leaving it: the operators neither make nor work on a
// vertex of two separate fans.
bool areFansJoined(const zm_DataBase& store) {
  std::vector<int64_t> leaving(static_cast<std::size_t>(store.tableOf<zm_Vertex>().length()), 0);
  for (const zm_Half* h = store.nextHalf(nullptr); h; h = store.nextHalf(h)) {
    ++leaving[static_cast<std::size_t>(h->getV()->getID() - 1)];
  }
  std::vector<unsigned char> reached(static_cast<std::size_t>(store.tableOf<zm_Half>().length()),
                                     0);
  const auto mark = [&reached](const zm_Half* h) {
    unsigned char& seen = reached[static_cast<std::size_t>(h->getID() - 1)];
    const bool first = seen == 0;
    seen = 1;
    return first;
  };
  std::vector<const zm_Half*> starts;
  for (const zm_Vertex* v = store.nextVertex(nullptr); v; v = store.nextVertex(v)) {
    if (!v->getOneH()) continue;
    int64_t count = 0;
    starts.assign(1, v->getOneH());
    mark(v->getOneH());
    while (!starts.empty()) {
      const zm_Half* start = starts.back();
      starts.pop_back();
      const zm_Half* h = start;
      do {
        ++count;
        const zm_Half* mate = h->getMate();
        if (mate->getV() == v && mark(mate)) starts.push_back(mate);
        h = mate->getNH();
      } while (h != start && mark(h));
    }
    if (count != leaving[static_cast<std::size_t>(v->getID() - 1)]) return false;
  }
  return true;
}

// No loop lies on both sides of one edge: the operators never make one.
bool areSidesApart(const zm_DataBase& store) {
  for (const zm_Edge* e = store.nextEdge(nullptr); e; e = store.nextEdge(e)) {
    const zm_Loop* left = e->getLH()->getPL();
    if (left && left == e->getRH()->getPL()) return false;
  }
  return true;
}

}  // namespace

bool zm_IsSoundTopology(const zm_DataBase& store) {
  return areVerticesSound(store) && areEdgesSound(store) && areHalvesSound(store) &&
         areLoopsSound(store) && areFansJoined(store) && areSidesApart(store);
}
