#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_DataBase.h"

class zm_FaceSetTopology;

// Builds half-edge topology from vertex positions and faces of 1-based vertex
// ids, straight into an element store (nothing is recorded for undo).
//
// With checking, faces that share two vertices share one edge: the face that
// makes the edge uses its right half, the one face after it its left half,
// running the other way. A third face on an edge, a face running along an
// edge the same way as the face that made it, a face running along one edge
// twice (it would lie on both sides) and a boundary that does not close
// into rings are refused; the open boundaries become rings of loop-less
// halves. Where the faces at a vertex form several fans (two closed parts
// touching at a point), each fan after the first gets a new vertex at the
// same position, so that every walk around a vertex meets all its faces. Without checking,
// every face gets edges of its own: a soup of two-sided faces whose back
// rings have no loop.
//
// The topology is worked out, and checked, on flat index arrays first
// (zm_FaceSetTopology); only then are the elements made, in bulk and sound
// by construction. A store that held elements before the build is checked
// whole afterwards.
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
  // store was empty), then one per further fan at a vertex, one loop per face
  // and, with check, a store that passes checkAll; false with the store
  // empty.
  bool MakeSolid(const std::vector<zm_Vector>& positions,
                 const std::vector<std::vector<int>>& faces, bool check);

 private:
  bool build(const std::vector<zm_Vector>& positions, const std::vector<std::vector<int>>& faces,
             bool check);
  void placeElements(zm_FaceSetTopology& topology, std::size_t faceCount);
  bool fail();

  zm_DataBase* dataBase_ = nullptr;
  std::vector<unsigned char> edgeUse_;  // by edge id: 0, 1 or 2
};
