#pragma once

#include <vector>

#include "kernel/shapes/zm_ParserData.h"
#include "kernel/solid/zm_Modify.h"

// What the drawable half-edge shapes share: the shape interface that model
// readers fill, over the modelling layer of a solid. A build from indexed
// faces goes through the face-set builder into an emptied store; face i
// becomes loop i + 1, which is how per-face palette ids reach the loops.
//
// Every wholesale replacement (a build, clearing for a reader) starts from
// an empty store and discards the undo history, which would otherwise replay
// old ids onto the new elements.
class zm_SolidBase : public zm_ParserData, public zm_Modify {
 public:
  zm_SolidBase();
  ~zm_SolidBase() override;

  // Pre: a store and both lists, the faces not empty (else false, nothing
  // changed). Post on true:
  // the store holds exactly the faces (position k is vertex k, face i loop
  // i + 1), the draw lists are made, and face material ids are applied: with
  // one palette entry it becomes the shape's material (ids unused); with
  // more, loop i + 1 takes ids[i] where that loop exists. On false the store
  // is empty. Either way the history is empty.
  bool buildFromLists(const std::vector<zm_Vector>* positions,
                      const std::vector<std::vector<int>>* faces,
                      const std::vector<int>* faceMaterialIds, bool checkFlag) override;
  // Empties the store, the draw lists and the history for a reader.
  void clearForParse() override;

  // faceCount faces of `corners` indices each (counted from indexBase) over
  // vertexCount positions, built with checking.
  bool buildFromArrays(int faceCount, int corners, const int* indices, int vertexCount,
                       const zm_Vector* positions, int indexBase);
  // Makes the caller's faces 1-based in place, then builds with checking.
  bool buildFromIndexLists(const std::vector<zm_Vector>& positions,
                           std::vector<std::vector<int>>& faces, int indexBase);
  // Closes every open boundary into a ring of loop-less halves.
  bool closeUndefLoops();

 private:
  void applyFaceMaterials(const std::vector<int>& ids);
};
