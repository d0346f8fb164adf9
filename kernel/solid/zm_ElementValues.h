#pragma once

#include <cstdint>
#include <vector>

class zm_Curve;
class zm_Edge;
class zm_Loop;
class zm_Shell;
class zm_Vertex;

// What an element holds besides its links that no operator sets: a vertex's
// draw size, an edge's draw width and curve, a loop's tag, no-draw flag,
// tessellation byte and shell, and the material of each. The history keeps
// them for every element an operator erases, so that an undo or a redo that
// makes the element again under its id gives them back, also when another
// element has had the id (and its slot) meanwhile.
//
// Each kind's values are listed once (zm_ElementValues.cpp), each with the
// element's getter and setter: keeping and restoring both walk that list.
struct zm_ElementValues {
  unsigned char kind = 0;
  unsigned char materialMode = 1;
  unsigned char tessEnabled = 1;
  int32_t id = -1;
  int32_t materialId = -1;
  int32_t tag = -1;
  int32_t noDraw = 0;
  double size = -1.0;  // a vertex's draw size, an edge's draw width
  zm_Curve* curve = nullptr;
  zm_Shell* shell = nullptr;
  bool firstOfShell = false;  // a loop its shell named as its first loop

  static zm_ElementValues of(const zm_Vertex& vertex);
  static zm_ElementValues of(const zm_Edge& edge);
  static zm_ElementValues of(const zm_Loop& loop);
  void restore(zm_Vertex& vertex) const;
  void restore(zm_Edge& edge) const;
  // The shell comes back only when it is still live: the caller says so.
  // A loop that was its shell's first loop is so again.
  void restore(zm_Loop& loop, bool shellLive) const;
};

// The values of the elements one history command erased, by kind and id;
// the last kept of an element counts.
class zm_ErasedValues {
 public:
  void keep(const zm_ElementValues& values);
  // Null when none were kept for the element.
  const zm_ElementValues* find(unsigned char kind, int32_t id) const;
  void clear() { values_.clear(); }

 private:
  std::vector<zm_ElementValues> values_;
};
