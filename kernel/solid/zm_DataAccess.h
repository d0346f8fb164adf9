#pragma once

#include <cstdint>

#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_ReferenceL3.h"

// The element store's operations as a solid offers them, with a defined
// answer while no store is attached: false for the tests, null for lookups,
// walks and creations, -1 for counts; clearing does nothing, and printAll and
// checkAll do nothing and answer false.
//
// Erasing takes an element and erases it only when it is live in the
// attached store: an element of another solid with the same id, or a dead
// one, is refused with false.
class zm_DataAccess : public zm_ReferenceL3 {
 public:
  bool hasVertexId(int32_t id) const;
  bool hasVertex(const zm_Vertex* element) const;
  zm_Vertex* vertexById(int32_t id) const;
  zm_Vertex* nextVertex(const zm_Vertex* element) const;
  zm_Vertex* lastVertex() const;
  int32_t vertexCount() const;
  zm_Vertex* newVertex();
  zm_Vertex* newVertexWithId(int32_t id);
  bool eraseVertex(zm_Vertex* element);

  bool hasHalfId(int32_t id) const;
  bool hasHalf(const zm_Half* element) const;
  zm_Half* halfById(int32_t id) const;
  zm_Half* nextHalf(const zm_Half* element) const;
  zm_Half* lastHalf() const;
  int32_t halfCount() const;
  zm_Half* newHalf();
  zm_Half* newHalfWithId(int32_t id);
  bool eraseHalf(zm_Half* element);

  bool hasEdgeId(int32_t id) const;
  bool hasEdge(const zm_Edge* element) const;
  zm_Edge* edgeById(int32_t id) const;
  zm_Edge* nextEdge(const zm_Edge* element) const;
  zm_Edge* lastEdge() const;
  int32_t edgeCount() const;
  zm_Edge* newEdge();
  zm_Edge* newEdgeWithId(int32_t id);
  bool eraseEdge(zm_Edge* element);

  bool hasLoopId(int32_t id) const;
  bool hasLoop(const zm_Loop* element) const;
  zm_Loop* loopById(int32_t id) const;
  zm_Loop* nextLoop(const zm_Loop* element) const;
  zm_Loop* lastLoop() const;
  int32_t loopCount() const;
  zm_Loop* newLoop();
  zm_Loop* newLoopWithId(int32_t id);
  bool eraseLoop(zm_Loop* element);

  bool hasShellId(int32_t id) const;
  bool hasShell(const zm_Shell* element) const;
  zm_Shell* shellById(int32_t id) const;
  zm_Shell* nextShell(const zm_Shell* element) const;
  zm_Shell* lastShell() const;
  int32_t shellCount() const;
  zm_Shell* newShell();
  zm_Shell* newShellWithId(int32_t id);
  bool eraseShell(zm_Shell* element);

  void clearAll();
  void printAll() const;
  bool checkAll() const;

 protected:
  ~zm_DataAccess() = default;

 private:
  zm_DataBase* store() const { return getDataBase(); }
};
