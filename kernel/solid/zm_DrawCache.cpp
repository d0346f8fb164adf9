/*
 * Keeps the draw lists and the position table in step with elements created and erased through
 * this layer. Creation goes to the store first and then to the lists, while erasure saves the id,
 * erases in the store and then unlists by that id. The lists hold plain pointers to elements the
 * store owns, so clearing them deletes no element.
 */
#include "kernel/solid/zm_DrawCache.h"

#include "kernel/core/zm_ReportError.h"

zm_DrawCache::zm_DrawCache() { clearCache(); }

zm_DrawCache::~zm_DrawCache() { clearCache(); }

bool zm_DrawCache::isVertexCacheReady() const {
  // Only emptiness is tested, not completeness: one listed vertex makes the list ready even if
  // others are missing. The second test keeps a solid without vertices from looking unready
  // forever.
  return !vertices_.empty() || nextVertex(nullptr) == nullptr;
}
bool zm_DrawCache::isEdgeCacheReady() const {
  return !edges_.empty() || nextEdge(nullptr) == nullptr;
}
bool zm_DrawCache::isLoopCacheReady() const {
  return !loops_.empty() || nextLoop(nullptr) == nullptr;
}

void zm_DrawCache::makeVertexCache() {
  // The position table is not emptied here, so slots of ids no longer in use keep their old values
  // while live ones are overwritten.
  vertices_.clear();
  for (zm_Vertex* vertex = nextVertex(nullptr); vertex; vertex = nextVertex(vertex)) {
    vertices_.moveToEnd(vertex);
    writePosition(*vertex);
  }
}

void zm_DrawCache::makeEdgeCache() {
  edges_.clear();
  for (zm_Edge* edge = nextEdge(nullptr); edge; edge = nextEdge(edge)) {
    edges_.moveToEnd(edge);
  }
}

void zm_DrawCache::makeLoopCache() {
  loops_.clear();
  for (zm_Loop* loop = nextLoop(nullptr); loop; loop = nextLoop(loop)) {
    loops_.moveToEnd(loop);
  }
}

void zm_DrawCache::makeAllCaches() {
  makeVertexCache();
  makeEdgeCache();
  makeLoopCache();
}

void zm_DrawCache::clearCache() {
  vertices_.clear();
  edges_.clear();
  loops_.clear();
  positions_.clear();
  indexList_.clear();
}

void zm_DrawCache::clearAll() {
  // The lists briefly point at deleted elements after this call; clearCache drops the pointers
  // without following them.
  zm_DataAccess::clearAll();
  clearCache();
}

void zm_DrawCache::writePosition(const zm_Vertex& vertex) {
  // Needs an id of at least 1, since a dead vertex's -1 would wrap to a huge index. With 3 entries
  // and id 5, the index is 4, the table grows to 5 and the entry for id 4 stays default until that
  // vertex is written.
  const auto index = static_cast<std::size_t>(vertex.getID() - 1);
  if (index >= positions_.size()) {
    positions_.resize(index + 1);
  }
  positions_[index] = vertex.getPos();
}

zm_Vertex* zm_DrawCache::newVertex() {
  zm_Vertex* vertex = zm_DataAccess::newVertex();
  // Records the position the vertex has now. If it is set later, call addVertexToCache again to
  // refresh the table.
  addVertexToCache(vertex);
  return vertex;
}
zm_Vertex* zm_DrawCache::newVertexWithId(int32_t id) {
  zm_Vertex* vertex = zm_DataAccess::newVertexWithId(id);
  addVertexToCache(vertex);
  return vertex;
}
zm_Edge* zm_DrawCache::newEdge() {
  zm_Edge* edge = zm_DataAccess::newEdge();
  addEdgeToCache(edge);
  return edge;
}
zm_Edge* zm_DrawCache::newEdgeWithId(int32_t id) {
  zm_Edge* edge = zm_DataAccess::newEdgeWithId(id);
  addEdgeToCache(edge);
  return edge;
}
zm_Loop* zm_DrawCache::newLoop() {
  zm_Loop* loop = zm_DataAccess::newLoop();
  addLoopToCache(loop);
  return loop;
}
zm_Loop* zm_DrawCache::newLoopWithId(int32_t id) {
  zm_Loop* loop = zm_DataAccess::newLoopWithId(id);
  addLoopToCache(loop);
  return loop;
}

bool zm_DrawCache::addVertexToCache(zm_Vertex* vertex) {
  // Must come first, because both steps below use the id minus 1 as an index.
  if (!hasVertex(vertex)) {
    return false;
  }
  vertices_.moveToEnd(vertex);
  writePosition(*vertex);
  return true;
}
bool zm_DrawCache::addEdgeToCache(zm_Edge* edge) {
  if (!hasEdge(edge)) {
    return false;
  }
  edges_.moveToEnd(edge);
  return true;
}
bool zm_DrawCache::addLoopToCache(zm_Loop* loop) {
  if (!hasLoop(loop)) {
    return false;
  }
  loops_.moveToEnd(loop);
  return true;
}

bool zm_DrawCache::removeVertexFromCache(const zm_Vertex* vertex) {
  // Leaves the vertex in the store and its entry in the position table.
  return vertices_.remove(vertex);
}
bool zm_DrawCache::removeEdgeFromCache(const zm_Edge* edge) { return edges_.remove(edge); }
bool zm_DrawCache::removeLoopFromCache(const zm_Loop* loop) { return loops_.remove(loop); }

// The id is taken before erasing, which leaves the element without one.
bool zm_DrawCache::eraseVertex(zm_Vertex* vertex) {
  const int32_t id = zm_IdOf(vertex);
  if (!zm_DataAccess::eraseVertex(vertex)) {
    return false;
  }
  // With the saved id the node is found directly; the vertex's own id is now -1 and would force a
  // scan.
  vertices_.remove(vertex, id);
  return true;
}
// An id not in use looks up as null, which the pointer version refuses.
bool zm_DrawCache::eraseVertex(int32_t id) { return eraseVertex(vertexById(id)); }

bool zm_DrawCache::eraseEdge(zm_Edge* edge) {
  const int32_t id = zm_IdOf(edge);
  if (!zm_DataAccess::eraseEdge(edge)) {
    return false;
  }
  edges_.remove(edge, id);
  return true;
}
bool zm_DrawCache::eraseEdge(int32_t id) { return eraseEdge(edgeById(id)); }

bool zm_DrawCache::eraseLoop(zm_Loop* loop) {
  const int32_t id = zm_IdOf(loop);
  if (!zm_DataAccess::eraseLoop(loop)) {
    return false;
  }
  loops_.remove(loop, id);
  return true;
}
bool zm_DrawCache::eraseLoop(int32_t id) { return eraseLoop(loopById(id)); }

void zm_DrawCache::printCacheSize() const {
  // The first number follows the highest id written, not the live count: vertices 1 and 4 alone
  // give 4.
  zm_ReportMessage(zm_FormatString("(vSize, lSize) = %d, %d", static_cast<int>(positions_.size()),
                                   static_cast<int>(indexList_.size())));
}
