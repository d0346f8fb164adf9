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

  // Primitives (zm_ModifyPrimitives.cpp): the solid's whole contents
  // replaced, centred on the origin, faces counter-clockwise seen from
  // outside, position k the vertex with id k and face f the loop with id f;
  // nothing is recorded and the history is cleared. A division below 1, or
  // one too large for ids, changes nothing.
  void makeBox(double x, double y, double z);
  // A disc in z = 0 facing +z: the centre, then 4d rim vertices from +x.
  void makeCircle(int divide, double radius);
  // Poles (0, r, 0) first and (0, -r, 0) last, 2d - 1 rings of 4d vertices
  // between them; caps of triangles, bands of quadrilaterals.
  void makeSphere(int divide, double radius);
  // From z = 0 (bottom centre, then the bottom rim) down to z = -h (top
  // centre, then the top rim).
  void makePrism(int divide, double topRadius, double bottomRadius, double height);
  // The base centre, the apex (0, 0, -h), then the rim in z = 0.
  void makeCone(int divide, double radius, double height);
  // The same primitive again with another division, its size read back from
  // the vertices the builder placed (see each).
  void setCircleDivide(int divide);
  void setSphereDivide(int divide);
  void setPrismDivide(int divide);
  void setConeDivide(int divide);

  // Resizing (zm_ModifyResize.cpp): the primitive's vertices moved with the
  // recording MoveVertex, found by the builders' numbering; ids and topology
  // stay. A size that cannot be reached by scaling (an axis, radius or
  // height of 0) places the vertices from the numbering instead, so no
  // coordinate becomes infinite or undefined; a vertex a prism or cone
  // operation needs that is missing makes it do nothing.
  // Boxes need exactly 8 vertices and 6 loops; the first vertex is the
  // corner (+, +, +).
  void setBoxSize(double x, double y, double z);
  void setBoxSize(double length, int axis);
  void setBoxScale(double factor, int axis);
  void setBoxScale(double x, double y, double z);
  void setBoxScale(double factor);
  void setCircleRadius(double radius);
  void setCircleScale(double factor);
  void setSphereRadius(double radius);
  void setSphereScale(double factor);
  void setPrismTopRadius(double radius);
  void setPrismBottomRadius(double radius);
  void setPrismHeight(double height);
  void setConeRadius(double radius);
  void setConeHeight(double height);

  // Vertex removal and edge contraction (zm_ModifyContract.cpp), built from
  // the recording operators: with the history mode on, each step is a
  // command, and a mark after them makes them one undo step.
  //
  // Whether the edge of a face ring's half may be collapsed there without
  // gluing two faces back to back: false for null and for a ring of two;
  // else the faces across the sides next to and before h must not meet in
  // one edge at the far corner.
  bool isContractableHalf(const zm_Half* half) const;
  // Both halves pass (or have no loop), both ends have more than two edges,
  // and the far end (the left half's start, which a contraction removes) is
  // not on an open border: filling its hole would close the border.
  bool isContractable(const zm_Edge* edge) const;
  // Pre: a live vertex whose neighbours all have three edges or more, not on
  // an open border (else null, nothing changed). Post: the vertex, its edges
  // and its faces are gone and the hole is one new face, which is returned.
  // A refusal of an operator on the way returns null with the steps done so
  // far kept.
  zm_Loop* removeVertexAndFill(zm_Vertex* vertex);
  // Pre: a live edge with a face on each side that isContractable allows,
  // and whose far end's neighbours keep three edges or more once the edge
  // is gone (else false, nothing changed). Post: the far end (the left
  // half's start) is gone, its neighbours are joined to the near end, which
  // moves to the position (the edge's midpoint without one). A refusal of an
  // operator on the way returns false with the steps done so far kept.
  bool ContractEdge(zm_Edge* edge, const zm_Vector& position);
  bool ContractEdge(zm_Edge* edge);

 protected:
  // Empties the store, the draw lists and the undo history; the history
  // mode stays as it was.
  void clearSolid();

 private:
  zm_Vertex* vertexAt(int64_t id) const;
  void buildPrimitive(const std::vector<zm_Vector>& positions,
                      const std::vector<std::vector<int>>& faces);
  void scaleBox(const double factors[3], const double sizes[3]);
  bool hasVertices(int64_t first, int64_t last) const;
  void moveRim(int64_t firstId, int64_t count, double radius, double z);
  bool keepsNeighboursAfterUnion(const zm_Edge* edge) const;
  // Some edge at the vertex has a face on one side and none on the other.
  bool isOnBorder(const zm_Vertex* vertex) const;
  zm_Loop* polygonFailed(int code, const char* message);
};
