#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_VertexFanSets.h"

class zm_PageWarmer;

// Builds half-edge topology from vertex positions and faces of 1-based vertex
// ids, straight into an element store (nothing is recorded for undo).
//
// With checking, faces that share two vertices share one edge: the face that
// makes the edge uses its right half, the one face after it its left half,
// running the other way. A third face on an edge, a face running along an
// edge the same way as the face that made it, a face running along one edge
// twice (it would lie on both sides), a vertex whose faces do not
// form one fan, and a boundary that does not close into rings are refused;
// the open boundaries become rings of loop-less halves, and the whole store
// is checked. Without checking, every face gets edges of its own: a soup of
// two-sided faces whose back rings have no loop.
//
// Every refusal reports and leaves the store empty (all of it, also what was
// there before the build).
class zm_IFSetHandle {
 public:
  explicit zm_IFSetHandle(zm_DataBase* dataBase = nullptr);

  // Re-points the builder; the edge use counts start empty.
  void SetDataBase(zm_DataBase* dataBase);
  void Clear();
  // The number of faces that have used the edge in this builder's builds; 0
  // for an edge it did not make.
  int GetEdgeUseCount(const zm_Edge* edge) const;

  // Pre: a store (else false). Post: true with one vertex per position (ids
  // from the store's pool, so faces name positions 1-based only when the
  // store was empty), one loop per face and, with check, a store that passes
  // checkAll; false with the store empty.
  bool MakeSolid(const std::vector<zm_Vector>& positions,
                 const std::vector<std::vector<int>>& faces, bool check);

 private:
  // The edges made at each vertex in one build, as singly linked lists of
  // entries per vertex id, for finding the edge between two vertices.
  struct VertexEdgeIndex {
    struct Entry {
      zm_Edge* edge;
      int32_t other;  // the edge's far end seen from the listed vertex
      int32_t next;   // the vertex's next entry, -1 at the end
    };
    std::vector<int32_t> head;  // by vertex id: first entry, -1 for none
    std::vector<Entry> entries;
  };

  void warmElementsAhead(zm_PageWarmer& warmer, std::size_t vertexCount, std::size_t faceCount,
                         std::size_t sides, VertexEdgeIndex& index);
  bool build(const std::vector<zm_Vector>& positions, const std::vector<std::vector<int>>& faces,
             std::size_t sides, bool check, VertexEdgeIndex& index, zm_PageWarmer& warmer);
  bool MakeFace(const std::vector<int>& face, VertexEdgeIndex& index, bool check);
  bool DefineNewEH(int32_t a, int32_t b, VertexEdgeIndex& index, std::vector<zm_Half*>& halves,
                   std::vector<zm_Half*>& mates, bool check);
  zm_Edge* SearchEdge(int32_t a, int32_t b, const VertexEdgeIndex& index) const;
  zm_Half* MakeNewEH(int32_t a, int32_t b, VertexEdgeIndex& index);
  static void addIndexEntry(VertexEdgeIndex& index, int32_t from, int32_t to, zm_Edge* edge);
  void LinkLoop(const std::vector<zm_Half*>& halves, bool makeLoop);
  bool SearchUndefLoop(zm_Half* half);
  bool SearchAllUndefLoop();
  bool CheckVertexFans() const;
  bool checkFanSets();
  bool reportFan(int32_t vertexId) const;

  bool fail();
  int& useOf(const zm_Edge* edge);
  void reportSharedEdge(int32_t code, const char* problem, const zm_Edge* edge) const;

  zm_DataBase* dataBase_ = nullptr;
  std::vector<int> edgeUse_;  // by edge id
  // Per build: the halves leaving each vertex id, and the loop-less halves
  // (open_) by start vertex id, as lists of their places in open_ (through
  // openNext_), for closing the boundary rings.
  std::vector<int32_t> halvesAt_;
  std::vector<zm_Half*> open_;
  std::vector<int32_t> openHead_;
  std::vector<int32_t> openNext_;
  std::vector<zm_Half*> halves_;
  std::vector<zm_Half*> mates_;
  // Per checked build into a store without halves: the fans as sets, so
  // that no walk around the vertices is needed at the end.
  bool fansBySets_ = false;
  zm_VertexFanSets fans_;
};
