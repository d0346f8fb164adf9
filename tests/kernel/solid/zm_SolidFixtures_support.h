#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_DataBase.h"

// Small solids written straight into an element store, as a builder or the
// data-file reader would leave them, for tests of the records, the store and
// the operators.
//
// Conventions: the half a face uses for its side a -> b starts at a; the face
// that first makes an edge uses its right half, the second its left half; a
// vertex's one half is the half starting at it of the last edge made there;
// every loop belongs to the body's shell, whose first loop is the first face.
struct zm_TestBody {
  std::vector<zm_Vertex*> vertices;
  std::vector<zm_Edge*> edges;
  std::vector<zm_Half*> halves;  // in order of creation: right, left per edge
  std::vector<zm_Loop*> loops;   // one per face, in face order
  zm_Shell* shell = nullptr;     // none for a wire
};

// A closed surface from 0-based faces, each running counter-clockwise seen
// from outside; every side must be shared by exactly two faces running along
// it in opposite directions.
zm_TestBody zm_AddPolyhedron(zm_DataBase& store, const std::vector<zm_Vector>& positions,
                             const std::vector<std::vector<int>>& faces);

// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1): 4 vertices, 6 edges,
// 12 halves, 4 loops, 1 shell. Loop 1 is the face on z = 0, normal (0,0,-1).
zm_TestBody zm_AddTetrahedron(zm_DataBase& store);

// The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) as a two-sided sheet:
// 4 vertices, 4 edges, 8 halves, a front loop (normal (0,0,1)) and a back
// loop (normal (0,0,-1)), 1 shell.
zm_TestBody zm_AddSquare(zm_DataBase& store);

// A wire through the given points (at least two): one edge per segment, one
// ring of halves that runs out along the right halves and back along the left
// ones, no loop and no shell.
zm_TestBody zm_AddWirePath(zm_DataBase& store, const std::vector<zm_Vector>& points);

// The id the store's table of the kind hands out next.
template <class Element>
int32_t zm_NextId(const zm_DataBase& store) {
  return store.tableOf<Element>().pool().peekNewId();
}

// Both stores hand out the same next vertex, half, edge and loop ids.
void zm_ExpectSameNextIds(const zm_DataBase& a, const zm_DataBase& b);

// Both stores hold the same elements and links and hand out the same next ids.
void zm_ExpectSameStore(const zm_DataBase& a, const zm_DataBase& b);

// A random live element of the kind, or null when there is none.
template <class Element>
Element* zm_PickElement(const zm_DataBase& store, std::mt19937& random) {
  const zm_ElementTable<Element>& table = store.tableOf<Element>();
  if (table.count() == 0) {
    return nullptr;
  }
  for (;;) {
    const int32_t id = std::uniform_int_distribution<int32_t>(1, table.length())(random);
    if (table.hasId(id)) {
      return table.byId(id);
    }
  }
}
