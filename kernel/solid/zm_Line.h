#pragma once

#include <vector>

#include "kernel/solid/zm_Solid.h"

// A solid used as a set of line segments: line i is the edge between the
// vertices with ids 2i + 1 and 2i + 2, a numbering that holds while lines
// are only added. Lines are made with the recording operators, so they
// enter the undo history when it is on.
class zm_Line : public zm_Solid {
 public:
  // Consecutive pairs of the points become lines; null makes no line.
  explicit zm_Line(const std::vector<zm_Vector>* points = nullptr);
  ~zm_Line() override;

  using zm_Modify::changeLine;
  using zm_Modify::pushLine;

  // The solid emptied and remade from the pairs (an odd last point is
  // ignored); a null list changes nothing.
  void setLines(const std::vector<zm_Vector>* points);
  // The solid emptied and made one line from points[0] to points[1].
  void setLine(const zm_Vector* points);
  // A new line; null when it could not be made.
  zm_Edge* pushLine(const zm_Vector* points);
  // Moves both ends of a line; false, with nothing moved, when a vertex of
  // the line is missing.
  bool setLine(int line, const zm_Vector& start, const zm_Vector& end);
  // Moves vertex 2 line + end + 1 (end 0 the start, 1 the end); false when
  // that vertex is missing.
  bool changeLine(int line, int end, const zm_Vector& position);
  // Moves an end of line 0, making the line (0,0,0)-(0,0,0) first when the
  // solid has no vertex; false for an end other than 0 or 1.
  bool setVertex(int end, const zm_Vector& position);
};
