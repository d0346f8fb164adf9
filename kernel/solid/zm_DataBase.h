#pragma once

#include <cstdint>

#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_ElementTable.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Shell.h"
#include "kernel/solid/zm_Vertex.h"

// The element store of one solid: every vertex, half-edge, edge, loop and
// shell, numbered from 1 per kind, found by id in constant time and walked in
// id order. Erased elements stay in their slots, dead, and come back as the
// next element of their kind (the most recently erased first), so that undo
// can recreate elements under their old ids.
//
// Creating with the next id starts the element over as a new one (a vertex
// keeps its position and every element its material). Creating under a given
// id, as undo does, brings a vertex and a half-edge back cleared and an edge,
// a loop and a shell with their old links and settings (a loop's normal and
// tessellation start afresh). Callers set the links they rely on.
class zm_DataBase {
 public:
  zm_DataBase();
  ~zm_DataBase();
  zm_DataBase(const zm_DataBase&) = delete;
  zm_DataBase& operator=(const zm_DataBase&) = delete;

  // vertexs
  bool hasVertexId(int32_t id) const { return vertices_.hasId(id); }
  bool hasVertex(const zm_Vertex* element) const { return vertices_.has(element); }
  zm_Vertex* vertexById(int32_t id) const { return vertices_.byId(id); }
  zm_Vertex* nextVertex(const zm_Vertex* element) const { return vertices_.next(element); }
  zm_Vertex* lastVertex() const { return vertices_.last(); }
  int32_t vertexCount() const { return vertices_.count(); }
  zm_Vertex* newVertex() { return vertices_.create(); }
  zm_Vertex* newVertexWithId(int32_t id) { return vertices_.createWithId(id); }
  bool eraseVertex(int32_t id) { return vertices_.erase(id); }
  void VPrint(int32_t id) const;
  bool VCheck(int32_t id) const;

  // half-edges
  bool hasHalfId(int32_t id) const { return halves_.hasId(id); }
  bool hasHalf(const zm_Half* element) const { return halves_.has(element); }
  zm_Half* halfById(int32_t id) const { return halves_.byId(id); }
  zm_Half* nextHalf(const zm_Half* element) const { return halves_.next(element); }
  zm_Half* lastHalf() const { return halves_.last(); }
  int32_t halfCount() const { return halves_.count(); }
  zm_Half* newHalf() { return halves_.create(); }
  zm_Half* newHalfWithId(int32_t id) { return halves_.createWithId(id); }
  bool eraseHalf(int32_t id) { return halves_.erase(id); }
  void HPrint(int32_t id) const;
  bool HCheck(int32_t id) const;

  // edges
  bool hasEdgeId(int32_t id) const { return edges_.hasId(id); }
  bool hasEdge(const zm_Edge* element) const { return edges_.has(element); }
  zm_Edge* edgeById(int32_t id) const { return edges_.byId(id); }
  zm_Edge* nextEdge(const zm_Edge* element) const { return edges_.next(element); }
  zm_Edge* lastEdge() const { return edges_.last(); }
  int32_t edgeCount() const { return edges_.count(); }
  zm_Edge* newEdge() { return edges_.create(); }
  zm_Edge* newEdgeWithId(int32_t id) { return edges_.createWithId(id); }
  bool eraseEdge(int32_t id) { return edges_.erase(id); }
  void EPrint(int32_t id) const;
  bool ECheck(int32_t id) const;

  // loops
  bool hasLoopId(int32_t id) const { return loops_.hasId(id); }
  bool hasLoop(const zm_Loop* element) const { return loops_.has(element); }
  zm_Loop* loopById(int32_t id) const { return loops_.byId(id); }
  zm_Loop* nextLoop(const zm_Loop* element) const { return loops_.next(element); }
  zm_Loop* lastLoop() const { return loops_.last(); }
  int32_t loopCount() const { return loops_.count(); }
  zm_Loop* newLoop() { return loops_.create(); }
  zm_Loop* newLoopWithId(int32_t id) { return loops_.createWithId(id); }
  bool eraseLoop(int32_t id) { return loops_.erase(id); }
  void LPrint(int32_t id) const;
  bool LCheck(int32_t id) const;

  // shells
  bool hasShellId(int32_t id) const { return shells_.hasId(id); }
  bool hasShell(const zm_Shell* element) const { return shells_.has(element); }
  zm_Shell* shellById(int32_t id) const { return shells_.byId(id); }
  zm_Shell* nextShell(const zm_Shell* element) const { return shells_.next(element); }
  zm_Shell* lastShell() const { return shells_.last(); }
  int32_t shellCount() const { return shells_.count(); }
  zm_Shell* newShell() { return shells_.create(); }
  zm_Shell* newShellWithId(int32_t id) { return shells_.createWithId(id); }
  bool eraseShell(int32_t id) { return shells_.erase(id); }
  void SPrint(int32_t id) const;
  bool SCheck(int32_t id) const;

  // The five prints of every live element, vertices first.
  void printAll() const;
  // The five checks, all of them whatever the first finds; true when all pass.
  bool checkAll() const;
  // Deletes every element; ids of every kind start at 1 again.
  void clearAll();
  // Pre: none. Post: each of the vertex, half-edge, edge and loop tables is
  // exactly as long as its count with ids 1 to the count in use, every slot's
  // element live under its slot's id; shells are left alone. A negative count
  // leaves its kind as it was.
  void resizeTables(int32_t vertexCount, int32_t halfCount, int32_t edgeCount,
                    int32_t loopCount);
  void resizeTablesLike(const zm_DataBase& other);
  // Pre: none. Post: this store holds a copy of the other's elements, ids,
  // freed ids and links (see zm_DataBaseCopy.cpp for what else is taken), so
  // that compare finds the two equal and both hand out the same next ids.
  void copyFrom(const zm_DataBase& other);
  // True when the live elements of every kind are equal in id order.
  bool compare(const zm_DataBase& other) const;

  // The store of one kind, for code that treats the five kinds alike.
  template <class Element>
  zm_ElementTable<Element>& tableOf();
  template <class Element>
  const zm_ElementTable<Element>& tableOf() const;

 private:
  zm_ElementTable<zm_Vertex> vertices_;
  zm_ElementTable<zm_Half> halves_;
  zm_ElementTable<zm_Edge> edges_;
  zm_ElementTable<zm_Loop> loops_;
  zm_ElementTable<zm_Shell> shells_;
};

template <>
inline zm_ElementTable<zm_Vertex>& zm_DataBase::tableOf<zm_Vertex>() { return vertices_; }
template <>
inline const zm_ElementTable<zm_Vertex>& zm_DataBase::tableOf<zm_Vertex>() const { return vertices_; }
template <>
inline zm_ElementTable<zm_Half>& zm_DataBase::tableOf<zm_Half>() { return halves_; }
template <>
inline const zm_ElementTable<zm_Half>& zm_DataBase::tableOf<zm_Half>() const { return halves_; }
template <>
inline zm_ElementTable<zm_Edge>& zm_DataBase::tableOf<zm_Edge>() { return edges_; }
template <>
inline const zm_ElementTable<zm_Edge>& zm_DataBase::tableOf<zm_Edge>() const { return edges_; }
template <>
inline zm_ElementTable<zm_Loop>& zm_DataBase::tableOf<zm_Loop>() { return loops_; }
template <>
inline const zm_ElementTable<zm_Loop>& zm_DataBase::tableOf<zm_Loop>() const { return loops_; }
template <>
inline zm_ElementTable<zm_Shell>& zm_DataBase::tableOf<zm_Shell>() { return shells_; }
template <>
inline const zm_ElementTable<zm_Shell>& zm_DataBase::tableOf<zm_Shell>() const { return shells_; }
