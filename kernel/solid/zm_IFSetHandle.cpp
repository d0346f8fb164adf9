#include "kernel/solid/zm_IFSetHandle.h"

#include <algorithm>
#include <new>

#include "kernel/solid/zm_FaceSetTopology.h"
#include "kernel/solid/zm_Prefault.h"

namespace {

std::size_t at(int32_t id) { return static_cast<std::size_t>(id); }

// The k-th of n elements a build makes of one kind. Without freed ids to
// reuse they take one run of consecutive ids and are found by slot;
// otherwise they are made one by one, in the order the pool hands the ids
// out. A planned run makes its elements only as make(k) is called, k = 0, 1,
// ... in turn (made at once when scattered), while their addresses are
// known from the start.
template <class Element>
class ElementRun {
 public:
  enum Timing { kNow, kPlanned };

  ElementRun(zm_ElementTable<Element>& table, int32_t n, Timing timing = kNow) : table_(table) {
    first_ = timing == kNow ? table.createRun(n) : table.planRun(n);
    if (first_ == 0) {
      scattered_.reserve(at(n));
      for (int32_t k = 0; k < n; ++k) {
        scattered_.push_back(table.create());
      }
    }
    planned_ = first_ != 0 && timing == kPlanned;
  }
  Element* operator[](int32_t k) const {
    return first_ != 0 ? table_.slot(first_ - 1 + k) : scattered_[at(k)];
  }
  Element* make(int32_t k) const { return planned_ ? table_.makeNext() : (*this)[k]; }

 private:
  zm_ElementTable<Element>& table_;
  int32_t first_ = 0;
  bool planned_ = false;
  std::vector<Element*> scattered_;
};

bool isEmpty(const zm_DataBase& store) {
  return store.vertexCount() == 0 && store.halfCount() == 0 && store.edgeCount() == 0 &&
         store.loopCount() == 0 && store.shellCount() == 0;
}

}  // namespace

zm_IFSetHandle::zm_IFSetHandle(zm_DataBase* dataBase) : dataBase_(dataBase) {}

void zm_IFSetHandle::SetDataBase(zm_DataBase* dataBase) {
  dataBase_ = dataBase;
  edgeUse_.clear();
}

void zm_IFSetHandle::Clear() { SetDataBase(nullptr); }

int zm_IFSetHandle::GetEdgeUseCount(const zm_Edge* edge) const {
  if (dataBase_ == nullptr || !dataBase_->hasEdge(edge) || at(edge->getID()) >= edgeUse_.size()) {
    return 0;
  }
  return edgeUse_[at(edge->getID())];
}

bool zm_IFSetHandle::fail() {
  dataBase_->clearAll();
  edgeUse_.clear();
  return false;
}

bool zm_IFSetHandle::MakeSolid(const std::vector<zm_Vector>& positions,
                               const std::vector<std::vector<int>>& faces, bool check) {
  if (dataBase_ == nullptr) {
    return false;
  }
  // A build too large for the memory or the element range left is a failed
  // build, not the end of the program.
  try {
    return build(positions, faces, check) || fail();
  } catch (const std::bad_alloc&) {
    return fail();
  }
}

// The build of MakeSolid; false on a refusal, leaving the emptying to the
// caller.
bool zm_IFSetHandle::build(const std::vector<zm_Vector>& positions,
                           const std::vector<std::vector<int>>& faces, bool check) {
  const bool wasEmpty = isEmpty(*dataBase_);
  zm_PrefaultNextSlots(dataBase_->tableOf<zm_Vertex>(), positions.size());
  const ElementRun<zm_Vertex> vertices(dataBase_->tableOf<zm_Vertex>(),
                                       static_cast<int32_t>(positions.size()));
  for (std::size_t k = 0; k < positions.size(); ++k) {
    vertices[static_cast<int32_t>(k)]->setPos(positions[k]);
  }
  const zm_IdsAhead edgeIds(dataBase_->tableOf<zm_Edge>().pool());
  zm_FaceSetTopology topology(*dataBase_, edgeIds);
  if (!topology.build(faces, check)) {
    return false;
  }
  for (std::size_t k = 0; k < topology.extraFanCount(); ++k) {
    zm_Vertex* copy = dataBase_->tableOf<zm_Vertex>().create();
    copy->setPos(dataBase_->vertexById(topology.extraFanVertex(k))->getPos());
    topology.giveFanVertex(k, copy->getID());
  }
  topology.makePrevious();
  placeElements(topology, faces.size());
  // What this build made is sound by construction; what was there before
  // is not known to be.
  return !check || wasEmpty || dataBase_->checkAll();
}

// Makes the halves, edges and loops of the topology in bulk and links them
// by index: half h, edge h / 2 and loop f of the topology are the h-th,
// (h / 2)-th and f-th made of their kinds. The halves, the bulk of a solid,
// are made last and in order, while the topology hands back what it held
// for the halves made so far; their addresses are known before, so the
// links to them are set first.
void zm_IFSetHandle::placeElements(zm_FaceSetTopology& topology, std::size_t faceCount) {
  const int32_t halfCount = topology.halfCount();
  zm_PrefaultNextSlots(dataBase_->tableOf<zm_Edge>(), at(topology.edgeCount()));
  zm_PrefaultNextSlots(dataBase_->tableOf<zm_Loop>(), faceCount);
  const ElementRun<zm_Edge> edges(dataBase_->tableOf<zm_Edge>(), topology.edgeCount());
  const ElementRun<zm_Loop> loops(dataBase_->tableOf<zm_Loop>(), static_cast<int32_t>(faceCount));
  const ElementRun<zm_Half> halves(dataBase_->tableOf<zm_Half>(), halfCount,
                                   ElementRun<zm_Half>::kPlanned);
  const zm_ElementTable<zm_Vertex>& vertexTable = dataBase_->tableOf<zm_Vertex>();
  for (int32_t e = 0; e < topology.edgeCount(); ++e) {
    zm_Edge* edge = edges[e];
    edge->setRH(halves[2 * e]);
    edge->setLH(halves[2 * e + 1]);
  }
  for (std::size_t f = 0; f < faceCount; ++f) {
    const auto face = static_cast<int32_t>(f);
    loops[face]->setOneH(halves[topology.firstHalfOf(f)]);
  }
  for (std::size_t v = 1; v < topology.vertexSlots(); ++v) {
    const int32_t last = topology.lastHalfAt(static_cast<int32_t>(v));
    if (last != -1) {
      vertexTable.slot(static_cast<int32_t>(v) - 1)->setOneH(halves[last]);
    }
  }
  topology.releaseIndexes();
  edgeUse_.resize(std::max(edgeUse_.size(), at(dataBase_->tableOf<zm_Edge>().length()) + 1), 0);
  constexpr int32_t kReleaseEvery = int32_t{1} << 19;
  for (int32_t h = 0; h < halfCount; ++h) {
    if (h % kReleaseEvery == 0) {
      // In steps, as the plan's memory goes back: the peak stays the same.
      zm_PrefaultNextSlots(dataBase_->tableOf<zm_Half>(), at(std::min(kReleaseEvery, halfCount - h)));
    }
    zm_Half* half = halves.make(h);
    half->setV(vertexTable.slot(topology.vertexOf(h) - 1));
    half->setNH(halves[topology.nextOf(h)]);
    half->setPH(halves[topology.previousOf(h)]);
    half->setPE(edges[h / 2]);
    const int32_t face = topology.faceOf(h);
    half->setPL(face != -1 ? loops[face] : nullptr);
    if ((h & 1) != 0) {
      // An edge with a face on its left was used by two.
      edgeUse_[at(edges[h / 2]->getID())] = face != -1 ? 2 : 1;
    }
    if ((h + 1) % kReleaseEvery == 0) {
      topology.releaseBelow(h + 1);
    }
  }
  topology.releaseBelow(halfCount);
}
