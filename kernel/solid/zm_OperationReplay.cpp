// Undoing and redoing one history command: its arguments are read back as
// the record of its code, the elements looked up by id, and the inverse or
// the same operator called. Elements an inverse re-creates come back under
// their recorded ids.
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"

namespace {

zm_Half* nextOf(zm_Half* half) { return half != nullptr ? half->getNH() : nullptr; }
zm_Vertex* startOf(zm_Half* half) { return half != nullptr ? half->getV() : nullptr; }

}  // namespace

// The makes of edges again, as a redo of a make or an undo of a delete.
bool zm_Operation::makeEdge1Again(const zm_Edge1Fields& r) {
  return MakeEdge1(vertexById(r.leftVertex), vertexById(r.rightVertex), r.edge, r.leftHalf,
                   r.rightHalf) != nullptr;
}

// The undo of a delete: the make, then a closed edge's vertex gets back the
// left half when that was its one half.
bool zm_Operation::remakeEdge1(const zm_DeletedEdge1Fields& r) {
  if (!makeEdge1Again(r)) {
    return false;
  }
  if (r.leftOneHalf) {
    vertexById(r.leftVertex)->setOneH(halfById(r.leftHalf));
  }
  return true;
}

bool zm_Operation::makeEdge2Again(const zm_Edge2Fields& r) {
  zm_Half* hPrev = halfById(r.precedingHalf);
  return MakeEdge2(startOf(nextOf(hPrev)), vertexById(r.freeVertex), hPrev, nextOf(hPrev),
                   r.leftFlag, r.oneHFlag, r.edge, r.connectedHalf, r.freeHalf) != nullptr;
}

bool zm_Operation::makeEdge3Again(const zm_Edge3Fields& r) {
  zm_Half* prevA = halfById(r.precedingHalfA);
  zm_Half* prevB = halfById(r.precedingHalfB);
  return MakeEdge3(startOf(nextOf(prevA)), startOf(nextOf(prevB)), prevA, nextOf(prevA), prevB,
                   nextOf(prevB), r.oneHFlagA, r.oneHFlagB, r.edge, r.halfA, r.halfB) != nullptr;
}

// A vertex whose one half the undone command moved (flag) gets the former
// one back.
void zm_Operation::giveBackOneH(zm_Vertex* vertex, bool flag, int32_t former) {
  if (flag) {
    vertex->setOneH(halfById(former));
  }
}

// The undo of a make: the delete, then the vertices at the edge's connected
// ends get back the one halves they had before.
bool zm_Operation::unmakeEdge2(const zm_MadeEdge2Fields& r) {
  zm_Half* connected = halfById(r.connectedHalf);
  zm_Vertex* vA = startOf(connected);
  if (!DeleteEdge2(connected)) {
    return false;
  }
  giveBackOneH(vA, r.oneHFlag, r.formerOneHalf);
  return true;
}

bool zm_Operation::unmakeEdge3(const zm_MadeEdge3Fields& r) {
  zm_Vertex* vA = startOf(halfById(r.halfA));
  zm_Vertex* vB = startOf(halfById(r.halfB));
  if (!DeleteEdge3(edgeById(r.edge))) {
    return false;
  }
  giveBackOneH(vA, r.oneHFlagA, r.formerOneHalfA);
  giveBackOneH(vB, r.oneHFlagB, r.formerOneHalfB);
  return true;
}

// separateLoop again, as a redo of a separation or an undo of a union.
bool zm_Operation::separateAgain(const zm_LoopCutFields& r) {
  zm_Half* h3 = r.newLoopOneHalf == -1 ? nullptr : halfById(r.newLoopOneHalf);
  zm_Half* h4 = r.oldLoopOneHalf == -1 ? nullptr : halfById(r.oldLoopOneHalf);
  return separateLoop(halfById(r.halfBefore), halfById(r.halfAfter), h3, h4, r.oneHFlagA,
                      r.oneHFlagB, r.edge, r.newSideHalf, r.oldSideHalf, r.newLoop) != nullptr;
}

// The undo of a separation: the union, then the vertices at the new edge's
// ends get back the one halves they had before.
bool zm_Operation::uniteAgain(const zm_MadeLoopCutFields& r) {
  zm_Vertex* p = startOf(halfById(r.newSideHalf));
  zm_Vertex* q = startOf(halfById(r.oldSideHalf));
  if (!uniteLoop(edgeById(r.edge), halfById(r.unitedOneHalf))) {
    return false;
  }
  giveBackOneH(p, r.oneHFlagA, r.formerOneHalfA);
  giveBackOneH(q, r.oneHFlagB, r.formerOneHalfB);
  return true;
}

bool zm_Operation::splitAgain(const zm_EdgeJoinFields& r) {
  return separateEdge(edgeById(r.edge), r.sideFlag, r.leftFlag, r.loopFlagA, r.loopFlagB,
                      &r.position, r.vertex, r.newEdge, r.enteringHalf,
                      r.leavingHalf) != nullptr;
}

// The undo of a split: the join (also where a face was smaller than a
// triangle before), then the loops get back the one halves
// they had before (the second first, in case both sides are one loop).
bool zm_Operation::joinAgain(const zm_EdgeSplitFields& r) {
  zm_Half* entering = halfById(r.enteringHalf);
  zm_Half* leaving = halfById(r.leavingHalf);
  zm_Loop* loopA = entering != nullptr ? entering->getPL() : nullptr;
  zm_Loop* loopB = leaving != nullptr ? leaving->getPL() : nullptr;
  if (!joinAtVertex(vertexById(r.vertex), false)) {
    return false;
  }
  if (r.loopFlagB && loopB != nullptr) {
    loopB->setOneH(halfById(r.formerLoopOneHalfB));
  }
  if (r.loopFlagA && loopA != nullptr) {
    loopA->setOneH(halfById(r.formerLoopOneHalfA));
  }
  return true;
}

bool zm_Operation::UndoCommand(const zm_HistoryCommand& command) { return replay(command, true); }

bool zm_Operation::RedoCommand(const zm_HistoryCommand& command) {
  return replay(command, false);
}

bool zm_Operation::replay(const zm_HistoryCommand& command, bool undo) {
  switch (command.getCode()) {
    case ZM_HISTORY_MAKE_VERTEX: {
      const auto r = zm_ReadCommand<ZM_HISTORY_MAKE_VERTEX>(history_, command);
      return undo ? DeleteVertex(vertexById(r.vertex))
                  : MakeVertex(r.position, r.vertex) != nullptr;
    }
    case ZM_HISTORY_DELETE_VERTEX: {
      const auto r = zm_ReadCommand<ZM_HISTORY_DELETE_VERTEX>(history_, command);
      return undo ? MakeVertex(r.position, r.vertex) != nullptr
                  : DeleteVertex(vertexById(r.vertex));
    }
    case ZM_HISTORY_MOVE_VERTEX: {
      const auto r = zm_ReadCommand<ZM_HISTORY_MOVE_VERTEX>(history_, command);
      return MoveVertex(vertexById(r.vertex), undo ? r.oldPosition : r.newPosition);
    }
    case ZM_HISTORY_MAKE_EDGE1: {
      const auto r = zm_ReadCommand<ZM_HISTORY_MAKE_EDGE1>(history_, command);
      return undo ? DeleteEdge1(edgeById(r.edge)) : makeEdge1Again(r);
    }
    case ZM_HISTORY_DELETE_EDGE1: {
      const auto r = zm_ReadCommand<ZM_HISTORY_DELETE_EDGE1>(history_, command);
      return undo ? remakeEdge1(r) : DeleteEdge1(edgeById(r.edge));
    }
    case ZM_HISTORY_MAKE_EDGE2: {
      const auto r = zm_ReadCommand<ZM_HISTORY_MAKE_EDGE2>(history_, command);
      return undo ? unmakeEdge2(r) : makeEdge2Again(r);
    }
    case ZM_HISTORY_DELETE_EDGE2: {
      const auto r = zm_ReadCommand<ZM_HISTORY_DELETE_EDGE2>(history_, command);
      return undo ? makeEdge2Again(r) : DeleteEdge2(halfById(r.connectedHalf));
    }
    case ZM_HISTORY_MAKE_EDGE3: {
      const auto r = zm_ReadCommand<ZM_HISTORY_MAKE_EDGE3>(history_, command);
      return undo ? unmakeEdge3(r) : makeEdge3Again(r);
    }
    case ZM_HISTORY_DELETE_EDGE3: {
      const auto r = zm_ReadCommand<ZM_HISTORY_DELETE_EDGE3>(history_, command);
      return undo ? makeEdge3Again(r) : DeleteEdge3(edgeById(r.edge));
    }
    case ZM_HISTORY_SET_LOOP: {
      const auto r = zm_ReadCommand<ZM_HISTORY_SET_LOOP>(history_, command);
      return undo ? deleteLoop(loopById(r.loop))
                  : SetLoop(halfById(r.oneHalf), r.loop) != nullptr;
    }
    case ZM_HISTORY_DELETE_LOOP: {
      const auto r = zm_ReadCommand<ZM_HISTORY_DELETE_LOOP>(history_, command);
      return undo ? SetLoop(halfById(r.oneHalf), r.loop) != nullptr
                  : deleteLoop(loopById(r.loop));
    }
    case ZM_HISTORY_SEPARATE_LOOP: {
      const auto r = zm_ReadCommand<ZM_HISTORY_SEPARATE_LOOP>(history_, command);
      return undo ? uniteAgain(r) : separateAgain(r);
    }
    case ZM_HISTORY_UNITE_LOOP: {
      const auto r = zm_ReadCommand<ZM_HISTORY_UNITE_LOOP>(history_, command);
      return undo ? separateAgain(r) : uniteLoop(edgeById(r.edge), halfById(r.unitedOneHalf));
    }
    case ZM_HISTORY_SEPARATE_EDGE: {
      const auto r = zm_ReadCommand<ZM_HISTORY_SEPARATE_EDGE>(history_, command);
      return undo ? joinAgain(r) : splitAgain(r);
    }
    case ZM_HISTORY_UNITE_EDGE: {
      const auto r = zm_ReadCommand<ZM_HISTORY_UNITE_EDGE>(history_, command);
      return undo ? splitAgain(r) : uniteEdge(vertexById(r.vertex));
    }
    case ZM_HISTORY_REVERSE_ORIENTATION:
      ReverseOrientation();
      return true;
    default:
      zm_ReportError("zm_Operation", undo ? "UndoCommand" : "RedoCommand", 1,
                     zm_FormatString("Command Code Error. (%d)", command.getCode()));
      return false;
  }
}
