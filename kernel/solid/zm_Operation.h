#pragma once

#include <cstdint>
#include <vector>

#include "kernel/solid/zm_DrawCache.h"
#include "kernel/solid/zm_ElementValues.h"
#include "kernel/solid/zm_History.h"
#include "kernel/solid/zm_HistoryCommandCode.h"
#include "kernel/solid/zm_HistoryRecords.h"

// The layer of a solid that changes its topology: the topological operators,
// the queries they are built on, and the undo history they record into.
//
// Every operator checks before it changes anything: its elements must be
// live in this solid's store (not null, erased or another solid's), the ids
// it is given -1 (the next free one) or free, and its case must hold. A
// refused call reports (where the operator reports at all), returns null or
// false and changes nothing. A successful one leaves the store consistent
// (checkAll passes), the draw lists holding exactly the live vertices, edges
// and loops, and, in history mode, one new history command that holds ids,
// never pointers.
class zm_Operation : public zm_DrawCache {
 public:
  explicit zm_Operation(zm_DataBase* dataBase);
  ~zm_Operation();

  // Off discards the whole history first.
  void SetHistoryMode(bool on);
  bool GetHistoryMode() const { return historyMode_; }
  // Marks the current command as the last of a user-level step.
  void SetHistoryMark();
  void PrintHistorySize() const { history_.PrintSize(); }
  const zm_History& getHistory() const { return history_; }

  // On enables and makes the tessellation of every live loop.
  void SetTesselateMode(bool on);
  bool GetTesselateMode() const { return tessMode_; }
  void DisableTesselate();

  // Undo the current step (back to the previous marked command) or redo the
  // next one. False when there is nothing to do, and when a command cannot
  // be replayed: the walk then stops with the history on the last command
  // in effect, and reports.
  bool Undo();
  bool Redo();
  // Perform the inverse, or the operation again, of one command; false when
  // it was refused or its code has no replay here.
  bool UndoCommand(const zm_HistoryCommand& command);
  bool RedoCommand(const zm_HistoryCommand& command);

  // Resets the normals of all vertices of all loops around the vertex.
  void resetNormsAround(zm_Vertex* vertex);

  // Vertex operators.
  zm_Vertex* MakeVertex(const zm_Vector& position, int32_t id = -1);
  bool DeleteVertex(zm_Vertex* vertex);
  bool MoveVertex(zm_Vertex* vertex, const zm_Vector& position);

  // Edge operators on wire rings (halves without loops).
  zm_Edge* MakeEdge1(zm_Vertex* vA, zm_Vertex* vB, int32_t edgeId = -1, int32_t leftId = -1,
                     int32_t rightId = -1);
  zm_Edge* MakeEdge2(zm_Vertex* vA, zm_Vertex* vB, zm_Half* hPrev, zm_Half* hNext, bool leftFlag,
                     bool oneHFlag, int32_t edgeId = -1, int32_t idA = -1, int32_t idB = -1);
  zm_Edge* MakeEdge3(zm_Vertex* vA, zm_Vertex* vB, zm_Half* prevA, zm_Half* nextA,
                     zm_Half* prevB, zm_Half* nextB, bool oneHFlagA, bool oneHFlagB,
                     int32_t edgeId = -1, int32_t idA = -1, int32_t idB = -1);
  zm_Edge* MakeEdge(zm_Vertex* vA, zm_Vertex* vB, zm_Half* prevA, zm_Half* nextA,
                    zm_Half* prevB, zm_Half* nextB);
  bool DeleteEdge1(zm_Edge* edge);
  bool DeleteEdge2(zm_Half* half);
  bool DeleteEdge3(zm_Edge* edge);
  bool deleteEdge(zm_Edge* edge);

  // Loop operators: a face for a ring, its removal, cutting a face in two
  // along a new edge and merging the faces on both sides of an edge.
  zm_Loop* SetLoop(zm_Half* h, bool strict, zm_Loop* loop, int32_t id);
  zm_Loop* SetLoop(zm_Half* h, int32_t id = -1);
  bool deleteLoop(zm_Loop* loop);
  zm_Edge* separateLoop(zm_Half* a, zm_Half* b, zm_Half* h3 = nullptr, zm_Half* h4 = nullptr,
                        bool flagA = false, bool flagB = false, int32_t edgeId = -1,
                        int32_t hId = -1, int32_t lId = -1, int32_t loopId = -1);
  bool uniteLoop(zm_Edge* edge, zm_Half* h = nullptr);

  // A new vertex into an edge, its removal, and all faces turned over.
  zm_Vertex* separateEdge(zm_Edge* edge, bool sideFlag = false, bool leftFlag = false,
                          bool loopFlagA = false, bool loopFlagB = false,
                          const zm_Vector* position = nullptr, int32_t vertexId = -1,
                          int32_t edgeId = -1, int32_t h1Id = -1, int32_t h2Id = -1);
  bool uniteEdge(zm_Vertex* vertex);
  void ReverseOrientation();

  // Queries; null or empty for a null argument.
  zm_Half* getOneHOnV(const zm_Vertex* v) const;
  zm_Edge* getOneEOnV(const zm_Vertex* v) const;
  zm_Vertex* getVOnH(const zm_Half* h) const;
  zm_Half* getMateHalf(const zm_Half* h) const;
  zm_Edge* getEOnH(const zm_Half* h) const;
  zm_Loop* getLOnH(const zm_Half* h) const;
  zm_Vertex* getRightVOnE(const zm_Edge* e) const;
  zm_Vertex* getLeftVOnE(const zm_Edge* e) const;
  zm_Half* getRightHOnE(const zm_Edge* e) const;
  zm_Half* getLeftHOnE(const zm_Edge* e) const;
  zm_Loop* getRightLOnE(const zm_Edge* e) const;
  zm_Loop* getLeftLOnE(const zm_Edge* e) const;
  zm_Vertex* getOneVOnL(const zm_Loop* l) const;
  zm_Half* getOneHOnL(const zm_Loop* l) const;
  zm_Edge* getOneEOnL(const zm_Loop* l) const;
  zm_Vertex* getOneNeighborVOnV(const zm_Vertex* v) const;
  int getEdgeStatus(const zm_Edge* e) const;
  int getEdgeCountOnV(const zm_Vertex* v) const;
  int getVertexCountOnL(const zm_Loop* l) const;
  std::vector<zm_Half*> getAllHOnV(const zm_Vertex* v) const;
  std::vector<zm_Edge*> getAllEOnV(const zm_Vertex* v) const;
  std::vector<zm_Loop*> getAllLOnV(const zm_Vertex* v) const;
  std::vector<zm_Vertex*> getLoopVertices(const zm_Loop* l) const;
  std::vector<zm_Half*> getAllHOnL(const zm_Loop* l) const;
  std::vector<zm_Edge*> getAllEOnL(const zm_Loop* l) const;
  std::vector<zm_Vertex*> getAllNeighborVOnV(const zm_Vertex* v) const;
  std::vector<zm_Edge*> getEdgesBetween(const zm_Vertex* a, const zm_Vertex* b) const;
  std::vector<zm_Loop*> getAllNeighborLOnL(const zm_Loop* l) const;
  zm_Loop* getNeighborLOnH(const zm_Loop* l, const zm_Half* h) const;
  zm_Loop* getNeighborLOnE(const zm_Loop* l, const zm_Edge* e) const;
  zm_Loop* getNeighborLOnL(const zm_Loop* l) const;
  zm_Loop* getOneLOnV(const zm_Vertex* v) const;

 private:
  // The halves around a vertex (mate, then next) or along a loop (next),
  // from its one half; a walk that meets a missing link or does not come
  // back within as many steps as there are halves stops there, with a report
  // under the method that asked.
  std::vector<zm_Half*> fanOf(const zm_Vertex* v, const char* method) const;
  // As fanOf, and the number of its fan for each half (from 0, in walk
  // order) when fanIndex is given.
  std::vector<zm_Half*> fansOf(const zm_Vertex* v, const char* method,
                               std::vector<int32_t>* fanIndex) const;
  // Whether the fans of a closed edge's vertex stay joined through other
  // closed edges once this one no longer joins them: removed, or turned into
  // an ordinary edge (halvesStay: both fans keep a half where its halves
  // were). Always true for an edge that is not closed. A vertex whose fans
  // fell apart would hold halves that no walk around it reaches.
  bool keepsFansJoined(const zm_Edge* edge, bool halvesStay) const;
  std::vector<zm_Half*> ringOf(const zm_Loop* l, const char* method) const;

  // Whether an id may be given to a new element of the kind: -1, or a freed
  // id; and whether given ids differ from each other.
  template <class Element>
  bool isFreeId(int32_t id) const;
  bool areFreeHalfIds(int32_t a, int32_t b) const;
  // The ring from the half, following next halves, when every next links
  // back and the walk comes back to the half; empty otherwise.
  std::vector<zm_Half*> closedRingFrom(zm_Half* half) const;
  // Whether the loop, given to every half of the ring, would lie on both
  // sides of an edge.
  bool wouldFaceItself(const std::vector<zm_Half*>& ring, const zm_Loop* loop) const;

  // A new edge (edgeId, or the next id) with its left half (leftId) from
  // `from` and its right half (rightId) from `to`; the halves name the edge
  // and are linked into no ring yet. Pre: the ids are -1 or free, and differ.
  // Halves under given ids are made before halves under the next ids, and
  // the left half before the right one.
  zm_Edge* newEdgeBetween(zm_Vertex* from, zm_Vertex* to, int32_t edgeId, int32_t leftId,
                          int32_t rightId);

  // In history mode, the operator's command with the record's fields as its
  // arguments, and with the values of the elements it erased.
  template <zm_HistoryCommandCode Code>
  void record(const zm_HistoryRecord<Code>& arguments);
  void logErasedValues();
  // An element about to be erased: what it holds besides its links goes with
  // the command that erases it (recorded or replayed).
  void keepValues(const zm_Vertex* vertex);
  void keepValues(const zm_Edge* edge);
  void keepValues(const zm_Loop* loop);
  void keep(const zm_ElementValues& values);
  // An element made again under its id by a replayed command gets back
  // what it held when that command erased it.
  void restoreValues(zm_Vertex* vertex) const;
  void restoreValues(zm_Edge* edge) const;
  void restoreValues(zm_Loop* loop) const;
  const zm_ElementValues* erasedValues(unsigned char kind, int32_t id) const;
  zm_ErasedValues* erasedByCommand(int32_t index);
  bool replay(const zm_HistoryCommand& command, bool undo);
  bool makeEdge1Again(const zm_Edge1Fields& r);
  bool remakeEdge1(const zm_DeletedEdge1Fields& r);
  bool makeEdge2Again(const zm_Edge2Fields& r);
  bool unmakeEdge2(const zm_MadeEdge2Fields& r);
  void giveBackOneH(zm_Vertex* vertex, bool flag, int32_t former);
  bool makeEdge3Again(const zm_Edge3Fields& r);
  bool unmakeEdge3(const zm_MadeEdge3Fields& r);
  bool separateAgain(const zm_LoopCutFields& r);
  bool uniteAgain(const zm_MadeLoopCutFields& r);
  bool splitAgain(const zm_EdgeJoinFields& r);
  bool joinAgain(const zm_EdgeSplitFields& r);
  bool joinAtVertex(zm_Vertex* vertex, bool keepFaces);
  void invalidateAround(zm_Vertex* vertex);
  void eraseWire(zm_Edge* edge, zm_Half* first, zm_Half* second);
  // The loop, kept for the command and erased. A shell that named it as its
  // first loop names instead the first loop of its own found across the
  // ring's edges, or none: never a dead loop.
  void eraseLoopOfRing(zm_Loop* loop, const std::vector<zm_Half*>& ring);

  zm_History history_;
  // By command index: the values of the elements the command erased when
  // last done, undone or redone.
  std::vector<zm_ErasedValues> erasedBy_;
  zm_ErasedValues erasing_;                 // by the operator running now
  zm_ErasedValues* replaying_ = nullptr;  // the command being replayed
  bool historyMode_ = false;
  bool tessMode_ = false;
};

template <zm_HistoryCommandCode Code>
void zm_Operation::record(const zm_HistoryRecord<Code>& arguments) {
  if (!historyMode_) {
    erasing_.clear();
    return;
  }
  zm_RecordCommand(history_, arguments);
  logErasedValues();
}
