/*
 * Passes each element operation on to the store that store() returns, asking for it again on every
 * call and keeping no state here. The five blocks repeat one pattern per element kind: test, look
 * up, walk, count, create, erase. The tests and erasures rely on the short circuit of && and the
 * rest on a conditional, so a null store is never dereferenced. zm_DrawCache builds on these calls
 * and adds its draw lists, which the functions here do not touch.
 */
#include "kernel/solid/zm_DataAccess.h"

bool zm_DataAccess::hasVertexId(int32_t id) const { return store() && store()->hasVertexId(id); }
bool zm_DataAccess::hasVertex(const zm_Vertex* element) const {
  return store() && store()->hasVertex(element);
}
zm_Vertex* zm_DataAccess::vertexById(int32_t id) const {
  return store() ? store()->vertexById(id) : nullptr;
}
// A walk starts with null and feeds each result back in until null returns, as
// zm_DrawCache::makeVertexCache does. Without a store the first call already gives null, so such a
// loop runs zero times and needs no check of its own.
zm_Vertex* zm_DataAccess::nextVertex(const zm_Vertex* element) const {
  return store() ? store()->nextVertex(element) : nullptr;
}
zm_Vertex* zm_DataAccess::lastVertex() const { return store() ? store()->lastVertex() : nullptr; }
// A caller that sizes an array or bounds a loop with the count has to allow for -1.
int32_t zm_DataAccess::vertexCount() const { return store() ? store()->vertexCount() : -1; }
zm_Vertex* zm_DataAccess::newVertex() { return store() ? store()->newVertex() : nullptr; }
// Null can mean either that there is no store or that the store yielded no element; the caller
// cannot tell which from the result.
zm_Vertex* zm_DataAccess::newVertexWithId(int32_t id) {
  return store() ? store()->newVertexWithId(id) : nullptr;
}
bool zm_DataAccess::eraseVertex(zm_Vertex* element) {
  // The store erases by id alone, so the pointer is tested first: a vertex of another solid with
  // id 5 would otherwise take this store's vertex 5 with it. A true hasVertex also implies a
  // store, so the second store() needs no null test.
  return hasVertex(element) && store()->eraseVertex(element->getID());
}

bool zm_DataAccess::hasHalfId(int32_t id) const { return store() && store()->hasHalfId(id); }
bool zm_DataAccess::hasHalf(const zm_Half* element) const {
  return store() && store()->hasHalf(element);
}
zm_Half* zm_DataAccess::halfById(int32_t id) const {
  return store() ? store()->halfById(id) : nullptr;
}
zm_Half* zm_DataAccess::nextHalf(const zm_Half* element) const {
  return store() ? store()->nextHalf(element) : nullptr;
}
zm_Half* zm_DataAccess::lastHalf() const { return store() ? store()->lastHalf() : nullptr; }
int32_t zm_DataAccess::halfCount() const { return store() ? store()->halfCount() : -1; }
zm_Half* zm_DataAccess::newHalf() { return store() ? store()->newHalf() : nullptr; }
zm_Half* zm_DataAccess::newHalfWithId(int32_t id) {
  return store() ? store()->newHalfWithId(id) : nullptr;
}
bool zm_DataAccess::eraseHalf(zm_Half* element) {
  // Only the id is handed on. Links that other elements hold to this half-edge are not reset here.
  return hasHalf(element) && store()->eraseHalf(element->getID());
}

bool zm_DataAccess::hasEdgeId(int32_t id) const { return store() && store()->hasEdgeId(id); }
bool zm_DataAccess::hasEdge(const zm_Edge* element) const {
  return store() && store()->hasEdge(element);
}
zm_Edge* zm_DataAccess::edgeById(int32_t id) const {
  return store() ? store()->edgeById(id) : nullptr;
}
zm_Edge* zm_DataAccess::nextEdge(const zm_Edge* element) const {
  return store() ? store()->nextEdge(element) : nullptr;
}
zm_Edge* zm_DataAccess::lastEdge() const { return store() ? store()->lastEdge() : nullptr; }
int32_t zm_DataAccess::edgeCount() const { return store() ? store()->edgeCount() : -1; }
zm_Edge* zm_DataAccess::newEdge() { return store() ? store()->newEdge() : nullptr; }
zm_Edge* zm_DataAccess::newEdgeWithId(int32_t id) {
  return store() ? store()->newEdgeWithId(id) : nullptr;
}
bool zm_DataAccess::eraseEdge(zm_Edge* element) {
  // getID is read only once hasEdge has accepted the pointer.
  return hasEdge(element) && store()->eraseEdge(element->getID());
}

bool zm_DataAccess::hasLoopId(int32_t id) const { return store() && store()->hasLoopId(id); }
bool zm_DataAccess::hasLoop(const zm_Loop* element) const {
  return store() && store()->hasLoop(element);
}
zm_Loop* zm_DataAccess::loopById(int32_t id) const {
  return store() ? store()->loopById(id) : nullptr;
}
zm_Loop* zm_DataAccess::nextLoop(const zm_Loop* element) const {
  return store() ? store()->nextLoop(element) : nullptr;
}
zm_Loop* zm_DataAccess::lastLoop() const { return store() ? store()->lastLoop() : nullptr; }
int32_t zm_DataAccess::loopCount() const { return store() ? store()->loopCount() : -1; }
zm_Loop* zm_DataAccess::newLoop() { return store() ? store()->newLoop() : nullptr; }
zm_Loop* zm_DataAccess::newLoopWithId(int32_t id) {
  return store() ? store()->newLoopWithId(id) : nullptr;
}
bool zm_DataAccess::eraseLoop(zm_Loop* element) {
  // The id is read before the store erases, since a dead element no longer carries it.
  return hasLoop(element) && store()->eraseLoop(element->getID());
}

bool zm_DataAccess::hasShellId(int32_t id) const { return store() && store()->hasShellId(id); }
bool zm_DataAccess::hasShell(const zm_Shell* element) const {
  return store() && store()->hasShell(element);
}
zm_Shell* zm_DataAccess::shellById(int32_t id) const {
  return store() ? store()->shellById(id) : nullptr;
}
zm_Shell* zm_DataAccess::nextShell(const zm_Shell* element) const {
  return store() ? store()->nextShell(element) : nullptr;
}
zm_Shell* zm_DataAccess::lastShell() const { return store() ? store()->lastShell() : nullptr; }
int32_t zm_DataAccess::shellCount() const { return store() ? store()->shellCount() : -1; }
zm_Shell* zm_DataAccess::newShell() { return store() ? store()->newShell() : nullptr; }
zm_Shell* zm_DataAccess::newShellWithId(int32_t id) {
  return store() ? store()->newShellWithId(id) : nullptr;
}
bool zm_DataAccess::eraseShell(zm_Shell* element) {
  return hasShell(element) && store()->eraseShell(element->getID());
}

// Empties the store only. zm_DrawCache::clearAll calls this and then drops its lists, which would
// otherwise keep pointers to deleted elements.
void zm_DataAccess::clearAll() {
  if (store()) {
    store()->clearAll();
  }
}

void zm_DataAccess::printAll() const {
  if (store()) {
    store()->printAll();
  }
}

// False means a failed check or no store at all; test for a store separately where the difference
// matters.
bool zm_DataAccess::checkAll() const { return store() && store()->checkAll(); }
