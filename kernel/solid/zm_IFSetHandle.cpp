#include "kernel/solid/zm_IFSetHandle.h"

#include <algorithm>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_PageWarmer.h"
#include "kernel/solid/zm_ParallelCheck.h"

namespace {

const char* const kClass = "zm_IFSetHandle";

std::size_t at(int32_t id) { return static_cast<std::size_t>(id); }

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

// Grows the counts in steps: a build makes edges one by one, and a zero
// count past the last edge reads the same as no count.
int& zm_IFSetHandle::useOf(const zm_Edge* edge) {
  const std::size_t id = at(edge->getID());
  if (id >= edgeUse_.size()) {
    edgeUse_.resize(std::max(id + 1, std::min(edgeUse_.size() + 4096, edgeUse_.capacity())), 0);
  }
  return edgeUse_[id];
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
  std::size_t sides = 0;
  for (const std::vector<int>& face : faces) {
    sides += face.size();
  }
  // The helper thread warms the index too: declared first, it outlives the
  // warmer.
  VertexEdgeIndex index;
  zm_PageWarmer warmer;
  const bool built = build(positions, faces, sides, check, index, warmer);
  // The helper must be done with the blocks before a failure frees them.
  warmer.finish();
  return built || fail();
}

// A sound build of a closed surface makes one edge and two halves per two
// sides and one loop per face: that much of the element blocks is reserved
// and faulted in on a helper thread while the faces are linked (an open
// surface's boundary halves and edges, fewer, fault in as they are made),
// and so is the part of the vertex-edge index these edges fill.
void zm_IFSetHandle::warmElementsAhead(zm_PageWarmer& warmer, std::size_t vertexCount,
                                       std::size_t faceCount, std::size_t sides,
                                       VertexEdgeIndex& index) {
  const std::size_t edges = (sides + 1) / 2;
  const std::size_t entries = std::min(index.entries.capacity(), index.entries.size() + 2 * edges);
  warmer.add(3, index.entries.data() + index.entries.size(),
             (entries - index.entries.size()) * sizeof(VertexEdgeIndex::Entry));
  dataBase_->tableOf<zm_Vertex>().reserveMore(
      vertexCount, [&warmer](void* begin, std::size_t bytes) { warmer.addLead(begin, bytes); });
  dataBase_->tableOf<zm_Half>().reserveMore(
      2 * edges, [&warmer](void* begin, std::size_t bytes) { warmer.add(0, begin, bytes); });
  dataBase_->tableOf<zm_Edge>().reserveMore(
      edges, [&warmer](void* begin, std::size_t bytes) { warmer.add(1, begin, bytes); });
  dataBase_->tableOf<zm_Loop>().reserveMore(
      faceCount, [&warmer](void* begin, std::size_t bytes) { warmer.add(2, begin, bytes); });
  warmer.start();
}

// The build of MakeSolid; false on a refusal, leaving the emptying to the
// caller.
bool zm_IFSetHandle::build(const std::vector<zm_Vector>& positions,
                           const std::vector<std::vector<int>>& faces, std::size_t sides,
                           bool check, VertexEdgeIndex& index, zm_PageWarmer& warmer) {
  // With no half in the store, every half at a vertex is one of this build:
  // the sets joined while linking see every fan.
  fansBySets_ = check && dataBase_->halfCount() == 0;
  edgeUse_.reserve(at(dataBase_->tableOf<zm_Edge>().length()) + sides + 1);
  if (fansBySets_) {
    fans_.start(at(dataBase_->tableOf<zm_Half>().length()) + 2 * sides + 1);
  }
  index.entries.reserve(2 * sides);
  warmElementsAhead(warmer, positions.size(), faces.size(), sides, index);
  for (const zm_Vector& position : positions) {
    dataBase_->newVertex()->setPos(position);
  }
  const auto vertexSlots = at(dataBase_->tableOf<zm_Vertex>().length()) + 1;
  index.head.assign(vertexSlots, -1);
  // The sets see every fan; only the walk round each vertex needs counts.
  halvesAt_.assign(fansBySets_ ? 0 : vertexSlots, 0);
  for (const std::vector<int>& face : faces) {
    if (!MakeFace(face, index, check)) {
      return false;
    }
  }
  if (!check) {
    return true;
  }
  if (!SearchAllUndefLoop()) {
    return false;
  }
  const bool oneFanEach = fansBySets_ ? checkFanSets() : CheckVertexFans();
  if (!oneFanEach || !zm_CheckAllInParallel(*dataBase_)) {
    return false;
  }
  return true;
}

// Pre: the face's vertex ids. Post: the face's halves form one ring with a
// new loop whose one half is the first side's; without check the mates form
// a loop-less ring running the other way.
bool zm_IFSetHandle::MakeFace(const std::vector<int>& face, VertexEdgeIndex& index, bool check) {
  // A face without corners has no side to close it.
  if (face.empty()) {
    zm_ReportError(kClass, "MakeFace", 1, "No Face Vertex Error.");
    return false;
  }
  halves_.clear();
  mates_.clear();
  for (std::size_t k = 0; k < face.size(); ++k) {
    const int b = face[(k + 1) % face.size()];
    if (!DefineNewEH(face[k], b, index, halves_, mates_, check)) {
      return false;
    }
  }
  LinkLoop(halves_, true);
  if (fansBySets_) {
    // Around the corner after side k, the turn goes from the mate of side
    // k's half to side k + 1's half.
    for (std::size_t k = 0; k < halves_.size(); ++k) {
      fans_.join(halves_[k]->getMate()->getID(), halves_[(k + 1) % halves_.size()]->getID());
    }
  }
  if (!check) {
    // The left half of side k runs from corner k + 1 back to corner k, so it
    // follows the left half of side k + 1.
    std::reverse(mates_.begin(), mates_.end());
    LinkLoop(mates_, false);
  }
  return true;
}

void zm_IFSetHandle::reportSharedEdge(int32_t code, const char* problem,
                                      const zm_Edge* edge) const {
  const zm_Vertex* right = edge->getRH()->getV();
  const zm_Vertex* left = edge->getLH()->getV();
  const zm_Vector r = right->getPos();
  const zm_Vector l = left->getPos();
  zm_ReportError(kClass, "DefineNewEH", code,
                 problem + zm_FormatString("Edge ID ... %d\n", edge->getID()) +
                     zm_FormatString("VID ... %d, %d\n", right->getID(), left->getID()) +
                     zm_FormatString("RPosition ... (%g, %g, %g), ", r.x, r.y, r.z) +
                     zm_FormatString("LPosition ... (%g, %g, %g), ", l.x, l.y, l.z));
}

// Pre: none. Post: true with the half for the side a -> b (starting at a)
// appended to halves and, for a new edge without check, its mate to mates.
bool zm_IFSetHandle::DefineNewEH(int32_t a, int32_t b, VertexEdgeIndex& index,
                                 std::vector<zm_Half*>& halves, std::vector<zm_Half*>& mates,
                                 bool check) {
  if (!dataBase_->hasVertexId(a) || !dataBase_->hasVertexId(b)) {
    zm_ReportError(kClass, "DefineNewEH", 1, "No Exist Vertex Error.");
    return false;
  }
  if (check) {
    if (zm_Edge* edge = SearchEdge(a, b, index)) {
      int& use = useOf(edge);
      if (use >= 2) {
        use += 1;
        reportSharedEdge(2, "", edge);
        return false;
      }
      // An edge this face made itself has no loop yet: the face would lie
      // on both sides of it.
      if (edge->getRH()->getPL() == nullptr) {
        reportSharedEdge(4, "Face Edge Twice Error.\n", edge);
        return false;
      }
      // The face that made the edge holds its right half from a: this face
      // would run along the edge the same way.
      if (a != b && edge->getRH()->getV()->getID() == a) {
        reportSharedEdge(3, "Face Orientation Error.\n", edge);
        return false;
      }
      use += 1;
      halves.push_back(edge->getLH());
      return true;
    }
  }
  zm_Half* right = MakeNewEH(a, b, index);
  halves.push_back(right);
  if (!check) {
    mates.push_back(right->getMate());
  }
  useOf(right->getPE()) = 1;
  return true;
}

zm_Edge* zm_IFSetHandle::SearchEdge(int32_t a, int32_t b, const VertexEdgeIndex& index) const {
  for (int32_t e = index.head[at(a)]; e != -1; e = index.entries[at(e)].next) {
    if (index.entries[at(e)].other == b) {
      return index.entries[at(e)].edge;
    }
  }
  return nullptr;
}

// Post: a new edge whose right half starts at a and left half at b; both
// vertices take the new edge's half as their one half; both are indexed.
zm_Half* zm_IFSetHandle::MakeNewEH(int32_t a, int32_t b, VertexEdgeIndex& index) {
  zm_Vertex* va = dataBase_->vertexById(a);
  zm_Vertex* vb = dataBase_->vertexById(b);
  zm_Edge* edge = dataBase_->newEdge();
  zm_Half* right = dataBase_->newHalf();
  zm_Half* left = dataBase_->newHalf();
  right->setV(va);
  left->setV(vb);
  right->setPE(edge);
  left->setPE(edge);
  edge->setRH(right);
  edge->setLH(left);
  va->setOneH(right);
  vb->setOneH(left);
  addIndexEntry(index, a, b, edge);
  addIndexEntry(index, b, a, edge);
  if (fansBySets_) {
    fans_.add(right->getID(), a);
    fans_.add(left->getID(), b);
  } else {
    halvesAt_[at(a)] += 1;
    halvesAt_[at(b)] += 1;
  }
  return right;
}

void zm_IFSetHandle::addIndexEntry(VertexEdgeIndex& index, int32_t from, int32_t to,
                                   zm_Edge* edge) {
  int32_t& head = index.head[at(from)];
  VertexEdgeIndex::Entry& entry = index.entries.emplace_back();
  entry.edge = edge;
  entry.other = to;
  entry.next = head;
  head = static_cast<int32_t>(index.entries.size() - 1);
}

void zm_IFSetHandle::LinkLoop(const std::vector<zm_Half*>& halves, bool makeLoop) {
  zm_Loop* loop = makeLoop ? dataBase_->newLoop() : nullptr;
  const std::size_t m = halves.size();
  for (std::size_t i = 0; i < m; ++i) {
    zm_Half* next = halves[(i + 1) % m];
    halves[i]->setNH(next);
    next->setPH(halves[i]);
    halves[i]->setPL(loop);
  }
  if (loop != nullptr) {
    loop->setOneH(halves.front());
  }
}

// Pre: the loop-less halves are indexed by start vertex. Post: true with the
// boundary ring through the half closed (its halves keep no loop); false
// with a report when a vertex on the way has not exactly one loop-less half
// left to continue with.
bool zm_IFSetHandle::SearchUndefLoop(zm_Half* half) {
  if (half == nullptr) {
    return true;
  }
  for (zm_Half* cur = half;;) {
    const int32_t v = cur->getMate()->getV()->getID();
    zm_Half* candidate = nullptr;
    int candidates = 0;
    for (int32_t i = openHead_[at(v)]; i != -1; i = openNext_[at(i)]) {
      zm_Half* open = open_[at(i)];
      if (open->getPH() == nullptr) {
        candidate = candidates++ == 0 ? open : candidate;
      }
    }
    if (candidates != 1) {
      zm_ReportError(kClass, "SearchUndefLoop", 1, "Half Edge Count Error.");
      return false;
    }
    cur->setNH(candidate);
    candidate->setPH(cur);
    if (fansBySets_) {
      fans_.join(cur->getMate()->getID(), candidate->getID());
    }
    if (candidate == half) {
      return true;
    }
    cur = candidate;
  }
}

bool zm_IFSetHandle::SearchAllUndefLoop() {
  if (dataBase_ == nullptr) {
    return false;
  }
  // The loop-less halves are the left halves of the edges only one face
  // used; walking the edges' use counts finds them in id order without
  // visiting every half.
  open_.clear();
  for (std::size_t id = 1; id < edgeUse_.size(); ++id) {
    const zm_Edge* edge = edgeUse_[id] == 1 ? dataBase_->edgeById(int32_t(id)) : nullptr;
    if (edge != nullptr && edge->getLH()->getPH() == nullptr) {
      open_.push_back(edge->getLH());
    }
  }
  openHead_.assign(at(dataBase_->tableOf<zm_Vertex>().length()) + 1, -1);
  openNext_.assign(open_.size(), -1);
  for (std::size_t i = 0; i < open_.size(); ++i) {
    const int32_t v = open_[i]->getV()->getID();
    openNext_[i] = openHead_[at(v)];
    openHead_[at(v)] = static_cast<int32_t>(i);
  }
  for (zm_Half* h : open_) {
    if (h->getNH() == nullptr && !SearchUndefLoop(h)) {
      return false;
    }
  }
  return true;
}

// Two closed fans meeting at one vertex leave no boundary half to find, but
// the walk around the vertex then misses halves that start there.
bool zm_IFSetHandle::CheckVertexFans() const {
  for (zm_Vertex* v = dataBase_->nextVertex(nullptr); v != nullptr; v = dataBase_->nextVertex(v)) {
    if (at(v->getID()) >= halvesAt_.size() || halvesAt_[at(v->getID())] == 0) {
      continue;
    }
    const int32_t expected = halvesAt_[at(v->getID())];
    int32_t walked = 0;
    const zm_Half* first = v->getOneH();
    const zm_Half* h = first;
    do {
      h = h->getMate()->getNH();
      ++walked;
    } while (h != first && walked <= expected);
    if (walked != expected) {
      return reportFan(v->getID());
    }
  }
  return true;
}

// The same finding as CheckVertexFans (a vertex whose turn does not visit
// all its halves lies in more than one set), from the sets.
bool zm_IFSetHandle::checkFanSets() {
  const int32_t split = fans_.firstSplitVertex();
  return split == -1 || reportFan(split);
}

bool zm_IFSetHandle::reportFan(int32_t vertexId) const {
  zm_ReportError(kClass, "CheckVertexFans", 1,
                 zm_FormatString("Vertex Fan Error. (Vertex ID ... %d)", vertexId));
  return false;
}
