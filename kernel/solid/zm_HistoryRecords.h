#pragma once

#include <cstdint>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_History.h"
#include "kernel/solid/zm_HistoryCommandCode.h"

// The arguments of each history command as a struct of named fields:
// element ids (-1 for none), flags and positions. A struct's visit() lists
// its fields once; writing a command into the history and reading it back
// both walk that list, so the two cannot disagree about where an argument
// lies. Each field goes to the stack of its type (ints, bools, vectors), in
// the order listed there.
//
// zm_HistoryRecord<code> is the struct of one command code. A make and its
// delete share their fields, since the undo of the one is the redo of the
// other; the make also keeps the one halves its undo gives back, after the
// shared ints.

// A vertex made or deleted.
struct zm_VertexFields {
  int32_t vertex = -1;
  zm_Vector position;

  template <class Visitor>
  void visit(Visitor& v) {
    v(vertex);
    v(position);
  }
};

// A vertex moved.
struct zm_MoveFields {
  int32_t vertex = -1;
  zm_Vector oldPosition;
  zm_Vector newPosition;

  template <class Visitor>
  void visit(Visitor& v) {
    v(vertex);
    v(oldPosition);
    v(newPosition);
  }
};

// An edge that is a ring of its own between two isolated vertices.
struct zm_Edge1Fields {
  int32_t leftVertex = -1;  // where the left half starts
  int32_t rightVertex = -1;
  int32_t edge = -1;
  int32_t leftHalf = -1;
  int32_t rightHalf = -1;

  template <class Visitor>
  void visit(Visitor& v) {
    v(leftVertex);
    v(rightVertex);
    v(edge);
    v(leftHalf);
    v(rightHalf);
  }
};

struct zm_DeletedEdge1Fields : zm_Edge1Fields {
  // A closed edge's vertex had the left half as its one half (a make gives
  // it the right half).
  bool leftOneHalf = false;

  template <class Visitor>
  void visit(Visitor& v) {
    zm_Edge1Fields::visit(v);
    v(leftOneHalf);
  }
};

// An edge hanging from a ring: from a connected vertex to a free one.
struct zm_Edge2Fields {
  int32_t freeVertex = -1;     // isolated without the edge
  int32_t precedingHalf = -1;  // the ring's half before connectedHalf
  int32_t edge = -1;
  int32_t connectedHalf = -1;  // from the connected vertex
  int32_t freeHalf = -1;       // from the free vertex
  bool leftFlag = false;       // connectedHalf is the edge's left half
  bool oneHFlag = false;       // connectedHalf is its vertex's one half

  template <class Visitor>
  void visit(Visitor& v) {
    v(freeVertex);
    v(precedingHalf);
    v(edge);
    v(connectedHalf);
    v(freeHalf);
    v(leftFlag);
    v(oneHFlag);
  }
};

struct zm_MadeEdge2Fields : zm_Edge2Fields {
  int32_t formerOneHalf = -1;  // the connected vertex's, before the edge

  template <class Visitor>
  void visit(Visitor& v) {
    zm_Edge2Fields::visit(v);
    v(formerOneHalf);
  }
};

// An edge between two places of wire rings: it splits one ring or merges
// two. halfA is its left half, halfB its right half.
struct zm_Edge3Fields {
  int32_t precedingHalfA = -1;  // the ring's half before halfA
  int32_t precedingHalfB = -1;  // the ring's half before halfB
  int32_t edge = -1;
  int32_t halfA = -1;
  int32_t halfB = -1;
  bool oneHFlagA = false;  // halfA is its vertex's one half
  bool oneHFlagB = false;  // halfB is its vertex's one half

  template <class Visitor>
  void visit(Visitor& v) {
    v(precedingHalfA);
    v(precedingHalfB);
    v(edge);
    v(halfA);
    v(halfB);
    v(oneHFlagA);
    v(oneHFlagB);
  }
};

struct zm_MadeEdge3Fields : zm_Edge3Fields {
  int32_t formerOneHalfA = -1;  // halfA's vertex's, before the edge
  int32_t formerOneHalfB = -1;  // halfB's vertex's, before the edge

  template <class Visitor>
  void visit(Visitor& v) {
    zm_Edge3Fields::visit(v);
    v(formerOneHalfA);
    v(formerOneHalfB);
  }
};

// A loop given to a ring or taken from it.
struct zm_LoopFields {
  int32_t loop = -1;
  int32_t oneHalf = -1;

  template <class Visitor>
  void visit(Visitor& v) {
    v(loop);
    v(oneHalf);
  }
};

// A face cut in two along a new edge, or two faces merged across an edge.
// The edge runs between two halves of the whole face; its new-side (left)
// half closes the part halfAfter .. halfBefore, which is the new loop, and
// its old-side (right) half the rest, which keeps the old loop.
struct zm_LoopCutFields {
  int32_t halfBefore = -1;  // the half newSideHalf follows
  int32_t halfAfter = -1;   // the half newSideHalf precedes
  int32_t edge = -1;
  int32_t newSideHalf = -1;
  int32_t oldSideHalf = -1;
  int32_t newLoop = -1;
  int32_t newLoopOneHalf = -1;  // asked for by the cut; -1: newSideHalf
  int32_t oldLoopOneHalf = -1;  // asked for by the cut; -1: oldSideHalf
  int32_t unitedOneHalf = -1;   // the whole face's
  bool oneHFlagA = false;       // newSideHalf is its vertex's one half
  bool oneHFlagB = false;       // oldSideHalf is its vertex's one half

  template <class Visitor>
  void visit(Visitor& v) {
    v(halfBefore);
    v(halfAfter);
    v(edge);
    v(newSideHalf);
    v(oldSideHalf);
    v(newLoop);
    v(newLoopOneHalf);
    v(oldLoopOneHalf);
    v(unitedOneHalf);
    v(oneHFlagA);
    v(oneHFlagB);
  }
};

struct zm_MadeLoopCutFields : zm_LoopCutFields {
  int32_t formerOneHalfA = -1;  // newSideHalf's vertex's, before the cut
  int32_t formerOneHalfB = -1;  // oldSideHalf's vertex's, before the cut

  template <class Visitor>
  void visit(Visitor& v) {
    zm_LoopCutFields::visit(v);
    v(formerOneHalfA);
    v(formerOneHalfB);
  }
};

// An edge split at a new vertex, or the two edges at a vertex joined. The
// split edge keeps its halves; newEdge's enteringHalf runs from where one of
// them started to the vertex, just before it in its ring, and leavingHalf
// back.
struct zm_EdgeJoinFields {
  int32_t edge = -1;  // split, or kept by the join
  int32_t vertex = -1;
  int32_t newEdge = -1;  // made by the split, erased by the join
  int32_t enteringHalf = -1;
  int32_t leavingHalf = -1;
  bool sideFlag = false;   // enteringHalf comes before edge's left half
  bool leftFlag = false;   // enteringHalf is newEdge's left half
  bool loopFlagA = false;  // enteringHalf is its loop's one half
  bool loopFlagB = false;  // leavingHalf is its loop's one half
  zm_Vector position;      // the vertex's

  template <class Visitor>
  void visit(Visitor& v) {
    v(edge);
    v(vertex);
    v(newEdge);
    v(enteringHalf);
    v(leavingHalf);
    v(sideFlag);
    v(leftFlag);
    v(loopFlagA);
    v(loopFlagB);
    v(position);
  }
};

struct zm_EdgeSplitFields : zm_EdgeJoinFields {
  int32_t formerLoopOneHalfA = -1;  // enteringHalf's loop's, before the split
  int32_t formerLoopOneHalfB = -1;  // leavingHalf's loop's, before the split

  template <class Visitor>
  void visit(Visitor& v) {
    zm_EdgeJoinFields::visit(v);
    v(formerLoopOneHalfA);
    v(formerLoopOneHalfB);
  }
};

struct zm_NoFields {
  template <class Visitor>
  void visit(Visitor&) {}
};

// The record of each code; a code without one has no replay.
template <zm_HistoryCommandCode Code>
struct zm_HistoryRecord;

template <> struct zm_HistoryRecord<ZM_HISTORY_MAKE_VERTEX> : zm_VertexFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_DELETE_VERTEX> : zm_VertexFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_MOVE_VERTEX> : zm_MoveFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE1> : zm_Edge1Fields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE2> : zm_MadeEdge2Fields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE3> : zm_MadeEdge3Fields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_DELETE_EDGE1> : zm_DeletedEdge1Fields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_DELETE_EDGE2> : zm_Edge2Fields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_DELETE_EDGE3> : zm_Edge3Fields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_SET_LOOP> : zm_LoopFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_DELETE_LOOP> : zm_LoopFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_SEPARATE_LOOP> : zm_MadeLoopCutFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_UNITE_LOOP> : zm_LoopCutFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_SEPARATE_EDGE> : zm_EdgeSplitFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_UNITE_EDGE> : zm_EdgeJoinFields {};
template <> struct zm_HistoryRecord<ZM_HISTORY_REVERSE_ORIENTATION> : zm_NoFields {};

// Each field onto its stack of the open command.
class zm_HistoryPusher {
 public:
  explicit zm_HistoryPusher(zm_History& history) : history_(history) {}
  void operator()(int32_t& value) { history_.PushInt(value); }
  void operator()(bool& value) { history_.PushBool(value); }
  void operator()(zm_Vector& value) { history_.PushVec(value); }

 private:
  zm_History& history_;
};

// Each field from its stack, from the command's start there on.
class zm_HistoryReader {
 public:
  zm_HistoryReader(const zm_History& history, const zm_HistoryCommand& command)
      : history_(history),
        nextInt_(command.getIntStart()),
        nextBool_(command.getBoolStart()),
        nextVec_(command.getVecStart()) {}
  void operator()(int32_t& value) { value = history_.GetInt(nextInt_++); }
  void operator()(bool& value) { value = history_.GetBool(nextBool_++); }
  void operator()(zm_Vector& value) { value = history_.GetVec(nextVec_++); }

 private:
  const zm_History& history_;
  int32_t nextInt_;
  int32_t nextBool_;
  int32_t nextVec_;
};

// One command of the record's code with its fields as arguments; false,
// with nothing recorded, while a command is open.
template <zm_HistoryCommandCode Code>
bool zm_RecordCommand(zm_History& history, zm_HistoryRecord<Code> record) {
  if (!history.Open(Code)) {
    return false;
  }
  zm_HistoryPusher pusher(history);
  record.visit(pusher);
  return history.Close();
}

// The arguments of a command of the code. (The history reports an argument
// missing from its stack, as its readers do.)
template <zm_HistoryCommandCode Code>
zm_HistoryRecord<Code> zm_ReadCommand(const zm_History& history,
                                      const zm_HistoryCommand& command) {
  zm_HistoryRecord<Code> record;
  zm_HistoryReader reader(history, command);
  record.visit(reader);
  return record;
}
