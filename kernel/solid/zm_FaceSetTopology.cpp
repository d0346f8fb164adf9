#include "kernel/solid/zm_FaceSetTopology.h"

#include <algorithm>

#include "kernel/core/zm_ReportError.h"

namespace {

// The refusals have always been reported as the builder's own.
const char* const kClass = "zm_IFSetHandle";

}  // namespace

zm_IdsAhead::zm_IdsAhead(const zm_IdPool& pool)
    : firstNew_(pool.getFirstId() + pool.getIssuedCount()) {
  if (pool.hasFreedIds()) {
    const std::vector<int32_t> freed = pool.getFreedIds();
    reused_.assign(freed.rbegin(), freed.rend());
  }
}

int32_t zm_IdsAhead::at(int32_t k) const {
  const auto reused = static_cast<int32_t>(reused_.size());
  return k < reused ? reused_[static_cast<std::size_t>(k)] : firstNew_ + (k - reused);
}

zm_FaceSetTopology::zm_FaceSetTopology(const zm_DataBase& store, const zm_IdsAhead& edgeIds)
    : store_(store), edgeIds_(edgeIds) {}

// Each side makes at most one edge, two halves: the arrays never grow. Their
// memory is not touched before it is used.
void zm_FaceSetTopology::start(std::size_t sides, std::size_t faceCount) {
  halfCount_ = 0;
  // Every build uses at least one half per side: that much is faulted in
  // at once.
  for (zm_IndexScratch* array : {&vertex_, &next_, &face_, &byVertex_}) {
    array->allocate(2 * sides);
    array->prefault(sides);
  }
  previous_ = nullptr;
  vertexLast_.assign(static_cast<std::size_t>(store_.tableOf<zm_Vertex>().length()) + 1, -1);
  faceFirst_.clear();
  faceFirst_.reserve(faceCount);
}

bool zm_FaceSetTopology::build(const std::vector<std::vector<int>>& faces, bool check) {
  std::size_t sides = 0;
  for (const std::vector<int>& face : faces) {
    sides += face.size();
  }
  start(sides, faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (!makeFace(faces[f], static_cast<int32_t>(f), check)) {
      return false;
    }
  }
  return !check || (closeBoundaries() && findFans());
}

// Pre: the face's vertex ids. Post: the face's halves form one ring, the
// first side's half first; without check the mates form a face-less ring
// running the other way.
bool zm_FaceSetTopology::makeFace(const std::vector<int>& face, int32_t faceIndex, bool check) {
  // A face without corners has no side to close it.
  if (face.empty()) {
    zm_ReportError(kClass, "MakeFace", 1, "No Face Vertex Error.");
    return false;
  }
  ring_.clear();
  const std::size_t n = face.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!defineSide(face[k], face[k + 1 < n ? k + 1 : 0], faceIndex, check)) {
      return false;
    }
  }
  faceFirst_.push_back(ring_.front());
  linkRing(ring_);
  if (!check) {
    // The left half of side k runs from corner k + 1 back to corner k, so it
    // follows the left half of side k + 1.
    mates_.clear();
    for (auto h = ring_.rbegin(); h != ring_.rend(); ++h) {
      mates_.push_back(*h ^ 1);
    }
    linkRing(mates_);
  }
  return true;
}

void zm_FaceSetTopology::linkRing(const std::vector<int32_t>& ring) {
  const std::size_t m = ring.size();
  for (std::size_t i = 0; i + 1 < m; ++i) {
    next_[at(ring[i])] = ring[i + 1];
  }
  next_[at(ring[m - 1])] = ring[0];
}

void zm_FaceSetTopology::reportSharedEdge(int32_t code, const char* problem, int32_t edge) const {
  const zm_Vertex* right = store_.vertexById(vertex_[at(2 * edge)]);
  const zm_Vertex* left = store_.vertexById(vertex_[at(2 * edge + 1)]);
  const zm_Vector r = right->getPos();
  const zm_Vector l = left->getPos();
  zm_ReportError(kClass, "DefineNewEH", code,
                 problem + zm_FormatString("Edge ID ... %d\n", edgeIds_.at(edge)) +
                     zm_FormatString("VID ... %d, %d\n", right->getID(), left->getID()) +
                     zm_FormatString("RPosition ... (%g, %g, %g), ", r.x, r.y, r.z) +
                     zm_FormatString("LPosition ... (%g, %g, %g), ", l.x, l.y, l.z));
}

// Pre: none. Post: true with the half for the side a -> b (leaving a)
// appended to the ring.
bool zm_FaceSetTopology::defineSide(int32_t a, int32_t b, int32_t faceIndex, bool check) {
  if (!store_.hasVertexId(a) || !store_.hasVertexId(b)) {
    zm_ReportError(kClass, "DefineNewEH", 1, "No Exist Vertex Error.");
    return false;
  }
  const int32_t edge = check ? searchEdge(a, b) : -1;
  if (edge == -1) {
    ring_.push_back(makeEdge(a, b, faceIndex));
    return true;
  }
  const int32_t right = 2 * edge;
  // A face on the left already: this would be the edge's third.
  if (face_[at(right + 1)] != -1) {
    reportSharedEdge(2, "", edge);
    return false;
  }
  // An edge this face made itself: the face would lie on both sides of it.
  if (face_[at(right)] == faceIndex) {
    reportSharedEdge(4, "Face Edge Twice Error.\n", edge);
    return false;
  }
  // The face that made the edge holds its right half from a: this face
  // would run along the edge the same way.
  if (a != b && vertex_[at(right)] == a) {
    reportSharedEdge(3, "Face Orientation Error.\n", edge);
    return false;
  }
  face_[at(right + 1)] = faceIndex;
  ring_.push_back(right + 1);
  return true;
}

// The edge between a and b, -1 for none: the halves leaving a, each ending
// where its mate starts.
int32_t zm_FaceSetTopology::searchEdge(int32_t a, int32_t b) const {
  for (int32_t h = vertexLast_[at(a)]; h != -1; h = byVertex_[at(h)]) {
    if (vertex_[at(h ^ 1)] == b) {
      return h >> 1;
    }
  }
  return -1;
}

// Post: a new edge whose right half leaves a on the face, its left half
// leaves b on no face yet; both are the last halves at their vertices.
int32_t zm_FaceSetTopology::makeEdge(int32_t a, int32_t b, int32_t faceIndex) {
  const int32_t right = halfCount_;
  const int32_t left = right + 1;
  halfCount_ += 2;
  vertex_[at(right)] = a;
  vertex_[at(left)] = b;
  face_[at(right)] = faceIndex;
  face_[at(left)] = -1;
  next_[at(left)] = -1;
  byVertex_[at(right)] = vertexLast_[at(a)];
  vertexLast_[at(a)] = right;
  byVertex_[at(left)] = vertexLast_[at(b)];
  vertexLast_[at(b)] = left;
  return right;
}

// The face-less halves are the left halves of the edges only one face used;
// each ring is closed from its first half in edge order.
bool zm_FaceSetTopology::closeBoundaries() {
  open_.clear();
  for (int32_t left = 1; left < halfCount_; left += 2) {
    if (face_[at(left)] == -1) {
      open_.push_back(left);
    }
  }
  openHead_.assign(vertexLast_.size(), -1);
  openNext_.assign(open_.size(), -1);
  openLinked_.assign(open_.size(), 0);
  for (std::size_t i = 0; i < open_.size(); ++i) {
    int32_t& head = openHead_[at(vertex_[at(open_[i])])];
    openNext_[i] = head;
    head = static_cast<int32_t>(i);
  }
  for (int32_t h : open_) {
    if (next_[at(h)] == -1 && !closeBoundaryFrom(h)) {
      return false;
    }
  }
  return true;
}

// Post: true with the boundary ring through the half closed; false with a
// report when a vertex on the way has not exactly one boundary half left to
// continue with.
bool zm_FaceSetTopology::closeBoundaryFrom(int32_t half) {
  for (int32_t current = half;;) {
    const int32_t end = vertex_[at(current ^ 1)];
    int32_t candidate = -1;
    int candidates = 0;
    for (int32_t i = openHead_[at(end)]; i != -1; i = openNext_[at(i)]) {
      if (openLinked_[at(i)] == 0) {
        candidate = candidates++ == 0 ? i : candidate;
      }
    }
    if (candidates != 1) {
      zm_ReportError(kClass, "SearchUndefLoop", 1, "Half Edge Count Error.");
      return false;
    }
    openLinked_[at(candidate)] = 1;
    const int32_t next = open_[at(candidate)];
    next_[at(current)] = next;
    if (next == half) {
      return true;
    }
    current = next;
  }
}

// Every half now has a next, so the turn around a vertex (from a half to the
// next of its mate) runs in cycles, the vertex's fans. A vertex where two
// closed parts touch, or a closed part touches a sheet, has more than one
// (two closed fans leave no boundary half to find there): each further fan
// is noted, to get a vertex of its own at the same place (giveFanVertex), so
// that every vertex of the solid is one fan and every walk around one sound.
bool zm_FaceSetTopology::findFans() {
  extraFans_.clear();
  for (std::size_t v = 0; v < vertexLast_.size(); ++v) {
    const int32_t first = vertexLast_[v];
    if (first == -1) {
      continue;
    }
    int32_t leaving = 0;
    for (int32_t h = first; h != -1; h = byVertex_[at(h)]) {
      ++leaving;
    }
    const int32_t walked = walkFan(first, false, leaving);
    if (walked > leaving) {
      zm_ReportError(kClass, "CheckVertexFans", 1,
                     zm_FormatString("Vertex Fan Error. (Vertex ID ... %d)", static_cast<int>(v)));
      return false;
    }
    if (walked < leaving) {
      noteFurtherFans(static_cast<int32_t>(v), first);
    }
  }
  return true;
}

// The number of halves of the fan through the half, stopping once it is past
// the limit; with mark, each is marked seen.
int32_t zm_FaceSetTopology::walkFan(int32_t first, bool mark, int32_t limit) {
  int32_t walked = 0;
  int32_t h = first;
  do {
    if (mark) {
      fanSeen_[at(h)] = 1;
    }
    h = next_[at(h ^ 1)];
    ++walked;
  } while (h != first && walked <= limit);
  return walked;
}

void zm_FaceSetTopology::noteFurtherFans(int32_t vertex, int32_t first) {
  if (fanSeen_.empty()) {
    fanSeen_.assign(at(halfCount_), 0);
  }
  walkFan(first, true, halfCount_);
  for (int32_t h = byVertex_[at(first)]; h != -1; h = byVertex_[at(h)]) {
    if (fanSeen_[at(h)] == 0) {
      walkFan(h, true, halfCount_);
      extraFans_.push_back({vertex, h});
    }
  }
}

void zm_FaceSetTopology::giveFanVertex(std::size_t k, int32_t vertex) {
  const int32_t first = extraFans_[k].second;
  int32_t h = first;
  do {
    vertex_[at(h)] = vertex;
    h = next_[at(h ^ 1)];
  } while (h != first);
  if (at(vertex) >= vertexLast_.size()) {
    vertexLast_.resize(at(vertex) + 1, -1);
  }
  vertexLast_[at(vertex)] = first;
}

void zm_FaceSetTopology::releaseBelow(int32_t half) {
  for (zm_IndexScratch* array : {&vertex_, &next_, &face_, &byVertex_}) {
    array->discardBelow(at(half));
  }
}

void zm_FaceSetTopology::releaseIndexes() {
  for (std::vector<int32_t>* index :
       {&vertexLast_, &faceFirst_, &ring_, &mates_, &open_, &openHead_, &openNext_}) {
    std::vector<int32_t>().swap(*index);
  }
  std::vector<unsigned char>().swap(openLinked_);
  std::vector<unsigned char>().swap(fanSeen_);
}

void zm_FaceSetTopology::makePrevious() {
  previous_ = byVertex_.get();
  for (int32_t h = 0; h < halfCount_; ++h) {
    previous_[at(next_[at(h)])] = h;
  }
}
