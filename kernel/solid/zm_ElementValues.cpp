/*
 * Copies the side data of a vertex, edge or loop into a plain value record and writes it back
 * later. Each SideValues::list walks one kind's getter and setter pairs, and the move object
 * passed in decides the direction: Keep reads the element, Restore writes it. A field added to a
 * list is therefore both kept and restored. Only a loop's place as first of its shell is handled
 * outside the lists, because it is stored in the shell.
 */
#include "kernel/solid/zm_ElementValues.h"

#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Shell.h"
#include "kernel/solid/zm_Vertex.h"

namespace {

// One value between an element and the kept values: keeping takes it from
// the element's getter, restoring gives it to the setter.
struct Keep {
  template <class Element, class Value, class Get, class Set>
  void operator()(const Element& element, Value& kept, Get get, Set) const {
    kept = (element.*get)();
  }
};

struct Restore {
  template <class Element, class Value, class Get, class Set>
  void operator()(Element& element, const Value& kept, Get, Set set) const {
    (element.*set)(kept);
  }
};

// The values of each kind, in the order they are restored.
template <class Kind>
struct SideValues;

template <class Element, class Values, class Move>
void material(Element& element, Values& values, Move move) {
  move(element, values.materialId, &zm_ElementMaterial::getMaterialID,
       &zm_ElementMaterial::setMaterialID);
  move(element, values.materialMode, &zm_ElementMaterial::getMaterialMode,
       &zm_ElementMaterial::setMaterialMode);
}

template <>
struct SideValues<zm_Vertex> {
  // Element is deduced separately from the kind, so one list accepts the const vertex of keep and
  // the mutable one of restore.
  template <class Element, class Values, class Move>
  static void list(Element& vertex, Values& values, Move move) {
    material(vertex, values, move);
    move(vertex, values.size, &zm_Vertex::getDrawSize, &zm_Vertex::setDrawSize);
  }
};

template <>
struct SideValues<zm_Edge> {
  template <class Element, class Values, class Move>
  static void list(Element& edge, Values& values, Move move) {
    material(edge, values, move);
    move(edge, values.size, &zm_Edge::getDrawWidth, &zm_Edge::setDrawWidth);
    move(edge, values.curve, &zm_Edge::getCurve, &zm_Edge::setCurve);
  }
};

template <>
struct SideValues<zm_Loop> {
  template <class Element, class Values, class Move>
  static void list(Element& loop, Values& values, Move move) {
    material(loop, values, move);
    move(loop, values.shell, &zm_Loop::getShell, &zm_Loop::setShell);
    move(loop, values.tag, &zm_Loop::getTag, &zm_Loop::setTag);
    move(loop, values.noDraw, &zm_Loop::getNoDrawFlag, &zm_Loop::setNoDrawFlag);
    move(loop, values.tessEnabled, &zm_Loop::getTessEnabled, &zm_Loop::setTessEnabled);
  }
};

template <class Element>
zm_ElementValues keep(const Element& element) {
  // Fields the kind does not list stay at their defaults: a vertex's record has a null curve and
  // tag -1.
  zm_ElementValues values;
  values.kind = element.getType();
  values.id = element.getID();
  SideValues<Element>::list(element, values, Keep());
  return values;
}

}  // namespace

zm_ElementValues zm_ElementValues::of(const zm_Vertex& vertex) { return keep(vertex); }
zm_ElementValues zm_ElementValues::of(const zm_Edge& edge) { return keep(edge); }
zm_ElementValues zm_ElementValues::of(const zm_Loop& loop) {
  zm_ElementValues values = keep(loop);
  values.firstOfShell = loop.getShell() != nullptr && loop.getShell()->getFirstLoop() == &loop;
  return values;
}

void zm_ElementValues::restore(zm_Vertex& vertex) const {
  SideValues<zm_Vertex>::list(vertex, *this, Restore());
}

void zm_ElementValues::restore(zm_Edge& edge) const {
  SideValues<zm_Edge>::list(edge, *this, Restore());
}

void zm_ElementValues::restore(zm_Loop& loop, bool shellLive) const {
  // Works on a copy, so the kept record still names its shell after a restore that had to drop it.
  zm_ElementValues values = *this;
  if (!shellLive) {
    values.shell = nullptr;
  }
  SideValues<zm_Loop>::list(loop, values, Restore());
  // Tests the copy's shell, so one that is no longer live is never dereferenced. With firstOfShell
  // false, this step leaves the shell's first loop as it is.
  if (values.shell != nullptr && firstOfShell) {
    values.shell->setFirstLoop(&loop);
  }
}

void zm_ErasedValues::keep(const zm_ElementValues& values) {
  // Kind and id together form the key, since vertex 3 and edge 3 can both be kept. Keeping edge 3
  // again overwrites its record in place, so each key occurs once and find can stop at the first
  // match.
  for (zm_ElementValues& kept : values_) {
    if (kept.kind == values.kind && kept.id == values.id) {
      kept = values;
      return;
    }
  }
  values_.push_back(values);
}

// The result points into the vector: a later keep may move or overwrite the record, and clear ends
// it.
const zm_ElementValues* zm_ErasedValues::find(unsigned char kind, int32_t id) const {
  for (const zm_ElementValues& kept : values_) {
    if (kept.kind == kind && kept.id == id) {
      return &kept;
    }
  }
  return nullptr;
}
