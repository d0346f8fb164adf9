/*
 * Puts null and end-number checks in front of the inherited operators that make and move the
 * lines.
 */
#include "kernel/solid/zm_Line.h"

#include "kernel/core/zm_ObjectType.h"

zm_Line::zm_Line(const std::vector<zm_Vector>* points) {
  setObjectType(ZM_LINE);
  setLines(points);
}

zm_Line::~zm_Line() = default;

void zm_Line::setLines(const std::vector<zm_Vector>* points) {
  if (points) makeLineSet(*points);
}

void zm_Line::setLine(const zm_Vector* points) {
  if (points) makeLineSet(1, points);
}

zm_Edge* zm_Line::pushLine(const zm_Vector* points) {
  return points ? zm_Modify::pushLine(points[0], points[1]) : nullptr;
}

bool zm_Line::setLine(int line, const zm_Vector& start, const zm_Vector& end) {
  return zm_Modify::changeLine(line, start, end);
}

bool zm_Line::changeLine(int line, int end, const zm_Vector& position) {
  return setLinePoint(line, end, position);
}

bool zm_Line::setVertex(int end, const zm_Vector& position) {
  // Tested before a line is made, so a refused end leaves an empty solid empty.
  if (end != 0 && end != 1) return false;
  // Gives changeLine two vertices to move: on an empty solid, end 1 with position p turns
  // (0,0,0)-(0,0,0) into (0,0,0)-p.
  if (isEmpty()) zm_Modify::pushLine(zm_Vector(0, 0, 0), zm_Vector(0, 0, 0));
  return changeLine(0, end, position);
}
