/*
 * Builds point and line sets out of vertices and edges, and later finds their vertices again by
 * arithmetic on creation order. No table from index to vertex is kept here, so the index-based
 * moves reach the intended vertex only while ids still follow that order. An id that leads to no
 * vertex ends in false, with nothing moved.
 */
#include "kernel/solid/zm_Modify.h"

#include <cstdint>
#include <limits>

zm_Modify::zm_Modify(zm_DataBase* dataBase) : zm_Operation(dataBase) {}

void zm_Modify::clearSolid() {
  const bool mode = GetHistoryMode();
  // The caller's mode is put back after clearing, so the elements made next are recorded if it was
  // on.
  SetHistoryMode(false);
  clearAll();
  SetHistoryMode(mode);
}

bool zm_Modify::makePointSet(int count, const zm_Vector* positions) {
  if (!hasDataBase()) {
    return false;
  }
  clearSolid();
  // A null array or a count below 1 leaves an emptied solid and still returns true.
  for (int i = 0; positions != nullptr && i < count; ++i) {
    MakeVertex(positions[i]);
  }
  return true;
}

bool zm_Modify::makePointSet(const std::vector<zm_Vector>& positions) {
  return makePointSet(static_cast<int>(positions.size()), positions.data());
}

zm_Vertex* zm_Modify::pushPoint(const zm_Vector& position) { return MakeVertex(position); }

bool zm_Modify::makeLineSet(int count, const zm_Vector* pairs) {
  if (!hasDataBase() || pairs == nullptr) {
    return false;
  }
  clearSolid();
  for (int i = 0; i < count; ++i) {
    pushLine(pairs[2 * i], pairs[2 * i + 1]);
  }
  return true;
}

bool zm_Modify::makeLineSet(const std::vector<zm_Vector>& positions) {
  if (!hasDataBase()) {
    return false;
  }
  // An empty list may have null data, which the pointer overload refuses without clearing, so
  // short lists are handled here.
  if (positions.size() < 2) {
    clearSolid();
    return true;
  }
  return makeLineSet(static_cast<int>(positions.size() / 2), positions.data());
}

zm_Edge* zm_Modify::pushLine(const zm_Vector& first, const zm_Vector& second) {
  zm_Vertex* a = MakeVertex(first);
  zm_Vertex* b = MakeVertex(second);
  if (a == nullptr || b == nullptr) {
    return nullptr;
  }
  return MakeEdge(a, b, nullptr, nullptr, nullptr, nullptr);
}

// The vertex of an id computed from an index; null for an id outside the
// id range, however large the index.
zm_Vertex* zm_Modify::vertexAt(int64_t id) const {
  const bool inRange = id > 0 && id <= std::numeric_limits<int32_t>::max();
  return inRange ? vertexById(static_cast<int32_t>(id)) : nullptr;
}

bool zm_Modify::changeLine(int line, const zm_Vector& first, const zm_Vector& second) {
  zm_Vertex* a = vertexAt(2 * int64_t{line} + 1);
  zm_Vertex* b = vertexAt(2 * int64_t{line} + 2);
  if (a == nullptr || b == nullptr) {
    return false;
  }
  MoveVertex(a, first);
  MoveVertex(b, second);
  return true;
}

bool zm_Modify::setLinePoint(int line, int end, const zm_Vector& position) {
  zm_Vertex* v = vertexAt(2 * int64_t{line} + end + 1);
  return v != nullptr && MoveVertex(v, position);
}

bool zm_Modify::setFirstLinePoint(int end, const zm_Vector& position) {
  return (end == 0 || end == 1) && setLinePoint(0, end, position);
}

bool zm_Modify::moveVertexByIndex(int index, const zm_Vector& position, int base) {
  // The base is the index of the first vertex: index 5 is id 6 with base 0, id 5 with base 1.
  zm_Vertex* v = vertexAt(int64_t{index} - base + 1);
  return v != nullptr && MoveVertex(v, position);
}

bool zm_Modify::moveVertexByIndex(int index, double x, double y, double z, int base) {
  return moveVertexByIndex(index, zm_Vector(x, y, z), base);
}

bool zm_Modify::moveVertexByIndex(int index, const double* xyz, int base) {
  return xyz != nullptr && moveVertexByIndex(index, zm_Vector(xyz[0], xyz[1], xyz[2]), base);
}
