// Undoing and redoing one history command: the arguments are read back by
// position from the history's stacks, the elements looked up by id, and the
// inverse or the same operator called. Elements an inverse re-creates come
// back under their recorded ids.
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"

namespace {

// The arguments of one command.
struct Arguments {
  const zm_History& history;
  const zm_HistoryCommand& command;
  int32_t i(int k) const { return history.GetInt(command.getIntStart() + k); }
  bool b(int k) const { return history.GetBool(command.getBoolStart() + k); }
  zm_Vector v(int k) const { return history.GetVec(command.getVecStart() + k); }
};

zm_Half* nextOf(zm_Half* half) { return half != nullptr ? half->getNH() : nullptr; }
zm_Vertex* startOf(zm_Half* half) { return half != nullptr ? half->getV() : nullptr; }

}  // namespace

bool zm_Operation::UndoCommand(const zm_HistoryCommand& command) { return replay(command, true); }

bool zm_Operation::RedoCommand(const zm_HistoryCommand& command) {
  return replay(command, false);
}

bool zm_Operation::replay(const zm_HistoryCommand& command, bool undo) {
  const Arguments a{history_, command};
  // The makes of edges again, as a redo of a make or an undo of a delete.
  const auto makeEdge1 = [&] {
    return MakeEdge1(vertexById(a.i(0)), vertexById(a.i(1)), a.i(2), a.i(3), a.i(4)) != nullptr;
  };
  const auto makeEdge2 = [&] {
    zm_Half* hPrev = halfById(a.i(1));
    return MakeEdge2(startOf(nextOf(hPrev)), vertexById(a.i(0)), hPrev, nextOf(hPrev), a.b(0),
                     a.b(1), a.i(2), a.i(3), a.i(4)) != nullptr;
  };
  const auto makeEdge3 = [&] {
    zm_Half* prevA = halfById(a.i(0));
    zm_Half* prevB = halfById(a.i(1));
    return MakeEdge3(startOf(nextOf(prevA)), startOf(nextOf(prevB)), prevA, nextOf(prevA), prevB,
                     nextOf(prevB), a.b(0), a.b(1), a.i(2), a.i(3), a.i(4)) != nullptr;
  };
  switch (command.getCode()) {
    case ZM_HISTORY_MAKE_VERTEX:
    case ZM_HISTORY_DELETE_VERTEX:
      if (undo == (command.getCode() == ZM_HISTORY_MAKE_VERTEX)) {
        return DeleteVertex(vertexById(a.i(0)));
      }
      return MakeVertex(a.v(0), a.i(0)) != nullptr;
    case ZM_HISTORY_MOVE_VERTEX:
      return MoveVertex(vertexById(a.i(0)), a.v(undo ? 0 : 1));
    case ZM_HISTORY_MAKE_EDGE1:
      return undo ? DeleteEdge1(edgeById(a.i(2))) : makeEdge1();
    case ZM_HISTORY_DELETE_EDGE1:
      return undo ? makeEdge1() : DeleteEdge1(edgeById(a.i(2)));
    case ZM_HISTORY_MAKE_EDGE2: {
      if (!undo) {
        return makeEdge2();
      }
      // The attached vertex also gets back the one half it had before.
      zm_Half* h1 = halfById(a.i(3));
      zm_Vertex* vA = startOf(h1);
      if (!DeleteEdge2(h1)) {
        return false;
      }
      if (a.b(1)) {
        vA->setOneH(halfById(a.i(5)));
      }
      return true;
    }
    case ZM_HISTORY_DELETE_EDGE2:
      return undo ? makeEdge2() : DeleteEdge2(halfById(a.i(3)));
    case ZM_HISTORY_MAKE_EDGE3: {
      if (!undo) {
        return makeEdge3();
      }
      zm_Vertex* vA = startOf(halfById(a.i(3)));
      zm_Vertex* vB = startOf(halfById(a.i(4)));
      if (!DeleteEdge3(edgeById(a.i(2)))) {
        return false;
      }
      if (a.b(0)) {
        vA->setOneH(halfById(a.i(5)));
      }
      if (a.b(1)) {
        vB->setOneH(halfById(a.i(6)));
      }
      return true;
    }
    case ZM_HISTORY_DELETE_EDGE3:
      return undo ? makeEdge3() : DeleteEdge3(edgeById(a.i(2)));
    default:
      // The loop, edge-splitting and orientation commands have no replay
      // here yet.
      zm_ReportError("zm_Operation", undo ? "UndoCommand" : "RedoCommand", 1,
                     zm_FormatString("Command Code Error. (%d)", command.getCode()));
      return false;
  }
}
