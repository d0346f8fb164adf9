// Making, deleting and moving a vertex.
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Operation.h"

// Pre: a store; id -1 or free. Post: an isolated vertex at the position,
// listed; command 1 recorded.
zm_Vertex* zm_Operation::MakeVertex(const zm_Vector& position, int32_t id) {
  if (!hasDataBase() || (id != -1 && !isFreeId<zm_Vertex>(id))) {
    return nullptr;
  }
  zm_Vertex* vertex = id == -1 ? newVertex() : newVertexWithId(id);
  if (id != -1) {
    restoreValues(vertex);
  }
  vertex->setPos(position);
  zm_HistoryRecord<ZM_HISTORY_MAKE_VERTEX> made;
  made.vertex = vertex->getID();
  made.position = position;
  record(made);
  return vertex;
}

// Pre: the vertex is live here and isolated (else code 1). Post: it is
// erased and unlisted; command 2 recorded.
bool zm_Operation::DeleteVertex(zm_Vertex* vertex) {
  if (!hasVertex(vertex)) {
    return false;
  }
  if (vertex->getOneH() != nullptr) {
    zm_ReportError("zm_Operation", "DeleteVertex", 1, "Vertex Connection Error.");
    return false;
  }
  zm_HistoryRecord<ZM_HISTORY_DELETE_VERTEX> deleted;
  deleted.vertex = vertex->getID();
  deleted.position = vertex->getPos();
  keepValues(vertex);
  eraseVertex(vertex);
  record(deleted);
  return true;
}

// Pre: the vertex is live here. Post: it stands at the position; the loops
// around it are invalidated and the normals of their vertices reset;
// command 3 recorded.
bool zm_Operation::MoveVertex(zm_Vertex* vertex, const zm_Vector& position) {
  if (!hasVertex(vertex)) {
    return false;
  }
  zm_HistoryRecord<ZM_HISTORY_MOVE_VERTEX> moved;
  moved.vertex = vertex->getID();
  moved.oldPosition = vertex->getPos();
  moved.newPosition = position;
  vertex->setPos(position);
  invalidateAround(vertex);
  record(moved);
  return true;
}
