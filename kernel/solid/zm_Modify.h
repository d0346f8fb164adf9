#pragma once

#include <cstdint>
#include <vector>

#include "kernel/solid/zm_Operation.h"

// The modelling layer of a solid: whole-solid operations composed of the
// recording operators, so that with the history mode on each made vertex,
// edge, loop and move is a history command.
//
// After an operation that starts by clearing the solid, vertex ids start at
// 1 in creation order: point i of a point set has id i + 1, and line i of a
// line set owns vertices 2i + 1 and 2i + 2; the index-based operations rely
// on that numbering. Clearing the solid also clears its undo history, which
// would otherwise replay old ids onto the new elements.
//
// Every operation does nothing and returns null or false without a store.
class zm_Modify : public zm_Operation {
 public:
  explicit zm_Modify(zm_DataBase* dataBase);

  // Point sets: the solid cleared, then one isolated vertex per position.
  bool makePointSet(int count, const zm_Vector* positions);
  bool makePointSet(const std::vector<zm_Vector>& positions);
  zm_Vertex* pushPoint(const zm_Vector& position);

  // Line sets: the solid cleared, then per pair of positions two vertices
  // and the edge between them. The array holds 2 * count positions; the
  // list is taken two by two (an odd last position is ignored).
  bool makeLineSet(int count, const zm_Vector* pairs);
  bool makeLineSet(const std::vector<zm_Vector>& positions);
  zm_Edge* pushLine(const zm_Vector& first, const zm_Vector& second);
  // Move line i's ends (vertices 2i + 1 and 2i + 2; end e is 0 or 1); false,
  // with nothing moved, when a vertex is missing.
  bool changeLine(int line, const zm_Vector& first, const zm_Vector& second);
  bool setLinePoint(int line, int end, const zm_Vector& position);
  bool setFirstLinePoint(int end, const zm_Vector& position);

  // Moves the vertex with id index - base + 1; false when it is missing.
  bool moveVertexByIndex(int index, const zm_Vector& position, int base);
  bool moveVertexByIndex(int index, double x, double y, double z, int base);
  bool moveVertexByIndex(int index, const double* xyz, int base);

  // A polygon through the positions in order (three or more, else null and
  // nothing changes): an open chain of edges (null on success too) or a
  // closed ring with one loop whose face has the points in the given order
  // (the loop). With clear, the solid is cleared first. A failure after the
  // vertices exist reports, clears the solid and returns null.
  zm_Loop* makePolygon(const std::vector<zm_Vector>& positions, bool open, bool clear);
  zm_Loop* makePolygon(const std::vector<zm_Vector>& positions, bool open);
  zm_Loop* makePolygon(int count, const zm_Vector* positions, bool open, bool clear);
  zm_Loop* makePolygon(int count, const zm_Vector* positions, bool open);
  // Adds one point to the polygon the solid holds: an open chain grows at
  // its newest vertex (when that vertex ends the chain at the newest edge,
  // else nothing happens); a closed polygon is built again with the point
  // appended, all ids from 1.
  void pushPolygonVertex(const zm_Vector& position, bool open);

 protected:
  // Empties the store, the draw lists and the undo history; the history
  // mode stays as it was.
  void clearSolid();

 private:
  zm_Vertex* vertexAt(int64_t id) const;
  zm_Loop* polygonFailed(int code, const char* message);
};
