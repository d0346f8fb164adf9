#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_DataAccess.h"
#include "kernel/solid/zm_DrawList.h"

// The access layer that keeps what the renderer walks: the lists of live
// vertices, edges and loops and a table of vertex positions by id. Elements
// created and erased through this layer enter and leave the lists at once
// (new ones at the end); operations that replace a solid's contents empty the
// lists, and the renderer rebuilds an empty list in id order before drawing.
//
// Only elements live in the attached store enter the lists: another solid's
// element, a dead one or a null one is refused.
class zm_DrawCache : public zm_DataAccess {
 public:
  zm_DrawCache();
  ~zm_DrawCache();
  zm_DrawCache(const zm_DrawCache&) = delete;
  zm_DrawCache& operator=(const zm_DrawCache&) = delete;

  std::list<zm_Vertex*>& getVertexCache() { return vertices_.items(); }
  std::list<zm_Edge*>& getEdgeCache() { return edges_.items(); }
  std::list<zm_Loop*>& getLoopCache() { return loops_.items(); }
  const std::list<zm_Vertex*>& getVertexCache() const { return vertices_.items(); }
  const std::list<zm_Edge*>& getEdgeCache() const { return edges_.items(); }
  const std::list<zm_Loop*>& getLoopCache() const { return loops_.items(); }
  // The position of the vertex with id i at i - 1, as last listed.
  const std::vector<zm_Vector>& getPositionTable() const { return positions_; }
  std::vector<int32_t>& getIndexList() { return indexList_; }

  // True when the list is not empty or there is nothing of its kind to list.
  bool isVertexCacheReady() const;
  bool isEdgeCacheReady() const;
  bool isLoopCacheReady() const;
  // Rebuild one list (and for vertices the positions) in id order.
  void makeVertexCache();
  void makeEdgeCache();
  void makeLoopCache();
  void makeAllCaches();

  // Empties the three lists, the position table and the index list.
  void clearCache();
  void clearVertexCache() { vertices_.clear(); }
  void clearEdgeCache() { edges_.clear(); }
  void clearLoopCache() { loops_.clear(); }
  // Empties the attached store, then the caches.
  void clearAll();

  // Creation that lists what it creates; null (nothing listed) when the store
  // yields nothing. Half-edges and shells are not listed.
  zm_Vertex* newVertex();
  zm_Vertex* newVertexWithId(int32_t id);
  zm_Half* newHalf() { return zm_DataAccess::newHalf(); }
  zm_Half* newHalfWithId(int32_t id) { return zm_DataAccess::newHalfWithId(id); }
  zm_Edge* newEdge();
  zm_Edge* newEdgeWithId(int32_t id);
  zm_Loop* newLoop();
  zm_Loop* newLoopWithId(int32_t id);
  zm_Shell* newShell() { return zm_DataAccess::newShell(); }
  zm_Shell* newShellWithId(int32_t id) { return zm_DataAccess::newShellWithId(id); }

  // Moves a live element of the attached store to the end of its list (a
  // vertex also writes its position); false for any other element.
  bool addVertexToCache(zm_Vertex* vertex);
  bool addEdgeToCache(zm_Edge* edge);
  bool addLoopToCache(zm_Loop* loop);
  // False when the element is not listed.
  bool removeVertexFromCache(const zm_Vertex* vertex);
  bool removeEdgeFromCache(const zm_Edge* edge);
  bool removeLoopFromCache(const zm_Loop* loop);

  // Erasure that unlists what it erases; false, and nothing changed, when
  // the element is not live in the attached store or the id not in use.
  bool eraseVertex(zm_Vertex* vertex);
  bool eraseVertex(int32_t id);
  bool eraseHalf(zm_Half* half) { return zm_DataAccess::eraseHalf(half); }
  bool eraseHalf(int32_t id) { return zm_DataAccess::eraseHalf(halfById(id)); }
  bool eraseEdge(zm_Edge* edge);
  bool eraseEdge(int32_t id);
  bool eraseLoop(zm_Loop* loop);
  bool eraseLoop(int32_t id);
  bool eraseShell(zm_Shell* shell) { return zm_DataAccess::eraseShell(shell); }
  bool eraseShell(int32_t id) { return zm_DataAccess::eraseShell(shellById(id)); }

  // Reports "(vSize, lSize) = <positions>, <index list length>".
  void printCacheSize() const;

 private:
  void writePosition(const zm_Vertex& vertex);

  zm_DrawList<zm_Vertex> vertices_;
  zm_DrawList<zm_Edge> edges_;
  zm_DrawList<zm_Loop> loops_;
  std::vector<zm_Vector> positions_;
  std::vector<int32_t> indexList_;
};
